/*
 * Passive data records handed around by shared_ptr: a sprite points at the texture it shows, and a
 * material keeps its properties by name in one map per value type. Setters write straight into
 * these maps. Getters never insert and return a fixed default for an absent name, so an unset
 * property reads the same as one set to that default until HasProperty is asked.
 */
#pragma once
// Shared asset types: textures, sprites and materials are plain shared objects (not scene objects) that UI,
// rendering and the asset catalogue all pass around.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture() = default;
  std::string name;
  int width = 0;
  int height = 0;
  virtual bool isRenderTexture() const { return false; }
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                      // in texture pixels
  Vector2 pivot{0.5f, 0.5f};      // normalised
  float pixelsPerUnit = 100.0f;
  // In texture pixels like rect; pixelsPerUnit is not applied.
  Vector2 size() const { return {rect.width, rect.height}; }
  // A sprite of the given pixel size with its own blank texture (content stand-ins).
  static std::shared_ptr<Sprite> Make(std::string name, int width, int height);
};

class Material {
 public:
  explicit Material(std::string shaderName = "Standard") : shader(std::move(shaderName)) {}
  std::string name;
  std::string shader;
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, Vector2> textureOffsets;
  std::map<std::string, Vector2> textureScales;

  Color color() const { return GetColor("_Color"); }
  void setColor(const Color& c) { colors["_Color"] = c; }
  // find() instead of operator[] keeps the lookup const and adds no entry, which would make
  // HasProperty report a property nobody set.
  float GetFloat(const std::string& n) const { auto it = floats.find(n); return it == floats.end() ? 0.0f : it->second; }
  void SetFloat(const std::string& n, float v) { floats[n] = v; }
  // White is the default, so color() on a material without "_Color" gives white, not black.
  Color GetColor(const std::string& n) const { auto it = colors.find(n); return it == colors.end() ? Color::white() : it->second; }
  void SetColor(const std::string& n, const Color& c) { colors[n] = c; }
  Vector4 GetVector(const std::string& n) const { auto it = vectors.find(n); return it == vectors.end() ? Vector4(0) : it->second; }
  void SetVector(const std::string& n, const Vector4& v) { vectors[n] = v; }
  // Null means either an absent name or one set to a null texture; HasProperty is true for the
  // second.
  std::shared_ptr<Texture> GetTexture(const std::string& n) const { auto it = textures.find(n); return it == textures.end() ? nullptr : it->second; }
  void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { textures[n] = std::move(t); }
  Vector2 GetTextureOffset(const std::string& n) const { auto it = textureOffsets.find(n); return it == textureOffsets.end() ? Vector2(0) : it->second; }
  void SetTextureOffset(const std::string& n, Vector2 v) { textureOffsets[n] = v; }
  // Offsets and scales do not count: after SetTextureOffset alone, the name is still reported as
  // absent.
  bool HasProperty(const std::string& n) const {
    return floats.count(n) || colors.count(n) || vectors.count(n) || textures.count(n);
  }
};

inline std::shared_ptr<Sprite> Sprite::Make(std::string name, int width, int height) {
  auto tex = std::make_shared<Texture>();
  // Copied here because the same string is moved into the sprite below.
  tex->name = name;
  tex->width = width;
  tex->height = height;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->texture = std::move(tex);
  // Covers the whole texture: Make("a", 64, 32) gives a size() of 64 by 32.
  s->rect = Rect{0, 0, float(width), float(height)};
  return s;
}

}  // namespace engine
