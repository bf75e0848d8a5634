#pragma once
// The garbage sorting exhibit: twelve pieces of rubbish and six kinds of bin in a 3D scene. Tapping a piece
// flies it to a presentation point and names it; tapping a bin throws it in: the right bin gives 10 points,
// a wrong one takes 5. The score earns one of five titles; after the twelfth piece come the score page, the
// sorting standard and the end page.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventData.h"
#include "exhibits/common/ExhibitController.h"
#include "framework/showhide/ShowHide.h"

class RubbishItem;
class TrashCanItem;

// The step controller on the UI root, with the score and the titles.
class GarbageSortingUIMgr : public exhibit::ExhibitController {
 public:
  enum class professionalTitle { Null = 0, NengShou = 1, BiaoBing = 2, ZhuangJia = 3, WangZhe = 4 };
  static constexpr int kPieces = 12;

  std::string TypeName() const override { return "GarbageSortingUIMgr"; }
  static inline engine::Handle<GarbageSortingUIMgr> Instance;

  int AmountOfWaste = 0;
  professionalTitle ProfessionalTitleType = professionalTitle::Null;

  int Grade() const { return _Grade; }
  // Counts a sorted piece, then sets the score and applies its band.
  void setGrade(int v);
  void RecordAmountOfWaste();
  void SetProfessionalTitleFun(professionalTitle t);
  static std::string Comment(professionalTitle t);

  void Awake() override;
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  void SetLabel(std::string_view name, const std::string& text);
  int _Grade = 0;
};

// The sorting logic on the scene root.
class GarbageSortingMgr : public engine::Behaviour {
 public:
  enum class TrashCanType { FeiKeRan = 0, DaXing = 1, RongJi = 2, Guan = 3, SuLiaoPing = 4, KeRan = 5 };

  std::string TypeName() const override { return "GarbageSortingMgr"; }
  static inline engine::Handle<GarbageSortingMgr> Instance;

  engine::Handle<RubbishItem> CurrentRubbishItem;
  std::vector<engine::Handle<TrashCanItem>> trashCanItems;
  std::vector<engine::Handle<RubbishItem>> rubbishItems;
  bool isSelectTrashCan = false;  // a throw is under way

  void SelectRubbish(RubbishItem* rubbishItem);
  void SelectTrashCan(TrashCanItem* trashCanItem);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlaySound(std::string_view name);
  void SetCollidersOfBins(bool on);
  void SetCollidersOfPieces(bool on);
};

// A piece of rubbish.
class RubbishItem : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "RubbishItem"; }
  std::string RubbishItemName;
  GarbageSortingMgr::TrashCanType trashCanType = GarbageSortingMgr::TrashCanType::FeiKeRan;
  engine::Handle<engine::Transform> Target;  // its local position is the presentation point, in world space
  engine::Vector3 Amplification{1, 1, 1};

  engine::Handle<engine::Animator> RubbishAnim;
  std::vector<engine::Handle<engine::Collider>> boxColliders;
  engine::Vector3 OldPos{0, 0, 0};
  // Some piece is flying to the presentation point. Shared by the pieces and kept across scenes, so it is
  // cleared when the scene goes.
  static inline bool isPointerClick = false;
  // Thrown into a bin: it can be neither chosen nor scored again.
  bool isThrown = false;

  void PointerClick(engine::PointerEventData& e);
  void SetBoxCollider(bool isEn);

  void Start() override;
  void OnDestroy() override;

 private:
  bool flying_ = false;
};

// A bin.
class TrashCanItem : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "TrashCanItem"; }
  GarbageSortingMgr::TrashCanType trashCanType = GarbageSortingMgr::TrashCanType::FeiKeRan;
  engine::Handle<engine::Animator> RubbishAnim;
  engine::Handle<Tavo::Game::ShowHide> ScoreChange;  // with the children "AwardedMarks" and "Deduction"
  std::vector<engine::Handle<engine::Collider>> boxColliders;

  void PointerClick(engine::PointerEventData& e);
  void SetBoxCollider(bool isEn);

  void Start() override;
};
