#pragma once
// The golden section exhibit: intro, the selection page with its introduction card, then the figures. A
// slider moves a display between two limits; the portrait and statue adjusters move and scale parts of
// their figures within limits. Pages past "FangZi" are driven by the scene's button bindings.
#include "engine/core/Events.h"
#include "engine/core/Transform.h"
#include "exhibits/common/ExhibitController.h"

class GoldenCutMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "GoldenCutMgr"; }
  void OnEnable() override;
  void Start() override;

 protected:
  void RunStep(int step) override;
};

// The slider: each press moves `Traget` by `DisplacementDistance` within `vector2` (x lower, y upper).
class GoldenSectionDisplay : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "GoldenSectionDisplay"; }
  static constexpr float kSlideTime = 0.5f;
  engine::Vector2 vector2;
  float DisplacementDistance = 0;
  engine::Handle<engine::RectTransform> Traget;
  bool isMove = false;
  void LeftMove();
  void RightMove();

 private:
  void Move(float by);
};

// The portrait: head ("joint5") depth and scale, chest ("joint1") following at half the depth.
class MengNaLiShaMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "MengNaLiShaMgr"; }
  engine::Handle<engine::Transform> NaoDai, XiongBu;
  engine::Vector3 OldNaoDaiPos, OldXiongBuPos;
  engine::Vector2 MengNaLiSha_Z_Clamp, MengNaLiSha_Scale_Clamp;
  bool isActive = false;
  engine::UnityEvent ChuFaGuo_Event;  // once, after both a move and a scale
  bool isMove = false, isSuoFang = false, isChuFaGuo = false;

  void NaoDai_LeftMove();
  void NaoDai_RightMove();
  void SuoXiao();
  void FangDa();
  void StartReset();
  // Finds the joints and stores their starting positions (the builder calls it).
  void Reset();
  void OnEnable() override;

 private:
  void Depth(float head);
  void Scale(float by);
  void Check();
};

// The statue: the upper body ("ShanBanShen") stretched or shortened within its height limits.
class WeiNaSiMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "WeiNaSiMgr"; }
  engine::Handle<engine::Transform> ShanBanShen;
  engine::Vector3 OldPos;
  float WeiNaSi_Y_Min = 0, WeiNaSi_Y_Max = 0.02f;
  bool isActive = false;
  void LaChang();
  void SuoDuan();
  void StartReset();
  void Reset();
  void OnEnable() override;

 private:
  void Height(float by);
};
