#pragma once
// The rail-and-signal train game: a title, an intro pop-up, a scripted tutorial, then five levels, each
// opened by a panel and started by a 3-2-1 countdown. The visitor throws switches and sets the signal while
// the trains run; a wrong move opens the fail box, a won level the next level's panel, the last level the
// end panel.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Format.h"
#include "exhibits/rail_game/RailLevels.h"
#include "exhibits/rail_game/RailPieces.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"

class Game_33_Contro : public Kem::SingletonBehaviourBase<Game_33_Contro> {
 public:
  enum class Level { Display = 0, level_1 = 1, level_2 = 2, level_3 = 3, level_4 = 4, level_5 = 5 };
  static constexpr int kLevels = 5;
  static constexpr float kLevelStartSeconds = 3.5f;

  std::string TypeName() const override { return "Game_33_Contro"; }

  Game_33_Contro();

  engine::Handle<AudioPlayer> audioPlay1;  // click and tip
  engine::Handle<AudioPlayer> audioPlay2;  // failure
  engine::Handle<engine::Transform> title;       // its last child carries the start button
  engine::Handle<engine::RectTransform> displayTip;  // child 0 the label, child i+1 icon i
  engine::Handle<engine::Transform> time;        // countdown: child 0 holds the pictures 0..3
  engine::Handle<engine::Transform> gameFeild;   // fail box: veil image; child 0 the box (restart, replay)
  engine::Handle<engine::Transform> guiDaoParent;  // child i: the rail drawing of level i (0 tutorial)
  engine::Handle<engine::Transform> level1, level2, level3, level4, level5;  // the levels' UI layers
  engine::Handle<engine::RectTransform> hand;
  std::vector<engine::Handle<Game_33_TweenTrain>> display;  // [0] orange, [1] red
  engine::Handle<Game_33_LightBtn> displayLight;
  engine::Handle<Game_33_SquareTip> displaySquareTip;
  std::vector<engine::Handle<Game_33_SquareTip>> level_1_SquareTip, level_2_SquareTip, level_3_SquareTip,
      level_4_SquareTip, level_5_SquareTip;
  engine::Handle<Game_33_LightBtn> level_2_Light, level_3_Light, level_4_Light, level_5_Light;
  std::vector<engine::Handle<engine::GameObject>> levelScenes;  // [0] tutorial, [1..5] levels
  engine::Handle<engine::Button> title_Btn;

  bool level_1_Point1 = false, level_1_Point2 = false;
  bool level_2_Point1 = false, level_2_Point2 = false;
  bool level_3_Point1 = false, level_3_Point2 = false;
  bool level_4_Point1 = false, level_4_Point2 = false;
  bool level_5_Point1 = false, level_5_Point2 = false, level_5_Point3 = false;
  int saveIndex = 0;
  int levelInt = -1;
  bool gamePause = false;
  bool goDoneGreen = false;
  bool level2Light = false, level3Light = false, level4Light = false, level5Light = false;
  std::array<std::string, 4> tipsStr;

  void Awake() override;
  void Start() override;

  void PlayClick();
  void PlayTips();
  void UI_Event();
  void ResetUI();
  void ResetDisplay();
  void SetTrainRail(int index);
  void SetLevel(Level level);
  void Level_1();
  void Level_2();
  void Level_3();
  void Level_4();
  void Level_5();
  engine::Routine LoadTime();
  void ShowTime(int index);
  void ShowGameFeild();
  // The tutorial; it runs once, however often the pop-up's exit is pressed.
  void Display();
  void DisplayTip(int index);
  engine::Routine DisplayWait();
  engine::Routine DisplayWait2(Game_33_TweenTrain* obj);
  void Hide();

  // --- the level tables' view of the controller ---
  // Switch k (1-based) of level n: its flag; nullptr outside the table.
  bool* SwitchFlag(int level, int k);
  // The light flag of level n (2..5); nullptr for others.
  bool* LightFlag(int level);
  Game_33_LightBtn* LevelLight(int level);
  std::vector<engine::Handle<Game_33_SquareTip>>* LevelTips(int level);
  // The level's trains as they were taken at its last start, in table order.
  const std::vector<engine::Handle<Game_33_TweenTrain>>& LevelTrains(int level) const;
  // The tip of switch k of level n was tapped: tip, flag and rail drawing follow.
  void SwitchTapped(int level, int k);

 private:
  void StartLevel(int n);
  void AttachLevelHandlers(int n);
  void DetachLevelHandlers(int n);
  void OnTrainEvent(int n, int train, rail::On on, int k);
  void OnLight(int n, LG colour);
  void Act(int n, int train, const rail::Rule& rule);
  void Do(int n, int train, rail::Do act, const rail::Rule* rule);
  void WaitAtSignal(int n, int train);
  bool Holds(int n, const rail::Cond& c);
  std::string Fill(int n, const std::string& text);
  Game_33_TweenTrain* Train(int n, const std::string& name);
  int TrainIndex(int n, const std::string& name) const;
  void RailSwitch(int level, int k, bool thrown);
  void ResetRail(int level);
  void StopOtherLevels(int keep);
  void TakeLevelTrains(int n);

  enum class Source { TweenEnd, AnimEnd, Light };
  struct Attached {
    engine::Handle<Game_33_TweenTrain> train;
    engine::Handle<Game_33_LightBtn> light;
    Source source;
    engine::ListenerId id;
  };
  std::array<std::vector<engine::Handle<Game_33_TweenTrain>>, kLevels + 1> trains_;
  std::array<std::vector<Attached>, kLevels + 1> attached_;
  bool displayStarted_ = false;
  engine::tw::Tweener levelTimer_;
};
ENGINE_ENUM_NAMES(Game_33_Contro::Level, "Display", "level_1", "level_2", "level_3", "level_4", "level_5")

// The intro pop-up: grows in, dims the screen behind it; its exit starts the tutorial.
class Game_33_PopTitle : public Kem::SingletonBehaviourBase<Game_33_PopTitle> {
 public:
  std::string TypeName() const override { return "Game_33_PopTitle"; }

  engine::Handle<engine::Image> bg;  // its own image
  engine::Handle<engine::Button> exit;

  void Awake() override;
  void Show();
  void Hide();
};

// The level panels: child i leads to level i+1 through the button that is its child 0.
class Game_33_LevelTipCtr : public Kem::SingletonBehaviourBase<Game_33_LevelTipCtr> {
 public:
  std::string TypeName() const override { return "Game_33_LevelTipCtr"; }

  engine::Handle<AudioPlayer> audioPlay2;  // "游戏胜利"
  std::vector<engine::Handle<engine::RectTransform>> levels;
  int currentLevel = -1;
  engine::Handle<engine::RawImage> rawImg;

  void Awake() override;
  void Show();
  void Hide();
  void PlaySucess();
  void ButtonEvent(int index);
  void ShowSomeone();
};
