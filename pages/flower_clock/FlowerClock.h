#pragma once
// The flower clock page: the page tracks the exhibit picture itself and lays twelve buds over it. A tapped
// bud flies to the centre and blooms; after the bloom a flower card, then an information card; closing that
// turns the bud into an opened flower with its name label. Twelve done opens the end panel. Losing the
// picture undoes the flower in progress; finished flowers stay.
#include <memory>
#include <string>
#include <vector>

#include "engine/ar/Tracking.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/PagePieces.h"

class AR_3_UIContro : public Kem::SingletonBehaviourBase<AR_3_UIContro> {
 public:
  std::string TypeName() const override { return "AR_3_UIContro"; }

  engine::Handle<AudioPlayer> ap1;  // click and tip
  engine::Handle<AudioPlayer> ap2;  // bloom
  engine::Handle<engine::Transform> pop;
  engine::Handle<engine::Transform> down;
  engine::Handle<engine::Transform> flower;
  engine::Handle<engine::Transform> flowerInfo;
  engine::Handle<engine::Transform> AR_buds;
  engine::Handle<engine::Transform> _ARflowerCenter;
  engine::Handle<engine::Transform> textArray;
  std::vector<std::shared_ptr<engine::Sprite>> buds;
  std::vector<std::shared_ptr<engine::Sprite>> flowers;
  std::vector<std::shared_ptr<engine::Sprite>> setARFlowers;
  engine::Handle<engine::Camera> currentCam;

  bool lockOne = false;
  int lockIndex = -1;
  engine::Vector3 savePos{0};
  int count = 0;
  engine::tw::Tweener tweener;
  engine::tw::Tweener tweener1;

  static constexpr float kDownShown = 310.5f;
  static constexpr float kDownHidden = -310.5f;

  void Awake() override;
  void Start() override;
  void Update() override;

  void PopTitle(bool playBack);
  void BudToCenter(engine::Transform* trans);
  void PlayEndEvent(engine::Transform* trans);
  void SingleEnd();
  void LostReset();
  void SetStr1();
  void SetStr2();
  void ShowDown();
  void HideDown();
  engine::Vector2 WorldToCanvas(const engine::RectTransform* canvas, const engine::Camera* cam,
                                engine::Vector3 world) const;

 private:
  void OnFlowerCard();
  void OnInfoClose();
  void Tap();
  void FollowLabels();
  void SetHint(const std::string& text);
  engine::Routine Wait(int serial);
  void Sound(AudioPlayer* p, const std::string& key);

  pagekit::TitlePop title_;
  pagekit::SlidePanel downPanel_;
  int waitSerial_ = 0;
  // Per bloom object: plays whose end has not arrived yet, and how many of those a lost picture undid.
  std::vector<int> pendingEnds_;
  std::vector<int> staleEnds_;
};

class AR_3_Target : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AR_3_Target"; }
  void Awake() override { HideObj(); }
  void ShowObj() { SetChildren(true); }
  void HideObj() { SetChildren(false); }

 private:
  void SetChildren(bool on);
};

class AR_3_Tracker : public Kem::SingletonBehaviourBase<AR_3_Tracker> {
 public:
  std::string TypeName() const override { return "AR_3_Tracker"; }

  engine::Handle<engine::ar::ImageTargetController> ImageTracker;
  engine::Handle<engine::GameObject> flower;
  std::string rcogname = "test1";
  engine::Handle<AR_3_Target> aR_3_Target;
  bool canTrack = false;

  void Awake() override;
  void StartTrack() { canTrack = true; }
  void Found();
  void Lost();
};

// An image target that holds the camera at the pose sampled every 100th frame.
class AR_3_ImageTarget : public engine::ar::ImageTargetController {
 public:
  std::string TypeName() const override { return "AR_3_ImageTarget"; }
  engine::Handle<engine::Transform> cam;
  engine::Vector3 newV3{0};
  engine::Quaternion newQua{0, 0, 0, 0};
  void Update() override;
};
