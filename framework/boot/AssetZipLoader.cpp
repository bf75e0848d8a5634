/*
 * Runs the boot: updates the asset catalogues, brings the recognition images to the offered
 * version, fetches the audio database, preloads assets and calls the scene loader. UpdateCatalogs
 * leads to Start0 and GoDownLoad, which either goes straight to RecogImageFinished or takes the
 * way through DownLoad, OnDownloaded and OnUnzipped. Failures of the image step also end in
 * RecogImageFinished, so the boot goes on with the old images. The download flag decides there
 * whether the new version is recorded, and with downloadAudio it tells Update which progress to
 * show. Callbacks reach the component through handles, as it may be destroyed meanwhile.
 */
#include "framework/boot/AssetZipLoader.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "engine/util/Json.h"
#include "engine/zip/ZipArchive.h"
#include "framework/flow/GameMain.h"
#include "framework/platform/PlatformMsgCom.h"

namespace fs = std::filesystem;

namespace {

using TextHandle = engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>>;

// Nothing for a file that is missing, not regular or cannot be opened; an empty file gives an
// empty string, which is a different answer. Binary mode keeps line ends as they are, which the
// version comparison depends on.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A write that fails part way (a full disk) removes what it wrote, so the space comes back.
bool WriteWhole(const fs::path& file, const void* data, std::size_t size) {
  bool ok = false;
  {
    // The inner block ends the stream before the file is removed, since some platforms refuse to
    // remove an open file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Buffered data may reach the disk only on closing, so the stream's state is read after it;
    // checked earlier, a full disk could go unnoticed.
    out.close();
    ok = static_cast<bool>(out);
  }
  if (!ok) {
    std::error_code ec;
    fs::remove(file, ec);
  }
  return ok;
}

// Size and CRC-32 of a regular file; nothing for anything else.
std::optional<std::pair<std::uintmax_t, std::uint32_t>> SizeAndCrc(const fs::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link standing in for a file yields nothing, even if
  // its target has the right content.
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> buffer(1 << 16);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uintmax_t size = 0;
  // The last read usually comes up short and ends the loop, but gcount still covers its bytes: a
  // file of 100000 bytes is taken as 65536 and then 34464.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<uInt>(in.gcount());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), n);
    size += n;
  }
  // Reaching the end sets the eof and fail bits, which is normal here; only the bad bit means that
  // reading broke off and the sum is incomplete.
  if (in.bad()) return std::nullopt;
  return std::make_pair(size, static_cast<std::uint32_t>(crc));
}

// Releases a catalogue request once it is done, whoever is still around to read it.
template <class T>
void ReleaseWhenDone(const engine::AsyncOperationHandle<T>& op) {
  // Callers register the callback that reads the result before they call this, as the result must
  // not be released unread. Nothing is captured, so the release does not depend on the component.
  op.Completed([](engine::AsyncOperationHandle<T> done) {
    if (done.IsValid()) engine::Addressables::Release(done);
  });
}

}  // namespace

// --- boot flow ---

void AssetZipLoader::Awake() {
  // Both paths are fixed here because the steps begun by Start read them.
  _versionFilePath = PersistentPath(VersionFileName);
  _zipFilePath = PersistentPath(ZipFileName);
  PlatformMsgCom::Init();
  // A plain function, not a method of this component: the registration outlives the boot scene.
  PlatformMsgCom::RegisterMsg("OpenAr", &AssetZipLoader::OnOpenAr);
  PlatformMsgCom::InitFinish();
}

// Only stores the key, in a static of GameMain, so it needs no instance of this component. A later
// message replaces an earlier key.
void AssetZipLoader::OnOpenAr(const std::string& param) { GameMain::PreSetARKey = param; }

void AssetZipLoader::Start() { StartCoroutine(UpdateCatalogs(), "UpdateCatalogs"); }

// None of the steps here stops the boot: a failure is logged, or leaves the list of updates empty,
// and the flow continues with the catalogue at hand.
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
    // The names are copied because the result goes when the operation is released below.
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
  // Comes after the catalogue update, so that the version mark and the archive are looked up in
  // the updated catalogue.
  Start0();
}

void AssetZipLoader::Start0() {
  download = false;
  downloadAudio = false;
  // A swap that was cut short between its two renames left the installed images aside: take them back.
  std::error_code ec;
  const fs::path images = PersistentPath(ImageFolderName), aside = PersistentPath(SetAsideFolderName);
  // ReplaceImageFolder leaves exactly this state between its renames: no image folder, but one set
  // aside. If both exist, the new images are already in place and the folder set aside is an old
  // copy, which the next installation deletes.
  if (!fs::exists(fs::symlink_status(images, ec)) && fs::is_directory(fs::symlink_status(aside, ec))) {
    fs::rename(aside, images, ec);
    engine::Debug::LogWarning("AssetZipLoader: took back the recognition images set aside by an unfinished installation" +
                              (ec ? ": " + ec.message() : std::string()));
  }
  // Stays without a value when there is no version file; GoDownLoad then installs whatever version
  // is offered.
  _localVer = ReadWhole(_versionFilePath);

  engine::Handle<AssetZipLoader> self(this);
  auto version = engine::Addressables::LoadAssetAsync<engine::TextAsset>(ZipMarkAddress);
  version.Completed([self](TextHandle op) {
    if (AssetZipLoader* me = self.get()) me->GoDownLoad(op);
    // Done here rather than in GoDownLoad, so the text is released on each of its paths and also
    // when the component is gone.
    if (op.IsValid()) engine::Addressables::Release(op);
  });
}

// Decides between keeping the installed images and installing the offered ones. An unreadable
// version mark counts as a reason to keep them, since there is nothing to compare with.
void AssetZipLoader::GoDownLoad(TextHandle op) {
  if (op.Status() != engine::AsyncStatus::Succeeded || !op.Result()) {
    engine::Debug::LogError("AssetZipLoader: the version of the recognition images could not be loaded (" +
                            op.OperationException() + "); the installed images are kept");
    RecogImageFinished();
    return;
  }
  // Copied, because the operation is released on return while the version is needed until the end
  // of the installation.
  _remoteVer = op.Result()->text;
  // Plain string comparison: case, spaces and line ends all make a new version.
  if (!_localVer || *_localVer != _remoteVer) {
    engine::Debug::Log("AssetZipLoader: recognition images '" + _localVer.value_or("(none)") + "' installed, '" +
                       _remoteVer + "' offered: downloading");
    // Set before the download starts: Update shows progress by it, and RecogImageFinished writes
    // the version file only if it is still set.
    download = true;
    DownLoad();
  } else if (const std::string damage = InstalledDamage(); !damage.empty()) {
    engine::Debug::LogWarning("AssetZipLoader: the installed recognition images '" + _remoteVer + "' are damaged (" +
                              damage + "); they are installed again from the archive");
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
    // The size serves only the text shown by Update; when the request fails, size keeps its former
    // value and the download is unaffected.
    if (AssetZipLoader* me = self.get(); me && op.Status() == engine::AsyncStatus::Succeeded) me->size = op.Result();
  });
  ReleaseWhenDone(sizeOp);

  // Kept in a member because Update reads its progress. It is released at the end of the
  // installation, by KeepInstalledImages or RecogImageFinished, or by the callback when the
  // component no longer exists.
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
  // A reference into the loaded asset, valid only as long as _operationHandle is not released; the
  // archive has to be written before that.
  const std::vector<std::uint8_t>& bytes = op.Result()->bytes;
  std::error_code ec;
  const fs::path staging = PersistentPath(StagingFolderName);
  // Remains of an unpacking that was cut short would otherwise mix with the files of the new
  // archive.
  if (fs::exists(fs::symlink_status(staging, ec))) DeleteDirectory(staging.string());
  fs::create_directories(engine::Application::persistentDataPath(), ec);
  // A link in the archive's place would have the archive written over its target.
  if (fs::is_symlink(fs::symlink_status(_zipFilePath, ec))) fs::remove(_zipFilePath, ec);
  if (!WriteWhole(_zipFilePath, bytes.data(), bytes.size())) {
    KeepInstalledImages("the archive could not be written to '" + _zipFilePath + "' (the partial file is removed)");
    return;
  }
  engine::Handle<AssetZipLoader> self(this);
  // Unpacks into a folder of its own, so a broken archive or a full disk leaves the installed
  // images untouched.
  auto task = ZipHelper::UnZipFiles(_zipFilePath, staging.string() + "/", "", this);
  task->OnCompleted([self](engine::AsyncOperation& done) {
    if (AssetZipLoader* me = self.get()) me->OnUnzipped(done);
  });
}

void AssetZipLoader::OnUnzipped(engine::AsyncOperation& task) {
  std::error_code ec;
  // The archive is of no further use whatever the outcome, and removing it frees the space before
  // the folders are exchanged.
  if (fs::exists(_zipFilePath, ec)) fs::remove(_zipFilePath, ec);
  std::string error;
  if (!task.succeeded()) error = "the archive could not be unpacked: " + task.error();
  else ReplaceImageFolder(error);
  const fs::path staging = PersistentPath(StagingFolderName);
  // After a failure this holds a partial unpacking, after a success whatever the archive had
  // besides the image folder.
  if (fs::exists(fs::symlink_status(staging, ec))) DeleteDirectory(staging.string());
  // The text doubles as the outcome of both steps, unpacking and replacing: empty means both
  // succeeded.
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
  // Checked before anything installed is touched, so an archive without the expected folder
  // changes nothing.
  if (!fs::is_directory(unpacked, ec)) {
    error = "the archive holds no folder '" + ImageFolderName + "/'";
    return false;
  }
  // A leftover here would make the rename below fail, as a folder cannot be renamed onto one that
  // has content.
  if (fs::exists(fs::symlink_status(aside, ec))) DeleteDirectory(aside.string());
  // The list describes the folder being replaced; it is written again for the new one.
  fs::remove(PersistentPath(InstalledListName), ec);
  const bool hadImages = fs::exists(fs::symlink_status(images, ec));
  if (hadImages) {
    fs::rename(images, aside, ec);
    // Nothing has moved at this point, so no way back is needed; only the list is gone.
    if (ec) {
      error = "the installed images could not be set aside: " + ec.message();
      return false;
    }
  }
  fs::rename(unpacked, images, ec);
  if (ec) {
    error = "the new images could not be moved into place: " + ec.message();
    std::error_code back;
    // Puts the old images back under their name. Their list has been removed already, so until the
    // next installation InstalledDamage can only check that the folder exists.
    if (hadImages) fs::rename(aside, images, back);
    return false;
  }
  if (hadImages) DeleteDirectory(aside.string());
  // Follows the rename because the list is made from the files at their final place.
  WriteInstalledList();
  return true;
}

// Records path, size and CRC-32 of the installed files, which InstalledDamage compares at later
// starts. Failing to write it is only a warning; the installation still counts.
void AssetZipLoader::WriteInstalledList() {
  engine::Json files = engine::Json::array();
  std::error_code ec;
  const fs::path data = engine::Application::persistentDataPath();
  // An error in the walk ends the loop with ec set, and the condition below then writes no list at
  // all instead of an incomplete one.
  for (fs::recursive_directory_iterator it(PersistentPath(ImageFolderName), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto file = SizeAndCrc(it->path());
    if (!file) continue;
    // Paths are relative to the data folder and use forward slashes, so the list stays usable if
    // that folder's own location changes.
    files.push_back({{"path", it->path().lexically_relative(data).generic_string()},
                     {"size", file->first},
                     {"crc", file->second}});
  }
  const std::string text = engine::Json{{"files", files}}.dump(1, '\t');
  const fs::path list = PersistentPath(InstalledListName);
  fs::path temp = list;
  temp += ".tmp";
  // Written under a temporary name and then renamed, so that an interrupted write cannot leave
  // half a list under the real name. The comma expression performs the rename and then tests its
  // error code.
  if (ec || !WriteWhole(temp, text.data(), text.size()) || (fs::rename(temp, list, ec), ec)) {
    fs::remove(temp, ec);
    engine::Debug::LogWarning("AssetZipLoader: the list of installed recognition images could not be written; "
                              "damage to them will not be noticed");
  }
}

// Compares the installed files with the list and returns the first difference as text for the log;
// empty means none was found. It reads each listed file in full, and files that are not in the
// list go unnoticed.
std::string AssetZipLoader::InstalledDamage() const {
  std::error_code ec;
  const fs::path images = PersistentPath(ImageFolderName);
  if (!fs::is_directory(images, ec)) return "the folder '" + ImageFolderName + "/' is missing";
  const auto text = ReadWhole(PersistentPath(InstalledListName));
  if (!text) return "";  // installed before lists were kept: only the folder can be checked
  const fs::path data = engine::Application::persistentDataPath();
  try {
    const engine::Json list = engine::ParseJson(*text);
    for (const engine::Json& f : list.at("files")) {
      const std::string path = f.at("path").get<std::string>();
      const auto size = engine::JsonGet<std::uintmax_t>(f.at("size"));
      const auto crc = engine::JsonGet<std::uint32_t>(f.at("crc"));
      std::string normalised;
      // A name refused by the check used for archive entries counts as damage. From here on only
      // the normalised form is used, so the path stays relative to the data folder.
      if (!engine::zip::IsSafeEntryName(path, normalised)) return "the list names '" + path + "'";
      const auto now = SizeAndCrc(data / normalised);
      if (!now) return "'" + normalised + "' is missing";
      // Tested before the checksum because the two sizes make a more telling message; a file of
      // equal size but different content is caught by the CRC.
      if (now->first != size)
        return "'" + normalised + "' has " + std::to_string(now->first) + " bytes, " + std::to_string(size) +
               " were installed";
      if (now->second != crc) return "'" + normalised + "' is not what was installed";
    }
  } catch (const std::exception& e) {
    // Broken JSON, a missing key or a value of the wrong type all land here and count as damage,
    // which leads to a new installation and a new list.
    return "the list '" + InstalledListName + "' is unreadable: " + engine::detail::JsonErrorText(e);
  }
  return "";
}

void AssetZipLoader::KeepInstalledImages(const std::string& reason) {
  engine::Debug::LogError("AssetZipLoader: the recognition images were not updated, " + reason +
                          "; the installed images are kept");
  // Must be cleared before RecogImageFinished, which would otherwise record the new version for
  // the old images, and the next start would see nothing to update.
  download = false;
  if (_operationHandle.IsValid()) engine::Addressables::Release(_operationHandle);
  RecogImageFinished();
}

// Where all paths of the image step meet: completes a successful installation, then starts
// fetching the audio database.
void AssetZipLoader::RecogImageFinished() {
  if (download) {
    // The version is written last, when the images are in place. If the run ends before this, or
    // the write fails, the next start finds no matching version and downloads again.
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
    // Reuses size, which up to now held the archive's size, for the text about the audio download.
    if (AssetZipLoader* me = self.get(); me && op.Status() == engine::AsyncStatus::Succeeded) me->size = op.Result();
  });
  ReleaseWhenDone(sizeOp);

  // Set before the load begins because the completion callback clears it; set afterwards, it could
  // stay on if the load completed at once.
  downloadAudio = true;
  // Only brings the database into the catalogue's cache; the audio manager reads it for itself.
  _audioHandle = engine::Addressables::LoadAssetAsync<engine::DataAsset>(audioDBAddress);
  _audioHandle.Completed([self](engine::AsyncOperationHandle<std::shared_ptr<engine::DataAsset>>) {
    AssetZipLoader* me = self.get();
    if (!me) return;
    // The outcome is not looked at: a failed audio download does not hold up the boot, and the
    // preload follows either way.
    me->downloadAudio = false;
    me->SetTip("");
    me->StartCoroutine(me->LoadAllAsset(), "LoadAllAsset");
  });
}

// Loads the assets under the preload labels, then calls the scene loader. It starts only after the
// audio step, so the two do not compete for the progress bar.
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
        // PreloadCount is the expected number of assets. If it does not match, only the bar is
        // off, as the end of the routine sets it to 1. The cast keeps this from being a
        // whole-number division.
        me->SetProgress(static_cast<float>(*count) / PreloadCount);
        engine::Debug::Log((asset ? asset->ToString() : std::string("(none)")) + " " +
                           engine::ToString(me->slider ? me->slider->value() : 0.0f));
      },
      engine::MergeMode::Union);
  co_await all;
  // Whatever the outcome: the assets that loaded stay loaded for the rest of the run.
  SetProgress(1.0f);
  // The only step that leads out of the boot scene here, so a missing loader is logged as an error
  // instead of being passed over.
  if (loader) loader->Load();
  else engine::Debug::LogError("AssetZipLoader: no scene loader is set, the boot cannot go on");
}

// --- per frame ---

void AssetZipLoader::Update() {
  // download stays set until the installation ends, so IsDone is what stops this text after the
  // transfer; otherwise it would overwrite the unpacking progress shown by Report.
  if (download && _operationHandle.IsValid() && !_operationHandle.IsDone()) {
    // The factor turns bytes into millions of bytes: 12500000 becomes 12.5 before formatting.
    SetTip(engine::Format("正在下载识别图...{0:N2}M", static_cast<double>(size) * 0.000001));
    SetProgress(_operationHandle.GetDownloadStatus().percent);
  }
  // Cannot overlap with the block above, since RecogImageFinished clears download before it sets
  // downloadAudio.
  if (downloadAudio && _audioHandle.IsValid() && !_audioHandle.IsDone()) {
    SetTip(engine::Format("正在下载音乐...{0:N2}M", static_cast<double>(size) * 0.000001));
    SetProgress(_audioHandle.GetDownloadStatus().percent);
  }
}

// Takes a fraction from 0 to 1, like the download progress, and shows it with the unpacking text.
void AssetZipLoader::Report(float value) {
  SetTip("正在解压...");
  SetProgress(value);
}

// Calls the scene loader directly, whatever stage the boot has reached, and does nothing when none
// is set.
void AssetZipLoader::Next() {
  if (loader) loader->Load();
}

// --- helpers ---

void AssetZipLoader::SetProgress(float value) {
  if (!slider) return;
  slider->setValue(value);
  // The text is made from the slider's own value, not from the argument, so both show the same
  // even if the slider adjusts what it is given. A value of 0.5 is shown as 50 percent.
  if (percent) percent->setText(engine::Format("{0:N2}%", slider->value() * 100));
}

void AssetZipLoader::SetTip(const std::string& text) {
  if (tip) tip->setText(text);
}

std::string AssetZipLoader::PersistentPath(const std::string& name) const {
  // The name has to be relative: joining an absolute path would replace the data folder instead of
  // extending it.
  return (fs::path(engine::Application::persistentDataPath()) / name).string();
}

// Deletes a folder with its content as far as possible. Errors are logged, not thrown, and each
// level of the recursion handles its own, so callers continue and may still find the folder there.
void AssetZipLoader::DeleteDirectory(const std::string& file) {
  try {
    fs::path folder(file);
    // "x/" names the folder x; a trailing separator would make the check below see through a link.
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
    // A link in the folder's place is removed as itself: its target is none of ours to empty.
    if (fs::is_symlink(fs::symlink_status(folder))) {
      fs::remove(folder);
      return;
    }
    // Without write and search rights for the owner the entries could not be removed, so these are
    // added first, at each level.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(folder)) {
      // A link is removed as itself, never followed.
      if (entry.symlink_status().type() == fs::file_type::directory) DeleteDirectory(entry.path().string());
      else fs::remove(entry.path());
    }
    // Works only on an empty folder; if an entry below could not be deleted, this fails as well
    // and logs a second warning.
    fs::remove(folder);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(e.what());
  }
}
