#pragma once
// The water lifter page: the visitor builds a spiral water lifter from a row of six buttons: tube and bottle
// (any order), the tube dragged onto the bottle winds around it, a glue gun dragged over two marked spots,
// the tank, then a tap on the model turns it and lifts the water. After that the knowledge pop's topics
// count; two different ones show the complete button, which opens the end panel.
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/integration/MouseEvents.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_6_Button : public Kem::SingletonBehaviourBase<AR_6_Button> {
 public:
  std::string TypeName() const override { return "AR_6_Button"; }

  engine::Handle<AudioPlayer> ap1;  // click
  engine::Handle<AudioPlayer> ap2;  // winding and glue
  engine::Handle<engine::Transform> model;
  engine::Handle<engine::Transform> jiaoQiang;
  engine::Handle<engine::Transform> shuiGang;
  std::vector<engine::Handle<engine::Button>> buttons;  // tube, bottle, glue gun, tank, help, complete
  engine::Handle<engine::GameObject> tips;
  engine::Handle<engine::GameObject> tips1;
  engine::Handle<engine::GameObject> finger1;
  engine::Handle<engine::RectTransform> finger;

  engine::Handle<engine::Transform> guanZi;
  engine::Handle<engine::Transform> pingZi;
  engine::Handle<engine::Transform> shui;
  std::vector<int> zuList;
  bool rongJi = false;
  bool shuigang = false;

  static constexpr int kButtonCount = 6;
  static inline const engine::Vector3 kTubeStart{1.35f, 1, 0};

  void Awake() override;

  void OnClickEvent(int index, engine::Button* button);
  void GuanZiShow();
  void PingZiShow();
  bool Check();
  void ChanRao();
  void SetHideCircle(int index);
  void SetShuiGang();
  void ShuiPenTween();
  void PlayModelAnim();
  void OpenComplete();
  void PlayAp2(const std::string& key);

 private:
  engine::Routine WaitForEnd();
};

// The knowledge pop: page 0 is the intro, the others are topics opened by the topic buttons of the scene.
class AR_6_Pop : public Kem::SingletonBehaviourBase<AR_6_Pop> {
 public:
  std::string TypeName() const override { return "AR_6_Pop"; }

  engine::Handle<engine::RectTransform> finger;
  std::vector<engine::Handle<engine::GameObject>> pops;
  engine::Handle<engine::Button> exitBtn;
  engine::Handle<AudioPlayer> ap1;

  engine::Handle<engine::Transform> goTmp;
  engine::Handle<engine::Image> img;
  std::vector<int> list;
  bool canClick = false;
  int saveIndex = -1;

  static constexpr float kBackdropAlpha = 210 / 255.0f;

  void Awake() override;
  void Start() override;
  void SetActiveAndTween(int index);
  void ClosePop();
  void Show();
};

// The step tips: 0 choose the parts, 1 drag the tube, 2 take the glue gun, 3 the tank, 4 tap the model,
// 5 while it turns, 6 help.
class AR_6_Pop1 : public Kem::SingletonBehaviourBase<AR_6_Pop1> {
 public:
  std::string TypeName() const override { return "AR_6_Pop1"; }

  engine::Handle<AudioPlayer> audioPlayer;
  pagekit::StepTips tips;

  void Awake() override;
  void OpenPop(int index, float time);
  void ClosePop(int index);
};

// The tap target over the model in its tank: one press starts the turning.
class RotateMouseDown : public Kem::SingletonBehaviourBase<RotateMouseDown>, public engine::IMouseHandler {
 public:
  std::string TypeName() const override { return "RotateMouseDown"; }

  engine::EventList<> callBack;

  void Awake() override;
  void OnMouseDown() override;
  void OpenObj();
  void nDisable();
};

// The tube: dropped on the bottle (its trigger touching "PingZi" within 2.3 units) it is fixed and winds.
class AR_6_Drag : public engine::Behaviour, public engine::IMouseHandler, public engine::ITriggerHandler {
 public:
  std::string TypeName() const override { return "AR_6_Drag"; }

  engine::Vector3 screenPos{0};
  engine::Vector3 offset{0};
  engine::Vector3 localSave{0};
  bool isTrigger = false;

  static constexpr float kDropDistance = 2.3f;

  void Awake() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  void OnTriggerEnter(engine::Collider* other) override { Touching(other); }
  void OnTriggerStay(engine::Collider* other) override { Touching(other); }

 private:
  void Touching(engine::Collider* other);
};

// The glue gun: dragged like the tube, released it goes back.
class AR_6_Drag1 : public engine::Behaviour, public engine::IMouseHandler {
 public:
  std::string TypeName() const override { return "AR_6_Drag1"; }

  engine::Vector3 screenPos{0};
  engine::Vector3 offset{0};
  engine::Vector3 localSave{0};

  void Awake() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
};

// The glue gun's nozzle: each glue spot ("Jiao") it touches is glued once; the second glued spot hands the
// page on to the tank.
class JiangQiangTrigger : public engine::Behaviour, public engine::ITriggerHandler {
 public:
  std::string TypeName() const override { return "JiangQiangTrigger"; }

  int count = 0;

  void OnTriggerEnter(engine::Collider* other) override { Touching(other); }
  void OnTriggerStay(engine::Collider* other) override { Touching(other); }

 private:
  void Touching(engine::Collider* other);
};
