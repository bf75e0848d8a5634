#pragma once
// Generated pictures for the simulated camera: one picture per exhibit, plus frames that must not be
// recognised (noise, a blank wall). Everything is deterministic: the same arguments give the same pixels, so
// pictures can be generated at build time and again in tests.
#include <cstdint>
#include <string_view>

#include "engine/ar/ImageIO.h"

namespace engine::ar {

// Largest side the generators accept; larger or non-positive sizes give an empty (invalid) image.
inline constexpr int kMaxGeneratedSide = 8192;

// A square, opaque picture of `size` pixels: a gradient background, stripes and shapes seeded by
// `exhibitId`, with `label` written in a caption band at the bottom (letters, digits and a few signs;
// other characters show as hatched cells, and a label too long for the band is cut). Pictures of different
// ids do not match one another (see TargetData.h).
Image MakeExhibitPicture(int exhibitId, std::string_view label, int size = 256);

// Opaque uniform noise, each channel independent.
Image MakeNoise(std::uint64_t seed, int width = 256, int height = 256);

// Opaque uniform colour, `rgb` as 0xRRGGBB.
Image MakeBlank(std::uint32_t rgb, int width = 256, int height = 256);

}  // namespace engine::ar
