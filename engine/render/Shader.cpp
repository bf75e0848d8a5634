/*
 * Keeps a process-wide table from shader name to a single shared Shader object. Lookups and
 * registrations go through one mutex, and entries are never removed, so a name keeps resolving to
 * the same object once it is known.
 */
#include "engine/render/Shader.h"

#include <map>
#include <mutex>

#include "engine/core/Assets.h"

namespace engine {

namespace {
struct Registry {
  std::mutex mutex;
  // The transparent comparator lets Find search with a string_view without building a string.
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  Registry() {
    // Built-in names and the shaders the content asks for by name.
    for (const char* n : {"Standard", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "UI/Default",
                          "Sprites/Default", "Legacy Shaders/Particles/Additive",
                          "Legacy Shaders/Particles/Alpha Blended", "MvlShader/Magnifier"})
      shaders.emplace(n, std::make_shared<Shader>(n));
  }
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.shaders.find(name);
  return it == r.shaders.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(std::string name) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  auto it = r.shaders.find(name);
  if (it != r.shaders.end()) return it->second;
  // The shader takes a copy of the name, so this must come before the move into the map key.
  auto s = std::make_shared<Shader>(name);
  r.shaders.emplace(std::move(name), s);
  return s;
}

std::vector<std::string> Shader::RegisteredNames() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  // Names come out sorted, following the map's order.
  for (auto& [n, s] : r.shaders) out.push_back(n);
  return out;
}

// Looks the name up on each call, so a shader registered after the material was made is still
// found. No lock may be held here, since Find takes the mutex itself.
std::shared_ptr<Shader> Shader::Of(const Material& material) { return Find(material.shader); }

}  // namespace engine
