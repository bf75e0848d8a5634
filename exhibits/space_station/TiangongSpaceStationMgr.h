#pragma once
// The space station exhibit: a flight game around the station. The craft sinks steadily and tilts nose-down;
// the visitor fires booster packs that lift it and tilt it back, and must keep clear of the hazards for a
// 30 s countdown, with a limited number of packs per attempt. Touching a hazard fails the attempt (its page
// restarts the flight); after the countdown the theory page and then the victory page follow.
//
// A hit counts only while a flight is under way: from the start of an attempt until it fails or its
// countdown runs out. Hits on the failure page, on the theory page or later do nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "exhibits/common/ExhibitController.h"

class TiangongSpaceStationMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "TiangongSpaceStationMgr"; }
  // Set when the controller wakes; never cleared (reads null once the scene is gone).
  static inline engine::Handle<TiangongSpaceStationMgr> instance;

  TiangongSpaceStationMgr() { jumpRule = exhibit::JumpRule::BelowZero; }

  engine::Handle<engine::Canvas> canvas;
  // The flying pack icon and its home (local x, y on the first frame).
  engine::Handle<engine::Transform> BoosterPack;
  engine::Vector2 OldBoosterPack{0, 0};
  bool isLaunchBoosterPack = false;
  int BoosterPack_Value = 0;
  // Pack-count images: entry k is shown when k packs are used.
  std::vector<engine::Handle<engine::Transform>> BoosterPacks;
  engine::Handle<engine::TextMeshLabel> CountDown;
  int TotalTime = 30;

  // Fires one pack (the booster button).
  void LaunchBoosterPack();
  // The countdown: one routine per second, `action` once it has passed 00:00.
  engine::Routine CountDownFun(std::function<void()> action);
  // A hazard was touched.
  void Fail_Fun();
  // Whether a hit counts now.
  bool flying() const { return _flying; }

  void Awake() override;
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  void StartCountDown();
  void ShowPacks(int used);
  bool _flying = false;
  engine::tw::Tweener _packTween;
};

// The craft: sinks and tilts every physics step while it flies, rises and tilts back on a boost. Its
// trigger reports hazards (tag "enemy") to the controller and shows "Caution" while anything else touches it.
class TianGongHaoMgr : public engine::Behaviour, public engine::ITriggerHandler {
 public:
  std::string TypeName() const override { return "TianGongHaoMgr"; }
  static inline engine::Handle<TianGongHaoMgr> Instance;

  // How long a flight lasts once opened (the craft stops flying then).
  static constexpr float kFlightSeconds = 30;
  static constexpr float kBoost = 0.48f;

  engine::Handle<engine::Transform> Satellite;
  float DownloadingSpeed = 0.0025f;  // sink per physics step (local units)
  float UpLoadingSpeed = 0;
  float SatelliteY = 0, oldSatelliteY = 0;
  // Tilt about the depth axis, degrees.
  float SatelliteEuler = 0, oldSatelliteEuler = 0;
  bool isUpLoadingSpeed = false;
  bool isOpen = false;
  engine::Handle<engine::Animator> TianGongHao_Anim;

  void OpenTianGongHao();
  void Shut();
  void UpLoading_Fun();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  engine::Routine FlightTimer();
  void SetCaution(bool on);
  void SetFlame(bool on);
};
