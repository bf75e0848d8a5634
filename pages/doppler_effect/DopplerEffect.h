#pragma once
// The Doppler effect page: an ambulance and its siren. After the title an opening panel slides in; a tap
// anywhere slides it out and offers two set-ups, red (the ambulance drives away: the siren sounds lower) and
// blue (it comes closer: higher). Each runs from a start point and ends in a result pop; once both results
// have been closed the summary button opens a two-page summary, whose close leads to the end panel.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_11_Contro : public ControParent {
 public:
  std::string TypeName() const override { return "AR_11_Contro"; }

  engine::Handle<engine::Button> red;
  engine::Handle<engine::Button> blue;
  engine::Handle<engine::Button> duopule;
  engine::Handle<engine::RectTransform> pop1;
  engine::Handle<engine::RectTransform> pop2;
  engine::Handle<engine::RectTransform> pop3;
  engine::Handle<engine::RectTransform> finger;
  std::shared_ptr<engine::Sprite> red1, red2;
  std::shared_ptr<engine::Sprite> blue1, blue2;
  std::shared_ptr<engine::Sprite> btn1, btn2;
  engine::Handle<engine::Transform> display;
  engine::Handle<engine::Transform> hongYi;
  engine::Handle<engine::Transform> lanYi;
  engine::Handle<engine::GameObject> point;

  std::vector<std::string> strList;
  bool canClick = true;
  bool clickMouse = false;
  int count = 0;  // presses of the summary's button

  static constexpr float kPop2Shown = 520;
  static constexpr float kPop2Hidden = -600;
  static constexpr float kResultScale = 1.18f;
  static constexpr float kRedRun = 2.8f;
  static constexpr float kBlueRun = 5.0f;
  static inline const char* kRedSiren = "救护车-低";
  static inline const char* kBlueSiren = "救护车-高";

  void Awake() override;
  void Start() override;

  void Pop1_Show(bool hide);
  void Pop2_Show(bool hide);
  void Pop3_Show(int index);
  void Pop3_Hide(int index);
  void OpenRed();
  void OpenBlue();
  void UI_Event();

 private:
  void Run();
  void Summary();
  void SetGroupRaycast(bool on);
  engine::Routine Wait3Sec();
  engine::Routine WaitCar(std::string str);
  engine::Routine WaitEnd();

  pagekit::TitlePop title_;
  pagekit::SlidePanel opening_;
};
