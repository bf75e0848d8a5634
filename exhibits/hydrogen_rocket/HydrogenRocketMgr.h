#pragma once
// The hydrogen rocket exhibit. After the intro, a principle page offers the structure; the engine's parts
// are shown one by one with a next button whose caption turns to "启动运行" on the last part; one more
// press starts the engine sound and offers the rocket; on the rocket page the launch button lifts the
// rocket off 3.5 s later, and 24 s after that the victory page opens.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "exhibits/common/ExhibitController.h"
#include "framework/showhide/ShowHide.h"

class HydrogenRocketMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "HydrogenRocketMgr"; }
  // Set when the controller wakes; never cleared (reads null once the scene is gone).
  static inline engine::Handle<HydrogenRocketMgr> Instance;

  static constexpr float kLaunchDelay = 3.5f;
  static constexpr float kFlightSeconds = 24;
  static constexpr const char* kLastCaption = "启动运行";

  std::vector<engine::Handle<engine::TextMeshLabel>> Structure_Introduce_texts;
  std::vector<engine::Handle<Tavo::Game::ShowHide>> Structure_Introduce_ShowHide;
  int Structure_Introduce_Index = 0;
  engine::Handle<engine::Animator> HuoJianFaShe;

  void Awake() override;
  void Start() override;

  void Structure_NextStep();

 protected:
  void RunStep(int step) override;

 private:
  // Part `index` highlighted with its text, every other part without.
  void ShowPart(int index);
  void Launch();
  // A step button leads to one step only: a second press (the button is still on screen while it hides)
  // finds the counter moved on and does nothing, so no press can run the victory step before the launch.
  void StepButton(const char* button, int step, std::function<void()> before = {}, std::function<void()> after = {});
};
