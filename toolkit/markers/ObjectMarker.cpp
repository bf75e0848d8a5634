#include "toolkit/markers/ObjectMarker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/core/PlayerStatics.h"

using namespace engine;

namespace {
// The registry belongs to the running player: a new player starts with an empty one, subscribed afresh to
// its scene-unloaded event.
engine::Player* registryPlayer = nullptr;
}  // namespace

ObjectMarker::Registry& ObjectMarker::Marks() {
  static Registry marks;
  if (Player::TryCurrent() && Player::TryCurrent() != registryPlayer) {
    marks.clear();
    framework::detail::ResetWithPlayer(registryPlayer, [] { Marks().clear(); });
    SceneManager::sceneUnloaded.AddListener([](Scene s) { OnSceneUnloaded(s.handle()); });
  }
  return marks;
}

void ObjectMarker::Compact(std::vector<Entry>& list) {
  std::erase_if(list, [](const Entry& e) { return !e.marker; });
}

void ObjectMarker::OnSceneUnloaded(int sceneHandle) {
  auto& marks = Marks();
  for (auto it = marks.begin(); it != marks.end();) {
    // The marker's scene now, not the one it registered in: a marker moved to a kept scene stays.
    std::erase_if(it->second, [sceneHandle](const Entry& e) {
      ObjectMarker* m = e.marker.get();
      return !m || m->gameObject()->scene().handle() == sceneHandle;
    });
    it = it->second.empty() ? marks.erase(it) : std::next(it);
  }
}

void ObjectMarker::Add(int group, ObjectMarker* mark) {
  if (!mark) return;
  auto& list = Marks()[group];
  Compact(list);
  for (auto& e : list)
    if (e.marker.get() == mark) return;
  list.push_back({Handle<ObjectMarker>(mark)});
}

void ObjectMarker::Remove(int group, ObjectMarker* mark) {
  auto& marks = Marks();
  auto it = marks.find(group);
  if (it == marks.end()) return;
  std::erase_if(it->second, [mark](const Entry& e) { return !e.marker || e.marker.get() == mark; });
}

ObjectMarker* ObjectMarker::GetMark(int group, int index) {
  auto& marks = Marks();
  auto it = marks.find(group);
  if (it == marks.end()) return nullptr;
  for (auto& e : it->second)
    if (ObjectMarker* m = e.marker.get(); m && m->index == index) return m;
  return nullptr;
}

std::vector<ObjectMarker*> ObjectMarker::GetMarks(int group) {
  std::vector<ObjectMarker*> out;
  auto& marks = Marks();
  auto it = marks.find(group);
  if (it == marks.end()) return out;
  for (auto& e : it->second)
    if (ObjectMarker* m = e.marker.get()) out.push_back(m);
  return out;
}

bool ObjectMarker::HasGroup(int group) { return Marks().count(group) > 0; }

void ObjectMarker::Foreach(int group, const std::function<void(int, ObjectMarker*)>& action) {
  if (!action) return;
  // A snapshot of handles: the action may add or remove markers, and a marker it destroys is skipped.
  std::vector<Handle<ObjectMarker>> snapshot;
  for (ObjectMarker* m : GetMarks(group)) snapshot.emplace_back(m);
  int position = 0;
  for (auto& h : snapshot)
    if (ObjectMarker* m = h.get()) action(position++, m);
}

int ObjectMarker::Count() {
  int n = 0;
  for (auto& [group, list] : Marks())
    for (auto& e : list) n += e.marker.alive();
  return n;
}

Vector3 ObjectMarker::Position() const { return transform()->position() + offset; }

void ObjectMarker::SetPosition(const Vector3& pos) { transform()->setPosition(pos - offset); }

void ObjectMarker::Awake() { Add(group, this); }

void ObjectMarker::OnDestroy() {
  // Every group: the group may have been changed after the marker registered.
  for (auto& [g, list] : Marks())
    std::erase_if(list, [this](const Entry& e) { return !e.marker || e.marker.get() == this; });
}
