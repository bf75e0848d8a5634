/*
 * Creates audio clips, copies interleaved float samples in and out of them, and decodes WAV data.
 * LoadWav reads a file into memory and DecodeWav walks its chunks, converts the samples to floats
 * and stores them through Create and SetData. Offsets count frames (one sample for each channel)
 * while counts are single floats. The sample store grows as it is written, and whatever lies
 * beyond it reads as silence.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  // A zero length is refused because SetData and GetData take the offset modulo the length.
  if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) {
    Debug::LogError(fmt::format("AudioClip.Create '{}': length {}, channels {} and frequency {} must all be positive",
                                name, lengthSamples, channels, frequency));
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency, true);
}

std::shared_ptr<AudioClip> AudioClip::MakeSilent(std::string name, float lengthSeconds, int channels, int frequency) {
  if (lengthSeconds < 0 || channels <= 0 || frequency <= 0) {
    Debug::LogError(fmt::format("AudioClip '{}': length {} s, channels {} and frequency {} are not usable", name,
                                lengthSeconds, channels, frequency));
    return nullptr;
  }
  // Multiplied in double and rounded to the nearest frame: 0.5 s at 44100 Hz gives 22050. Unlike
  // Create, this accepts a length of zero.
  int samples = static_cast<int>(std::lround(static_cast<double>(lengthSeconds) * frequency));
  return std::make_shared<AudioClip>(std::move(name), samples, channels, frequency, false);
}

bool AudioClip::SetData(const float* data, int count, int offsetSamples) {
  if (!hasData_) {
    Debug::LogWarning(fmt::format("AudioClip.SetData on '{}': the clip has no sample data", name));
    return false;
  }
  if (!data || count < 0 || offsetSamples < 0) {
    Debug::LogWarning(fmt::format("AudioClip.SetData on '{}': bad buffer or offset {}", name, offsetSamples));
    return false;
  }
  const std::size_t total = static_cast<std::size_t>(samples_) * channels_;
  // Offsets past the end wrap. In a stereo clip of 1000 frames, offset 1003 means frame 3, which
  // is index 6.
  std::size_t pos = (static_cast<std::size_t>(offsetSamples) % samples_) * channels_;
  for (int i = 0; i < count; ++i) {
    // Grows to at least pos + 1, or to double plus 1024 to keep resizes rare, but not past the
    // clip's full size. From empty, writing at 0 gives 1024 floats and reaching 1024 gives 3072,
    // if the clip is that long. The gap before pos is filled with zeros.
    if (pos >= data_.size()) data_.resize(std::min(total, std::max(pos + 1, data_.size() * 2 + 1024)), 0.0f);
    data_[pos] = data[i];
    // Data running past the end continues at the start, so a count above the clip's size
    // overwrites its own first samples.
    if (++pos == total) pos = 0;
  }
  return true;
}

bool AudioClip::GetData(float* out, int count, int offsetSamples) const {
  if (!out || count < 0) return false;
  if (!hasData_ || offsetSamples < 0) {
    // The buffer is silenced even on failure, so a caller that ignores the result does not play
    // old contents.
    std::fill(out, out + count, 0.0f);
    Debug::LogWarning(fmt::format("AudioClip.GetData on '{}': {}", name,
                                  hasData_ ? "negative offset" : "the clip has no sample data"));
    return false;
  }
  const std::size_t total = static_cast<std::size_t>(samples_) * channels_;
  std::size_t pos = (static_cast<std::size_t>(offsetSamples) % samples_) * channels_;
  for (int i = 0; i < count; ++i) {
    // The store may be shorter than the clip; the part not yet written reads as zero.
    out[i] = pos < data_.size() ? data_[pos] : 0.0f;
    if (++pos == total) pos = 0;
  }
  return true;
}

// --- WAV ---

namespace {

// Little-endian, as WAV requires. The top byte is widened to unsigned first, because shifting it
// as an int could reach the sign bit.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<std::uint8_t>& b, std::string name,
                                                std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  bool haveFmt = false;
  int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmBytes = 0;
  bool truncated = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint8_t* h = b.data() + at;
    std::size_t size = U32(h + 4);
    std::size_t body = at + 8;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // Both the declared size and the bytes left are checked, since either can be too small for
      // the 16 bytes read below.
      if (size < 16 || body + 16 > b.size()) return fail("the fmt chunk is too short");
      format = U16(b.data() + body);
      channels = U16(b.data() + body + 2);
      rate = static_cast<int>(U32(b.data() + body + 4));
      blockAlign = U16(b.data() + body + 12);
      bits = U16(b.data() + body + 14);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its sub-format GUID.
      if (format == 0xFFFE) {
        if (size < 40 || body + 40 > b.size()) return fail("the extensible fmt chunk is too short");
        format = U16(b.data() + body + 24);
      }
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      pcm = b.data() + body;
      pcmBytes = size;
      // A cut-off file is still used: the length is trimmed to what is there, and the warning
      // comes later, when the frame count is known.
      if (body + size > b.size()) {
        pcmBytes = b.size() - body;
        truncated = true;
      }
      // If the data comes before the format, the walk goes on to look for the fmt chunk.
      if (haveFmt) break;
    }
    if (body + size > b.size()) break;
    // A chunk at 12 with size 5 has its body at 20, so the next one starts at 26.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) return fail("no fmt chunk");
  if (!pcm) return fail("no data chunk");
  const bool pcm16 = format == 1 && bits == 16;
  const bool float32 = format == 3 && bits == 32;
  if (!pcm16 && !float32)
    return fail(fmt::format("unsupported sample format (format tag {}, {} bits); 16-bit PCM and 32-bit float are "
                            "read", format, bits));
  if (channels <= 0 || rate <= 0) return fail(fmt::format("bad channel count {} or rate {}", channels, rate));
  const int bytesPerSample = bits / 8;
  // Stereo at 16 bits must give 4. With channels and sample size known to be positive, this also
  // keeps the division below from having a zero divisor.
  if (blockAlign != channels * bytesPerSample)
    return fail(fmt::format("block size {} does not match {} channels of {} bits", blockAlign, channels, bits));
  // An incomplete last frame is dropped: 1003 bytes at 4 per frame give 250 frames.
  const std::size_t frames = pcmBytes / blockAlign;
  if (frames == 0) return fail("the data chunk holds no samples");
  if (truncated)
    Debug::LogWarning(fmt::format("WAV '{}': the data chunk is cut short; {} whole frames read", name, frames));

  auto clip = Create(std::move(name), static_cast<int>(frames), channels, rate);
  std::vector<float> v(frames * channels);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::uint8_t* p = pcm + i * bytesPerSample;
    if (pcm16) {
      // Maps -32768 to exactly -1 and 32767 to just under 1.
      v[i] = static_cast<std::int16_t>(U16(p)) / 32768.0f;
    } else {
      std::uint32_t u = U32(p);
      float f;
      // Copies the bit pattern rather than converting the number. NaN and infinity then become
      // silence, so they cannot spread through later sums.
      std::memcpy(&f, &u, 4);
      v[i] = std::isfinite(f) ? f : 0.0f;
    }
  }
  // The vector holds exactly one clip's worth of floats, so writing from 0 fills it without
  // wrapping.
  clip->SetData(v.data(), static_cast<int>(v.size()), 0);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError(fmt::format("WAV '{}': the file cannot be opened", path));
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The default name is the file name without folder or extension: "sounds/bell.wav" gives "bell".
  if (name.empty()) name = std::filesystem::path(path).stem().string();
  std::string error;
  auto clip = DecodeWav(bytes, std::move(name), &error);
  if (!clip) Debug::LogError(fmt::format("WAV '{}': {}", path, error));
  return clip;
}

}  // namespace engine
