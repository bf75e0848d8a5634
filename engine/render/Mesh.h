#pragma once
// Procedural meshes (shared assets, like materials) and the component that holds one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Mesh {
 public:
  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  // Per-vertex attributes whose length no longer matches are dropped; triangles that reference a vertex that
  // is gone are dropped with an error line.
  void setVertices(std::vector<Vector3> v);
  const std::vector<int>& triangles() const { return triangles_; }
  // Three indices per triangle, each below vertexCount; anything else is logged and leaves the list as it was.
  // Recomputes the bounds, as assigning triangles does.
  void setTriangles(std::vector<int> t);
  const std::vector<Vector3>& normals() const { return normals_; }
  void setNormals(std::vector<Vector3> n);  // one per vertex (or none), else logged and ignored
  const std::vector<Vector2>& uv() const { return uv_; }
  void setUV(std::vector<Vector2> uv);
  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> c);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  Bounds bounds() const { return bounds_; }
  void setBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // Smooth normals: each vertex gets the normalised sum of its triangles' face normals (clockwise front).
  void RecalculateNormals();
  // Empties every list and the bounds (blend shapes too).
  void Clear();

  // Blend shapes: named frames of per-vertex offsets (offsets are kept, never applied).
  int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  std::string GetBlendShapeName(int index) const;  // "" with an error line when out of range
  int GetBlendShapeIndex(std::string_view name) const;  // -1 when none
  // Adds a frame to the named shape (a new shape when the name is new). Offset lists must be empty or one
  // per vertex.
  void AddBlendShapeFrame(const std::string& shapeName, float frameWeight,
                          std::vector<Vector3> deltaVertices = {}, std::vector<Vector3> deltaNormals = {});
  void ClearBlendShapes() { blendShapes_.clear(); }

 private:
  struct BlendFrame {
    float weight;
    std::vector<Vector3> deltaVertices, deltaNormals;
  };
  struct BlendShape {
    std::string name;
    std::vector<BlendFrame> frames;
  };
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  Bounds bounds_;
  std::vector<BlendShape> blendShapes_;
};

// Holds the mesh a MeshRenderer shows. `mesh()` gives this filter its own copy on first access (the shared
// mesh is left alone); `sharedMesh()` never copies.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); own_ = false; }
  // This filter's own mesh (an empty one is made when there is none).
  std::shared_ptr<Mesh> mesh();
  void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); own_ = true; }
  std::string TypeName() const override { return "MeshFilter"; }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool own_ = false;
};

}  // namespace engine
