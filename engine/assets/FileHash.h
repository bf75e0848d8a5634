#pragma once
// MD5 digests (OpenSSL) of what the catalogue delivers, as lowercase hex, to check cached and downloaded
// files against the hash the manifest gives.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// True for 32 hex digits: the manifest's hash is then the file's MD5.
bool IsMd5Hex(std::string_view hash);
// Same digest, case ignored.
bool SameMd5(std::string_view a, std::string_view b);

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;
  void Update(const void* data, std::size_t size);
  // Lowercase hex; the object cannot be updated afterwards.
  std::string HexDigest();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The MD5 of a file's bytes; nothing (with a reason) when it cannot be read.
std::optional<std::string> Md5OfFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
