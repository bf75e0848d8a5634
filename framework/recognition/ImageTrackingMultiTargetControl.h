#pragma once
// Recognition on the AR rig's child "MultiTarget": turns the AR configuration into one inactive group object
// per configured group ("group_<id>") holding one image target per target data file ("ImageTarget-<name>"),
// loads each target's recognition template (an ARRecogNode) from the catalogue, and activates the current
// exhibit's group or all of them. A found target invokes the TargetFound list of the recognition template
// filed under its image-file name (the template's catalogue key).
//
// The configuration comes from the catalogue text `bundleName` (useBundle), else from `jsonTextAsset`
// (useTextAsset), else from the file `jsonPath` (persistent-data folder first, else the streaming-assets
// copy, which is then written to the persistent-data folder).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ar/Tracking.h"
#include "engine/assets/Addressables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/recognition/ARRecogNode.h"
#include "framework/recognition/ImageJson.h"

class ImageTrackingMultiTargetControl : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ImageTrackingMultiTargetControl"; }

  // --- configuration (set on the rig template) ---
  engine::Handle<engine::ar::ARSession> Session;
  bool useBundle = true;
  std::string bundleName = "ArConfig";
  bool useTextAsset = true;
  std::shared_ptr<engine::TextAsset> jsonTextAsset;
  std::string jsonPath;
  engine::Handle<engine::Camera> arCamera;  // nothing reads it

  // --- runtime state ---
  engine::Handle<engine::ar::ImageTracker> imageTracker;
  engine::Handle<engine::ar::CameraDevice> cameraDevice;
  bool CreateDone = false;
  int totalLoad = 0;
  int loadedCount = 0;

  // The loaded configuration; nothing until loaded.
  const ImageJson* Setting() const { return _setting ? &*_setting : nullptr; }

  // Loads the configuration from its source unless one is loaded.
  void LoadSetting();
  // Loads the configuration if needed and builds every configured group once it is there.
  void CreateTargets();
  // Builds the group at that position of the configuration unless a group of its id exists.
  void CreateGroupTargets(int index);
  bool HasGroup(int group) const;
  // Activates that group alone (building it if missing).
  void OnChooseGroup(int group);
  // Activates every configured group.
  void OnChooseAllGroup();
  // Builds the groups again from the loaded configuration; recognition templates stay.
  void ReBuild();

  // Group object by id (tests and diagnostics); null when there is none.
  engine::GameObject* GroupObject(int id) const;
  // Recognition template filed under a catalogue key; null while loading or when its load failed.
  ARRecogNode* RecogNode(const std::string& key) const;
  bool HasRecogEntry(const std::string& key) const { return _recogNodes.count(key) > 0; }
  // Whether the target is filed, and whether its data is loaded.
  std::optional<bool> TargetLoaded(const engine::ar::ImageTargetController* target) const;
  std::size_t TargetCount() const { return imageTargetControllers.size(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct TargetEntry {
    engine::Handle<engine::ar::ImageTargetController> target;
    bool loaded = false;
  };

  engine::Routine WaitSetting();
  // Parses configuration text; false (with the error lines) when nothing usable was read.
  bool ParseSetting(const std::string& text, const std::string& source);
  engine::ar::ImageTargetController* CreateTargetNode(const std::string& name, engine::GameObject* group);
  void LoadRecogNode(const std::string& prefab);
  void OnTargetFound(engine::ar::ImageTargetController* target);
  void OnTargetLost(engine::ar::ImageTargetController* target);
  void OnTargetLoad(engine::ar::ImageTargetController* target, const engine::ar::ImageTarget& data, bool status);
  void OnTargetUnload(engine::ar::ImageTargetController* target, const engine::ar::ImageTarget& data,
                      bool status);
  ARRecogNode* NodeFor(engine::ar::ImageTargetController* target) const;
  int ConfiguredGroupCount() const;

  std::optional<ImageJson> _setting;
  std::map<int, engine::Handle<engine::GameObject>> _groups;
  // Keyed by the target's instance id: creation order.
  std::map<std::int64_t, TargetEntry> imageTargetControllers;
  std::map<std::string, engine::Handle<ARRecogNode>> _recogNodes;
  engine::Handle<engine::GameObject> _lastGroup;
  bool _allOpened = false;
};
