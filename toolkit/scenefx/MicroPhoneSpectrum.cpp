/*
 * Keeps a microphone recording running in a looping clip and feeds its newest stretch to the
 * spectrum buffer. Enabling the component leads through StartRecordAudio, and a permission request
 * when one is needed, to Record, which sets `device` and `micRecord`. FillSpectrum reads both to
 * place the audio source just behind the recording head. BakeAudioWaveform stands apart and works
 * only on the clip it is given.
 */
#include "toolkit/scenefx/MicroPhoneSpectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Microphone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/Permission.h"

using engine::Debug;
using engine::Microphone;
using engine::device::Permission;

void MicroPhoneSpectrum::OnEnable() {
  if (playOnEnable) StartRecordAudio();
}

void MicroPhoneSpectrum::OnDisable() {
  // The recording belongs to this component; it must not go on after its scene.
  waitingForPermission_ = false;
  if (!device.empty() && Microphone::IsRecording(device)) Microphone::End(device);
}

bool MicroPhoneSpectrum::FindMicrophone() {
  const auto names = Microphone::devices();
  if (names.empty()) {
    Debug::LogError("Can not find microphone");
    return false;
  }
  device = names.front();
  Debug::Log("Microphone: " + device);
  return true;
}

void MicroPhoneSpectrum::StartRecordAudio() {
  if (!Permission::HasUserAuthorizedPermission(Permission::Microphone)) {
    // Recording before the visitor answers would record nothing: record once the answer is yes.
    if (waitingForPermission_) return;
    // Raised before the request because the callbacks act only while the flag is up; OnDisable
    // lowers it, which turns a late answer into a no-op.
    waitingForPermission_ = true;
    // The answer may come after the component is gone, so the callbacks hold a handle and test it
    // instead of capturing `this`.
    engine::Handle<MicroPhoneSpectrum> self(this);
    engine::device::PermissionCallbacks cb;
    cb.PermissionGranted = [self](const std::string&) {
      auto* me = self.get();
      if (!me || !me->waitingForPermission_) return;
      me->waitingForPermission_ = false;
      if (me->isActiveAndEnabled()) me->Record();
    };
    auto denied = [self](const std::string&) {
      auto* me = self.get();
      if (!me || !me->waitingForPermission_) return;
      me->waitingForPermission_ = false;
      Debug::LogWarning("MicroPhoneSpectrum on '" + me->gameObject()->path() +
                        "': the microphone permission was refused; nothing is recorded");
    };
    cb.PermissionDenied = denied;
    cb.PermissionDeniedAndDontAskAgain = denied;
    Permission::RequestUserPermission(Permission::Microphone, std::move(cb));
    return;
  }
  Record();
}

void MicroPhoneSpectrum::Record() {
  if (!FindMicrophone()) return;
  int seconds = MicSecond;
  if (seconds < 1 || seconds > kMaxSeconds) {
    // A MicSecond of 90 records 60 s and 0 records 1 s; the field itself keeps its value.
    seconds = std::clamp(seconds, 1, kMaxSeconds);
    Debug::LogWarning("MicroPhoneSpectrum on '" + gameObject()->path() + "': a " + std::to_string(MicSecond) +
                      " s recording is not kept; recording " + std::to_string(seconds) + " s in a loop");
  }
  micRecord = Microphone::Start(device, true, seconds, Samplerate);
}

void MicroPhoneSpectrum::StopRecordAudio() {
  if (!FindMicrophone()) return;
  if (!Microphone::IsRecording(device)) return;
  Microphone::End("");
  if (auto* s = audioSource.get()) s->Stop();
}

void MicroPhoneSpectrum::PlayRecordAudio() {
  if (!FindMicrophone()) return;
  auto* s = audioSource.get();
  // Replay needs a stopped recording and a clip on the source, which FillSpectrum puts there while
  // recording.
  if (Microphone::IsRecording(device) || !s || !s->clip()) return;
  s->mute = false;
  s->loop = false;
  s->Play();
}

void MicroPhoneSpectrum::FillSpectrum() {
  auto* s = audioSource.get();
  if (!s) {
    engine::AudioListener::GetSpectrumData(rawSpectrum, 0, engine::FFTWindow::BlackmanHarris);
    return;
  }
  // The analysed stretch starts numberOfSamples behind the recording head: at position 5000 with
  // 1024 samples it starts at 3976. Until the head is past numberOfSamples, also after a wrap of
  // the loop, rawSpectrum keeps its previous values.
  const int p = Microphone::GetPosition(device) - numberOfSamples;
  if (p <= 0 || !micRecord || device.empty() || !Microphone::IsRecording(device)) return;
  if (s->clip() != micRecord) s->setClip(micRecord);
  s->setTimeSamples(p);
  s->Play();
  s->GetSpectrumData(rawSpectrum, 0, engine::FFTWindow::BlackmanHarris);
}

std::shared_ptr<engine::Texture2D> MicroPhoneSpectrum::BakeAudioWaveform(const std::shared_ptr<engine::AudioClip>& clip) {
  constexpr int kW = 1920, kH = 200;
  auto tex = std::make_shared<engine::Texture2D>(kW, kH);
  tex->SetPixels(std::vector<engine::Color>(kW * kH, engine::Color::black()));
  // A mono clip at 44100 Hz gives windows of 735 samples, so 10 s make 600 bars set 3.2 columns
  // apart. Rates below 60 give a window of 0, which is refused below before it can divide.
  const int window = clip ? clip->frequency() / 60 : 0;
  const int total = clip ? clip->samples() * clip->channels() : 0;
  std::vector<float> samples(total > 0 && clip->hasData() ? total : 0);
  if (!clip || !clip->hasData() || window <= 0 || total <= 0 || !clip->GetData(samples.data(), total, 0)) {
    Debug::LogWarning(std::string("BakeAudioWaveform: ") +
                      (!clip ? "no clip" : "clip '" + clip->name + "' has no samples at 60 windows a second") +
                      "; the waveform is empty");
    tex->Apply();
    return tex;
  }
  // Samples after the last whole window are dropped; a clip shorter than one window gives no bars
  // and a black texture.
  const int count = total / window;
  std::vector<float> values(count, 0.0f);
  float max = 0;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < window; ++k) values[i] += std::fabs(samples[static_cast<std::size_t>(i) * window + k]);
    max = std::max(max, values[i]);
  }
  // Only loud clips are scaled: a peak sum of 250 gives 0.4 and a bar reaching 100 rows each way,
  // while a peak of 60 is drawn as 60. A silent window still paints row 100.
  const float scale = max > 100 ? 100 / max : 1;
  const engine::Color green = engine::Color::green();
  for (int i = 0; i < count; ++i) {
    const int x = std::clamp(static_cast<int>(static_cast<double>(kW) / count * i), 0, kW - 1);
    const int h = static_cast<int>(scale * values[i]);
    // Bars are centred on row 100 and held inside the texture's 200 rows.
    for (int y = std::max(0, 100 - h); y <= std::min(kH - 1, 100 + h); ++y) tex->SetPixel(x, y, green);
  }
  tex->Apply();
  return tex;
}
