#pragma once
// Shaders are known by name. The registry holds the built-in names and the names content registers for its
// own shaders; a material refers to its shader by name (Material::shader).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material;

class Shader {
 public:
  explicit Shader(std::string n) : name(std::move(n)) {}
  const std::string name;

  // The registered shader of that exact name, or nullptr.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Registers a name (content shaders); registering a known name returns the existing shader.
  static std::shared_ptr<Shader> Register(std::string name);
  static std::vector<std::string> RegisteredNames();
  // The shader a material names, or nullptr when the name is not registered.
  static std::shared_ptr<Shader> Of(const Material& material);
};

}  // namespace engine
