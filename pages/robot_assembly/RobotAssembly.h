#pragma once
// The robot assembly page: after the title the visitor drags four parts from a tray onto their places on a
// robot; a part released within 50 units of its place is installed. With all four in, the scenery fades,
// the finished robot steps forward and five step buttons follow one another: start, dance, photo pose,
// take the photo (the whole screen, shown in a photo area and written as the PNG file "photo") and complete,
// which opens the end panel.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/PagePieces.h"

// The page controller; the tray of parts is one of its children.
class AR_24_Contro : public ControParent {
 public:
  std::string TypeName() const override { return "AR_24_Contro"; }

  engine::Handle<engine::RectTransform> pop_title;
  engine::Handle<engine::RectTransform> elements;  // the tray
  engine::Handle<engine::RectTransform> tip;
  engine::Handle<engine::GameObject> robot;       // holds AR_24_RobotShow
  engine::Handle<engine::GameObject> danceRobot;  // animator: Static, Idle, Dance, Photo
  engine::Handle<engine::GameObject> canvasGroup;
  engine::Handle<engine::GameObject> anim;
  std::vector<engine::Handle<engine::Button>> buttons;  // Start, Dance, Photo, TakePhoto, Complete
  engine::Handle<engine::RawImage> photoArea;
  engine::Handle<engine::SpriteRenderer> spr;

  engine::Handle<engine::Animator> animator;

  // Shared by the page's parts; reset when the controller wakes, so every visit starts locked and empty.
  static inline bool CanDrag = false;
  static inline int num = 0;

  static constexpr int kParts = 4;
  static constexpr float kTitleAlpha = 135 / 255.0f;
  static constexpr float kTipHiddenX = -1100;
  static constexpr float kForwardZ = -7.5f;
  static constexpr engine::Vector3 kPhotoPos{-1.104f, -1.695f, -7.49f};
  static constexpr float kPhotoScale = 3;
  static constexpr const char* kPhotoFile = "photo";

  void Awake() override;
  void Start() override;

  void ButtonClick(const std::string& name);
  void PopTitle(bool playBack);
  void ResetUI();
  void HideBg();
  engine::Routine CaptureByRect(engine::Rect mRect, std::string mFileName);

 private:
  void ShowButton(int i, bool on);

  pagekit::TitlePop title_;
};

// A draggable part of the tray; its sibling index names the robot part it installs.
class AR_24_Drag : public ControParent,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler {
 public:
  std::string TypeName() const override { return "AR_24_Drag"; }

  std::vector<engine::Handle<engine::RectTransform>> checkRects;  // the places it may be dropped on
  float distance = 50;

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 private:
  engine::Handle<engine::RectTransform> selfRect;
  engine::Vector2 savePos{0, 0};
  engine::Vector2 offsetPos{0, 0};
  engine::Handle<AR_24_Contro> contro;
};

// The robot being assembled; its children are the installed-part views, in the tray's order.
class AR_24_RobotShow : public Kem::SingletonBehaviourBase<AR_24_RobotShow> {
 public:
  std::string TypeName() const override { return "AR_24_RobotShow"; }

  void Awake() override;
  void ShowElement(int index);
};
