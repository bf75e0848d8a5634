/*
 * Lets callers show sketch objects by group and key, with each group's camera drawing into a
 * texture that UI images can display. A SketchController indexes its objects, settles its texture
 * and registers itself in Awake; OnDestroy unregisters it and returns a texture taken from the
 * pool. SketchControllerMgr keeps the groups by name through handles, which yield null once a
 * controller is gone. Its static sketch calls find the instance, then the group, and do nothing or
 * return null if either is absent.
 */
#include "toolkit/viewer/SketchController.h"

#include "engine/core/Log.h"

using namespace engine;

// ------------------------------------------------------------------------------------------------- group

void SketchController::Awake() {
  for (auto& h : sketches) {
    GameObject* go = h.get();
    if (!go) continue;
    // With duplicate names the first object in the list keeps the key. Names are read here once,
    // so a later rename does not change the key.
    _objMap.try_emplace(go->name(), go);
  }
  // A texture that is already set is used as it is; only one taken from the pool here is marked
  // for release in OnDestroy.
  if (!_texture) {
    _texture = RenderTexture::GetTemporary(1024, 1024, 16);
    _pooledTexture = true;
  }
  if (Camera* cam = sketchCamera.get()) cam->setTargetTexture(_texture);
  else Debug::LogWarning("SketchController '" + groupName + "' on '" + gameObject()->path() +
                         "': no sketch camera renders the group");
  // Registered last, so a group found by name already has its objects and texture in place.
  SketchControllerMgr::Reg(this);
}

void SketchController::OnDestroy() {
  SketchControllerMgr::UnReg(this);
  if (_pooledTexture && _texture) {
    // The camera lets go before the release, since the pool may hand the texture to another user.
    // A camera that has since been given a different target is left alone.
    if (Camera* cam = sketchCamera.get(); cam && cam->targetTexture() == _texture) cam->setTargetTexture(nullptr);
    RenderTexture::ReleaseTemporary(_texture);
    _pooledTexture = false;
  }
}

GameObject* SketchController::SketchObject(const std::string& key) const {
  auto it = _objMap.find(key);
  return it == _objMap.end() ? nullptr : it->second.get();
}

void SketchController::Show(const std::string& key) {
  if (key.empty()) return;
  // Only the object shown last is switched off, so others that are active stay so. An unknown key
  // still hides the old object and leaves nothing in its place; repeating the current key switches
  // it off and on again.
  if (GameObject* old = SketchObject(_showingKey)) old->SetActive(false);
  _showingKey = key;
  if (GameObject* go = SketchObject(key)) go->SetActive(true);
}

void SketchController::Hide(const std::string& key) {
  if (key.empty()) return;
  if (GameObject* go = SketchObject(key)) go->SetActive(false);
}

void SketchController::SetTargetImage(RawImage* image) const {
  if (image) image->setTexture(_texture);
}

// ----------------------------------------------------------------------------------------------- registry

void SketchControllerMgr::OnSingletonInit() {
  SingletonMono::OnSingletonInit();
  _map.clear();
}

void SketchControllerMgr::Register(SketchController* controller) {
  if (!controller) return;
  auto& map = _map;
  const std::string& name = controller->groupName;
  // The first live controller keeps the name. A second one is refused with a warning, although its
  // own texture and camera go on working.
  auto it = map.find(name);
  // A group destroyed without unregistering leaves a dead entry: its name is free again.
  if (it != map.end() && it->second.alive()) {
    Debug::LogWarning(name + " has been Registered");
    return;
  }
  map[name] = controller;
}

void SketchControllerMgr::UnRegister(SketchController* controller) {
  if (!controller) return;
  auto& map = _map;
  // The name is read again here, so groupName must not change between registering and leaving, or
  // the entry will not be found.
  const std::string& name = controller->groupName;
  auto it = map.find(name);
  if (it == map.end()) {
    Debug::LogWarning(name + " has not been Registered");
    return;
  }
  // A refused duplicate going away leaves the live group of that name registered.
  SketchController* kept = it->second.get();
  // If A holds the name and the refused B leaves, kept is A and the entry stays. A dead entry
  // gives null and is erased.
  if (kept && kept != controller) return;
  map.erase(it);
}

SketchController* SketchControllerMgr::GetSketchController(const std::string& group) {
  auto& map = _map;
  auto it = map.find(group);
  return it == map.end() ? nullptr : it->second.get();
}

void SketchControllerMgr::SetTargetImage(const std::string& group, RawImage* image) {
  if (SketchController* c = GetSketchController(group)) c->SetTargetImage(image);
}

std::shared_ptr<RenderTexture> SketchControllerMgr::Texture(const std::string& group) {
  SketchController* c = GetSketchController(group);
  return c ? c->Texture() : nullptr;
}

Camera* SketchControllerMgr::GetSketchCamera(const std::string& group) {
  SketchController* c = GetSketchController(group);
  return c ? c->sketchCamera.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------- statics

void SketchControllerMgr::ShowSketch(const std::string& group, const std::string& key) {
  if (auto* m = Instance())
    if (SketchController* c = m->GetSketchController(group)) c->Show(key);
}

void SketchControllerMgr::HideSketch(const std::string& group, const std::string& key) {
  if (auto* m = Instance())
    if (SketchController* c = m->GetSketchController(group)) c->Hide(key);
}

GameObject* SketchControllerMgr::GetSketchObject(const std::string& group, const std::string& key) {
  auto* m = Instance();
  SketchController* c = m ? m->GetSketchController(group) : nullptr;
  return c ? c->SketchObject(key) : nullptr;
}

void SketchControllerMgr::SetGroupTargetImage(const std::string& group, RawImage* image) {
  if (auto* m = Instance()) m->SetTargetImage(group, image);
}

std::shared_ptr<RenderTexture> SketchControllerMgr::GetTexture(const std::string& group) {
  auto* m = Instance();
  return m ? m->Texture(group) : nullptr;
}

void SketchControllerMgr::Reg(SketchController* controller) {
  // Called from a group's Awake; without an instance the group still works but cannot be found by
  // name.
  if (auto* m = Instance()) m->Register(controller);
}

void SketchControllerMgr::UnReg(SketchController* controller) {
  // Never made for a leaving group: when no instance is kept there is nothing to leave.
  if (!HasInstance()) return;
  if (auto* m = Instance()) m->UnRegister(controller);
}
