#pragma once
// Renderers keep what they would draw: materials (shared or their own copy), per-renderer property values,
// sorting, and the world bounds of what they show.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"
#include "engine/render/Mesh.h"

namespace engine {

// Shader values that one renderer applies over its materials without changing them.
class MaterialPropertyBlock {
 public:
  void SetFloat(const std::string& n, float v) { floats[n] = v; }
  float GetFloat(const std::string& n) const { auto it = floats.find(n); return it == floats.end() ? 0.0f : it->second; }
  void SetColor(const std::string& n, const Color& c) { colors[n] = c; }
  Color GetColor(const std::string& n) const { auto it = colors.find(n); return it == colors.end() ? Color::clear() : it->second; }
  void SetVector(const std::string& n, const Vector4& v) { vectors[n] = v; }
  Vector4 GetVector(const std::string& n) const { auto it = vectors.find(n); return it == vectors.end() ? Vector4(0) : it->second; }
  void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { textures[n] = std::move(t); }
  std::shared_ptr<Texture> GetTexture(const std::string& n) const { auto it = textures.find(n); return it == textures.end() ? nullptr : it->second; }
  bool HasProperty(const std::string& n) const {
    return floats.count(n) || colors.count(n) || vectors.count(n) || textures.count(n);
  }
  void Clear() { floats.clear(); colors.clear(); vectors.clear(); textures.clear(); }
  bool isEmpty() const { return floats.empty() && colors.empty() && vectors.empty() && textures.empty(); }

  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, std::shared_ptr<Texture>> textures;
};

class Renderer : public Behaviour {
 public:
  // Slot 0 of the material list; sharing it means every renderer holding the same material sees changes.
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
  // This renderer's own material: on first access the shared one is copied (named "<name> (Instance)") and
  // put in its place; later accesses return the same copy. With no material at all a default one is made.
  std::shared_ptr<Material> material();
  // Gives the renderer `m` as its own material (not copied).
  void setMaterial(std::shared_ptr<Material> m);
  // Own copies of every slot, made as for material().
  std::vector<std::shared_ptr<Material>> materials();
  void setMaterials(std::vector<std::shared_ptr<Material>> ms);

  // The block is copied in and out, as the usual engine does.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  int sortingOrder = 0;
  std::string sortingLayerName = "Default";

  // World-space box around what the renderer shows; a point at the object's position when it shows nothing.
  virtual Bounds bounds() const;
  std::string TypeName() const override { return "Renderer"; }

 private:
  std::shared_ptr<Material> OwnSlot(std::size_t i);
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> own_;
  MaterialPropertyBlock block_;
};

// Shows the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  std::string TypeName() const override { return "MeshRenderer"; }
};

// Shows a mesh with blend-shape weights (0..100 by convention; any value is kept).
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  // Index must name a blend shape of the shared mesh; otherwise logged (get returns 0).
  float GetBlendShapeWeight(int index) const;
  void SetBlendShapeWeight(int index, float weight);
  Bounds bounds() const override;
  std::string TypeName() const override { return "SkinnedMeshRenderer"; }

 private:
  bool CheckIndex(int index, const char* what) const;
  std::shared_ptr<Mesh> mesh_;
  mutable std::vector<float> weights_;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  // The sprite's rectangle in world units (pixels / pixels-per-unit, around its pivot).
  Bounds bounds() const override;
  std::string TypeName() const override { return "SpriteRenderer"; }
};

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New positions are (0, 0, 0); fewer drops the last ones. Negative counts are logged and taken as 0.
  void setPositionCount(int n);
  void SetPosition(int index, const Vector3& p);  // out of range: logged, nothing changes
  Vector3 GetPosition(int index) const;           // out of range: logged, (0, 0, 0)
  // Sets the count to the list's length and every position.
  void SetPositions(const std::vector<Vector3>& ps) { positions_ = ps; }
  const std::vector<Vector3>& GetPositions() const { return positions_; }

  float startWidth = 1.0f;
  float endWidth = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  // Positions are world points; when false they are in the object's local space.
  bool useWorldSpace = true;
  bool loop = false;

  // The positions in world space.
  std::vector<Vector3> WorldPositions() const;
  Bounds bounds() const override;
  std::string TypeName() const override { return "LineRenderer"; }

 private:
  std::vector<Vector3> positions_{{0, 0, 0}, {0, 0, 1}};
};

}  // namespace engine
