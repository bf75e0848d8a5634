#pragma once
// The boot scene's component: connects the module to the host app, brings the content up to date through
// the asset catalogue and hands over to the first scene. Phases, each started by the end of the one before:
//
//   catalogue initialisation and update -> version check -> download and installation of the recognition
//   images (only for a new version) -> audio database -> preload of the guide screens and common assets ->
//   loader.Load() (the first scene, "Init").
//
// Recognition images live in the persistent-data folder: "RecognitionImage/" (one folder per exhibit with its
// target data files) and "RecognitionImageVersion.txt" (the catalogue's version text at the last completed
// installation, byte for byte). A new version is unpacked into "RecognitionImage.staging/" next to the
// installed folder, and only a complete unpacking replaces it and writes the version file: a failed download
// or unpacking is logged, leaves the installed images and the version file as they were, and the boot goes on.
//
// Self-repair: a completed installation also writes "RecognitionImageFiles.json", every installed file with
// its size and CRC-32. When the version file says the offered version is installed but the folder is gone,
// or a listed file is missing, resized or damaged, the images are installed again from the archive (the
// catalogue's cached copy, itself checked against its MD5).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/ziputil/ZipHelper.h"

class AssetZipLoader : public engine::Behaviour, public IProgress<float> {
 public:
  std::string TypeName() const override { return "AssetZipLoader"; }

  // --- configuration (set in the boot scene) ---
  engine::Handle<engine::Slider> slider;           // 0 to 1
  engine::Handle<engine::TextMeshLabel> percent;   // the slider's value as "{0:N2}%"
  engine::Handle<engine::TextMeshLabel> tip;       // what is being done
  engine::Handle<SceneLoader> loader;              // the first scene; must not load on enable

  // Catalogue keys and labels.
  static inline const std::string ZipAssetAddress = "RecognitionImage";
  static inline const std::string ZipMarkAddress = "RecognitionImageVersion";
  static inline const std::string audioDBAddress = "AudioDB";
  static inline const std::vector<std::string> PreloadLabels{"StartScreen", "Common"};
  // Assets under the preload labels: the slider reaches 1 with the last of them.
  static constexpr int PreloadCount = 43;

  // Files in the persistent-data folder.
  static inline const std::string VersionFileName = "RecognitionImageVersion.txt";
  static inline const std::string ZipFileName = "RecognitionImage.zip";
  static inline const std::string ImageFolderName = "RecognitionImage";
  static inline const std::string StagingFolderName = "RecognitionImage.staging";
  static inline const std::string SetAsideFolderName = "RecognitionImage.old";
  static inline const std::string InstalledListName = "RecognitionImageFiles.json";

  // --- run-time state ---
  engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>> _operationHandle;  // the archive
  engine::AsyncOperationHandle<std::shared_ptr<engine::DataAsset>> _audioHandle;      // never released
  std::int64_t size = 0;      // bytes to download, as the catalogue last answered
  bool download = false;      // a new version of the archive is being downloaded and installed
  bool downloadAudio = false; // the audio database is being loaded
  std::string _versionFilePath;
  std::string _zipFilePath;
  std::optional<std::string> _localVer;  // none when no version is installed
  std::string _remoteVer;
  std::vector<std::string> _catalogsToUpdate;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The unpacking's progress: tip "正在解压...", slider and percent label.
  void Report(float value) override;
  // Deletes a folder with everything in it; a failure (a missing folder too) is logged as its message and
  // ends the call. Links are never followed, the folder itself included: a link is removed as itself.
  static void DeleteDirectory(const std::string& file);
  // loader.Load(), for scene event bindings.
  void Next();

 private:
  // Stores the key of a host "OpenAr" in GameMain.PreSetARKey; stays registered for the whole run and
  // uses nothing of the boot scene.
  static void OnOpenAr(const std::string& param);

  engine::Routine UpdateCatalogs();
  void Start0();
  void GoDownLoad(engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>> op);
  void DownLoad();
  void OnDownloaded(engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>> op);
  void OnUnzipped(engine::AsyncOperation& task);
  bool ReplaceImageFolder(std::string& error);
  // Why the installed images do not match what was installed; empty when they do (or cannot be told).
  std::string InstalledDamage() const;
  void WriteInstalledList();
  void KeepInstalledImages(const std::string& reason);
  void RecogImageFinished();
  engine::Routine LoadAllAsset();

  void SetProgress(float value);
  void SetTip(const std::string& text);
  std::string PersistentPath(const std::string& name) const;
};
