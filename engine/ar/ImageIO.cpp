/*
 * Converts between picture files or bytes and RGBA images in memory, using the stb libraries. Both
 * loaders gather their bytes and pass through Decode, so limits and error texts are the same for
 * files and memory. Saving goes through EncodePng first and touches the disk only once the whole
 * PNG exists. Errors travel as text through an optional pointer, which SetError alone writes to.
 */
#include "engine/ar/ImageIO.h"

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace engine::ar {
namespace {

void SetError(std::string* error, std::string text) {
  // Callers may pass null when they don't want the reason; the failure still shows in the return
  // value.
  if (error) *error = std::move(text);
}

std::optional<Image> Decode(std::span<const std::uint8_t> bytes, std::string_view what, std::string* error) {
  if (bytes.empty()) {
    SetError(error, fmt::format("cannot decode {}: no data", what));
    return std::nullopt;
  }
  // stb takes the length as an int, so a larger size would be cut by the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    SetError(error, fmt::format("cannot decode {}: {} bytes is too large", what, bytes.size()));
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The buffer belongs to stb and must go back through stbi_image_free; the smart pointer does
  // that on each way out. The final 4 asks for RGBA output, while `channels` receives the file's
  // own count.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
      stbi_image_free);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    SetError(error, fmt::format("cannot decode {}: {}", what, reason ? reason : "unknown image format"));
    return std::nullopt;
  }
  Image img;
  img.width = w;
  img.height = h;
  // Widening before multiplying avoids int overflow: 40000 x 40000 x 4 is 6.4 billion bytes.
  img.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(w) * h * 4);
  return img;
}

std::string InvalidReason(const Image& image) {
  return fmt::format("image is not valid ({}x{} with {} bytes of pixels)", image.width, image.height,
                     image.rgba.size());
}

}  // namespace

std::optional<std::pair<int, int>> PeekImageSize(const std::filesystem::path& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.string().c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
    const char* reason = stbi_failure_reason();
    SetError(error, fmt::format("cannot read the size of '{}': {}", path.string(), reason ? reason : "unknown image format"));
    return std::nullopt;
  }
  return std::pair{w, h};
}

bool Image::IsValid() const {
  // The sign checks come first, since a negative side would turn into a huge number in the cast. A
  // 2x3 image needs exactly 24 bytes.
  return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
}

std::optional<Image> LoadImageFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, fmt::format("cannot open '{}': {}", path.string(), std::strerror(errno)));
    return std::nullopt;
  }
  // An empty file gives an empty vector, which Decode reports as having no data.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    SetError(error, fmt::format("cannot read '{}'", path.string()));
    return std::nullopt;
  }
  return Decode(bytes, fmt::format("'{}'", path.string()), error);
}

std::optional<Image> LoadImageMemory(std::span<const std::uint8_t> bytes, std::string* error) {
  return Decode(bytes, "image in memory", error);
}

std::vector<std::uint8_t> EncodePng(const Image& image, std::string* error) {
  std::vector<std::uint8_t> out;
  if (!image.IsValid()) {
    SetError(error, "cannot encode PNG: " + InvalidReason(image));
    return out;
  }
  // The encoder hands its output to this callback, possibly in several pieces, so each is
  // appended. It captures nothing because stb needs a plain function pointer; the vector arrives
  // through ctx.
  auto append = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* p = static_cast<const std::uint8_t*>(data);
    v->insert(v->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4)) {
    SetError(error, "cannot encode PNG: encoder failed");
    // Empty output is how callers recognise failure, so partial bytes must not remain.
    out.clear();
  }
  return out;
}

bool SavePng(const Image& image, const std::filesystem::path& path, std::string* error) {
  std::string why;
  // Encoding before opening matters: opening truncates, so an invalid image would otherwise wipe
  // an existing file. The local string collects the reason even when the caller passed no error
  // pointer.
  std::vector<std::uint8_t> png = EncodePng(image, &why);
  if (png.empty()) {
    SetError(error, fmt::format("cannot save '{}': {}", path.string(), why));
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    SetError(error, fmt::format("cannot create '{}': {}", path.string(), std::strerror(errno)));
    return false;
  }
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so a full disk may only show up here; the stream is tested
  // afterwards.
  out.close();
  if (!out) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing. An earlier picture at this
    // path is lost too, as opening had already emptied it.
    std::filesystem::remove(path, ec);
    SetError(error, fmt::format("cannot write '{}'", path.string()));
    return false;
  }
  return true;
}

}  // namespace engine::ar
