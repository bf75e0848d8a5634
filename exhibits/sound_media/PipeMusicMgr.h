#pragma once
// The sound-through-media exhibit: the visitor picks a medium (marble, sea water, air, vacuum), holds the
// record button to record a short sound, and watches a timer count to the time the sound needs to cross
// the medium while a sound wave plays; the recording is then played back (in vacuum nothing is heard) and a
// result page explains the medium. After all four media the finish page follows.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/core/Assets.h"
#include "engine/tween/Tween.h"
#include "exhibits/common/ExhibitController.h"

class PipeMusicMgr : public exhibit::ExhibitController {
 public:
  enum class MediumEnum { marble = 0, seawater = 1, air = 2, vacuo = 3 };

  struct MediumData {
    MediumEnum mediumEnum = MediumEnum::marble;
    bool isActivate = false;  // chosen during this visit
    std::shared_ptr<engine::Sprite> MediumSprite_1;  // record page picture ("Mediums_3")
    std::string Name;                                 // "NameOfTheMediumText"
    std::string propagationDistance;                  // "PropagationDistance"
    std::string propagationSpeed;                     // "PropagationSpeed"
    std::string resultName;                           // "MediumsName"
    std::shared_ptr<engine::Sprite> MediumSprite_2;  // result page picture ("Mediums_4")
    std::string resultCon;                            // "MediumsCon"
    std::string propagationTimeS;                     // "SpreadTheResults"
    float propagationTimeF = 0;                       // the timer's end value, seconds
  };

  // A press must be held longer than this to count as a recording.
  static constexpr float kMinHold = 1.0f;
  static constexpr float kTimerSeconds = 5.0f;

  std::string TypeName() const override { return "PipeMusicMgr"; }
  std::vector<MediumData> mediumDatas;
  engine::Handle<engine::ParticleSystem> SoundWave;

  bool isSetTime = false;  // a recording may still be made on the current record page
  bool IsTimer = false;    // the hold timer runs
  float timer = 0;         // seconds held

  // The chosen medium's record; none before the first choice.
  MediumData* mediumData();

  void ChangeMediumData(MediumEnum mediumEnum);
  // The selection page's confirm button.
  void ConfirmChoice();
  // The record button pressed and released.
  void Press();
  void Release();
  // The result page's button.
  void LeaveResult();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 protected:
  void RunStep(int step) override;

 private:
  void SetLabel(std::string_view name, const std::string& text);
  void SetPicture(std::string_view name, const std::shared_ptr<engine::Sprite>& sprite);
  void StopWave();
  int current_ = -1;  // index into mediumDatas
  engine::tw::Tweener timerTween_;
};

// The microphone recorder and its playback, through the audio source on its object.
//
// Starting does not wait for the microphone's first sample: on a device that never delivers one (no
// permission, no microphone) the visit would stop there. The recording runs on its own in later frames; at
// its end the clip is cut to what was recorded (nothing at all is silence), so playback is the visitor's
// sound and not the silent rest of the five-minute buffer.
class SoundRecording : public engine::Behaviour {
 public:
  static constexpr int kLengthSec = 300;
  static constexpr int kFrequency = 44100;

  static inline engine::Handle<SoundRecording> instance;
  engine::Handle<engine::AudioSource> _audio;

  std::string TypeName() const override { return "SoundRecording"; }
  void StartRecorde();
  void StopRecorde();
  void PlayAudio();

  // Samples kept from the last recording (0: silent).
  int recordedSamples() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EndOwnRecording();
  bool recording_ = false;  // this recorder started the microphone and has not stopped it
  int lastPosition_ = 0;
  std::shared_ptr<engine::AudioClip> clip_;
};
