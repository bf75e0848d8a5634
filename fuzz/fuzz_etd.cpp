// The ".etd" decoder over arbitrary bytes: it decodes or refuses with a reason, and what it decodes encodes
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/ar/TargetData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto target = engine::ar::DecodeTargetData(std::span<const std::uint8_t>(data, size), &error);
  if (!target) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const auto again = engine::ar::EncodeTargetData(*target);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  (void)engine::ar::Similarity(target->fingerprint, target->fingerprint);
  return 0;
}
