#pragma once
// The spectrum analyser fed from the microphone: the recording runs into a short looping clip, and every
// frame the newest stretch of it is played through the analyser's audio source and analysed. Without an
// audio source the whole audio output is analysed. It can also replay the recording and bake a clip's
// waveform into a texture.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/fx/AudioSpectrumAnalyser.h"
#include "engine/render/Textures.h"

class MicroPhoneSpectrum : public engine::AudioSpectrumAnalyser {
 public:
  static constexpr int kMaxSeconds = 60;  // the looping recording never holds more than this

  bool playOnEnable = true;
  int Samplerate = 44100;
  int MicSecond = 10;  // length of the looping recording clip, 1 .. kMaxSeconds
  std::string device;
  std::shared_ptr<engine::AudioClip> micRecord;

  // Asks for the microphone permission first when it is not granted, and records once it is.
  void StartRecordAudio();
  void StopRecordAudio();
  void PlayRecordAudio();
  std::shared_ptr<engine::AudioClip> GetClip() const { return micRecord; }
  // A 1920 × 200 black texture with the clip's loudness per 1/60 s drawn as green bars about row 100.
  static std::shared_ptr<engine::Texture2D> BakeAudioWaveform(const std::shared_ptr<engine::AudioClip>& _clip);

  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "MicroPhoneSpectrum"; }

 protected:
  void FillSpectrum() override;

 private:
  // The permission (asking for it when missing) and the device; false when recording cannot start now.
  bool FindMicrophone();
  void Record();
  bool waitingForPermission_ = false;
};
