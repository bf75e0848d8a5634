#pragma once
// The windmill irrigation exhibit. Tip cards lead the visitor to find and replace a broken gear; then the
// visitor keeps the wind in a useful band by blowing (holding the blow control): the wind meter rises
// while blowing and falls otherwise; inside the band the windmill turns, water flows and the map of the
// fields is revealed piece by piece; too much wind breaks the windmill (failure panel).
#include <vector>

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "exhibits/common/ExhibitController.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/showhide/ShowHide.h"

class SmallMapMgr;

class AroundTheWindmillMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "AroundTheWindmillMgr"; }
  // Set when the controller wakes; never cleared (reads null once the scene is gone).
  static inline engine::Handle<AroundTheWindmillMgr> instance;

  // Meter band: below kLow idle, between the two watering, above kHigh broken.
  static constexpr float kLow = 0.15f;
  static constexpr float kHigh = 0.65f;

  bool IsRepair = false;
  bool IsOutOfOrder = false;
  bool isChuiFeng = false;
  float ChuiFengTime = 0;  // the wind meter, 0..1
  engine::Handle<SmallMapMgr> smallMapMgr;
  engine::Handle<Tavo::Game::ShowHide> TuDiBianHua;  // the irrigated land
  engine::Handle<engine::Image> FengLiQuan_Image;   // ring gauge
  engine::Handle<engine::RectTransform> FengLiTiao_Rect;  // bar gauge
  std::vector<engine::Handle<engine::ParticleSystem>> particleSystems;  // water
  engine::Handle<AudioPlayer> windAudio, flowAudio;

  void SetIsChuiFeng(bool ischufeng);
  void ChiFengStart();
  void ChuiFengUpdate();
  // The failure panel's button: hide the panel and start the wind game again.
  void LeaveFailure();

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  void RunStep(int step) override;

 private:
  void SetWaterAlpha(float a);
  void Windmill(const char* state, float speed);
};

// The windmill model: its animator turns it; "new gear" replaces "Broken gear" once repaired.
class FengCheMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "FengCheMgr"; }
  static inline engine::Handle<FengCheMgr> Instance;
  // Animator speed := speed x 3, then plays the state.
  void SetAnimator(const std::string& Name, float speed);
  void Awake() override;
  void Start() override;
};

// The small map of the fields: while watering, piece k shows after more than 2(k+1) s of watering in
// total; 2 s after the last piece the exhibit moves on to its victory.
class SmallMapMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "SmallMapMgr"; }
  std::vector<engine::Handle<Tavo::Game::ShowHide>> Maps;
  float WateringTime = 0;
  int Index = 0;
  bool isWatering = false;
  // Watering time back to 0, every piece hidden.
  void Initialize();
  void UpdateJiShi();
  void Update() override;

 private:
  bool finished_ = false;  // the victory step was asked for
};

// Places itself on the canvas over a 3D target on its first frame.
class CoordinateMatchingMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "CoordinateMatchingMgr"; }
  engine::Handle<engine::Transform> target;
  engine::Handle<engine::Canvas> canvas;
  void Start() override;
};
