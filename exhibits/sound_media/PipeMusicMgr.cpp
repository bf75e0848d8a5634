/*
 * Drives a page flow in which a visitor picks a medium, holds a button to record, and hears the
 * result after a scaled timer. ConfirmChoice selects the medium and arms isSetTime, Press starts
 * the hold timer and the recorder, and Release either cancels the attempt or runs the timer and
 * schedules playback and the result page. LeaveResult then loops back to the selection or goes on
 * to the finish. The recorder is reached through SoundRecording::instance, and StopRecorde has to
 * run before PlayAudio, because it swaps the long buffer on the audio source for the trimmed clip.
 */
#include "exhibits/sound_media/PipeMusicMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/audio/Microphone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Permission.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/utility/GameUtility.h"

using engine::device::Permission;
using Tavo::Game::ShowHide;

// --- PipeMusicMgr ---

PipeMusicMgr::MediumData* PipeMusicMgr::mediumData() {
  // Before the first choice current_ is -1, which comes out as null here, so callers have to test
  // the result. The pointer goes into the vector and holds only until mediumDatas grows.
  if (current_ < 0 || current_ >= static_cast<int>(mediumDatas.size())) return nullptr;
  return &mediumDatas[current_];
}

void PipeMusicMgr::Awake() {
  // Asked once when the exhibit opens; nothing waits for the answer.
  if (!Permission::HasUserAuthorizedPermission(Permission::Microphone))
    Permission::RequestUserPermission(Permission::Microphone);
}

void PipeMusicMgr::Start() {
  FlowPathFun();
  isSetTime = true;
  WireStandardButtons("DoItAgain", "ReturnToHome");
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  engine::Handle<PipeMusicMgr> self(this);
  OnClick("page_2_SelectAffirmBut", [self] {
    if (self) self->ConfirmChoice();
  });
  if (engine::Transform* hold = Find<engine::Transform>("RecordPlaneBut")) {
    GameUtility::OnEventTrigger(hold->gameObject(), engine::EventTriggerType::PointerDown,
                                [self](engine::PointerEventData&) {
                                  if (self) self->Press();
                                });
    GameUtility::OnEventTrigger(hold->gameObject(), engine::EventTriggerType::PointerUp,
                                [self](engine::PointerEventData&) {
                                  if (self) self->Release();
                                });
  } else {
    engine::Debug::LogError("PipeMusicMgr: no record button 'RecordPlaneBut'");
  }
  OnClick("confirm_4", [self] {
    if (self) self->LeaveResult();
  });
}

void PipeMusicMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1: ShowPage("page_2_Select"); break;
    case 2:
      ShowPage("page_3_Interaction");
      if (engine::Transform* t = Find<engine::Transform>("RecordButton")) GameUtility::ClearEventTrigger(t->gameObject());
      // Press hid this button at once and a completed Release does not bring it back, so each new
      // visit to the page has to show it.
      ShowPage("RecordButton");
      break;
    case 3: ShowPage("page_4_Play"); break;
    case 4: ShowLastPage("page_5_Finish", true); break;
    default: break;
  }
}

void PipeMusicMgr::FixedUpdate() {
  if (IsTimer) timer += engine::Time::deltaTime();
}

void PipeMusicMgr::SetLabel(std::string_view name, const std::string& text) {
  if (engine::Text* t = TransformHelper::TavoTextFindChild(transform(), name)) t->setText(text);
  else engine::Debug::LogError(fmt::format("PipeMusicMgr: no label '{}'", name));
}

void PipeMusicMgr::SetPicture(std::string_view name, const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* i = TransformHelper::TavoImageFindChild(transform(), name)) i->setSprite(sprite);
  else engine::Debug::LogError(fmt::format("PipeMusicMgr: no picture '{}'", name));
}

void PipeMusicMgr::ChangeMediumData(MediumEnum m) {
  auto it = std::find_if(mediumDatas.begin(), mediumDatas.end(), [m](const MediumData& d) { return d.mediumEnum == m; });
  if (it == mediumDatas.end()) return;
  // Both the record page and the result page are filled now, so later steps only show them. A
  // medium without a record has returned above and leaves the earlier choice standing.
  current_ = static_cast<int>(it - mediumDatas.begin());
  MediumData& d = *it;
  d.isActivate = true;
  engine::Debug::Log("NameOfTheMediumText (Text)");
  SetPicture("Mediums_3", d.MediumSprite_1);
  SetLabel("NameOfTheMediumText", d.Name);
  SetLabel("PropagationDistance", d.propagationDistance);
  SetLabel("PropagationSpeed", d.propagationSpeed);
  SetLabel("MediumsName", d.resultName);
  SetPicture("Mediums_4", d.MediumSprite_2);
  SetLabel("MediumsCon", d.resultCon);
  SetLabel("SpreadTheResults", d.propagationTimeS);
}

void PipeMusicMgr::ConfirmChoice() {
  isSetTime = true;
  const std::pair<const char*, MediumEnum> toggles[] = {{"DaLiShi", MediumEnum::marble},
                                                        {"HaiShui", MediumEnum::seawater},
                                                        {"KongQI", MediumEnum::air},
                                                        {"ZhenKong", MediumEnum::vacuo}};
  bool chosen = false;
  for (auto [stem, medium] : toggles) {
    engine::Toggle* tog = TransformHelper::TavoToggleFindChild(transform(), std::string(stem) + "Tog");
    if (!tog || !tog->gameObject()->activeInHierarchy() || !tog->isOn()) continue;
    SetActiveByName(std::string(stem) + "NoActivate", true);
    // Left on, this toggle would be picked up again by the next confirmation, since the loop takes
    // each active toggle that is on.
    tog->setIsOn(false);
    ChangeMediumData(medium);
    chosen = true;
  }
  if (!chosen) return;
  if (auto* p = Page("page_2_Select")) p->Hide();
  FlowPathFun();
}

void PipeMusicMgr::Press() {
  if (!isSetTime) return;
  if (auto* b = Page("RecordButton")) b->HideImmediately();
  ShowPage("RecordAnim");
  SetLabel("TimeText", "0.00s");
  if (auto* h = Page("TimeHandle")) h->Hide();
  timer = 0;
  IsTimer = true;
  if (SoundRecording* rec = SoundRecording::instance.get()) rec->StartRecorde();
  else engine::Debug::LogError("PipeMusicMgr: no recorder in the scene");
}

void PipeMusicMgr::StopWave() {
  if (engine::ParticleSystem* wave = SoundWave.get()) wave->Stop();
}

void PipeMusicMgr::Release() {
  SoundRecording* rec = SoundRecording::instance.get();
  // A hold of exactly 1.0 s still counts as too short. After a completed recording timer keeps its
  // old value, so the release of a later, ignored press falls through to the isSetTime test below
  // instead of cancelling.
  if (timer <= kMinHold) {
    // Too short: the attempt is cancelled and the button comes back.
    ShowPage("RecordButton");
    if (auto* a = Page("RecordAnim")) a->HideImmediately();
    StopWave();
    if (rec) rec->StopRecorde();
    IsTimer = false;
    return;
  }
  // One recording per visit of the record page: a later press and release does nothing.
  if (!isSetTime) return;
  isSetTime = false;
  ShowPage("TimePlane");
  MediumData* d = mediumData();
  // With no chosen record the exhibit behaves as in vacuum: the label stays at 0.00s, no wave
  // starts and nothing is played.
  const bool vacuum = !d || d->mediumEnum == MediumEnum::vacuo;
  if (!vacuum) {
    engine::Handle<engine::Text> label(TransformHelper::TavoTextFindChild(transform(), "TimeText"));
    // The count is scaled, not real time: each medium with sound takes the full five seconds, so
    // air climbs to 2.94s and marble only to 0.26s in the same span.
    timerTween_ = engine::tw::Virtual(0, d->propagationTimeF, kTimerSeconds, [label](float v) {
      if (engine::Text* t = label.get()) t->setText(fmt::format("{:.2f}s", v));
    });
    ShowPage("TimeHandle");
    if (engine::ParticleSystem* wave = SoundWave.get()) wave->Play();
  }
  if (rec) rec->StopRecorde();
  IsTimer = false;
  engine::Handle<PipeMusicMgr> self(this);
  // The delay equals the tween's length, so playback and the result page come as the count reaches
  // its end. The handle is tested first because the exhibit may be gone by then.
  GameUtility::SetDelay(this, kTimerSeconds, [self, vacuum] {
    if (!self) return;
    self->StopWave();
    if (!vacuum) {
      if (SoundRecording* r = SoundRecording::instance.get()) r->PlayAudio();
    }
    self->FlowPathFun();
    if (auto* p = self->Page("page_3_Interaction")) p->HideContinue();
  });
}

void PipeMusicMgr::LeaveResult() {
  ShowHide* result = Page("page_4_Play");
  // The result page fades out with its button on screen: one press, one step.
  if (!result || !result->currentState) return;
  result->Hide();
  const bool mediumLeft =
      std::any_of(mediumDatas.begin(), mediumDatas.end(), [](const MediumData& d) { return !d.isActivate; });
  // Step 1 is the selection page. With marble and air done, sea water and vacuum are still
  // unmarked, so the flow returns there; once all four are marked Index is left alone and the
  // finish step follows.
  if (mediumLeft) Index = 1;
  FlowPathFun();
}

// --- SoundRecording ---

void SoundRecording::Awake() { instance = engine::Handle<SoundRecording>(this); }

void SoundRecording::Start() {
  _audio = GetComponent<engine::AudioSource>();
  if (!_audio) engine::Debug::LogError("SoundRecording: no audio source on its object; nothing can be played back");
}

void SoundRecording::StartRecorde() {
  engine::Debug::Log("开始录音");
  if (engine::AudioSource* a = _audio.get()) a->Stop();
  clip_.reset();
  lastPosition_ = 0;
  if (engine::Microphone::devices().empty()) {
    engine::Debug::Log("SoundRecording: there is no microphone; the recording is silent");
    recording_ = false;
    if (engine::AudioSource* a = _audio.get()) a->setClip(nullptr);
    return;
  }
  // No wait for the first sample: samples arrive in later frames, and a recording that never gets one is
  // cut to nothing when it stops.
  clip_ = engine::Microphone::Start("", false, kLengthSec, kFrequency);
  if (engine::AudioSource* a = _audio.get()) a->setClip(clip_);
  // A null clip from the microphone leaves this false, so Update and StopRecorde do not take a
  // running microphone for this recorder's own.
  recording_ = clip_ != nullptr;
}

void SoundRecording::Update() {
  if (!recording_) return;
  if (!engine::Microphone::IsRecording("")) {
    recording_ = false;  // the buffer filled or the device went away: keep what was seen
    return;
  }
  // The largest position seen is kept so that the length survives when the microphone stops by
  // itself before StopRecorde is called.
  lastPosition_ = std::max(lastPosition_, engine::Microphone::GetPosition(""));
}

void SoundRecording::EndOwnRecording() {
  if (recording_ && engine::Microphone::IsRecording("")) engine::Microphone::End("");
  recording_ = false;
}

int SoundRecording::recordedSamples() const {
  // While recording, the source holds the whole buffer (300 s at 44100 Hz is 13,230,000 samples),
  // which says nothing about what was captured.
  if (recording_) return 0;
  engine::AudioSource* a = _audio.get();
  auto c = a ? a->clip() : nullptr;
  return c ? c->samples() : 0;
}

void SoundRecording::StopRecorde() {
  engine::Debug::Log("录音结束");
  if (recording_ && engine::Microphone::IsRecording("")) {
    lastPosition_ = std::max(lastPosition_, engine::Microphone::GetPosition(""));
    engine::Microphone::End("");
  } else if (engine::Microphone::IsRecording("")) {
    engine::Microphone::End("");  // someone else's recording: ended as asked, nothing of it kept
    clip_.reset();
    lastPosition_ = 0;
  }
  recording_ = false;
  // Cut to what was recorded: the buffer is five minutes long, most of it never written.
  std::shared_ptr<engine::AudioClip> kept;
  // Positions count samples per channel, so the array is scaled by the channel count: two seconds
  // of stereo at 44100 Hz is 88200 positions and 176400 floats. With no samples, kept stays null
  // and PlayAudio only logs.
  if (clip_ && lastPosition_ > 0) {
    kept = engine::AudioClip::Create("Recording", lastPosition_, clip_->channels(), clip_->frequency());
    std::vector<float> samples(static_cast<std::size_t>(lastPosition_) * clip_->channels());
    if (kept && clip_->GetData(samples.data(), static_cast<int>(samples.size()), 0))
      kept->SetData(samples.data(), static_cast<int>(samples.size()), 0);
  }
  clip_.reset();
  lastPosition_ = 0;
  // Also runs when nothing is left to keep: a second stop without a new start finds clip_ empty
  // and takes the earlier recording off the source.
  if (engine::AudioSource* a = _audio.get()) a->setClip(kept);
}

void SoundRecording::PlayAudio() {
  engine::AudioSource* a = _audio.get();
  if (!a || !a->clip()) {
    engine::Debug::Log("SoundRecording: nothing was recorded; nothing to play");
    return;
  }
  a->Play();
}

void SoundRecording::OnDestroy() {
  // The microphone outlives the scene: a recording left running would go on for minutes.
  EndOwnRecording();
}
