/*
 * Creates game objects, links them into the hierarchy, and implements destruction requests and
 * lookups by name, path and tag. Scenes, staging and the destroy queue live in the current Player,
 * so that is where the calls here end up. Create and SetActive only change links and flags, then
 * leave it to Player::RefreshActive to work out activity. Lookups walk the scenes in the order
 * SearchOrder gives.
 */
#include "engine/core/GameObject.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Starts at 1, so 0 is not handed out as an id; atomic, so objects constructed on different
// threads get different ids.
std::atomic<std::int64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}

void Object::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  Player::Current().QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || obj->destroyed_) return;
  Player::Current().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  // A component stands for the object it sits on.
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go || go->destroyed()) return;
  while (go->parent()) go = go->parent();
  // By now go is the root: the whole tree moves, even when the call named a deep child.
  auto& p = Player::Current();
  if (go->sceneHandle_ == p.persistentScene) return;
  SceneManager::MoveGameObjectToScene(go, SceneManager::PersistentScene());
}

const std::string& Component::name() const { return gameObject_->name(); }
void Component::setName(std::string n) { gameObject_->setName(std::move(n)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
std::string Component::TypeName() const {
  // The class name without namespaces, for log lines and the player's tree.
  int status = 0;
  // The demangler returns a malloc'd buffer, or null on failure, when the mangled name is used
  // instead; free accepts both.
  char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : typeid(*this).name();
  std::free(d);
  auto tpl = name.find('<');
  // Looks for "::" only before the template arguments: "engine::Pool<game::Item>" becomes
  // "Pool<game::Item>", not "Item>".
  auto colon = name.rfind("::", tpl == std::string::npos ? std::string::npos : tpl);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
  auto& p = Player::Current();
  // Uses new because the constructor is private and make_shared cannot reach it.
  std::shared_ptr<GameObject> go(new GameObject());
  go->name_ = std::move(name);
  std::shared_ptr<Transform> t = rect ? std::shared_ptr<Transform>(std::make_shared<RectTransform>())
                                      : std::make_shared<Transform>();
  t->gameObject_ = go.get();
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  // Flagged before RefreshActive below, so the object already counts as staged when its activity
  // is worked out.
  if (p.stagingDepth > 0) {
    go->staged_ = true;
    p.staged.push_back(go.get());
  }
  // Taken now because go is moved away in both branches.
  GameObject* raw = go.get();
  if (parent && !parent->destroyed()) {
    GameObject* pg = parent->gameObject();
    raw->parent_ = pg;
    // A child takes its parent's scene, even while another scene is being built.
    raw->sceneHandle_ = pg->sceneHandle_;
    pg->children_.push_back(std::move(go));
  } else {
    // A buildingScene of 0 means none is being built, so the active scene gets the new root.
    int scene = p.buildingScene ? p.buildingScene : p.activeScene;
    p.AddRoot(scene, std::move(go));
  }
  // Must follow the linking, as activity in the hierarchy depends on the parent.
  p.RefreshActive(raw);
  return raw;
}

GameObject::~GameObject() = default;

RectTransform* GameObject::rectTransform() const {
  return transform_->isRect() ? static_cast<RectTransform*>(transform_) : nullptr;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || destroyed_) return;
  activeSelf_ = value;
  Player::Current().RefreshActive(this);
}

Scene GameObject::scene() const { return Scene(sceneHandle_); }

void GameObject::Attach(std::shared_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // On an inactive object the component is only stored, with no activation here.
  if (activeInHierarchy_) Player::Current().ActivateComponent(raw);
}

std::string GameObject::path() const {
  std::string out = name_;
  for (GameObject* g = parent_; g; g = g->parent_) out = g->name_ + "/" + out;
  return out;
}

namespace {
GameObject* FindByNameDeep(GameObject* go, std::string_view name) {
  // Stops the whole branch: nothing below an inactive object can be active in the hierarchy.
  if (!go->activeInHierarchy() || go->pendingDestroy()) return nullptr;
  if (go->name() == name) return go;
  for (std::size_t i = 0; i < go->children().size(); ++i)
    if (auto* r = FindByNameDeep(go->children()[i].get(), name)) return r;
  return nullptr;
}
// Active scene first if it is live, then the other live scenes, then the persistent one; this
// decides which of several matches Find returns.
std::vector<Player::SceneData*> SearchOrder() {
  auto& p = Player::Current();
  std::vector<Player::SceneData*> out;
  if (auto* a = p.FindScene(p.activeScene); a && a->live) out.push_back(a);
  for (auto* s : p.LiveScenes())
    if (s->handle != p.activeScene) out.push_back(s);
  if (auto* ps = p.FindScene(p.persistentScene)) out.push_back(ps);
  return out;
}
void CollectTagged(GameObject* go, std::string_view tag, std::vector<GameObject*>& out) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  if (go->CompareTag(tag)) out.push_back(go);
  for (auto& c : go->children()) CollectTagged(c.get(), tag, out);
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  bool rooted = path.front() == '/';
  if (rooted) path.remove_prefix(1);
  auto slash = path.find('/');
  for (auto* s : SearchOrder()) {
    // A bare "Door" matches at any depth. "/Door" loses its slash above but stays rooted, so like
    // "House/Door" it goes to FindPath.
    if (slash == std::string_view::npos && !rooted) {
      for (auto& r : s->roots)
        if (auto* g = FindByNameDeep(r.get(), path)) return g;
      continue;
    }
    // An inactive hit does not end the search; the next scene is tried.
    if (GameObject* g = Scene(s->handle).FindPath(path); g && g->activeInHierarchy()) return g;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  // Collects every match and keeps the first, so a single lookup costs a full walk of the active
  // objects.
  auto v = FindGameObjectsWithTag(tag);
  return v.empty() ? nullptr : v.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto* s : SearchOrder())
    for (auto& r : s->roots) CollectTagged(r.get(), tag, out);
  return out;
}

}  // namespace engine
