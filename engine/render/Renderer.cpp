/*
 * Manages each renderer's material slots and computes world-space boxes for meshes, sprites and
 * lines. A parallel flag list records which slots the renderer owns; shared materials are copied
 * only when a caller asks for an own one. The bounds overrides build a box from what is shown,
 * mostly in local space and then through the object's matrix, and fall back to the base class's
 * point box when there is nothing to show.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Names the object in log lines; a component without an object shows as "?".
std::string Where(const Component* c) { return c->gameObject() ? c->gameObject()->path() : std::string("?"); }

// One material is shared by all sprite renderers, so changing it through sharedMaterial() affects
// each one still using it; material() makes a private copy first.
std::shared_ptr<Material> DefaultSpriteMaterial() {
  static auto m = [] {
    auto mat = std::make_shared<Material>("Sprites/Default");
    mat->name = "Sprites-Default";
    return mat;
  }();
  return m;
}
}  // namespace

// --- Renderer ---

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  // `materials_` and `own_` must keep the same length, because OwnSlot reads both with one index.
  if (materials_.empty()) {
    materials_.push_back(nullptr);
    own_.push_back(false);
  }
  materials_[0] = std::move(m);
  own_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials_ = std::move(ms);
  own_.assign(materials_.size(), false);
}

// Needs a valid slot index. An empty slot gets a new default material even if it is flagged as
// owned, a shared one is replaced by its copy ("Wood" becomes "Wood (Instance)"), and an owned one
// is returned as it is.
std::shared_ptr<Material> Renderer::OwnSlot(std::size_t i) {
  auto& slot = materials_[i];
  if (!slot) {
    slot = std::make_shared<Material>("Standard");
    slot->name = "Default-Material (Instance)";
    own_[i] = true;
  } else if (!own_[i]) {
    auto copy = std::make_shared<Material>(*slot);
    copy->name = slot->name + " (Instance)";
    slot = std::move(copy);
    own_[i] = true;
  }
  return slot;
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty()) {
    materials_.push_back(nullptr);
    own_.push_back(false);
  }
  return OwnSlot(0);
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  setSharedMaterial(std::move(m));
  // Has to come after setSharedMaterial, which makes sure slot 0 exists but marks it as shared.
  // Without the flag the next material() call would copy `m`.
  own_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) OwnSlot(i);
  return materials_;
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials_ = std::move(ms);
  own_.assign(materials_.size(), true);
}

Bounds Renderer::bounds() const {
  Bounds b;
  if (auto* t = transform()) b.center = t->position();
  return b;
}

// --- MeshRenderer ---

Bounds MeshRenderer::bounds() const {
  auto* filter = GetComponent<MeshFilter>();
  // Reads the shared mesh because mesh() would make a private copy just for a bounds query.
  auto mesh = filter ? filter->sharedMesh() : nullptr;
  if (!mesh) return Renderer::bounds();
  return TransformBounds(transform()->localToWorldMatrix(), mesh->bounds());
}

// --- SkinnedMeshRenderer ---

bool SkinnedMeshRenderer::CheckIndex(int index, const char* what) const {
  int count = mesh_ ? mesh_->blendShapeCount() : 0;
  if (index >= 0 && index < count) {
    // Weights are grown here on first use, with 0 for new entries, so setting a mesh needs no
    // resize. With three shapes and no weights yet, a valid index makes the list {0, 0, 0}. The
    // list is mutable because the const getter comes through here too.
    if (weights_.size() < static_cast<std::size_t>(count)) weights_.resize(count, 0.0f);
    return true;
  }
  if (!mesh_)
    Debug::LogErrorF("SkinnedMeshRenderer on '{}': {} blend shape {} without a mesh", Where(this), what, index);
  else
    Debug::LogErrorF("SkinnedMeshRenderer on '{}': {} blend shape {} out of range (mesh '{}' has {})", Where(this),
                     what, index, mesh_->name, count);
  return false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return CheckIndex(index, "get") ? weights_[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (CheckIndex(index, "set")) weights_[index] = weight;
}

Bounds SkinnedMeshRenderer::bounds() const {
  if (!mesh_) return Renderer::bounds();
  // The box is that of the undeformed mesh; blend-shape weights do not change it.
  return TransformBounds(transform()->localToWorldMatrix(), mesh_->bounds());
}

// --- SpriteRenderer ---

SpriteRenderer::SpriteRenderer() { setSharedMaterial(DefaultSpriteMaterial()); }

Bounds SpriteRenderer::bounds() const {
  if (!sprite || sprite->pixelsPerUnit <= 0) return Renderer::bounds();
  Vector2 size = sprite->size() / sprite->pixelsPerUnit;
  Vector2 pivot = sprite->pivot;
  // Flipping mirrors the sprite around its pivot, so the box moves while the pivot point stays. A
  // sprite 1 unit wide with pivot x 0.25 spans -0.25 to 0.75, and flipped -0.75 to 0.25.
  if (flipX) pivot.x = 1 - pivot.x;
  if (flipY) pivot.y = 1 - pivot.y;
  Vector2 mn = -pivot * size;
  Bounds local = Bounds::FromMinMax(Vector3(mn, 0), Vector3(mn + size, 0));
  return TransformBounds(transform()->localToWorldMatrix(), local);
}

// --- LineRenderer ---

void LineRenderer::setPositionCount(int n) {
  if (n < 0) {
    Debug::LogErrorF("LineRenderer on '{}': position count {} is negative", Where(this), n);
    n = 0;
  }
  positions_.resize(n, Vector3(0));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogErrorF("LineRenderer on '{}': SetPosition index {} out of bounds (count {})", Where(this), index,
                     positionCount());
    return;
  }
  positions_[index] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogErrorF("LineRenderer on '{}': GetPosition index {} out of bounds (count {})", Where(this), index,
                     positionCount());
    return Vector3(0);
  }
  return positions_[index];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (auto& p : positions_) out.push_back(transform()->TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  auto pts = WorldPositions();
  if (pts.empty()) return Renderer::bounds();
  // Starts as a zero-size box on the first point, so the origin is not pulled in.
  Bounds b(pts[0], Vector3(0));
  for (auto& p : pts) b.Encapsulate(p);
  // Expand adds half the amount on each side, which is half the line's widest width. The default
  // points with width 1 give a box from (-0.5, -0.5, -0.5) to (0.5, 0.5, 1.5).
  b.Expand(std::max(startWidth, endWidth));
  return b;
}

}  // namespace engine
