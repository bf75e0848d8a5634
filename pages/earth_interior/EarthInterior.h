#pragma once
// The earth interior page. An earth model turned by the page's rotator carries a house, a drilling rig and
// an earthquake object. After the intro the visitor taps the rig (the drilling-depth pages) and the quake
// (the earth turns, the quake shakes); once both were seen and the visitor went back, the next button
// leads to the opening stage: two fingers pulled apart open the earth, an animation shows the layers, and
// four layer buttons each turn the view to a layer with its label and info sheet. After the four layers
// the end panel opens.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/integration/MouseEvents.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_28_Controller : public Kem::SingletonBehaviourBase<AR_28_Controller> {
 public:
  std::string TypeName() const override { return "AR_28_Controller"; }

  engine::Handle<AudioPlayer> ap1;
  engine::Handle<engine::Camera> _camera;
  engine::Handle<engine::Button> back;
  engine::Handle<engine::Button> next;
  engine::Handle<engine::Transform> zoom;
  engine::Handle<engine::Transform> hotPoint;
  engine::Handle<engine::GameObject> fangzi;
  engine::Handle<engine::GameObject> dizhen;
  engine::Handle<engine::GameObject> drag;
  engine::Handle<engine::GameObject> radius;
  engine::Handle<engine::GameObject> earthRight;

  std::vector<std::string> count;  // "ZuanJing", "Dizhen": each at most once
  engine::Handle<engine::Animator> animator;

  static constexpr float kCloseFov = 58;
  static constexpr float kOpenFov = 60;

  void Awake() override;
  void Start() override;
  void Update() override;

  void ZuanJing();
  void DiZhen();
  void BackMainPage();
  void Next();
  void OpenEarth();
  void PlayClick();
  engine::Routine WaitForAnim();

 private:
  void Seen(const std::string& scene);
  pagekit::HotPoints zoomPoint_;
};

// The intro pop: a backdrop on its own object, child 0 the card with one page per topic (only page 0, the
// intro, is ever opened).
class AR_28_Pop : public Kem::SingletonBehaviourBase<AR_28_Pop> {
 public:
  std::string TypeName() const override { return "AR_28_Pop"; }

  engine::Handle<engine::Button> exit;
  std::vector<engine::Handle<engine::Transform>> pops;
  engine::Handle<engine::Image> image;
  engine::Handle<engine::Transform> childBg;

  static constexpr float kAlpha = 134 / 255.0f;
  static constexpr float kCardScale = 1.15f;

  void Awake() override;
  void Start() override;
  void OpenPop(int index);
  void ClosePop();
};

// The bottom info sheet (its child 0), one child per topic: 0 earthquake, 1 drilling, 2 to 5 the layers.
class AR_28_Pop1 : public Kem::SingletonBehaviourBase<AR_28_Pop1> {
 public:
  std::string TypeName() const override { return "AR_28_Pop1"; }

  engine::Handle<engine::RectTransform> childImg;
  std::vector<engine::Handle<engine::Transform>> pops;

  void Awake() override;
  // Child index the only one shown; the sheet rises after `delay` seconds.
  void ShowPop(int index, float delay);
  // Down below the screen; a rise still waiting for its delay is dropped.
  void HidePop();
  float Height() const;
};

// The drilling-depth pages: page 0 fills the depth image, its compare button (child 4) leads to page 1.
class AR_28_Radius : public Kem::SingletonBehaviourBase<AR_28_Radius> {
 public:
  std::string TypeName() const override { return "AR_28_Radius"; }

  std::vector<engine::Handle<engine::GameObject>> pages;
  engine::Handle<engine::GameObject> _12;
  engine::Handle<engine::GameObject> title;
  engine::Handle<engine::Button> duibiBtn;

  static constexpr float kFillSeconds = 1.5f;

  void Awake() override;
  void OpenPge(int index);
  void Close();

 private:
  engine::Image* DepthImage() const;
};

// The tappable rig: its collider is off until the page allows it.
class AR_28_ZuanJing : public Kem::SingletonBehaviourBase<AR_28_ZuanJing>, public engine::IMouseHandler {
 public:
  std::string TypeName() const override { return "AR_28_ZuanJing"; }
  engine::Handle<engine::BoxCollider> box;
  void Awake() override;
  void OnMouseDown() override;
  void OpenClick();
  void CloseClick();
};

class AR_28_DiZhen : public Kem::SingletonBehaviourBase<AR_28_DiZhen>, public engine::IMouseHandler {
 public:
  std::string TypeName() const override { return "AR_28_DiZhen"; }
  engine::Handle<engine::BoxCollider> box;
  void Awake() override;
  void OnMouseDown() override;
  void OpenClick();
  void CloseClick();
};

// Layer markers and buttons that follow their anchors, and the layer labels. Children: 0 the first
// markers (filled images), 1 the layer buttons named "0" to "3", 2 the labels (two filled images each).
class AR_28_EarthPoint : public Kem::SingletonBehaviourBase<AR_28_EarthPoint> {
 public:
  std::string TypeName() const override { return "AR_28_EarthPoint"; }

  engine::Handle<engine::Transform> pointsParent;
  engine::Handle<engine::Transform> pointsParent2;
  engine::Handle<engine::Transform> cam;
  std::vector<int> count;  // layers seen

  void Awake() override;
  void Update() override;
  void ShowPoint();
  void HidePoint();
  void ShowPoint1();
  // The layer of the button's object name; a name that is not a layer number is logged and ignored.
  void PointEvent(engine::Button* button);
  void Show3(int index);
  void TweenEnd(int index);
  engine::Routine WaitForEnd();

  engine::Transform* Markers() const { return markers_.get(); }
  engine::Transform* Buttons() const { return buttons_.get(); }
  engine::Transform* Labels() const { return labels_.get(); }

 private:
  engine::Handle<engine::Transform> markers_;
  engine::Handle<engine::Transform> buttons_;
  engine::Handle<engine::Transform> labels_;
  pagekit::HotPoints first_;
  pagekit::HotPoints layers_;
};

// The two-finger pull-apart that opens the earth (or the right mouse button); it fires once per
// activation of its object, which is each visit of the opening stage.
class AR_28_CenterDrag : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AR_28_CenterDrag"; }

  engine::Handle<engine::GameObject> outLayer;
  engine::Vector2 oldPos1{0, 0};
  engine::Vector2 oldPos2{0, 0};
  float distance1 = 0;
  float distance2 = 0;

  static constexpr float kMinMove = 50;

  void OnEnable() override;
  void Update() override { DragCenter(); }
  void DragCenter();

  bool opened() const { return opened_; }

 private:
  void Open();
  bool opened_ = false;
};
