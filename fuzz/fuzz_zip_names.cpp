// Entry-name checking: a name that passes is relative, has no ".." part and lands below the folder it is
// unpacked into; checking its normalised form again gives the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/zip/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  std::string normalised;
  if (!engine::zip::IsSafeEntryName(name, normalised)) return 0;
  if (normalised.empty() || normalised.front() == '/' || normalised.find('\\') != std::string::npos) std::abort();
  std::string again;
  if (!engine::zip::IsSafeEntryName(normalised, again) || again != normalised) std::abort();
  const std::filesystem::path base = "/base/folder";
  const auto dest = engine::zip::SafeDestination(base, name);
  if (!dest) std::abort();
  const auto rel = dest->lexically_normal().lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") std::abort();
  for (const auto& part : std::filesystem::path(normalised))
    if (part == "..") std::abort();
  return 0;
}
