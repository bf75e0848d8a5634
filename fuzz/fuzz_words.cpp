// The scenario word splitter: any line splits or is refused with a message, and words never hold more
// characters than the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "player/Words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto words = museum::SplitWords(line, &error);
  if (!words) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::size_t total = 0;
  for (const auto& w : *words) total += w.size();
  if (total > size) std::abort();
  return 0;
}
