#pragma once
// The 32 object layers by name. The table starts with the usual names ("Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4, "UI" 5); content names its own layers with SetLayerName at start-up.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
  int value = 0;

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The mask of every named layer; unknown names add nothing.
  static int GetMask(const std::vector<std::string_view>& names);
  template <class... N>
  static int GetMask(const N&... names) {
    return GetMask(std::vector<std::string_view>{std::string_view(names)...});
  }
  // Names a layer (8 and up are free for content); an empty name clears it. Out of range is logged.
  static void SetLayerName(int layer, std::string name);
  // Back to the usual names only.
  static void ResetLayerNames();
  static bool Contains(int mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1) != 0; }
};

}  // namespace engine
