/*
 * Keeps one process-wide table of 32 layer names behind a mutex and converts between names, layer
 * numbers and bit masks. GetMask goes through NameToLayer and so takes the lock once per name; it
 * must not hold the lock itself, since std::mutex is not recursive.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Table {
  std::mutex mutex;
  std::array<std::string, 32> names;
  Table() { Reset(); }
  void Reset() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};
Table& T() {
  // Built on first use, so it is ready even for callers that run during static initialisation.
  static Table t;
  return t;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
  // layer 3 in the starting table.
  if (name.empty()) return -1;
  auto& t = T();
  std::lock_guard lock(t.mutex);
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  auto& t = T();
  std::lock_guard lock(t.mutex);
  return t.names[layer];
}

int LayerMask::GetMask(const std::vector<std::string_view>& names) {
  int mask = 0;
  // "Water" and "UI" set bits 4 and 5, which gives 16 + 32 = 48; a repeated name changes nothing.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Debug::LogErrorF("LayerMask.SetLayerName: layer {} is outside 0..31", layer);
    return;
  }
  auto& t = T();
  std::lock_guard lock(t.mutex);
  t.names[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  t.Reset();
}

}  // namespace engine
