#pragma once
// Audio sources and the listener. Nothing is heard: a source keeps its play head, which the audio system
// moves on at the start of every frame by the frame's game time (a source started during a frame reads time 0
// until the next one). Output and spectrum data are computed from the clip's samples around the play head.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  std::string TypeName() const override { return "AudioSource"; }

  std::shared_ptr<AudioClip> clip() const { return clip_; }
  // A new clip stops what was playing.
  void setClip(std::shared_ptr<AudioClip> c);
  float volume() const { return volume_; }
  void setVolume(float v);  // held in [0, 1]
  float pitch() const { return pitch_; }
  void setPitch(float p);   // held in [-3, 3]; the play head moves at this rate
  bool loop = false;
  bool mute = false;        // still plays (time advances), but its output is silent
  bool playOnAwake = true;  // plays when the component is enabled the first time

  // Plays the clip from its start (or from a time set since the last play). Refused with a warning on a
  // disabled source or without a clip.
  void Play();
  // Plays after `delay` seconds; the source counts as playing while it waits.
  void PlayDelayed(float delay);
  // Plays `c` once on top of the main clip, at volume × volumeScale; Stop ends it too.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  // Sounding or waiting to sound (main clip or a one-shot); false while paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  bool isWaiting() const { return playing_ && delay_ > 0; }
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // Play head of the main clip in seconds / in samples. Setting it seeks (held inside the clip).
  float time() const;
  void setTime(float seconds);
  int timeSamples() const;
  void setTimeSamples(int samples);

  // The last n output samples of `channel` (volume and mute applied), oldest first; zeros when silent.
  void GetOutputData(float* out, int n, int channel) const;
  void GetOutputData(std::vector<float>& out, int channel) const {
    GetOutputData(out.data(), int(out.size()), channel);
  }
  // n magnitude bins (n a power of two, 64 to 8192) over 0 .. outputSampleRate / 2 of that output.
  void GetSpectrumData(float* out, int n, int channel, FFTWindow window) const;
  void GetSpectrumData(std::vector<float>& out, int channel, FFTWindow window) const {
    GetSpectrumData(out.data(), int(out.size()), channel, window);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Used by the audio system and the listener.
  void Advance(float dt);
  void Mix(float* out, int n, int channel, float gain) const;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double pos = 0;  // frames into the clip
    float gain = 1;
  };
  bool CanPlay(const char* op) const;
  void MixVoice(const Voice& v, bool wraps, float* out, int n, int channel, float gain) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  bool seek_ = false;  // a time was set since the last play: the next Play starts there
  bool enabledOnce_ = false;
  double pos_ = 0;
  float delay_ = 0;
  std::vector<Voice> oneShots_;
};

// The ears of the scene: process-wide volume and pause, and the mix of every playing source.
class AudioListener : public Behaviour {
 public:
  std::string TypeName() const override { return "AudioListener"; }

  static float volume();
  static void setVolume(float v);  // held in [0, 1]
  // While paused no source advances and the output is silent.
  static bool pause();
  static void setPause(bool p);

  static void GetOutputData(float* out, int n, int channel);
  static void GetOutputData(std::vector<float>& out, int channel) {
    GetOutputData(out.data(), int(out.size()), channel);
  }
  static void GetSpectrumData(float* out, int n, int channel, FFTWindow window);
  static void GetSpectrumData(std::vector<float>& out, int channel, FFTWindow window) {
    GetSpectrumData(out.data(), int(out.size()), channel, window);
  }
};

}  // namespace engine
