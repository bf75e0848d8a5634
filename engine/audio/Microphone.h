#pragma once
// The microphone: recording into a clip whose write position advances with unscaled time. What it hears is
// set by the player or a test: silence (the default), a tone, or the samples of a WAV file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct MicrophoneInput {
  enum class Kind { Silence, Tone, Wav };
  Kind kind = Kind::Silence;
  float frequency = 440.0f;  // Tone
  float amplitude = 0.5f;    // Tone
  std::shared_ptr<AudioClip> wav;  // Wav: its channels are averaged; resampled to the recording rate
  bool loopWav = false;            // Wav: start the file over at its end (else silence follows)
};

class Microphone {
 public:
  // Device names; one "Built-in Microphone" unless set otherwise. An empty list means no microphone.
  static std::vector<std::string> devices();
  static void SetDevices(std::vector<std::string> names);

  // Starts recording on `device` (empty: the first device) into a new mono clip "Microphone" of
  // lengthSec × frequency samples. Looping wraps the write position round; otherwise recording ends when the
  // clip is full. nullptr and an error line for an unknown device or a bad length or frequency. Starting a
  // device that records already starts it over.
  static std::shared_ptr<AudioClip> Start(std::string_view device, bool loop, int lengthSec, int frequency);
  static void End(std::string_view device);
  static bool IsRecording(std::string_view device);
  // Write position in samples of the device's clip; 0 when it does not record.
  static int GetPosition(std::string_view device);

  // --- what the microphone hears (player, tests) ---
  static void SetInput(MicrophoneInput input);
  static void SetInputSilence() { SetInput({}); }
  static void SetInputTone(float frequency, float amplitude);
  // False (and an error line) when the file cannot be read; the input is then left as it was.
  static bool SetInputWav(const std::string& path, bool loop = false);
};

}  // namespace engine
