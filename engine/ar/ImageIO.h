#pragma once
// Pictures as the AR stand-in sees them: 8-bit RGBA, rows top to bottom, no padding.
//
// Nothing here throws. A failing call returns an empty result and, when `error` is given, puts a one-line
// reason there ("cannot open 'x.png': No such file or directory"); callers decide whether to log it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine::ar {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  // True when the size is positive and the pixel buffer holds exactly width * height RGBA pixels.
  bool IsValid() const;
};

// Decodes a PNG or JPEG (any format the stb decoder knows loads too); always returns 4 channels.
std::optional<Image> LoadImageFile(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<Image> LoadImageMemory(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The size a picture file declares, read from its header without decoding it; nullopt when the header
// cannot be read.
std::optional<std::pair<int, int>> PeekImageSize(const std::filesystem::path& path, std::string* error = nullptr);

// PNG bytes of `image`; empty when the image is not valid or encoding fails.
std::vector<std::uint8_t> EncodePng(const Image& image, std::string* error = nullptr);
// Writes `image` as PNG. The folder must exist; a partly written file is removed.
bool SavePng(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::ar
