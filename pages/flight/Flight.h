#pragma once
// The flight page: an aircraft model in two modes. In look mode the visitor turns the model (the page
// kit's rotator) and taps three hot points that follow points on it, each opening an information pop-up
// (two of them with a second page). In fly mode an on-screen stick steers the aircraft, two held buttons
// climb and sink it, a reset button puts it back and an end button opens the end panel. There is no way
// back from fly mode to look mode.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/fx/VirtualJoystick.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/PagePieces.h"

// The pop-up set on the backdrop: 0 the intro, 1 and 2 two-page pop-ups, 3 a single-page pop-up, all on
// the card (child 0).
class AR_16_Pop : public Kem::SingletonBehaviourBase<AR_16_Pop> {
 public:
  std::string TypeName() const override { return "AR_16_Pop"; }

  engine::Handle<AudioPlayer> ap1;
  std::vector<engine::Handle<engine::GameObject>> pops;

  int _index = -1;
  engine::Handle<engine::Transform> transChild;  // the card
  engine::Handle<engine::Image> image;           // the backdrop

  static constexpr float kBackdropAlpha = 134 / 255.0f;
  static constexpr float kPageShift1 = -825;
  static constexpr float kPageShift2 = -800;
  static constexpr engine::Color kDotOn{0, 0.8f, 0.3f, 1};
  static constexpr engine::Color kDotOff{1, 1, 1, 1};

  void Awake() override;
  void Start() override;
  void OpenPop(int index, float delay);
  void ClosePop();
  void PlayClick(const std::string& str);

 private:
  void Continue(int index);
  // What the end of a close does for the pop-up `closed`; `opening` is one that opens in its place.
  void FinishClose(int closed, int opening);
  engine::Routine WaitForOneFrame(int index);

  engine::tw::Tweener closing_;
  int closingIndex_ = -1;
};

// The tip sheets, shown one at a time without sound; a grown sheet allows the model to turn.
class AR_16_Pop1 : public Kem::SingletonBehaviourBase<AR_16_Pop1> {
 public:
  std::string TypeName() const override { return "AR_16_Pop1"; }

  std::vector<engine::Handle<engine::Transform>> pops;

  void Awake() override;
  void Start() override;
  void OpenPop(int index);
  // Every sheet at scale 0; a sheet still growing stops, so its end cannot turn the rotator on again.
  void ResetPop();

 private:
  pagekit::StepTips sheets_;
};

// The mode buttons: child 0 "Look", child 1 "Fly".
class AR_16_Buttons : public Kem::SingletonBehaviourBase<AR_16_Buttons> {
 public:
  std::string TypeName() const override { return "AR_16_Buttons"; }

  engine::Handle<engine::GameObject> controller;  // the fly-mode object
  engine::Handle<engine::GameObject> _360;        // the look-mode hint
  std::vector<engine::Handle<engine::Button>> buttons;

  void Awake() override;
  void OnClick(engine::Button* button);
};

// The hot-point buttons "0", "1", "2" (its children) that follow anchors on the model.
class AR_16_HotPoint : public Kem::SingletonBehaviourBase<AR_16_HotPoint> {
 public:
  std::string TypeName() const override { return "AR_16_HotPoint"; }

  std::vector<engine::Handle<engine::Transform>> hotPoints;
  std::vector<engine::Handle<engine::RectTransform>> localBtns;

  void Awake() override;
  void Update() override;
  void OpenHotPoint();
  void CloseHotPoint();
  void HotPointEvent(engine::Button* button);

 private:
  pagekit::HotPoints follow_;
};

// Fly mode: the stick steers, "Up"/"Down" held climb and sink, reset and end.
class AR_16_Controller : public Kem::SingletonBehaviourBase<AR_16_Controller> {
 public:
  enum class Pose { Standby = 0, Forward = 1, TurnRight = 2, TurnLeft = 3, Up = 4, Down = 5 };
  std::string TypeName() const override { return "AR_16_Controller"; }

  engine::Handle<AudioPlayer> ap1;
  engine::Handle<engine::Button> resetBtn;
  engine::Handle<engine::Button> endBtn;
  engine::Handle<engine::Transform> airModel;
  engine::Handle<engine::VirtualJoystick> joystick;
  Pose pose = Pose::Standby;

  bool isPressed = false;
  std::string firstPressedName;

  static constexpr engine::Vector3 kResetPosition{-0.15f, -2, 20};
  static constexpr engine::Vector3 kResetEuler{0, -90, 0};
  static constexpr float kSpeed = 10;
  static constexpr float kClimb = 0.05f;
  static constexpr float kTurnDeadband = 5;

  void Awake() override;
  void Start() override;
  void Update() override;

  void ResetAir();
  void SwitchPose(Pose tmp);
  float Axis2Angle(bool inDegree) const;
  void PlayClick();
  // Bound on the "Up" and "Down" buttons' pointer-down and pointer-up events, with the button's name.
  void PointerDown(const std::string& name);
  void PointerUp(const std::string& name);
  void SetActive(bool isActive);
};

// A one-finger rotator of its object about the world's vertical axis, without zoom; the scene leaves it
// switched off (nothing in the page switches it on).
class AR_16_RotateModel : public Kem::SingletonBehaviourBase<AR_16_RotateModel> {
 public:
  std::string TypeName() const override { return "AR_16_RotateModel"; }

  float xSpeed = 100;
  bool rotate = false;

  void OpenRotate() { setEnabled(true); }
  void CloseRotate() { setEnabled(false); }
  void Update() override;

 private:
  void Rotate();
};
