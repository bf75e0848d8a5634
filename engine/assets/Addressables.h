#pragma once
// The asset catalogue: assets found by key or label, downloaded from the content folder (the "remote" side)
// into a local cache at a set bandwidth, and loaded asynchronously on the main loop.
//
//   auto h = Addressables::LoadAssetAsync<TextAsset>("RecognitionImageVersion");
//   h.Completed([](auto op) { if (op.Status() == AsyncStatus::Succeeded) use(op.Result()->text); });
//   ... co_await h;   (in a routine)
//   Addressables::Release(h);
//
// Folders: the content folder holds "catalogue.json" (see Catalogue.h) and the files it names; it is
// Application::streamingAssetsPath() unless set. The cache folder (default "<persistent data>/
// catalogue-cache") holds the active manifest ("catalogue.json"), the index of cached files ("index.json")
// and the files themselves under "files/", mirroring the content folder.
//
// The first operation (or InitializeAsync) reads the cached manifest, or the content folder's on a first
// start; CheckForCatalogUpdates and UpdateCatalogs bring a changed manifest in. A cached file is used as long
// as its entry's file, size and hash stay the same; otherwise it is downloaded again.
//
// Every operation is tracked by the player and advances in the scene-load phase of the frame; none
// completes inside the call that starts it, so a Completed callback added right away always runs later, on
// the main loop. A failure (unknown key, missing or unreadable file, bad manifest) fails the operation with
// a readable OperationException() and an error line in the log; nothing throws.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Catalogue.h"
#include "engine/core/Assets.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Transform;

// A "text" entry (or a "data" entry read as text): its raw bytes and the same bytes as a string.
struct TextAsset {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string text;
};

// A "data" entry: JSON text, checked to parse; its reader turns it into its own record.
struct DataAsset {
  std::string name;
  std::string json;
};

// A "template" entry: instantiating it runs the builder registered with Templates under `builder`.
struct ObjectTemplate {
  std::string name;
  std::string builder;
  GameObject* Instantiate(Transform* parent = nullptr) const;
};

// Whatever an entry loads as; only the members of its kind are set.
struct CatalogueAsset {
  std::string key;
  AssetKind kind = AssetKind::Text;
  std::shared_ptr<TextAsset> text;                 // text, data
  std::shared_ptr<DataAsset> data;                 // data
  std::shared_ptr<Texture> texture;                // sprite, texture
  std::shared_ptr<Sprite> sprite;                  // sprite, texture
  std::shared_ptr<ObjectTemplate> objectTemplate;  // template
  // "<key> (<type>)", as the boot log prints loaded assets.
  std::string ToString() const;
};

struct DownloadStatus {
  std::int64_t downloadedBytes = 0;
  std::int64_t totalBytes = 0;
  float percent = 0;  // downloaded / total; 1 once done when there was nothing to download
  bool isDone = false;
};

struct CatalogueInfo {
  std::string id;
  std::string version;
  std::vector<std::string> keys;
};

// A loaded scene. With activateOnLoad false the scene waits at 90 % until ActivateAsync().
struct SceneInstance {
  std::shared_ptr<SceneLoadOperation> load;
  Scene scene() const { return load ? load->scene : Scene(); }
  // Lets the scene activate; the returned operation completes when it has.
  std::shared_ptr<AsyncOperation> ActivateAsync() const;
};

// How an asset type is produced from a loaded entry (and which kinds can give it).
template <class T>
struct AssetTraits;
template <>
struct AssetTraits<TextAsset> {
  static constexpr const char* kName = "TextAsset";
  static bool Accepts(AssetKind k) { return k == AssetKind::Text || k == AssetKind::Data; }
  static std::shared_ptr<TextAsset> From(const std::shared_ptr<CatalogueAsset>& a) { return a->text; }
};
template <>
struct AssetTraits<DataAsset> {
  static constexpr const char* kName = "DataAsset";
  static bool Accepts(AssetKind k) { return k == AssetKind::Data; }
  static std::shared_ptr<DataAsset> From(const std::shared_ptr<CatalogueAsset>& a) { return a->data; }
};
template <>
struct AssetTraits<Sprite> {
  static constexpr const char* kName = "Sprite";
  static bool Accepts(AssetKind k) { return k == AssetKind::Sprite || k == AssetKind::Texture; }
  static std::shared_ptr<Sprite> From(const std::shared_ptr<CatalogueAsset>& a) { return a->sprite; }
};
template <>
struct AssetTraits<Texture> {
  static constexpr const char* kName = "Texture";
  static bool Accepts(AssetKind k) { return k == AssetKind::Sprite || k == AssetKind::Texture; }
  static std::shared_ptr<Texture> From(const std::shared_ptr<CatalogueAsset>& a) { return a->texture; }
};
template <>
struct AssetTraits<ObjectTemplate> {
  static constexpr const char* kName = "ObjectTemplate";
  static bool Accepts(AssetKind k) { return k == AssetKind::Template; }
  static std::shared_ptr<ObjectTemplate> From(const std::shared_ptr<CatalogueAsset>& a) {
    return a->objectTemplate;
  }
};
// Any asset but a scene.
template <>
struct AssetTraits<CatalogueAsset> {
  static constexpr const char* kName = "asset";
  static bool Accepts(AssetKind k) { return k != AssetKind::Scene; }
  static std::shared_ptr<CatalogueAsset> From(const std::shared_ptr<CatalogueAsset>& a) { return a; }
};

namespace detail {

// Base of every catalogue operation; the typed handle reads `result` as its own type.
class CatalogueOperation : public AsyncOperation {
 public:
  explicit CatalogueOperation(std::string name) : name(std::move(name)) {}
  const std::string name;  // e.g. "LoadAssetAsync('AudioDB')", used in log lines
  std::any result;
  bool released = false;

  void Tick() final;
  virtual DownloadStatus downloadStatus() const;
  // Called once by Release: drops what the operation holds.
  virtual void OnRelease() { result.reset(); }

 protected:
  // One frame of work; calls Complete or Abort when finished.
  virtual void Step() = 0;
  void Complete(std::any value);
  void Abort(const std::string& message);  // logs the error and fails
};

using AssetConverter = std::function<std::any(const std::shared_ptr<CatalogueAsset>&)>;
using ListConverter = std::function<std::any(const std::vector<std::shared_ptr<CatalogueAsset>>&)>;
using KindFilter = bool (*)(AssetKind);

std::shared_ptr<CatalogueOperation> StartAssetLoad(std::string key, const char* typeName, KindFilter accepts,
                                                   AssetConverter convert);
std::shared_ptr<CatalogueOperation> StartAssetsLoad(std::vector<std::string> keys, MergeMode mode,
                                                    const char* typeName, KindFilter accepts,
                                                    std::function<void(const std::shared_ptr<CatalogueAsset>&)> each,
                                                    ListConverter collect);
void Release(const std::shared_ptr<CatalogueOperation>& op);
void InvalidHandleUsed(const char* what);

}  // namespace detail

template <class T>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::CatalogueOperation> op) : op_(std::move(op)) {}

  // Set and not yet released.
  bool IsValid() const { return op_ && !op_->released; }
  AsyncStatus Status() const { return op_ ? op_->status() : AsyncStatus::None; }
  bool IsDone() const { return op_ && op_->isDone(); }
  float PercentComplete() const { return op_ ? op_->progress() : 0.0f; }
  DownloadStatus GetDownloadStatus() const { return op_ ? op_->downloadStatus() : DownloadStatus{}; }
  // The failure's message; empty unless failed.
  std::string OperationException() const { return op_ ? op_->error() : std::string(); }
  const std::string& DebugName() const {
    static const std::string none = "(invalid handle)";
    return op_ ? op_->name : none;
  }

  // The result once succeeded (for a failed multi-asset load: the assets that did load); a default value
  // before, after a failure or after Release (the last also logs an error, as using a released handle is a
  // programming error).
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  const U& Result() const {
    static const U empty{};
    if (!op_ || op_->released) {
      detail::InvalidHandleUsed("Result");
      return empty;
    }
    if (auto* r = std::any_cast<U>(&op_->result)) return *r;
    return empty;
  }

  // Runs fn when the operation completes (at once when it already has), on the main loop.
  void Completed(std::function<void(AsyncOperationHandle<T>)> fn) const {
    if (!op_) {
      detail::InvalidHandleUsed("Completed");
      return;
    }
    op_->OnCompleted([fn = std::move(fn)](AsyncOperation& op) {
      fn(AsyncOperationHandle<T>(
          std::static_pointer_cast<detail::CatalogueOperation>(op.shared_from_this())));
    });
  }

  // The underlying operation, so that a routine can `co_await` the handle.
  AsyncOp operation() const { return op_; }
  operator AsyncOp() const { return op_; }

  bool operator==(const AsyncOperationHandle& o) const { return op_ == o.op_; }

 private:
  friend class Addressables;
  std::shared_ptr<detail::CatalogueOperation> op_;
};

class Addressables {
 public:
  // --- settings (back to the defaults when the player shuts down) ---
  static constexpr const char* kManifestName = "catalogue.json";
  static constexpr double kDefaultBandwidth = 50.0 * 1024 * 1024;
  static void SetContentFolder(std::filesystem::path folder);  // empty: Application::streamingAssetsPath()
  static std::filesystem::path ContentFolder();
  static void SetCacheFolder(std::filesystem::path folder);  // empty: <persistent data>/catalogue-cache
  static std::filesystem::path CacheFolder();
  // Download speed from the content folder into the cache; a non-positive value keeps the old one.
  static void SetBandwidth(double bytesPerSecond);
  static double Bandwidth();

  // --- catalogue ---
  static AsyncOperationHandle<CatalogueInfo> InitializeAsync();
  // Ids of the catalogues whose content-folder manifest differs from the active one.
  static AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates();
  // Makes the content folder's manifest the active one (and the cached one); no ids: every catalogue that
  // needs it. The result lists the catalogues updated.
  static AsyncOperationHandle<std::vector<std::string>> UpdateCatalogs(std::vector<std::string> ids = {});

  // --- downloads (keys are entry keys or labels) ---
  // Bytes still to download for the entries named: 0 once they are all cached.
  static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::string& key);
  static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::vector<std::string>& keys);
  static AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(std::initializer_list<std::string> keys) {
    return GetDownloadSizeAsync(std::vector<std::string>(keys));
  }
  static AsyncOperationHandle<void> DownloadDependenciesAsync(const std::string& key);
  static AsyncOperationHandle<void> DownloadDependenciesAsync(const std::vector<std::string>& keys,
                                                              MergeMode mode = MergeMode::Union);
  static AsyncOperationHandle<void> DownloadDependenciesAsync(std::initializer_list<std::string> keys,
                                                              MergeMode mode = MergeMode::Union) {
    return DownloadDependenciesAsync(std::vector<std::string>(keys), mode);
  }

  // --- loads ---
  // T: TextAsset (text and data entries), DataAsset, Sprite, Texture, ObjectTemplate, or CatalogueAsset.
  // Loads of a key share one asset while any of them is unreleased.
  template <class T>
  static AsyncOperationHandle<std::shared_ptr<T>> LoadAssetAsync(const std::string& key) {
    return AsyncOperationHandle<std::shared_ptr<T>>(detail::StartAssetLoad(
        key, AssetTraits<T>::kName, &AssetTraits<T>::Accepts,
        [](const std::shared_ptr<CatalogueAsset>& a) -> std::any { return AssetTraits<T>::From(a); }));
  }
  // Every entry of T's kinds named by the keys (scenes are skipped), in manifest order; `each` runs for
  // every asset as it loads. A failing entry fails the whole operation, but the assets that did load stay
  // loaded (and in the result) until it is released.
  template <class T>
  static AsyncOperationHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(
      std::vector<std::string> keys, std::function<void(const std::shared_ptr<T>&)> each,
      MergeMode mode = MergeMode::Union) {
    return AsyncOperationHandle<std::vector<std::shared_ptr<T>>>(detail::StartAssetsLoad(
        std::move(keys), mode, AssetTraits<T>::kName, &AssetTraits<T>::Accepts,
        [each = std::move(each)](const std::shared_ptr<CatalogueAsset>& a) {
          if (each) each(AssetTraits<T>::From(a));
        },
        [](const std::vector<std::shared_ptr<CatalogueAsset>>& all) -> std::any {
          std::vector<std::shared_ptr<T>> out;
          for (auto& a : all) out.push_back(AssetTraits<T>::From(a));
          return out;
        }));
  }

  // Downloads the scene's entry, then loads its scene through the scene manager.
  static AsyncOperationHandle<SceneInstance> LoadSceneAsync(const std::string& key,
                                                            LoadSceneMode mode = LoadSceneMode::Single,
                                                            bool activateOnLoad = true, int priority = 100);
  // Instantiates a template entry under `parent` (which must still exist when the load completes).
  static AsyncOperationHandle<Handle<GameObject>> InstantiateAsync(const std::string& key,
                                                                   Transform* parent = nullptr);

  // Drops the handle's hold on its assets; the handle reads as invalid afterwards. Releasing twice (or an
  // empty handle) logs an error.
  template <class T>
  static void Release(const AsyncOperationHandle<T>& handle) {
    detail::Release(handle.op_);
  }
  // Destroys an object made by InstantiateAsync; false (with a warning) for any other object.
  static bool ReleaseInstance(GameObject* instance);
};

}  // namespace engine
