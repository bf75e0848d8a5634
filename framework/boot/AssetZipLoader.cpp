#include "framework/boot/AssetZipLoader.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "framework/flow/GameMain.h"
#include "framework/platform/PlatformMsgCom.h"

namespace fs = std::filesystem;

namespace {

using TextHandle = engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>>;

std::optional<std::string> ReadWhole(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWhole(const fs::path& file, const void* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

// Releases a catalogue request once it is done, whoever is still around to read it.
template <class T>
void ReleaseWhenDone(const engine::AsyncOperationHandle<T>& op) {
  op.Completed([](engine::AsyncOperationHandle<T> done) {
    if (done.IsValid()) engine::Addressables::Release(done);
  });
}

}  // namespace

// --- boot flow ---

void AssetZipLoader::Awake() {
  _versionFilePath = PersistentPath(VersionFileName);
  _zipFilePath = PersistentPath(ZipFileName);
  PlatformMsgCom::Init();
  // A plain function, not a method of this component: the registration outlives the boot scene.
  PlatformMsgCom::RegisterMsg("OpenAr", &AssetZipLoader::OnOpenAr);
  PlatformMsgCom::InitFinish();
}

void AssetZipLoader::OnOpenAr(const std::string& param) { GameMain::PreSetARKey = param; }

void AssetZipLoader::Start() { StartCoroutine(UpdateCatalogs(), "UpdateCatalogs"); }

engine::Routine AssetZipLoader::UpdateCatalogs() {
  auto init = engine::Addressables::InitializeAsync();
  co_await init;
  if (init.Status() != engine::AsyncStatus::Succeeded)
    engine::Debug::LogWarning("AssetZipLoader: the catalogue could not be initialised: " + init.OperationException());
  engine::Addressables::Release(init);

  auto check = engine::Addressables::CheckForCatalogUpdates();
  engine::Handle<AssetZipLoader> self(this);
  check.Completed([self](engine::AsyncOperationHandle<std::vector<std::string>> op) {
    AssetZipLoader* me = self.get();
    if (!me || op.Status() != engine::AsyncStatus::Succeeded) return;
    const auto& names = op.Result();
    me->_catalogsToUpdate.insert(me->_catalogsToUpdate.end(), names.begin(), names.end());
    engine::Debug::Log("_catalogsToUpdate " + std::to_string(me->_catalogsToUpdate.size()));
  });
  co_await check;
  engine::Addressables::Release(check);

  if (!_catalogsToUpdate.empty()) {
    auto update = engine::Addressables::UpdateCatalogs(_catalogsToUpdate);
    co_await update;
    if (update.Status() != engine::AsyncStatus::Succeeded)
      engine::Debug::LogWarning("AssetZipLoader: the catalogues could not be updated: " + update.OperationException());
    engine::Addressables::Release(update);
  }
  Start0();
}

void AssetZipLoader::Start0() {
  download = false;
  downloadAudio = false;
  // A swap that was cut short between its two renames left the installed images aside: take them back.
  std::error_code ec;
  const fs::path images = PersistentPath(ImageFolderName), aside = PersistentPath(SetAsideFolderName);
  if (!fs::exists(images, ec) && fs::is_directory(aside, ec)) {
    fs::rename(aside, images, ec);
    engine::Debug::LogWarning("AssetZipLoader: took back the recognition images set aside by an unfinished installation" +
                              (ec ? ": " + ec.message() : std::string()));
  }
  _localVer = ReadWhole(_versionFilePath);

  engine::Handle<AssetZipLoader> self(this);
  auto version = engine::Addressables::LoadAssetAsync<engine::TextAsset>(ZipMarkAddress);
  version.Completed([self](TextHandle op) {
    if (AssetZipLoader* me = self.get()) me->GoDownLoad(op);
    if (op.IsValid()) engine::Addressables::Release(op);
  });
}

void AssetZipLoader::GoDownLoad(TextHandle op) {
  if (op.Status() != engine::AsyncStatus::Succeeded || !op.Result()) {
    engine::Debug::LogError("AssetZipLoader: the version of the recognition images could not be loaded (" +
                            op.OperationException() + "); the installed images are kept");
    RecogImageFinished();
    return;
  }
  _remoteVer = op.Result()->text;
  // Plain string comparison: case, spaces and line ends all make a new version.
  if (!_localVer || *_localVer != _remoteVer) {
    engine::Debug::Log("AssetZipLoader: recognition images '" + _localVer.value_or("(none)") + "' installed, '" +
                       _remoteVer + "' offered: downloading");
    download = true;
    DownLoad();
  } else {
    RecogImageFinished();
  }
}

void AssetZipLoader::DownLoad() {
  engine::Handle<AssetZipLoader> self(this);
  auto sizeOp = engine::Addressables::GetDownloadSizeAsync(ZipAssetAddress);
  sizeOp.Completed([self](engine::AsyncOperationHandle<std::int64_t> op) {
    if (AssetZipLoader* me = self.get(); me && op.Status() == engine::AsyncStatus::Succeeded) me->size = op.Result();
  });
  ReleaseWhenDone(sizeOp);

  _operationHandle = engine::Addressables::LoadAssetAsync<engine::TextAsset>(ZipAssetAddress);
  _operationHandle.Completed([self](TextHandle op) {
    if (AssetZipLoader* me = self.get()) me->OnDownloaded(op);
    else if (op.IsValid()) engine::Addressables::Release(op);
  });
}

void AssetZipLoader::OnDownloaded(TextHandle op) {
  if (!op.IsDone() || op.Status() != engine::AsyncStatus::Succeeded || !op.Result()) {
    KeepInstalledImages("the archive could not be downloaded: " + op.OperationException());
    return;
  }
  const std::vector<std::uint8_t>& bytes = op.Result()->bytes;
  std::error_code ec;
  const fs::path staging = PersistentPath(StagingFolderName);
  if (fs::exists(staging, ec)) DeleteDirectory(staging.string());
  fs::create_directories(engine::Application::persistentDataPath(), ec);
  if (!WriteWhole(_zipFilePath, bytes.data(), bytes.size())) {
    KeepInstalledImages("the archive could not be written to '" + _zipFilePath + "'");
    return;
  }
  engine::Handle<AssetZipLoader> self(this);
  auto task = ZipHelper::UnZipFiles(_zipFilePath, staging.string() + "/", "", this);
  task->OnCompleted([self](engine::AsyncOperation& done) {
    if (AssetZipLoader* me = self.get()) me->OnUnzipped(done);
  });
}

void AssetZipLoader::OnUnzipped(engine::AsyncOperation& task) {
  std::error_code ec;
  if (fs::exists(_zipFilePath, ec)) fs::remove(_zipFilePath, ec);
  std::string error;
  if (!task.succeeded()) error = "the archive could not be unpacked: " + task.error();
  else ReplaceImageFolder(error);
  const fs::path staging = PersistentPath(StagingFolderName);
  if (fs::exists(staging, ec)) DeleteDirectory(staging.string());
  if (!error.empty()) {
    KeepInstalledImages(error);
    return;
  }
  RecogImageFinished();
}

// The installed folder is set aside, the unpacked one moved into its place, and only then is the old one
// deleted; both moves are renames within one folder.
bool AssetZipLoader::ReplaceImageFolder(std::string& error) {
  std::error_code ec;
  const fs::path unpacked = fs::path(PersistentPath(StagingFolderName)) / ImageFolderName;
  const fs::path images = PersistentPath(ImageFolderName), aside = PersistentPath(SetAsideFolderName);
  if (!fs::is_directory(unpacked, ec)) {
    error = "the archive holds no folder '" + ImageFolderName + "/'";
    return false;
  }
  if (fs::exists(aside, ec)) DeleteDirectory(aside.string());
  const bool hadImages = fs::exists(images, ec);
  if (hadImages) {
    fs::rename(images, aside, ec);
    if (ec) {
      error = "the installed images could not be set aside: " + ec.message();
      return false;
    }
  }
  fs::rename(unpacked, images, ec);
  if (ec) {
    error = "the new images could not be moved into place: " + ec.message();
    std::error_code back;
    if (hadImages) fs::rename(aside, images, back);
    return false;
  }
  if (hadImages) DeleteDirectory(aside.string());
  return true;
}

void AssetZipLoader::KeepInstalledImages(const std::string& reason) {
  engine::Debug::LogError("AssetZipLoader: the recognition images were not updated, " + reason +
                          "; the installed images are kept");
  download = false;
  if (_operationHandle.IsValid()) engine::Addressables::Release(_operationHandle);
  RecogImageFinished();
}

void AssetZipLoader::RecogImageFinished() {
  if (download) {
    if (WriteWhole(_versionFilePath, _remoteVer.data(), _remoteVer.size()))
      engine::Debug::Log("AssetZipLoader: installed the recognition images '" + _remoteVer + "'");
    else
      engine::Debug::LogError("AssetZipLoader: the version file '" + _versionFilePath + "' could not be written");
    download = false;
    if (_operationHandle.IsValid()) engine::Addressables::Release(_operationHandle);
  }

  engine::Handle<AssetZipLoader> self(this);
  auto sizeOp = engine::Addressables::GetDownloadSizeAsync(audioDBAddress);
  sizeOp.Completed([self](engine::AsyncOperationHandle<std::int64_t> op) {
    if (AssetZipLoader* me = self.get(); me && op.Status() == engine::AsyncStatus::Succeeded) me->size = op.Result();
  });
  ReleaseWhenDone(sizeOp);

  downloadAudio = true;
  // Only brings the database into the catalogue's cache; the audio manager reads it for itself.
  _audioHandle = engine::Addressables::LoadAssetAsync<engine::DataAsset>(audioDBAddress);
  _audioHandle.Completed([self](engine::AsyncOperationHandle<std::shared_ptr<engine::DataAsset>>) {
    AssetZipLoader* me = self.get();
    if (!me) return;
    me->downloadAudio = false;
    me->SetTip("");
    me->StartCoroutine(me->LoadAllAsset(), "LoadAllAsset");
  });
}

engine::Routine AssetZipLoader::LoadAllAsset() {
  SetTip("正在加载...");
  // The per-asset callback may outlive this routine (its object destroyed mid-load): it holds its own
  // counter and reaches the component through a handle.
  auto count = std::make_shared<int>(0);
  engine::Handle<AssetZipLoader> self(this);
  auto all = engine::Addressables::LoadAssetsAsync<engine::CatalogueAsset>(
      PreloadLabels,
      [self, count](const std::shared_ptr<engine::CatalogueAsset>& asset) {
        AssetZipLoader* me = self.get();
        if (!me) return;
        ++*count;
        me->SetProgress(static_cast<float>(*count) / PreloadCount);
        engine::Debug::Log((asset ? asset->ToString() : std::string("(none)")) + " " +
                           engine::ToString(me->slider ? me->slider->value() : 0.0f));
      },
      engine::MergeMode::Union);
  co_await all;
  // Whatever the outcome: the assets that loaded stay loaded for the rest of the run.
  SetProgress(1.0f);
  if (loader) loader->Load();
  else engine::Debug::LogError("AssetZipLoader: no scene loader is set, the boot cannot go on");
}

// --- per frame ---

void AssetZipLoader::Update() {
  if (download && _operationHandle.IsValid() && !_operationHandle.IsDone()) {
    SetTip(engine::Format("正在下载识别图...{0:N2}M", static_cast<double>(size) * 0.000001));
    SetProgress(_operationHandle.GetDownloadStatus().percent);
  }
  if (downloadAudio && _audioHandle.IsValid() && !_audioHandle.IsDone()) {
    SetTip(engine::Format("正在下载音乐...{0:N2}M", static_cast<double>(size) * 0.000001));
    SetProgress(_audioHandle.GetDownloadStatus().percent);
  }
}

void AssetZipLoader::Report(float value) {
  SetTip("正在解压...");
  SetProgress(value);
}

void AssetZipLoader::Next() {
  if (loader) loader->Load();
}

// --- helpers ---

void AssetZipLoader::SetProgress(float value) {
  if (!slider) return;
  slider->setValue(value);
  if (percent) percent->setText(engine::Format("{0:N2}%", slider->value() * 100));
}

void AssetZipLoader::SetTip(const std::string& text) {
  if (tip) tip->setText(text);
}

std::string AssetZipLoader::PersistentPath(const std::string& name) const {
  return (fs::path(engine::Application::persistentDataPath()) / name).string();
}

void AssetZipLoader::DeleteDirectory(const std::string& file) {
  try {
    const fs::path folder(file);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(folder)) {
      // A link is removed as itself, never followed.
      if (entry.symlink_status().type() == fs::file_type::directory) DeleteDirectory(entry.path().string());
      else fs::remove(entry.path());
    }
    fs::remove(folder);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(e.what());
  }
}
