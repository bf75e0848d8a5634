#pragma once
// The deep-sea dive: vertical swipes move the submarine one depth level down or up; the camera rig and the
// submarine glide to the level, the depth label counts to its depth and the progress bar grows. Tapped
// creatures open their card (at their own level) and light their found-marker; the finish check wants all
// five markers before the victory page.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventData.h"
#include "exhibits/common/ExhibitController.h"

class DeepInsideMgr : public exhibit::ExhibitController {
 public:
  struct SubmarineDiveData {
    float DeepV = 0;
    engine::Vector3 CameraPos;
    engine::Vector3 SubmarinePos;
    std::string MarineFishName;
    engine::Handle<Tavo::Game::ShowHide> showHide;
    std::vector<engine::Handle<engine::Transform>> MarineFish;
  };

  static constexpr float kCameraTime = 3.0f;
  static constexpr float kDiveTime = 5.0f;
  static constexpr int kCardLevel = 9;  // from this level on the card opens on arrival

  static inline engine::Handle<DeepInsideMgr> Instance;

  std::vector<engine::Handle<engine::Transform>> MarineFishTans;
  std::vector<SubmarineDiveData> SubmarineDiveDataArr;
  engine::Handle<engine::Transform> TargetCamera;
  engine::Handle<engine::Transform> SubmarineDive;

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::RectTransform> JinDu_Tiao;
  int TheCurrentLevel = 0;
  bool isCameraDive = false;
  engine::tw::Tweener Tweener_1, Tweener_2, Tweener_3;
  float DeepV = 0;
  engine::Vector2 vector2;

  std::string TypeName() const override { return "DeepInsideMgr"; }
  void Awake() override;
  void Start() override;
  void Update() override;

  void SetIsCameraDive(bool dive) { isCameraDive = dive; }
  void OnDrop();
  // A swipe of `dy` screen pixels (up positive) between press and release.
  void Swipe(float dy);
  void CameraDive();
  void _CameraDive();
  void MarineFishIntroduce(const std::string& MarineFishName);
  void JudgeExit();

  // The found-marker of a creature, or "" for a name that is none of the five.
  static std::string MarkerOf(const std::string& name);

 protected:
  void RunStep(int step) override;

 private:
  void HideAllDetails();
  int diveLevel_ = -1;  // the level the running tweens head to
};

// A tappable creature: a click writes its name to the log and reports it to the dive controller.
class MarineFishItem : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  std::string TypeName() const override { return "MarineFishItem"; }
  std::string MaringFishName;
  void OnPointerClick(engine::PointerEventData& e) override;
};

// The submarine's marker component; it has no behaviour.
class QianShuiTingMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "QianShuiTingMgr"; }
};
