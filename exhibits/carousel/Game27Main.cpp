/*
 * Slides carousel objects in and out and moves the camera between two poses, keeping its slide and
 * camera tweens so that a new press can stop them. Start must come first, since it finds the
 * camera and records the main position; without a camera the view methods return at once, while
 * stepping still works. Step advances Ballnum, replaces the moves of the two objects concerned and
 * lets ShowTexts bring the card into line. IsZhushiTu records which view was last asked for, not
 * whether the camera has arrived.
 */
#include "exhibits/carousel/Game27Main.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/GyroCameraLook.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

namespace Game27 {

void Game27Main::Start() {
  if (FirstShow) ShowAni(FirstShow.get());
  if (auto* cam = engine::Camera::main()) {
    camera_ = cam->transform();
    ZhuPos = cam->transform()->position();
    if (!cam->GetComponent<GyroCameraLook>()) Debug::LogError("Game27Main: the main camera has no gyroscope look");
  } else {
    Debug::LogError("Game27Main: the scene has no main camera");
  }
  Handle<MiniGameFrame> self(this);
  if (CloseBtn) CloseBtn->onClick.AddListener([self] { if (self) self->Close(); });
  if (AganiBtn) AganiBtn->onClick.AddListener([self] { if (self) self->Retry(); });
}

Transform* Game27Main::Camera() const { return camera_.get(); }

GyroCameraLook* Game27Main::Gyro() const {
  return camera_ ? camera_->GetComponent<GyroCameraLook>() : nullptr;
}

void Game27Main::MovezuoBall() { Step(+1); }
void Game27Main::MoveyouBall() { Step(-1); }

void Game27Main::Step(int direction) {
  const int count = static_cast<int>(AllBall.size());
  if (count == 0 || Ballnum < 0 || Ballnum >= count) {
    Debug::Log("Game27Main: no object to step to (" + std::to_string(count) + " in the carousel)");
    return;
  }
  // All handles are checked before anything changes, so a missing object leaves the row and
  // Ballnum as they were.
  for (int i = 0; i < count; ++i)
    if (!AllBall[i]) {
      Debug::LogError("Game27Main: carousel object " + std::to_string(i) + " is gone");
      return;
    }
  moves_.resize(count);
  // The slides run along the parent's local x axis; a turned parent would tilt their path.
  if (Transform* parent = AllBall[0]->parent()) parent->setEulerAngles({0, 0, 0});

  const int leaving = Ballnum;
  // Adding count keeps the remainder from going negative: with 5 objects, stepping back from 0
  // gives (0 - 1 + 5) % 5 = 4.
  Ballnum = (Ballnum + direction + count) % count;
  // An object still passing from an earlier quick step is put away at once: only the leaving and the
  // arriving object move.
  for (int i = 0; i < count; ++i)
    if (i != leaving && i != Ballnum) {
      if (moves_[i].IsActive()) moves_[i].Kill();
      AllBall[i]->gameObject()->SetActive(false);
    }
  if (leaving != Ballnum) {
    if (moves_[leaving].IsActive()) moves_[leaving].Kill();
    moves_[leaving] = tw::DOLocalMoveX(AllBall[leaving].get(), -3.0f * static_cast<float>(direction), 0.5f);
  }

  Transform* arriving = AllBall[Ballnum].get();
  if (moves_[Ballnum].IsActive()) moves_[Ballnum].Kill();
  arriving->gameObject()->SetActive(true);
  // Next brings this object in from x 3 while the other leaves towards -3; previous mirrors both.
  arriving->setLocalPosition({3.0f * static_cast<float>(direction), 0, 0});
  Handle<Game27Main> self(this);
  moves_[Ballnum] = tw::DOLocalMoveX(arriving, 0, 0.5f).OnComplete([self] {
    if (!self) return;
    // Ballnum is read when the move ends, so the object that is current then stays visible and the
    // one that left is hidden.
    for (int i = 0; i < static_cast<int>(self->AllBall.size()); ++i)
      if (i != self->Ballnum && self->AllBall[i]) self->AllBall[i]->gameObject()->SetActive(false);
  });
  ShowTexts();
}

void Game27Main::ShowTexts() {
  const auto i = static_cast<std::size_t>(Ballnum);
  if (jieshao) {
    if (i < Alljieshao.size()) jieshao->setText("<color=#00000000>一二</color>" + Alljieshao[i]);
    else Debug::LogError("Game27Main: no introduction for object " + std::to_string(Ballnum));
  }
  // A missing picture is logged and the old one stays; the other parts of the card still change.
  auto show = [&](const Handle<Image>& image, const std::vector<std::shared_ptr<Sprite>>& sprites, const char* what) {
    if (!image) return;
    if (i >= sprites.size() || !sprites[i]) {
      Debug::LogError(std::string("Game27Main: no ") + what + " picture for object " + std::to_string(Ballnum));
      return;
    }
    image->setSprite(sprites[i]);
    image->SetNativeSize();
  };
  show(title, titlename, "title");
  show(entitle, Entitle, "English title");
}

void Game27Main::ChangeShijiao() {
  Transform* cam = Camera();
  if (!cam) return;
  const bool wasMain = IsZhushiTu;
  IsZhushiTu = !IsZhushiTu;
  // A press during the last move takes over from it; the older move would otherwise switch the gyroscope
  // back on in the fixed view.
  if (cameraTurn_.IsActive()) cameraTurn_.Kill();
  if (cameraMove_.IsActive()) cameraMove_.Kill();
  if (wasMain) {
    if (auto* gyro = Gyro()) gyro->setEnabled(false);
    if (!MoveDingPos) return;
    cameraTurn_ = tw::DORotate(cam, MoveDingPos->eulerAngles(), 0.5f);
    cameraMove_ = tw::DOMove(cam, MoveDingPos->position(), 0.5f);
  } else {
    cameraTurn_ = tw::DORotate(cam, {0, 0, 0}, 0.5f);
    Handle<Game27Main> self(this);
    // The gyroscope look returns only after arrival, since it would steer the camera against the
    // running turn.
    cameraMove_ = tw::DOMove(cam, ZhuPos, 0.5f).OnComplete([self] {
      if (self)
        if (auto* gyro = self->Gyro()) gyro->setEnabled(true);
    });
  }
}

void Game27Main::StartHd() {
  Transform* cam = Camera();
  if (!cam) return;
  // A tween left running would pull the camera away from the pose set below.
  if (cameraTurn_.IsActive()) cameraTurn_.Kill();
  if (cameraMove_.IsActive()) cameraMove_.Kill();
  if (auto* gyro = Gyro()) gyro->setEnabled(false);
  cam->setEulerAngles({0, 0, 0});
  cam->setPosition(ZhuPos);
}

void Game27Main::FinishAR() {
  MoveNum += 1;
  if (MoveNum > 2 && FinishBtn) FinishBtn->SetActive(true);
}

void RotateObj::Update() {
  if (Input::touchCount() < 1) return;
  const Touch t = Input::GetTouch(0);
  if (t.phase != TouchPhase::Moved) return;
  // World space keeps the drag directions the same however the object is already turned; a
  // sideways delta of 16 gives -2 degrees about y.
  transform()->Rotate({t.deltaPosition.y / 8.0f, -t.deltaPosition.x / 8.0f, 0}, Space::World);
}

}  // namespace Game27
