#pragma once
// The pieces of the rail-and-signal game: a train that runs from waypoint to waypoint and plays turn states,
// numbering each arrival and each finished turn; the signal button; the switch button with its two tips;
// and the rail drawings of the tutorial and of the five levels. They hold no rules: the controller and the
// level tables attach handlers to their events and call their operations.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/util/Format.h"
#include "framework/core/SingletonBehaviourBase.h"

// The colour a signal shows.
enum class LG { Red = 0, Green = 1 };
ENGINE_ENUM_NAMES(LG, "Red", "Green")

// Number of waypoints reached since the last reset (1 for the first arrival).
class EndPointEvent : public engine::EventList<int> {};
// Number of turns finished since the last reset (1 for the first).
class AnimPointEvent : public engine::EventList<int> {};
// The colour the signal shows after a change.
class LightEvent : public engine::EventList<LG> {};

class Game_33_TweenTrain : public engine::Behaviour {
 public:
  // The name is also the animator state it plays.
  enum class Dir { Right = 0, Left = 1, Stop = 2 };
  static const char* DirName(Dir d);
  // How long a turn takes, whatever the clip's length.
  static constexpr float kTurnSeconds = 4.2f;

  std::string TypeName() const override { return "Game_33_TweenTrain"; }

  std::vector<engine::Vector3> endPos;  // waypoints in world space, visited in order
  float speed = 0;                      // world units per second
  engine::Vector3 savePos{0, 0, 0};     // where the train stood when it woke
  int endPointIndex = 0;                // next waypoint
  int animIndex = 0;                    // turns finished
  AnimPointEvent AnimEnd;
  EndPointEvent TweenEnd;
  engine::Handle<engine::Animator> animator;
  bool autoStart = false;
  engine::tw::Tweener tweener;

  void Awake() override;
  void Start() override;

  // Moves on to the next waypoint (the argument has no effect). A train with no waypoint left, or with no
  // speed, stays where it is and says so: a move that could never arrive would hold the level forever.
  void PlayTween(bool endPlayAnim = true);
  // Plays the turn state; AnimEnd follows kTurnSeconds later.
  void PlayAnim(Dir dir);
  // Stops the move and any pending turn and puts the train back where it started.
  void ResetTrain();
  // Seconds of a move from the current position to `target`.
  float SetTime(engine::Vector3 target) const;
  engine::Routine WaitAnimEnd();

 private:
  // A train reset before it ever woke (a spare inside an inactive level) has no start position yet: it
  // keeps the one it has rather than jumping to the origin.
  bool hasSavePos_ = false;
};

class Game_33_LightBtn : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Game_33_LightBtn"; }

  bool canChange = true;
  bool switchBool = true;  // what the next change gives the green lamp
  engine::Handle<engine::GameObject> red, green;
  LG myLight = LG::Green;
  LightEvent lightEvent;

  // Children: 0 red lamp, 1 green lamp, 2 the button.
  void Awake() override;
  void ChangeLight();
  // Green, without an event; the next tap shows red.
  void ResetLight();
};

class Game_33_SquareTip : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Game_33_SquareTip"; }

  engine::Handle<engine::GameObject> tip1, tip2;  // children 0 (normal) and 1 (thrown)
  bool switchBool = true;  // after a change: true while the thrown tip shows

  void Awake() override;
  void OnEnable() override;
  void ChangeTip();
  void ResetTip();
};

// A rail drawing: for each switch one piece draws the thrown route and one the normal route.
template <class T, int Switches>
class RailCtrBase : public Kem::SingletonBehaviourBase<T> {
 public:
  static constexpr int kSwitches = Switches;

  void Awake() override {
    Kem::SingletonBehaviourBase<T>::Awake();
    ResetRail();
  }
  // Every thrown-route piece hidden, every normal-route piece drawn.
  void ResetRail() {
    for (int k = 1; k <= Switches; ++k) SetSwitch(k, false);
  }
  // Switch k (1-based) drawn thrown (true) or normal.
  void SetSwitch(int k, bool thrown) {
    if (k < 1 || k > Switches) {
      engine::Debug::LogError(this->TypeName() + ": no switch " + std::to_string(k));
      return;
    }
    auto [t, n] = static_cast<T*>(this)->Pieces(k);
    if (t) t->setEnabled(thrown);
    if (n) n->setEnabled(!thrown);
  }
  void Button1(bool b) { SetSwitch(1, b); }
  void Button2(bool b) { SetSwitch(2, b); }

 protected:
  using Piece = engine::Handle<engine::MeshRenderer>;
  using Pair = std::array<engine::MeshRenderer*, 2>;  // thrown, normal
};

class Display_RailCtr : public RailCtrBase<Display_RailCtr, 1> {
 public:
  std::string TypeName() const override { return "Display_RailCtr"; }
  Piece g1, g2;
  Pair Pieces(int) { return {g1.get(), g2.get()}; }
};

class Level_1_RailCtr : public RailCtrBase<Level_1_RailCtr, 2> {
 public:
  std::string TypeName() const override { return "Level_1_RailCtr"; }
  Piece g1, g8, g4, g2;
  Pair Pieces(int k) { return k == 1 ? Pair{g1.get(), g8.get()} : Pair{g4.get(), g2.get()}; }
};

class Level_2_RailCtr : public RailCtrBase<Level_2_RailCtr, 2> {
 public:
  std::string TypeName() const override { return "Level_2_RailCtr"; }
  Piece g2, g10, g3, g7;
  Pair Pieces(int k) { return k == 1 ? Pair{g2.get(), g10.get()} : Pair{g3.get(), g7.get()}; }
};

class Level_3_RailCtr : public RailCtrBase<Level_3_RailCtr, 2> {
 public:
  std::string TypeName() const override { return "Level_3_RailCtr"; }
  Piece g12, g2, g4, g13;
  Pair Pieces(int k) { return k == 1 ? Pair{g12.get(), g2.get()} : Pair{g4.get(), g13.get()}; }
};

class Level_4_RailCtr : public RailCtrBase<Level_4_RailCtr, 2> {
 public:
  std::string TypeName() const override { return "Level_4_RailCtr"; }
  Piece g2, g8, g3, g11;
  Pair Pieces(int k) { return k == 1 ? Pair{g2.get(), g8.get()} : Pair{g3.get(), g11.get()}; }
};

class Level_5_RailCtr : public RailCtrBase<Level_5_RailCtr, 3> {
 public:
  std::string TypeName() const override { return "Level_5_RailCtr"; }
  Piece g1, g7, g4, g13, g2, g14;
  Pair Pieces(int k) {
    return k == 1 ? Pair{g1.get(), g7.get()} : k == 2 ? Pair{g4.get(), g13.get()} : Pair{g2.get(), g14.get()};
  }
  void Button3(bool b) { SetSwitch(3, b); }
};
