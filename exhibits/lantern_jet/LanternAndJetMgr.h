#pragma once
// The trotting-horse lamp and jet engine exhibit. From the select page the visitor assembles the lantern
// in a four-stage jigsaw (axle with the horse figures, candle, match, outer cover), watches the lamp's and
// the gas turbine's principle, and goes on to the jet part, which ends with the plane shooter and a victory
// page showing the time played.
#include <string>

#include "engine/core/Transform.h"
#include "exhibits/common/ExhibitController.h"

class LanternAndJetMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "LanternAndJetMgr"; }
  // Set when the controller wakes; never cleared (reads null once the scene is gone).
  static inline engine::Handle<LanternAndJetMgr> Instance;

  engine::Handle<engine::Transform> SpllcingLantern_Target;  // the 3D lantern model
  int SplicingLantern_Index = 0;                              // the next jigsaw stage (0 to 3)

  LanternAndJetMgr() { jumpRule = exhibit::JumpRule::AtOrBelowZero; }

  // Shows the first jigsaw target and its tip.
  void OpenSplicingLantern();
  // Advances the jigsaw by one stage (the scene calls it for every completed placement).
  void SplicingLantern();

  void Awake() override;
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  // A part of the lantern model, by name; a miss is logged.
  engine::GameObject* Part(std::string_view name);
  void SetPartActive(std::string_view name, bool on);
  // Enables or disables the animator on the named object (or, with `inChildren`, below it).
  void SetAnimator(std::string_view name, bool on, bool inChildren = false);
  // A continue button that acts only while the flow waits at `step`, so that a second press (or a
  // press of a button left on screen) cannot run a later step.
  bool OnClickAt(std::string_view button, int step, std::function<void()> fn);
};
