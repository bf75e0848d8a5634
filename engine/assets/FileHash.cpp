/*
 * Computes MD5 digests through OpenSSL and compares them as hex text. An Md5 takes any number of
 * Update calls and is then closed by one HexDigest. Md5OfFile drives it that way in blocks of 64
 * KiB, so memory use does not grow with the file.
 */
#include "engine/assets/FileHash.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace engine {

bool IsMd5Hex(std::string_view hash) {
  if (hash.size() != 32) return false;
  // The cast matters: isxdigit is undefined for a negative char.
  for (char c : hash)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool SameMd5(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

struct Md5::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

Md5::Md5() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available from OpenSSL");
}

Md5::~Md5() { EVP_MD_CTX_free(impl_->ctx); }

void Md5::Update(const void* data, std::size_t size) {
  if (size > 0) EVP_DigestUpdate(impl_->ctx, data, size);
}

std::string Md5::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest, &length);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so byte 0x0f becomes "0f" and each byte gives two digits.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::optional<std::string> Md5OfFile(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "'" + file.string() + "' is not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open '" + file.string() + "'";
    return std::nullopt;
  }
  Md5 md5;
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually falls short and ends the loop, but gcount still gives its bytes. A
    // file of 70000 bytes is hashed as 65536 and then 4464.
    md5.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail state, so only bad() marks a real read error.
  if (in.bad()) {
    if (error) *error = "cannot read '" + file.string() + "'";
    return std::nullopt;
  }
  return md5.HexDigest();
}

}  // namespace engine
