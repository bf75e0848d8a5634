/*
 * Moves the player between pads, stages and steps, and runs the falling-tone game. Awake wires the
 * buttons; ChooseStage, ToggleStep and BackChoose then switch objects on and off according to
 * _currentStage and _currentStep. The tone game is driven by Update, which works only while
 * Running holds: ReplayGame starts it by filling leftSec and EndGame stops it by setting -1.
 * Button taps reach ClickCCBtn between updates and share the tone list and the score with Check.
 */
#include "lessons/hearing_game/Logic_Game32.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/util/Format.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

const Color Logic_Game32::kRestTint{0.41f, 0.82f, 0.71f, 1};

namespace {

using scene_refs::SetOn;
using scene_refs::At;

}  // namespace

void Logic_Game32::ClickSound() { LessonKit::ClickSound(); }

// ------------------------------------------------------------------------------------------- opening

void Logic_Game32::Awake() {
  if (startBtn) startBtn->onClick.AddListener(this, [this] { CloseStart(); });
  for (int i = 0; i < static_cast<int>(stageBtns.size()); ++i)
    if (Button* b = stageBtns[i].get()) b->onClick.AddListener(this, [this, i] { ChooseStage(i); });
  if (edSend) edSend->onClick.AddListener(this, [this] { ShowCrossSection(); });
  if (edNext) edNext->onClick.AddListener(this, [this] { Stage0Step1(); });
  for (int i = 0; i < static_cast<int>(hotspots.size()); ++i)
    if (Button* b = hotspots[i].get()) b->onClick.AddListener(this, [this, i] {
        ClickSound();
        Stage0ShowPop(i);
      });
  for (int i = 0; i < static_cast<int>(infoToggles.size()); ++i)
    if (Toggle* t = infoToggles[i].get()) t->onValueChanged.AddListener(this, [this, i](bool on) { OnToggleInfo(i, on); });
  if (infoNext) infoNext->onClick.AddListener(this, [this] { Stage0Step2(); });
  if (backToChoose) backToChoose->onClick.AddListener(this, [this] { BackChoose(); });
  if (back) back->onClick.AddListener(this, [this] { BackChoose(); });
  if (stage2PopClose) stage2PopClose->onClick.AddListener(this, [this] { CloseStagePop(); });
  for (int i = 0; i < static_cast<int>(audioBtns.size()); ++i)
    if (Button* b = audioBtns[i].get()) b->onClick.AddListener(this, [this, i] { ClickCCBtn(i); });
  if (replay) replay->onClick.AddListener(this, [this] { ReplayGame(); });

  SetOn(startPad, true);
  _chooseLocks.clear();
  for (int i = 0; i < static_cast<int>(stageBtns.size()); ++i) {
    SetOn(At(stages, i), false);
    Transform* lock = stageBtns[i] ? stageBtns[i]->transform()->Find("lock") : nullptr;
    _chooseLocks.emplace_back(lock ? lock->gameObject() : nullptr);
    SetOn(At(_chooseLocks, i), true);
  }
  // The first stage has to be open, since the other locks are opened only by leaving the stage
  // before them.
  SetOn(At(_chooseLocks, 0), false);
  _currentStage = 0;
  for (auto& pop : hotspotPops) SetOn(pop, false);
  for (int i = 0; i < static_cast<int>(hotspots.size()); ++i) SetOn(hotspots[i], i == 0);
  _infoToggles.assign(infoToggles.size(), false);
  for (auto& t : infoToggles)
    if (t) t->setIsOn(false);
  if (infoToggleGroup) infoToggleGroup->SetAllTogglesOff(true);
}

void Logic_Game32::OnEnable() {
  LessonKit::ShowTitlePad(true);
  RestTint();
}

void Logic_Game32::RestTint() {
  if (shengboMaterial) shengboMaterial->SetColor("_TintColor", kRestTint);
}

void Logic_Game32::CloseStart() {
  ClickSound();
  SetOn(startPad, false);
  SetOn(choosePad, true);
}

// ------------------------------------------------------------------------------------------- chooser

bool Logic_Game32::LockOn(int i) const {
  // A stage whose button has no lock object counts as open.
  GameObject* lock = At(_chooseLocks, i);
  return lock && lock->activeSelf();
}

void Logic_Game32::ChooseStage(int i) {
  ClickSound();
  // A locked stage still gives the click sound but changes nothing else.
  if (i < 0 || i >= static_cast<int>(stageBtns.size()) || LockOn(i)) return;
  SetOn(choosePad, false);
  // Hide first, then show: when the same stage is chosen again, the reverse order would leave it
  // hidden.
  SetOn(At(stages, _currentStage), false);
  _currentStage = i;
  SetOn(At(stages, i), true);
  _currentStep = 0;
  ResetStage(i);
  ToggleStep(true);
}

void Logic_Game32::ResetStage(int i) {
  if (i != 0) return;
  for (auto& pop : hotspotPops) SetOn(pop, false);
  for (int k = 0; k < static_cast<int>(hotspots.size()); ++k) SetOn(hotspots[k], k == 0);
  SetOn(erduo_cs, false);
  SetOn(edNext, false);
  SetOn(edSend, false);
  SetOn(infoNext, false);
  // Cleared before the toggles go off. Switching one off runs OnToggleInfo, and with three marks
  // still set that would bring infoNext back.
  _infoToggles.assign(infoToggles.size(), false);
  for (auto& t : infoToggles)
    if (t) t->setIsOn(false);
}

void Logic_Game32::ToggleStep(bool open) {
  const std::vector<Handle<GameObject>>* steps = _currentStage == 0   ? &Stage0Steps
                                                 : _currentStage == 1 ? &Stage1Steps
                                                 : _currentStage == 2 ? &Stage2Steps
                                                                      : nullptr;
  if (!steps) return;
  // Hides every page of the stage first, so at most the current one is visible; with open false
  // none is.
  for (auto& s : *steps) SetOn(s, false);
  SetOn(At(*steps, _currentStep), open);
}

void Logic_Game32::BackChoose() {
  ClickSound();
  // Leaving a stage opens the next one: going back from stage 0 clears lock 1. After the last
  // stage the index lies past the locks and there is nothing to open.
  SetOn(At(_chooseLocks, _currentStage + 1), false);
  SetOn(choosePad, true);
  RestTint();
}

// ------------------------------------------------------------------------------------------- stage 0

void Logic_Game32::Stage0ShowPop(int i) {
  SetOn(At(hotspotPops, i), true);
  SetOn(At(hotspots, i), false);
  // With three hot spots, 0 reveals 1, 1 reveals 2, and 2 reveals the button for the
  // cross-section.
  if (i + 1 < static_cast<int>(hotspots.size())) SetOn(At(hotspots, i + 1), true);
  else SetOn(edSend, true);
}

void Logic_Game32::ShowCrossSection() {
  ClickSound();
  for (auto& pop : hotspotPops) SetOn(pop, false);
  SetOn(erduo_cs, true);
  SetOn(edNext, true);
  SetOn(edSend, false);
}

void Logic_Game32::OpenStep(int step) {
  ToggleStep(false);
  _currentStep = step;
  ToggleStep(true);
}

void Logic_Game32::Stage0Step1() {
  ClickSound();
  _currentStage = 0;
  OpenStep(1);
}

void Logic_Game32::OnToggleInfo(int i, bool isOn) {
  ClickSound();
  if (i < 0 || i >= static_cast<int>(_infoToggles.size())) return;
  // A mark is set when the toggle goes on and stays when it goes off, so the three texts can be
  // read one at a time.
  if (isOn) _infoToggles[i] = true;
  for (bool seen : _infoToggles)
    if (!seen) return;
  SetOn(infoNext, true);
}

void Logic_Game32::Stage0Step2() {
  ClickSound();
  OpenStep(2);
}

// ------------------------------------------------------------------------------------------- stage 2

void Logic_Game32::CloseStagePop() {
  ClickSound();
  SetOn(stage2Pop, false);
  ReplayGame();
}

void Logic_Game32::ReplayGame() {
  SetOn(endGamePad, false);
  // Tones of an earlier game are never carried into this one.
  DestroyTones();
  _localTime = 0;
  _totalNum = 0;
  score = 0;
  _rightNum = 0;
  // From here Running can be true, so the counters above are reset before Update sees the new
  // game.
  leftSec = totalSec;
  _currentStage = 2;
  _currentStep = 0;
}

float Logic_Game32::FieldHeight() const { return tuneRect ? tuneRect->rect().height : 0.0f; }

float Logic_Game32::LaneX(int lane) const {
  RectTransform* t = At(tunes, lane);
  return t ? t->localPosition().x : 0.0f;
}

void Logic_Game32::Update() {
  if (!Running()) return;
  const float dt = Time::deltaTime();
  deltaPos = Vector3(0, dt * dropSpeed, 0);
  _localTime += dt;
  leftSec -= dt;
  // At most one tone per frame. The timer restarts from zero and drops the excess, so the real
  // interval is slightly longer than spwanDuration.
  if (_localTime > spwanDuration) {
    SpawnTone();
    _localTime = 0;
  }
  for (auto& h : tones)
    if (RectTransform* t = h.get()) t->setLocalPosition(t->localPosition() + deltaPos);
  Check();
  // Several misses in one frame are taken off first and the floor applied once: a score of 150
  // with two misses goes to -150 and is shown as 0.
  if (score < 0) score = 0;
  if (stage2Score) stage2Score->setText(Format("{0}", score));
  SetProgress(totalSec > 0 ? leftSec / totalSec : 0.0f);
  if (leftSec <= 0) EndGame();
}

void Logic_Game32::SpawnTone() {
  const int lane = Random::Range(0, 4);
  if (lane >= static_cast<int>(tonePrefabs.size())) {
    Debug::LogError("Logic_Game32: no tone template for lane " + std::to_string(lane));
    return;
  }
  GameObject* go = Templates::Instantiate(tonePrefabs[lane], tuneRect ? tuneRect->transform() : nullptr);
  if (!go) return;
  go->setName(Format("tone{0}", lane));
  RectTransform* rt = go->rectTransform();
  if (!rt) {
    Debug::LogError("Logic_Game32: the tone template " + tonePrefabs[lane] + " is not a UI object");
    Object::Destroy(go);
    return;
  }
  tones.emplace_back(rt);
  // The tone's centre starts on the field's top edge. Its x comes from LaneX, the same source
  // ClickCCBtn compares with.
  rt->setLocalPosition({LaneX(lane), FieldHeight() / 2, 0});
  go->SetActive(true);
  // Counted only once the tone is really in play, so a failed spawn does not lower the accuracy.
  _totalNum += 1;
}

void Logic_Game32::Check() {
  // For the 920-unit field this is -460 - 20 = -480, which is below the hit window, so a tone is
  // never removed while it can still be hit.
  const float bottom = -FieldHeight() / 2 - 20;
  for (auto it = tones.begin(); it != tones.end();) {
    RectTransform* t = it->get();
    if (!t) {
      it = tones.erase(it);
      continue;
    }
    if (t->localPosition().y < bottom) {
      // The list holds only weak handles, so the pointer taken above stays usable after the erase
      // until the object is destroyed.
      it = tones.erase(it);
      Object::Destroy(t->gameObject());
      score -= 150;
      LessonKit::PlaySound("点击错误");
    } else {
      ++it;
    }
  }
}

void Logic_Game32::ClickCCBtn(int lane) {
  const float x = LaneX(lane);
  for (auto it = tones.begin(); it != tones.end();) {
    RectTransform* t = it->get();
    if (!t) {
      it = tones.erase(it);
      continue;
    }
    const Vector3 p = t->localPosition();
    // Both x values come from the lane, so the tolerance only absorbs rounding. With the hit line
    // at -419.6 and a 60-unit tone, y must lie between -449.6 and -389.6. A tap that finds no tone
    // costs nothing.
    if (std::fabs(p.x - x) < 0.001f && std::fabs(p.y - kHitLineY) < t->rect().height / 2) {
      it = tones.erase(it);
      Object::Destroy(t->gameObject());
      ClickRight(lane);
    } else {
      ++it;
    }
  }
}

void Logic_Game32::ClickRight(int lane) {
  score += 300;
  if (UIParticle* p = shengbo.get()) p->Emit(1);
  if (shengboMaterial && lane >= 0 && lane < static_cast<int>(colors.size()))
    shengboMaterial->SetColor("_TintColor", colors[lane]);
  if (auto* flash = At(toneImgs, lane)) flash->Show();
  _rightNum += 1;
  // Lanes 0 to 3 play "c2" to "c5".
  LessonKit::PlaySfx(Format("c{0}", lane + 2));
}

float Logic_Game32::Accuracy() const {
  // Tones still falling are left out: 13 spawned with 3 in the air gives 10 counted, and 8 hits
  // make 80 percent.
  const int counted = _totalNum - static_cast<int>(tones.size());
  return counted > 0 ? static_cast<float>(_rightNum) / static_cast<float>(counted) * 100.0f : 0.0f;
}

void Logic_Game32::DestroyTones() {
  for (auto& h : tones)
    if (RectTransform* t = h.get()) Object::Destroy(t->gameObject());
  tones.clear();
}

void Logic_Game32::EndGame() {
  // Has to precede DestroyTones: Accuracy subtracts the tones still in the list, and once it is
  // emptied they would count as missed.
  if (endText) endText->setText(Format("获得了{0}分！你的正确率为{1}%。", score, Accuracy()));
  DestroyTones();
  leftSec = -1;
  SetOn(endGamePad, true);
  RestTint();
}

void Logic_Game32::SetProgress(float p) {
  // Cuts the time into 20 steps, and the first bar takes the odd one. At p 0.47, a is 9, giving
  // widths of 5 x 43 = 215 and 4 x 43 = 172. The slightly negative p of the last frame truncates
  // to 0.
  const int a = static_cast<int>(p * 20);
  if (stage2Progress) stage2Progress->setSizeDelta({static_cast<float>((a / 2 + a % 2) * 43), stage2Progress->sizeDelta().y});
  if (stage2Progress2) stage2Progress2->setSizeDelta({static_cast<float>((a / 2) * 43), stage2Progress2->sizeDelta().y});
  // Whole seconds, rounded down and not padded: 5.8 seconds left reads "0 : 5" and "5 s".
  const int whole = static_cast<int>(leftSec);
  if (stage2MiddleTime) stage2MiddleTime->setText(Format("{0} : {1}", whole / 60, whole % 60));
  if (stage2Time) stage2Time->setText(Format("{0} s", whole));
}
