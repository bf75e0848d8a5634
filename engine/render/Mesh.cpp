/*
 * Keeps a mesh's vertex, triangle and per-vertex lists consistent with each other, and gives a
 * filter its private copy of a shared mesh. Vertices must be set first, because the other list
 * setters check their input against the current vertex count and keep the old list when it does
 * not fit. Stored triangle indices are therefore in range, and the normal computation indexes
 * without checks.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
template <class T>
bool PerVertex(const char* what, const std::vector<T>& v, std::size_t count, const std::string& mesh) {
  // An empty list passes, which is how a caller removes an attribute.
  if (v.empty() || v.size() == count) return true;
  Debug::LogErrorF("Mesh '{}': {} has {} entries but the mesh has {} vertices; not set", mesh, what, v.size(), count);
  return false;
}
}  // namespace

void Mesh::setVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  const std::size_t n = vertices_.size();
  if (normals_.size() != n) normals_.clear();
  if (uv_.size() != n) uv_.clear();
  if (colors_.size() != n) colors_.clear();
  // One index past the end drops the whole list. The break has to follow the clear, since clearing
  // invalidates the range being looped over. The bounds are not recomputed here; setTriangles or
  // RecalculateBounds does that.
  for (int i : triangles_)
    if (i >= static_cast<int>(n)) {
      Debug::LogErrorF("Mesh '{}': triangles reference vertex {} of {}; triangles dropped", name, i, n);
      triangles_.clear();
      break;
    }
}

void Mesh::setTriangles(std::vector<int> t) {
  if (t.size() % 3 != 0) {
    Debug::LogErrorF("Mesh '{}': {} triangle indices is not a multiple of 3; not set", name, t.size());
    return;
  }
  // Every index is checked before the move, so a rejected list leaves the old triangles and bounds
  // in place.
  for (int i : t)
    if (i < 0 || i >= vertexCount()) {
      Debug::LogErrorF("Mesh '{}': triangle index {} is outside the {} vertices; not set", name, i, vertexCount());
      return;
    }
  triangles_ = std::move(t);
  RecalculateBounds();
}

void Mesh::setNormals(std::vector<Vector3> n) {
  if (PerVertex("normals", n, vertices_.size(), name)) normals_ = std::move(n);
}
void Mesh::setUV(std::vector<Vector2> uv) {
  if (PerVertex("uv", uv, vertices_.size(), name)) uv_ = std::move(uv);
}
void Mesh::setColors(std::vector<Color> c) {
  if (PerVertex("colors", c, vertices_.size(), name)) colors_ = std::move(c);
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from the first vertex rather than zero keeps the box from stretching to the origin.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (auto& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // The cross product is left unnormalised: its length is twice the triangle's area, so larger
    // faces weigh more in the sum. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1).
    Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (auto& v : n) {
    float len = glm::length(v);
    // Vertices that no triangle uses, or whose faces cancel out, get a zero normal instead of a
    // division by zero.
    v = len > 1e-12f ? v / len : Vector3(0);
  }
  normals_ = std::move(n);
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  blendShapes_.clear();
  bounds_ = Bounds{};
}

std::string Mesh::GetBlendShapeName(int index) const {
  if (index < 0 || index >= blendShapeCount()) {
    Debug::LogErrorF("Mesh '{}': blend shape index {} out of range (0..{})", name, index, blendShapeCount() - 1);
    return {};
  }
  return blendShapes_[index].name;
}

int Mesh::GetBlendShapeIndex(std::string_view n) const {
  for (int i = 0; i < blendShapeCount(); ++i)
    if (blendShapes_[i].name == n) return i;
  return -1;
}

void Mesh::AddBlendShapeFrame(const std::string& shapeName, float frameWeight, std::vector<Vector3> dv,
                              std::vector<Vector3> dn) {
  if (!PerVertex("blend shape offsets", dv, vertices_.size(), name) ||
      !PerVertex("blend shape normal offsets", dn, vertices_.size(), name))
    return;
  int i = GetBlendShapeIndex(shapeName);
  if (i < 0) {
    blendShapes_.push_back(BlendShape{shapeName, {}});
    i = blendShapeCount() - 1;
  }
  auto& frames = blendShapes_[i].frames;
  // Weights must strictly increase within a shape: after 50, 100 is accepted but another 50 is
  // not. A new shape has no frames yet, so this check cannot fail for it and leave it empty.
  if (!frames.empty() && frameWeight <= frames.back().weight) {
    Debug::LogErrorF("Mesh '{}': blend shape '{}' frame weights must increase", name, shapeName);
    return;
  }
  frames.push_back(BlendFrame{frameWeight, std::move(dv), std::move(dn)});
}

// Copies at most once per shared mesh: `own_` stays true until setSharedMesh clears it. The copy
// replaces the shared pointer, so sharedMesh() then returns it too and sees later edits.
std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    own_ = true;
  } else if (!own_) {
    auto copy = std::make_shared<Mesh>(*mesh_);
    copy->name = mesh_->name + " Instance";
    mesh_ = std::move(copy);
    own_ = true;
  }
  return mesh_;
}

}  // namespace engine
