#pragma once
// The senses and brain page: a figure beside a column of six sense objects (painting, flower, towel, cake,
// ear, balance). Tapping one makes the figure act the sense while the object grows; a second later the
// sense's name shows and the brain marker on the figure's head blinks that sense's region. Tapping the
// brain opens the sense's explanation board; closing it puts the object back and ticks the sense off. After
// all six senses the second stage lists the brain areas; the first choice there offers the end button.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Armature.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/PagePieces.h"

// The page controller, on the object whose child 0 is the first stage and child 1 the second.
class AR_18_UIContro : public ControParent {
 public:
  std::string TypeName() const override { return "AR_18_UIContro"; }

  engine::Handle<AudioPlayer> bgm;
  engine::Handle<engine::Animator> man;
  engine::Handle<engine::Armature> hua;
  engine::Handle<engine::CanvasGroup> btnsCg;      // the six sense buttons, in sense order
  engine::Handle<engine::CanvasGroup> btnsNameCg;  // their captions
  engine::Handle<engine::RectTransform> popTitle;
  engine::Handle<engine::RectTransform> tip1, tip2, tip3;
  engine::Handle<engine::RectTransform> complete;  // six check marks, with a canvas group
  engine::Handle<engine::Image> circle;
  engine::Handle<engine::GameObject> fen, xian, cake, earpods;
  engine::Handle<engine::Button> enterBtn;
  engine::Handle<engine::Button> endBtn;
  std::shared_ptr<engine::Sprite> brainDark;
  std::vector<std::shared_ptr<engine::Sprite>> textNormal, textPress;
  engine::Handle<engine::RectTransform> content;   // the brain-area buttons
  engine::Handle<engine::RectTransform> brainImg;  // its children are the region images

  static constexpr int kSenses = 6;
  static constexpr float kTitleAlpha = 134 / 255.0f;
  static constexpr float kTipShown = 108;
  static constexpr float kTipHidden = -208;
  static constexpr float kMusicVolume = 0.74f;
  static constexpr engine::Vector3 kManPos{1.17f, -10, 0};
  static constexpr float kManScale = 7.3f;
  static constexpr engine::Vector3 kManTransPos{1.17f, -3.5f, 0};
  static constexpr float kManTransScale = 4;
  static constexpr float kPaintingY = -333;

  // The sense last chosen; -1 before the first choice of the run.
  static inline int selectedIndex = -1;

  void Awake() override;
  void Start() override;

  void ButtonEvent(const std::string& buttonName, engine::Transform* trans);
  // Back from the board: the chosen sense is done. Only a sense that is acting is finished, so a second
  // press of the board's close while it shrinks does not count the sense twice.
  void Show();
  void BrainBtn(int index);
  void LoopOne(int index);
  void ShowSomeOne(int index);
  void ShowComplete(int index);
  void ShowPopTitle();
  void HidePopTitle();
  void Tips1Show();
  void Tips1Hide();
  void Tips2Show();
  void Tips2Hide();
  void Tips3Show();
  void Tips3Hide();
  void ShowInteractive();
  void HideInteractive();
  void HideComplete();

  engine::Routine Wait(float time, int index);
  engine::Routine CakeWait();

  int count = 0;
  bool lockClick = false;
  // The sense buttons answer once the interactive part has faded in (they take taps while invisible).
  bool interactiveReady = false;

 private:
  void Act(int index, engine::Transform* trans);
  void PutBack(int index);
  void EnterSecondStage();
  engine::Transform* SenseButton(int index) const;

  engine::Handle<engine::Image> titleImage_;
  engine::tw::Tweener tweener;   // the region blink of the second stage
  engine::tw::Tweener tweener1;  // the list button blink
};

// The brain marker that follows the figure's head; its children are the six sense regions.
class PosBrain : public Kem::SingletonBehaviourBase<PosBrain> {
 public:
  std::string TypeName() const override { return "PosBrain"; }

  engine::Handle<engine::Transform> pos;  // the point on the figure's head
  engine::Handle<engine::RectTransform> earpods;
  engine::Handle<AR_18_UIContro> contro;
  engine::Handle<AudioPlayer> audioPlayer1;

  static constexpr float kTallScreen = 1920;
  static constexpr float kBlinkAlpha = 0.3f;

  bool canClick = false;

  void Awake() override;
  void Update() override;
  void Show(int index);
  void StopAnim();
  void ResetBrain();
  void FangDa();
  void SuoXiao();
  void Click();

 private:
  engine::Handle<engine::Image> trans;  // the region shown
  engine::Handle<engine::Image> custom;
  engine::tw::Tweener tweener;
  pagekit::HotPoints follow_;
};

// The sense-name label: one child per sense.
class AR_18_ShowName : public Kem::SingletonBehaviourBase<AR_18_ShowName> {
 public:
  std::string TypeName() const override { return "AR_18_ShowName"; }

  void Awake() override;
  void Show(int index);
  void Hide();
};

// The explanation board on its backdrop: child 0 holds one explanation per sense, the last child closes it.
class AR_18_Board : public Kem::SingletonBehaviourBase<AR_18_Board> {
 public:
  std::string TypeName() const override { return "AR_18_Board"; }

  engine::Handle<AR_18_UIContro> contro;
  engine::Handle<AudioPlayer> audioPlayer1;

  static constexpr float kBackdropAlpha = 110 / 255.0f;

  void Awake() override;
  void Show(int index);
  void Hide();

 private:
  engine::Handle<engine::Image> img;
  engine::Handle<engine::CanvasGroup> canvasGroup;
  engine::Handle<engine::Transform> childParent;
};
