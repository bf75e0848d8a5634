#pragma once
// The geomagnetic field page: the Earth with its field lines. After the intro the visitor connects the
// field (the lines fade in), turns the Earth, reads three texts in a bottom panel while the page disconnects
// the field (lines out, a second Earth) and connects it again, then visits two points: each flips the lines
// and slides in a side panel whose back button flips them back. Two visits show the complete button.
// Labels of the magnetic poles follow their anchors on screen from the start.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_7_Controller : public Kem::SingletonBehaviourBase<AR_7_Controller> {
 public:
  std::string TypeName() const override { return "AR_7_Controller"; }

  engine::Handle<AudioPlayer> ap1;
  engine::Handle<engine::GameObject> earth1;
  engine::Handle<engine::GameObject> earth2;
  engine::Handle<engine::GameObject> animal;
  std::vector<engine::Handle<engine::Transform>> ciGanXian;
  engine::Handle<engine::Button> lianjie;
  engine::Handle<engine::Button> duankai;
  engine::Handle<engine::Button> point1;
  engine::Handle<engine::Button> point2;
  engine::Handle<engine::Button> complete;
  engine::Handle<engine::Transform> pop;
  engine::Handle<engine::GameObject> _360;
  engine::Handle<engine::GameObject> centerUi;
  engine::Handle<engine::Transform> nanbeiji;
  std::vector<engine::Handle<engine::Transform>> nanbei;
  engine::Handle<engine::GameObject> Tips1;
  engine::Handle<engine::GameObject> Tips2;

  int count = 0;

  static constexpr float kIntroAlpha = 134 / 255.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void PopEvent();
  void PopExitEvent();
  void HideRotatePop();
  void SetAlpha(int index);
  void SetShow();
  void FanZhuan();
  void DuanKaiShow();
  void State2();
  void WaitToState2();
  void Point1();
  void Point2();
  void State2Back();
  void PlayClick();

 private:
  void Connect();
  void Disconnect();
  void OnPoint(bool first);
  void Point1Pressed() { OnPoint(true); }
  void Point2Pressed() { OnPoint(false); }
  void Complete();
  void FadeLines(float to, std::function<void()> firstDone);
  // An earth swap still waiting is dropped by every step that sets the earth itself.
  void DropPendingSwap();
  engine::Routine WaitChangeThis(int index, int serial);
  engine::Routine WaitChange(float seconds);

  pagekit::TitlePop intro_;
  pagekit::HotPoints poles_;
  int swapSerial_ = 0;
};

// The step tips: 0 connect, 1 turn the Earth, 2 disconnect.
class AR_7_Pop1 : public Kem::SingletonBehaviourBase<AR_7_Pop1> {
 public:
  std::string TypeName() const override { return "AR_7_Pop1"; }

  engine::Handle<AudioPlayer> audioPlayer;
  pagekit::StepTips tips;

  void Awake() override;
  void ShowPop(int index);
  void HidePop();
  void PlayTips();
};

// The bottom text panel: one of three texts, and the continue button that walks the page on by `step`.
class AR_7_Pop2 : public Kem::SingletonBehaviourBase<AR_7_Pop2> {
 public:
  std::string TypeName() const override { return "AR_7_Pop2"; }

  engine::Handle<AudioPlayer> ap1;
  std::vector<engine::Handle<engine::GameObject>> texts;
  engine::Handle<engine::RectTransform> bg;
  engine::Handle<engine::Button> continueBtn;
  int step = 0;

  static constexpr float kShown = 242.5f;
  static constexpr float kHidden = -242.5f;

  void Awake() override;
  void ShowPop(int index, bool isActive);
  void HidePop();
  void Hide();

 private:
  void Continue();
  pagekit::SlidePanel panel_;
};

// The two side panels of the point stage; each slides in from its side, its back button slides it out.
class AR_7_Pop3 : public Kem::SingletonBehaviourBase<AR_7_Pop3> {
 public:
  enum class TweenDir { Left = 0, Right = 1 };
  std::string TypeName() const override { return "AR_7_Pop3"; }

  engine::Handle<AudioPlayer> ap1;
  TweenDir tweenDir = TweenDir::Left;
  engine::Handle<engine::RectTransform> rightRect;
  engine::Handle<engine::RectTransform> leftRect;
  std::vector<engine::Handle<engine::Button>> buttons = std::vector<engine::Handle<engine::Button>>(2);

  static constexpr float kY = 160;
  static constexpr float kMargin = 30;

  void Awake() override;
  void TweenAnim(TweenDir dir);
  void TweenBack();
  void SetRaycast(bool b);
  void OpenState2Back();
};

// Markers (its own children) that follow the anchors under `hotPointParent` and grow in when enabled.
class AR_7_HotPoint : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AR_7_HotPoint"; }

  engine::Handle<engine::Transform> hotPointParent;

  void OnEnable() override;
  void Update() override;

 private:
  pagekit::HotPoints points_;
};
