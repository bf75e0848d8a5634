#pragma once
// Target data (".etd"): what the image tracker knows of one picture, and the test that says whether a
// camera frame shows it.
//
// A fingerprint is computed from the whole picture, stretched to a square, so a resized copy of a picture
// (even with another aspect ratio) gives the same fingerprint. It has two parts:
//  - a 32x32 grayscale thumbnail, normalised to zero mean and unit variance; the thumbnails of two images
//    are compared by their correlation, which ignores brightness and contrast changes;
//  - an orientation histogram of the gradients (4x4 cells of 8 directions, unit length), compared by the
//    cosine; it rejects frames whose coarse light and dark areas happen to line up with a target's but whose
//    edges run differently.
// Transparent pixels count as white (a picture printed on paper).
//
// A picture without texture (a uniform or almost uniform colour) has no usable fingerprint: it is "blank",
// its vectors are all zero, and it matches nothing, not even another blank.
//
// File layout, little-endian:
//   "ETDF" | u16 version (1) | u16 flags (bit 0: blank) | u32 picture width | u32 picture height
//   | u16 thumbnail size (32) | u16 cells per side (4) | u16 directions (8) | u16 name length | name (UTF-8)
//   | f32 thumbnail[32*32] (row-major) | f32 histogram[4*4*8] (cell-major) | u32 CRC-32 of all bytes before
//   it
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ar/ImageIO.h"

namespace engine::ar {

struct Fingerprint {
  static constexpr int kThumbSize = 32;
  static constexpr int kCells = 4;
  static constexpr int kDirections = 8;

  std::array<float, kThumbSize * kThumbSize> thumb{};            // zero mean, unit variance (or all zero)
  std::array<float, kCells * kCells * kDirections> histogram{};  // unit length (or all zero)
  bool blank = true;

  bool operator==(const Fingerprint&) const = default;
};

// The fingerprint of a picture or of a camera frame. An invalid image gives a blank fingerprint.
Fingerprint ComputeFingerprint(const Image& image);

// Similarity in [-1, 1]: the smaller of the thumbnail correlation and the histogram cosine, so both must
// agree. 0 when either fingerprint is blank.
float Similarity(const Fingerprint& a, const Fingerprint& b);

// A frame shows a target when their similarity reaches this. The same picture after pixel noise, a
// brightness or contrast change, JPEG re-encoding or a resize scores above 0.9 (a shift by 2% of its width
// still about 0.85); two different generated exhibit pictures score below 0.6 and noise frames below 0.15.
// 0.8 sits in the gap with room on both sides.
inline constexpr float kMatchThreshold = 0.8f;
bool Matches(const Fingerprint& frame, const Fingerprint& target);

struct TargetData {
  static constexpr std::uint16_t kVersion = 1;

  std::string name;
  int width = 0;  // size of the source picture, in pixels
  int height = 0;
  Fingerprint fingerprint;

  bool operator==(const TargetData&) const = default;
};

// Fails (with a reason in `error`) when the picture is not a valid image or is blank: such a target could
// never be found.
std::optional<TargetData> MakeTargetData(const Image& picture, std::string_view name,
                                         std::string* error = nullptr);

// The bytes of an ".etd" file; empty (with a reason) when the target cannot be stored, e.g. a name longer
// than 65535 bytes.
std::vector<std::uint8_t> EncodeTargetData(const TargetData& target, std::string* error = nullptr);
// Rejects, with a reason, bytes that are not target data (bad magic), another version or layout, a
// truncated or over-long file, and a checksum mismatch.
std::optional<TargetData> DecodeTargetData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Largest file ReadTargetData opens: a real one is under 75 KB (its name is at most 64 KB), so anything
// bigger is refused from its size alone, never read.
inline constexpr std::uintmax_t kMaxTargetFileBytes = 16u << 20;

// The folder must exist; a partly written file is removed.
bool WriteTargetData(const TargetData& target, const std::filesystem::path& path,
                     std::string* error = nullptr);
// Errors name the file: "target data 'a.etd': truncated (...)". Only a regular file (a link to one counts)
// of at most kMaxTargetFileBytes is read: a folder, a device such as /dev/zero or an oversized file fails
// with the reason. Never throws.
std::optional<TargetData> ReadTargetData(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::ar
