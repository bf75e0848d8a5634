/*
 * Builds one scene object per configured exhibit group, with an image target for each accepted
 * file entry, and switches the groups on and off. Awake starts the chain: CreateTargets loads the
 * setting, WaitSetting waits for it, and CreateGroupTargets makes the objects, inactive until
 * OnChooseGroup or OnChooseAllGroup shows them. Recognition templates load separately, one per
 * catalogue key. When a target is found or lost, its key leads to the template's ARRecogNode,
 * whose event lists are invoked; until that node exists the event is only logged.
 */
#include "framework/recognition/ImageTrackingMultiTargetControl.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "engine/zip/ZipArchive.h"
#include "framework/scenes/SceneMgr.h"

namespace fs = std::filesystem;
using engine::Debug;
using engine::GameObject;
using engine::ar::ImageTargetController;

namespace {

// No value means the file could not be opened or read. An empty file gives an empty string
// instead, which ParseSetting refuses.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return s.str();
}

// The target data file of an entry: the base folder joined with the entry, with slashes only (the
// configuration may be written on Windows). The entry must name a file below the base folder: an absolute
// path, a ".." part, a folder, a device or a file far larger than any target data is refused with the
// reason, so that the configuration can never make the tracker read outside the images.
std::optional<std::string> TargetPath(const ImageFile& image, const std::string& entry, std::string* why) {
  const std::string& base = image.pathType == ImageFile::PathType::PersistentDataPath
                                ? engine::Application::persistentDataPath()
                                : engine::Application::streamingAssetsPath();
  std::string normalised;
  if (!engine::zip::IsSafeEntryName(entry, normalised) || normalised.back() == '/') {
    *why = "it is not a file path below the images folder";
    return std::nullopt;
  }
  // Base "/data" and entry "img/a.dat" give "/data/img/a.dat"; with an empty base the path stays
  // relative.
  const std::string path = base.empty() ? normalised : base + "/" + normalised;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing file is not refused: its path is returned, so the target is still created and
  // counted, and the problem shows when the tracker loads it.
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      *why = "it is a folder";
      return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
      *why = "it is not a regular file";
      return std::nullopt;
    }
    // A file of exactly kMaxTargetFileBytes passes; one byte more is refused.
    if (const auto size = fs::file_size(path, ec); !ec && size > engine::ar::kMaxTargetFileBytes) {
      *why = engine::Format("it has {0} bytes, more than any target data file", static_cast<long long>(size));
      return std::nullopt;
    }
  }
  return path;
}

// Whether an entry makes a target; a refused one is logged once, when its group is built.
std::optional<std::string> CheckedTargetPath(const ImageFile& image, const std::string& entry, int group,
                                             bool log) {
  std::string why;
  auto path = TargetPath(image, entry, &why);
  if (!path && log)
    Debug::LogError("ImageTrackingMultiTargetControl: group " + std::to_string(group) + ", image '" + image.name +
                    "': the target path '" + entry + "' is skipped: " + why);
  return path;
}

}  // namespace

// --- configuration ---

bool ImageTrackingMultiTargetControl::ParseSetting(const std::string& text, const std::string& source) {
  // The result goes to `_setting` only at the very end, so every failure leaves an earlier setting
  // untouched. The logged Chinese text says that loading the AR configuration file failed. Empty
  // or blank text is caught here, before the parser sees it.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Debug::LogError("加载ar配置文件失败");
    return false;
  }
  engine::Json j;
  try {
    j = engine::ParseJson(text);
  } catch (const std::exception& e) {
    // A configuration that is not JSON loads nothing; the flow waits for groups that never come.
    Debug::LogError("加载ar配置文件失败: " + source + ": " + engine::detail::JsonErrorText(e));
    return false;
  }
  // Text such as "[]" or "3" is valid JSON but holds no configuration record.
  if (!j.is_object()) {
    Debug::LogError("加载ar配置文件失败");
    return false;
  }
  ImageJson setting;
  try {
    setting = engine::JsonGet<ImageJson>(j);
  } catch (const std::exception& e) {
    Debug::LogError("加载ar配置文件失败: " + source + ": " + engine::detail::JsonErrorText(e));
    return false;
  }
  _setting = std::move(setting);
  return true;
}

// The sources are tried by flag, not as fallbacks: the bundle, else the text asset, else the file
// at jsonPath. If the chosen one fails, it logs and the others are not tried. The bundle answers
// through a callback, so `_setting` may still be empty on return. A setting that is already loaded
// is kept.
void ImageTrackingMultiTargetControl::LoadSetting() {
  if (_setting) return;
  if (useBundle) {
    engine::Handle<ImageTrackingMultiTargetControl> self(this);
    auto handle = engine::Addressables::LoadAssetAsync<engine::TextAsset>(bundleName);
    handle.Completed([self](engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>> op) {
      if (op.Status() != engine::AsyncStatus::Succeeded) {
        Debug::LogError("remote加载ar配置文件失败");
        engine::Addressables::Release(op);
        return;
      }
      // The text is copied out before the release, after which the asset may no longer be there.
      std::string text = op.Result() ? op.Result()->text : std::string();
      engine::Addressables::Release(op);
      // The rig may have gone while the text was loading.
      if (auto* me = self.get()) me->ParseSetting(text, "'" + me->bundleName + "'");
    });
    return;
  }
  if (useTextAsset) {
    if (!jsonTextAsset) {
      Debug::LogError("加载ar配置文件失败");
      return;
    }
    ParseSetting(jsonTextAsset->text, "'" + jsonTextAsset->name + "'");
    return;
  }
  // The copy in the persistent folder wins over the one in the streaming assets. On the first run
  // the streaming file is read and copied there, so later runs use the copy even when the
  // streaming file has changed.
  const fs::path persistent = fs::path(engine::Application::persistentDataPath()) / jsonPath;
  std::optional<std::string> text;
  if (!jsonPath.empty() && fs::is_regular_file(persistent)) {
    text = ReadFile(persistent);
  } else if (!jsonPath.empty()) {
    const fs::path streaming = fs::path(engine::Application::streamingAssetsPath()) / jsonPath;
    text = ReadFile(streaming);
    if (text) {
      std::error_code ec;
      // An error here is not reported by itself; the stream below then fails to open and the write
      // error is logged. The text is already in memory and is parsed either way.
      fs::create_directories(persistent.parent_path(), ec);
      std::ofstream out(persistent, std::ios::binary | std::ios::trunc);
      out << *text;
      if (!out) Debug::LogError("ImageTrackingMultiTargetControl: cannot write " + persistent.string());
    }
  }
  if (!text) {
    Debug::LogError("加载ar配置文件失败: no file '" + jsonPath + "'");
    return;
  }
  ParseSetting(*text, "'" + jsonPath + "'");
}

// Building goes through a coroutine because a bundle may deliver the setting some frames later.
// OnChooseAllGroup calls this as well, and after a finished build WaitSetting then ends at once.
void ImageTrackingMultiTargetControl::CreateTargets() {
  if (!_setting) LoadSetting();
  StartCoroutine(WaitSetting(), "WaitSetting");
}

engine::Routine ImageTrackingMultiTargetControl::WaitSetting() {
  if (CreateDone) co_return;
  while (!_setting) co_await engine::NextFrame{};
  const int count = ConfiguredGroupCount();
  for (int i = 0; i < count; ++i) {
    const auto& group = _setting->groups[i];
    // Counting applies the same check as CreateGroupTargets, so refused entries are left out of
    // the total. Logging is off here to keep each refusal from appearing twice.
    for (const auto& image : group.images)
      for (const auto& entry : image.fullPath)
        if (CheckedTargetPath(image, entry, group.id, false)) ++totalLoad;
    CreateGroupTargets(i);
  }
  Debug::Log("totalLoad " + std::to_string(totalLoad));
  CreateDone = true;
}

int ImageTrackingMultiTargetControl::ConfiguredGroupCount() const {
  return _setting ? static_cast<int>(_setting->groups.size()) : 0;
}

// --- groups and targets ---

void ImageTrackingMultiTargetControl::CreateGroupTargets(int index) {
  // `index` is a position in the configuration, while `_groups` is keyed by the group's id; the
  // two have to agree for OnChooseGroup to find what it has just built. Out of range positions are
  // ignored, so callers may pass an unchecked number.
  if (!_setting || index < 0 || index >= ConfiguredGroupCount()) return;
  const ImageFileGroup& group = _setting->groups[index];
  // A group whose object is alive is left as it is, which makes repeated calls harmless.
  if (GroupObject(group.id)) return;

  auto* groupObject = GameObject::Create("group_" + std::to_string(group.id), transform());
  // The group is switched off before its targets are added, so that they start inactive and wait
  // for the group to be chosen.
  groupObject->SetActive(false);
  _groups[group.id] = groupObject;

  for (const ImageFile& image : group.images) {
    // An image with two files gives two targets with the same object name and the same template. A
    // refused file does not stop the others.
    for (const std::string& entry : image.fullPath) {
      const auto path = CheckedTargetPath(image, entry, group.id, true);
      if (!path) continue;
      auto* target = CreateTargetNode("ImageTarget-" + image.name, groupObject);
      target->setTracker(imageTracker.get());
      target->sourceType = engine::ar::TargetSourceType::TargetDataFile;
      target->targetDataFileSource.path = *path;
      target->imageFileSource.path = *path;
      // This name holds the template's catalogue key, not a picture name: NodeFor reads it back to
      // find the node. Changing it cuts the target off from its events.
      target->imageFileSource.name = image.prefab;
      target->imageFileSource.scale = image.scale;
      // The test is for the key, not for a live node, so a template that is still loading or has
      // failed is not requested again.
      if (!image.prefab.empty() && !_recogNodes.count(image.prefab)) LoadRecogNode(image.prefab);
    }
  }
}

ImageTargetController* ImageTrackingMultiTargetControl::CreateTargetNode(const std::string& name,
                                                                          GameObject* group) {
  auto* object = GameObject::Create(name, group->transform());
  auto* target = object->AddComponent<ImageTargetController>();
  // The listeners hold a handle, so an event that arrives after the target was destroyed finds
  // null and does nothing.
  engine::Handle<ImageTargetController> t(target);
  target->TargetFound.AddListener(this, [this, t] {
    if (auto* c = t.get()) OnTargetFound(c);
  });
  target->TargetLost.AddListener(this, [this, t] {
    if (auto* c = t.get()) OnTargetLost(c);
  });
  target->TargetLoad.AddListener(this, [this, t](const engine::ar::ImageTarget& data, bool status) {
    if (auto* c = t.get()) OnTargetLoad(c, data, status);
  });
  target->TargetUnload.AddListener(this, [this, t](const engine::ar::ImageTarget& data, bool status) {
    if (auto* c = t.get()) OnTargetUnload(c, data, status);
  });
  // The group's activation decides what is tracked; the SDK leaves the objects alone.
  target->activeControl = engine::ar::ActiveControlStrategy::None;
  // The entry starts as not loaded; OnTargetLoad and OnTargetUnload find it again by instance id.
  imageTargetControllers[target->GetInstanceID()] = TargetEntry{t, false};
  return target;
}

void ImageTrackingMultiTargetControl::LoadRecogNode(const std::string& prefab) {
  // The empty entry reserves the key before the load starts. If ten targets share one template,
  // the first starts the load and the other nine find the key. After a failure the entry stays
  // null, and RecogNode returns null for it.
  _recogNodes[prefab] = nullptr;
  engine::Handle<ImageTrackingMultiTargetControl> self(this);
  auto handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(prefab);
  handle.Completed([self, prefab](engine::AsyncOperationHandle<std::shared_ptr<engine::ObjectTemplate>> op) {
    if (op.Status() != engine::AsyncStatus::Succeeded || !op.Result()) {
      Debug::LogError("ImageTrackingMultiTargetControl: recognition template '" + prefab +
                      "' did not load: " + op.OperationException());
      return;
    }
    auto* me = self.get();
    if (!me) return;  // the rig went while the template was loading
    GameObject* instance = op.Result()->Instantiate(me->transform());
    if (!instance) {
      Debug::LogError("ImageTrackingMultiTargetControl: recognition template '" + prefab +
                      "' made no object");
      return;
    }
    auto* node = instance->GetComponent<ARRecogNode>();
    // A template without the component gets a plain one, with arId 0, no scene and empty event
    // lists, so its targets open nothing.
    if (!node) node = instance->AddComponent<ARRecogNode>();
    auto& entry = me->_recogNodes[prefab];
    // A live node under this key is kept and the new instance dropped; a placeholder or a
    // destroyed node is replaced.
    if (entry.alive()) {
      engine::Object::Destroy(instance);
    } else {
      entry = node;
    }
    // Only the template's event lists are used; it never shows.
    instance->SetActive(false);
  });
}

bool ImageTrackingMultiTargetControl::HasGroup(int group) const { return GroupObject(group) != nullptr; }

// An unknown id and a group whose object was destroyed both give null.
GameObject* ImageTrackingMultiTargetControl::GroupObject(int id) const {
  auto it = _groups.find(id);
  return it == _groups.end() ? nullptr : it->second.get();
}

ARRecogNode* ImageTrackingMultiTargetControl::RecogNode(const std::string& key) const {
  auto it = _recogNodes.find(key);
  return it == _recogNodes.end() ? nullptr : it->second.get();
}

// No value means that the target is null or not in the table, false that it is known but not
// loaded, true that it is loaded.
std::optional<bool> ImageTrackingMultiTargetControl::TargetLoaded(const ImageTargetController* target) const {
  if (!target) return std::nullopt;
  auto it = imageTargetControllers.find(target->GetInstanceID());
  if (it == imageTargetControllers.end()) return std::nullopt;
  return it->second.loaded;
}

void ImageTrackingMultiTargetControl::OnChooseGroup(int group) {
  Debug::Log("group " + std::to_string(group));
  // Building on demand lets a group be chosen before WaitSetting has reached it, provided the
  // setting is there.
  CreateGroupTargets(group);
  GameObject* chosen = GroupObject(group);
  // Leaving before anything is hidden keeps the current group on screen. The Chinese log line says
  // that this exhibit is not open yet.
  if (!chosen) {
    Debug::Log("该展项还未开放");
    return;
  }
  // Hiding comes before showing, so choosing the current group again switches it off and on and
  // leaves it active.
  if (auto* last = _lastGroup.get()) last->SetActive(false);
  // `_lastGroup` remembers a single group, so after OnChooseAllGroup the rest must be hidden by a
  // loop. With groups 0, 1 and 2 open it holds 2; choosing 1 hides 2, then runs over all three,
  // then shows 1.
  if (_allOpened) {
    for (int i = 0; i < ConfiguredGroupCount(); ++i)
      if (auto* g = GroupObject(i)) g->SetActive(false);
    _allOpened = false;
  }
  Debug::Log("enter group " + std::to_string(group));
  chosen->SetActive(true);
  _lastGroup = chosen;
}

void ImageTrackingMultiTargetControl::OnChooseAllGroup() {
  Debug::Log("OnChooseAllGroup");
  CreateTargets();
  // Only groups that exist at this moment are shown; one built later starts inactive and stays so
  // until it is chosen.
  for (int i = 0; i < ConfiguredGroupCount(); ++i) {
    if (auto* g = GroupObject(i)) {
      g->SetActive(true);
      _lastGroup = g;
    }
  }
  _allOpened = true;
}

// Keeps the setting and the recognition nodes, so neither is loaded again. The tables and
// CreateDone must be cleared before CreateTargets: a group still listed could be taken for a
// finished one, and a set flag would end WaitSetting at once. The new groups are inactive until
// one is chosen.
void ImageTrackingMultiTargetControl::ReBuild() {
  for (auto& [id, group] : _groups)
    if (auto* g = group.get()) engine::Object::Destroy(g);
  imageTargetControllers.clear();
  _groups.clear();
  CreateDone = false;
  CreateTargets();
}

// --- target events ---

ARRecogNode* ImageTrackingMultiTargetControl::NodeFor(ImageTargetController* target) const {
  return RecogNode(target->imageFileSource.name);
}

void ImageTrackingMultiTargetControl::OnTargetFound(ImageTargetController* target) {
  Debug::Log(engine::Format("Found target {{id = {0}, name = {1}}}", target->runtimeId(), target->targetName()));
  // Events of a target in a hidden group are logged but not passed on.
  if (!target->isActiveAndEnabled()) return;
  if (auto* node = NodeFor(target)) node->TargetFound.Invoke();
}

void ImageTrackingMultiTargetControl::OnTargetLost(ImageTargetController* target) {
  Debug::Log(engine::Format("Lost target {{id = {0}, name = {1}}}", target->runtimeId(), target->targetName()));
  if (!target->isActiveAndEnabled()) return;
  if (auto* node = NodeFor(target)) {
    // Out of sight: the scene whose load failed may be asked for again when the picture is found again.
    if (auto* mgr = SceneMgr::HasInstance() ? SceneMgr::Instance() : nullptr;
        mgr && !mgr->failedScene.empty() && mgr->failedScene == node->arScene)
      mgr->failedScene.clear();
    node->TargetLost.Invoke();
  }
}

void ImageTrackingMultiTargetControl::OnTargetLoad(ImageTargetController* target,
                                                   const engine::ar::ImageTarget& data, bool status) {
  auto* tracker = target->tracker();
  const std::string trackerName = tracker ? tracker->gameObject()->name() : std::string("null");
  const std::string size = engine::Format("({0:F2}, {1:F2})", data.size.x, data.size.y);
  Debug::Log(engine::Format("Load target {{id = {0}, name = {1}, size = {2}}} into {3} => {4}", data.runtimeId,
                            data.name, size, trackerName, status));
  auto it = imageTargetControllers.find(target->GetInstanceID());
  // Once loaded, a target stays marked so even if a later load report fails; only a successful
  // unload clears the mark.
  if (it != imageTargetControllers.end()) it->second.loaded = it->second.loaded || status;
  // Failed loads count too, so "Loaded Count 3/5" means that three load reports have come in, not
  // that three targets work.
  ++loadedCount;
  Debug::Log(engine::Format("Loaded Count {0}/{1}", loadedCount, totalLoad));
}

void ImageTrackingMultiTargetControl::OnTargetUnload(ImageTargetController* target,
                                                     const engine::ar::ImageTarget& data, bool status) {
  Debug::Log(engine::Format("Unload target {{id = {0}, name = {1}}} => {2}", data.runtimeId, data.name, status));
  auto it = imageTargetControllers.find(target->GetInstanceID());
  // A failed unload leaves the mark as it was.
  if (it != imageTargetControllers.end() && status) it->second.loaded = false;
}

// --- life cycle ---

void ImageTrackingMultiTargetControl::Awake() {
  CreateDone = false;
  // The tracker has to be fetched before CreateTargets, because CreateGroupTargets passes it to
  // each new target.
  if (auto* session = Session.get()) {
    imageTracker = session->gameObject()->GetComponentInChildren<engine::ar::ImageTracker>(true);
    cameraDevice = session->gameObject()->GetComponentInChildren<engine::ar::CameraDevice>(true);
  }
  imageTargetControllers.clear();
  _groups.clear();
  _recogNodes.clear();
  CreateTargets();
}

void ImageTrackingMultiTargetControl::OnEnable() {
  if (auto* camera = cameraDevice.get()) camera->Open();
}

// Hides the groups as well as closing the camera. OnEnable only opens the camera, so after
// re-enabling a group has to be chosen again.
void ImageTrackingMultiTargetControl::OnDisable() {
  for (auto& [id, group] : _groups)
    if (auto* g = group.get()) g->SetActive(false);
  if (auto* camera = cameraDevice.get()) camera->Close();
}

void ImageTrackingMultiTargetControl::OnDestroy() {
  // The table is emptied before the groups are destroyed, so an unload report caused by that finds
  // no entry and changes nothing.
  imageTargetControllers.clear();
  for (auto& [id, group] : _groups)
    if (auto* g = group.get()) engine::Object::Destroy(g);
}
