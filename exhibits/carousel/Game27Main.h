#pragma once
// The object carousel game: a row of 3D objects shown one at a time. The visitor steps to the next or the
// previous object (wrapping round), reads its introduction and title pictures, turns it with a finger, and
// switches the camera between the gyroscope-steered main view and a fixed view. After three finished
// interactions a finish button shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "exhibits/common/MiniGameFrame.h"

namespace engine {
class GyroCameraLook;
}

namespace Game27 {

class Game27Main : public exhibit::MiniGameFrame {
 public:
  std::string TypeName() const override { return "Game27Main"; }

  int MoveNum = 0;  // FinishAR calls
  engine::Handle<engine::Transform> MoveDingPos;  // pose of the fixed view
  engine::Vector3 ZhuPos{0, 0, 0};                // main view position, taken on the first frame
  bool IsZhushiTu = true;                         // the camera is in the main view
  std::vector<engine::Handle<engine::Transform>> AllBall;  // siblings under one parent
  int Ballnum = 0;
  std::vector<std::string> Alljieshao;
  engine::Handle<engine::TextMeshLabel> jieshao;
  std::vector<std::shared_ptr<engine::Sprite>> titlename, Entitle;
  engine::Handle<engine::Image> title, entitle;
  engine::Handle<engine::GameObject> FinishBtn;

  void MovezuoBall();  // next
  void MoveyouBall();  // previous
  void ChangeShijiao();
  void StartHd();
  void FinishAR();

  void Start() override;

 private:
  void Step(int direction);
  void ShowTexts();
  engine::Transform* Camera() const;
  engine::GyroCameraLook* Gyro() const;

  engine::Handle<engine::Transform> camera_;
  // One move per object: a newer step stops the older move of the same object, so that two moves never
  // fight over one object and only the latest arrival settles the row.
  std::vector<engine::tw::Tweener> moves_;
  engine::tw::Tweener cameraTurn_, cameraMove_;
};

// Turns its object with the first finger's drag.
class RotateObj : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "RotateObj"; }
  void Update() override;
};

}  // namespace Game27
