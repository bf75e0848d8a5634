/*
 * Serves assets, scenes and templates listed in a catalogue manifest, copying their files from a
 * content folder into a local cache on the way. Public calls create a CatalogueOperation and hand
 * it to the current player; its Tick runs Step until the operation completes or aborts. Steps
 * first make sure that a manifest is active, then use Fetch to share DownloadJobs under one
 * bandwidth budget per frame, and finally build or reuse the asset. Manifest, cache index, running
 * jobs and loaded assets live in one Runtime, which is replaced when the player or either folder
 * changes.
 */
#include "engine/assets/Addressables.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

#include "engine/ar/ImageIO.h"
#include "engine/assets/FileHash.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/util/Json.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "index.json";
constexpr const char* kFilesFolder = "files";

// --- settings and the state of one player's run ---

struct Settings {
  // Both folders are empty by default; ContentFolder() and CacheFolder() then supply the platform
  // locations.
  fs::path content;
  fs::path cache;
  double bandwidth = Addressables::kDefaultBandwidth;
};

struct DownloadJob;

// An asset in memory with the number of load operations holding it. The identity tells whether it
// was built from the same manifest entry as the one now asked for.
struct Loaded {
  std::string identity;
  std::shared_ptr<CatalogueAsset> asset;
  int refs = 0;
};

struct Runtime {
  std::optional<Catalogue> catalogue;
  bool indexLoaded = false;
  // Tells which file version the cache holds. The recorded size is that of the copied file, which
  // may differ from the manifest's.
  std::map<std::string, std::pair<std::string, std::int64_t>> index;  // key -> (stamp, cached bytes)
  std::map<std::string, std::string> verified;                         // key -> stamp whose MD5 matched
  // Weak, so a download lives only as long as an operation waits for it. An abandoned one leaves
  // its .part file behind, which the next start truncates.
  std::map<std::string, std::weak_ptr<DownloadJob>> jobs;              // key -> download in progress
  std::map<std::string, Loaded> loaded;
  // What InstantiateAsync has made; ReleaseInstance refuses objects that are not listed here.
  std::vector<Handle<GameObject>> instances;
  // The frame for which budget was last refilled; -1 before the first download.
  std::int64_t budgetFrame = -1;
  double budget = 0;
};

Settings& Cfg() {
  static Settings s;
  return s;
}

std::unique_ptr<Runtime>& RuntimePtr() {
  static std::unique_ptr<Runtime> r = std::make_unique<Runtime>();
  return r;
}

// Replaces the whole state at once. References obtained from Rt() before this call dangle
// afterwards, so they must not be kept across it.
void ResetRuntime() { RuntimePtr() = std::make_unique<Runtime>(); }

// The run's state belongs to the current player: a new player starts afresh, and its shutdown also puts the
// settings back to their defaults.
Runtime& Rt() {
  static Player* bound = nullptr;
  Player* p = Player::TryCurrent();
  // Also true when the player has gone and p is null, so work done without a player does not see
  // the last player's state.
  if (p != bound) {
    ResetRuntime();
    bound = p;
    if (p)
      p->OnShutdown([] {
        ResetRuntime();
        Cfg() = Settings{};
        // A later player could be allocated at the same address. Clearing this makes it count as
        // new all the same.
        bound = nullptr;
      });
  }
  return *RuntimePtr();
}

// Turns the keys a and b into 'a', 'b' for names and messages; an empty list gives an empty
// string.
std::string Quote(const std::vector<std::string>& keys) {
  std::string out;
  for (auto& k : keys) out += (out.empty() ? "'" : ", '") + k + "'";
  return out;
}

// --- files ---

bool ReadBytes(const fs::path& path, std::vector<std::uint8_t>& out, std::string* error) {
  std::error_code ec;
  // The size is asked for first, so a missing file is reported with the system's own reason.
  auto size = fs::file_size(path, ec);
  if (ec) {
    *error = fmt::format("cannot read '{}': {}", path.string(), ec.message());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  out.resize(size);
  // A file that has shrunk since the size was read fails here instead of returning a zero-filled
  // tail. An empty file reads zero bytes and succeeds.
  if (!in || !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
    *error = fmt::format("cannot read '{}'", path.string());
    return false;
  }
  return true;
}

bool ReadText(const fs::path& path, std::string& out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadBytes(path, bytes, error)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Written beside the target and renamed over it, so a crash never leaves half a file under the real name.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
  std::error_code ec;
  // The result is not checked here: if the folder could not be made, opening the temporary file
  // fails and is reported below.
  fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the check because buffered data may reach the disk only now, and a full disk
    // shows up as a failed close.
    out.close();
    if (!out) {
      *error = fmt::format("cannot write '{}'", tmp.string());
      fs::remove(tmp, ec);  // a disk that filled up gets its space back
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    // A second error code, so that removing the temporary file does not overwrite the reason
    // reported for the rename.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    *error = fmt::format("cannot write '{}': {}", path.string(), ec.message());
    return false;
  }
  return true;
}

fs::path CachedFile(const CatalogueEntry& e) { return Addressables::CacheFolder() / kFilesFolder / e.file; }

// --- cache index ---

void LoadIndex() {
  auto& rt = Rt();
  if (rt.indexLoaded) return;
  // Set before reading, so an unreadable index is tried and warned about once per Runtime, not on
  // each lookup.
  rt.indexLoaded = true;
  fs::path path = Addressables::CacheFolder() / kIndexName;
  if (!fs::exists(path)) return;
  std::string text, error;
  try {
    if (!ReadText(path, text, &error)) throw std::runtime_error(error);
    Json j = ParseJson(text);
    for (auto& [key, v] : j.at("entries").items())
      rt.index[key] = {v.at("stamp").get<std::string>(), JsonGet<std::int64_t>(v.at("bytes"))};
  } catch (const std::exception& e) {
    // Entries read before the error are thrown away too; a half-read index is not used.
    rt.index.clear();
    Debug::LogWarning(fmt::format("Catalogue: the cache index '{}' is unreadable ({}); cached files will be "
                                  "downloaded again", path.string(), e.what()));
  }
}

// Writes the complete index from memory. A failure is only a warning: the files remain usable in
// this run, but a later run will not know the ones that were not recorded.
void SaveIndex() {
  Json entries = Json::object();
  for (auto& [key, v] : Rt().index) entries[key] = {{"stamp", v.first}, {"bytes", v.second}};
  Json j = {{"entries", entries}};
  std::string error;
  if (!WriteText(Addressables::CacheFolder() / kIndexName, j.dump(1, '\t'), &error))
    Debug::LogWarning("Catalogue: " + error);
}

// Tells whether an entry can be used without a download. The cheap tests come first, and the MD5
// over the whole file is computed last. It can change the index, since a copy that fails its MD5
// is struck from it.
bool IsCached(const CatalogueEntry& e) {
  // Entries without a file, such as a template that is just a builder, have nothing to fetch.
  if (e.file.empty()) return true;
  LoadIndex();
  auto& idx = Rt().index;
  auto it = idx.find(e.key);
  // A changed stamp means that the manifest now describes another version, so the old copy counts
  // as missing.
  if (it == idx.end() || it->second.first != e.Stamp()) return false;
  std::error_code ec;
  auto size = fs::file_size(CachedFile(e), ec);
  // Compared with the size recorded when the file was stored, not with the manifest's, which may
  // be off.
  if (ec || static_cast<std::int64_t>(size) != it->second.second) return false;
  // A same-size copy can still be garbage: where the manifest gives an MD5, the copy must match it (checked
  // once a run; a mismatch is downloaded again).
  if (!IsMd5Hex(e.hash)) return true;
  auto& verified = Rt().verified;
  // The stamp is part of the test, so an entry updated during the run is hashed again.
  if (auto v = verified.find(e.key); v != verified.end() && v->second == e.Stamp()) return true;
  std::string why;
  const auto digest = Md5OfFile(CachedFile(e), &why);
  if (!digest || !SameMd5(*digest, e.hash)) {
    Debug::LogWarning(fmt::format("Catalogue: the cached copy of '{}' ({}) does not match its MD5 {} ({}); it is "
                                  "downloaded again", e.key, e.file, e.hash, digest ? "it has " + *digest : why));
    // Removed from memory here; the index file catches up when the next finished download saves
    // it.
    idx.erase(it);
    verified.erase(e.key);
    return false;
  }
  verified[e.key] = e.Stamp();
  return true;
}

// Adds without overflow: totals saturate, and a manifest keeps each size far below the limit anyway.
std::int64_t AddBytes(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // The builtin reports overflow without the undefined behaviour of a signed addition. Sizes are
  // summed towards larger totals here, so the maximum is the sensible limit.
  if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<std::int64_t>::max();
  return sum;
}

// --- manifests ---

std::optional<Catalogue> ReadRemote(std::string* error) {
  // Read from disk on every call, so a manifest replaced in the content folder is noticed during
  // the run.
  fs::path path = Addressables::ContentFolder() / Addressables::kManifestName;
  std::string text, err;
  if (!ReadText(path, text, &err)) {
    *error = fmt::format("cannot read the catalogue: {}", err);
    return std::nullopt;
  }
  auto c = Catalogue::Parse(text, &err);
  if (!c) *error = fmt::format("catalogue '{}': {}", path.string(), err);
  return c;
}

// Stores the canonical text, the same form that update checks compare. If writing fails, the
// manifest in memory stays active and the next run falls back to whatever the cache or content
// folder holds.
void StoreManifest(const Catalogue& c) {
  std::string error;
  if (!WriteText(Addressables::CacheFolder() / Addressables::kManifestName, c.canonical, &error))
    Debug::LogWarning("Catalogue: " + error);
}

// The active manifest: the cached one when there is one (updates come in through UpdateCatalogs), else the
// content folder's, which then becomes the cached one.
bool EnsureCatalogue(std::string* error) {
  auto& rt = Rt();
  if (rt.catalogue) return true;
  LoadIndex();
  fs::path cached = Addressables::CacheFolder() / Addressables::kManifestName;
  // The cached manifest wins even if the content folder has a newer one, so assets do not change
  // version until UpdateCatalogs is called.
  if (fs::exists(cached)) {
    std::string text, err;
    std::optional<Catalogue> c;
    if (ReadText(cached, text, &err)) c = Catalogue::Parse(text, &err);
    if (c) {
      rt.catalogue = std::move(c);
      return true;
    }
    // A damaged cached manifest is not fatal: the code goes on to the content folder, and
    // StoreManifest then overwrites the bad copy.
    Debug::LogWarning(fmt::format("Catalogue: the cached manifest '{}' is unreadable ({}); using the content "
                                  "folder's", cached.string(), err));
  }
  auto remote = ReadRemote(error);
  // rt.catalogue stays empty on failure, so the next operation tries again from the start.
  if (!remote) return false;
  rt.catalogue = std::move(remote);
  StoreManifest(*rt.catalogue);
  return true;
}

// --- downloads: copies from the content folder into the cache, sharing one bandwidth per frame ---

std::int64_t TakeBudget(std::int64_t want) {
  auto& rt = Rt();
  // The first caller in a frame refills the budget and later callers share what is left. At 20
  // bytes per second and 0.02 s per frame the budget grows 0.4, 0.8, 1.2; the third frame hands
  // out one byte and keeps 0.2.
  if (rt.budgetFrame != Time::frameCount()) {
    rt.budgetFrame = Time::frameCount();
    // Unused bandwidth is lost, but the fraction of a byte carries over so that slow links still move.
    rt.budget = (rt.budget - std::floor(rt.budget)) + Cfg().bandwidth * Time::unscaledDeltaTime();
  }
  auto n = std::min<std::int64_t>(want, static_cast<std::int64_t>(std::floor(rt.budget)));
  // Covers an exhausted budget as well as a caller that wants nothing, such as the download of an
  // empty file.
  if (n <= 0) return 0;
  rt.budget -= static_cast<double>(n);
  return n;
}

struct DownloadJob {
  // A copy, because UpdateCatalogs may replace the catalogue while the download is running.
  CatalogueEntry entry;
  std::ifstream in;
  std::ofstream out;
  fs::path part;
  // The real size of the source file, known once started; the manifest's size serves only as an
  // estimate before that.
  std::int64_t total = 0;
  std::int64_t done = 0;
  std::unique_ptr<Md5> md5;  // when the entry's hash is an MD5
  bool started = false;
  bool finished = false;
  std::string error;
  std::int64_t frame = -1;

  bool settled() const { return finished || !error.empty(); }

  // Ends the job for good: a non-empty error makes it settled, and JobFor will not hand it out
  // again. The streams are closed before the removal, because some platforms refuse to delete an
  // open file.
  void Fail(std::string message) {
    error = std::move(message);
    in.close();
    out.close();
    std::error_code ec;
    if (!part.empty()) fs::remove(part, ec);
  }

  void Start() {
    started = true;
    fs::path source = Addressables::ContentFolder() / entry.file;
    std::error_code ec;
    auto size = fs::file_size(source, ec);
    if (ec) {
      return Fail(fmt::format("cannot read '{}' from the content folder '{}': {}", entry.file,
                              Addressables::ContentFolder().string(), ec.message()));
    }
    total = static_cast<std::int64_t>(size);
    in.open(source, std::ios::binary);
    if (!in) return Fail(fmt::format("cannot open '{}' in the content folder", entry.file));
    fs::path target = CachedFile(entry);
    // An error here shows up when the .part file cannot be opened just below.
    fs::create_directories(target.parent_path(), ec);
    part = target;
    part += ".part";
    out.open(part, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(fmt::format("cannot write '{}' in the cache", part.string()));
    // Fed piece by piece in Advance, so the file need not be read a second time for its checksum.
    if (IsMd5Hex(entry.hash)) md5 = std::make_unique<Md5>();
  }

  // One frame's share; at most once per frame however many operations wait for it.
  void Advance() {
    // Several operations can hold this job and call Advance in one frame. The frame check keeps it
    // from taking a share of the budget for each of them.
    if (settled() || frame == Time::frameCount()) return;
    frame = Time::frameCount();
    if (!started) Start();
    // Start reports failure through error, so it has to be tested before the streams are used.
    if (!error.empty()) return;
    constexpr std::int64_t kChunk = 1 << 20;  // a fast link moves a large file in pieces, not in one buffer
    std::vector<char> buffer;
    // The budget is taken once and then moved in pieces: 2,500,000 bytes go as 1,048,576,
    // 1,048,576 and 402,848. With no budget left the loop is skipped and the job waits for the
    // next frame.
    for (auto n = TakeBudget(total - done); n > 0;) {
      auto piece = std::min(n, kChunk);
      buffer.resize(static_cast<std::size_t>(piece));
      if (!in.read(buffer.data(), piece))
        return Fail(fmt::format("'{}' ended early while downloading", entry.file));
      if (!out.write(buffer.data(), piece)) return Fail(fmt::format("cannot write '{}' in the cache", part.string()));
      if (md5) md5->Update(buffer.data(), static_cast<std::size_t>(piece));
      done += piece;
      n -= piece;
    }
    // An empty file passes straight through, since 0 is not below 0, and is stored in its first
    // frame.
    if (done < total) return;
    in.close();
    out.close();
    // Checked again after close, which may be the first moment a buffered write fails.
    if (!out) return Fail(fmt::format("cannot write '{}' in the cache", part.string()));
    if (md5) {
      // Done before the rename, so a file with the wrong content never gets its real name in the
      // cache.
      const std::string digest = md5->HexDigest();
      if (!SameMd5(digest, entry.hash))
        return Fail(fmt::format("'{}' in the content folder does not match its MD5 in the catalogue (it has {}, the "
                                "catalogue says {})", entry.file, digest, entry.hash));
    }
    fs::path target = CachedFile(entry);
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) return Fail(fmt::format("cannot store '{}' in the cache: {}", target.string(), ec.message()));
    // A wrong size in the manifest is only worth a warning; a size of 0 skips the comparison.
    if (entry.size != 0 && entry.size != total)
      Debug::LogWarning(fmt::format("Catalogue: '{}' has {} bytes but the catalogue says {}", entry.file, total,
                                    entry.size));
    // Recorded after the rename, so the index does not name a file that is not there. The real
    // size is stored because IsCached compares against it.
    Rt().index[entry.key] = {entry.Stamp(), total};
    // The digest was just checked, so IsCached need not hash the file again in this run.
    if (md5) Rt().verified[entry.key] = entry.Stamp();
    SaveIndex();
    finished = true;
  }
};

// Joins a download of the same version that another operation already holds. A failed job, or one
// for a different stamp, is replaced by a new one, so asking again after a failure is a real
// retry.
std::shared_ptr<DownloadJob> JobFor(const CatalogueEntry& e) {
  auto& jobs = Rt().jobs;
  if (auto it = jobs.find(e.key); it != jobs.end())
    if (auto j = it->second.lock(); j && j->error.empty() && j->entry.Stamp() == e.Stamp()) return j;
  auto j = std::make_shared<DownloadJob>();
  j->entry = e;
  jobs[e.key] = j;
  return j;
}

// The files a set of entries still needs, and how far their downloads are.
struct Fetch {
  std::vector<CatalogueEntry> entries;
  std::vector<std::shared_ptr<DownloadJob>> jobs;  // per entry; null when nothing is to be downloaded

  void Start(std::vector<CatalogueEntry> list) {
    entries = std::move(list);
    // jobs runs parallel to entries, index by index. Whether a file is cached is decided once
    // here, even though the downloads may take many frames.
    for (auto& e : entries) jobs.push_back(IsCached(e) ? nullptr : JobFor(e));
  }
  void Advance() {
    for (auto& j : jobs)
      if (j) j->Advance();
  }
  // An entry without a job needs no download and counts as settled from the start.
  bool Settled(std::size_t i) const { return !jobs[i] || jobs[i]->settled(); }
  // Returns null when the entry has no error. The pointer leads into the job, so it is valid as
  // long as this Fetch keeps the job.
  const std::string* Error(std::size_t i) const {
    return jobs[i] && !jobs[i]->error.empty() ? &jobs[i]->error : nullptr;
  }
  bool AllSettled() const {
    for (std::size_t i = 0; i < jobs.size(); ++i)
      if (!Settled(i)) return false;
    return true;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < jobs.size(); ++i)
      if (auto* e = Error(i)) out.push_back(*e);
    return out;
  }
  // Adds up the entries that need a download, using the manifest's size until a job has started.
  // With 300 of 400 bytes done in one job and 600 bytes still to start in another, percent is 300
  // / 1000 = 0.3.
  DownloadStatus Status(bool done) const {
    DownloadStatus s;
    for (auto& j : jobs) {
      if (!j) continue;
      s.totalBytes = AddBytes(s.totalBytes, j->started ? j->total : j->entry.size);
      s.downloadedBytes = AddBytes(s.downloadedBytes, j->done);
    }
    s.isDone = done;
    // With no bytes to fetch there is nothing to divide by, so percent jumps from 0 to 1 when the
    // operation is done.
    s.percent = s.totalBytes > 0 ? static_cast<float>(static_cast<double>(s.downloadedBytes) / s.totalBytes)
                                 : (done ? 1.0f : 0.0f);
    return s;
  }
};

// --- loading a cached entry ---

std::string Identity(const CatalogueEntry& e) {
  // Includes kind, builder and stamp, so an entry changed by a catalogue update is not served from
  // the older asset in memory.
  return fmt::format("{}|{}|{}", AssetKindName(e.kind), e.builder, e.Stamp());
}

// Builds the asset for an entry whose file is already in the cache. Returns null with *error set
// when the file cannot be read or decoded, the template is not registered, or the entry is a
// scene.
std::shared_ptr<CatalogueAsset> MakeAsset(const CatalogueEntry& e, std::string* error) {
  auto a = std::make_shared<CatalogueAsset>();
  a->key = e.key;
  a->kind = e.kind;
  std::vector<std::uint8_t> bytes;
  bool image = e.kind == AssetKind::Sprite || e.kind == AssetKind::Texture;
  // Text and data always need their file. An image without one is made from the manifest's width
  // and height alone, and templates have their builder registered in code.
  bool readFile = e.kind == AssetKind::Text || e.kind == AssetKind::Data || (image && !e.file.empty());
  if (readFile && !ReadBytes(CachedFile(e), bytes, error)) return nullptr;
  switch (e.kind) {
    case AssetKind::Text:
    case AssetKind::Data: {
      a->text = std::make_shared<TextAsset>();
      a->text->name = e.key;
      // The text has to be copied before the next line moves the bytes away.
      a->text->text.assign(bytes.begin(), bytes.end());
      a->text->bytes = std::move(bytes);
      if (e.kind == AssetKind::Data) {
        std::string why;
        // Parsed just to reject bad JSON early; the asset keeps the text.
        if (!AcceptJson(a->text->text, &why)) {
          *error = fmt::format("data asset '{}' ({}) is not valid JSON: {}", e.key, e.file, why);
          return nullptr;
        }
        a->data = std::make_shared<DataAsset>(DataAsset{e.key, a->text->text});
      }
      break;
    }
    case AssetKind::Sprite:
    case AssetKind::Texture: {
      int w = e.width, h = e.height;
      if (!e.file.empty()) {
        std::string why;
        auto img = ar::LoadImageMemory(bytes, &why);
        if (!img) {
          *error = fmt::format("image '{}' ({}) cannot be decoded: {}", e.key, e.file, why);
          return nullptr;
        }
        // The decoded picture's size replaces the one in the manifest.
        w = img->width;
        h = img->height;
      }
      a->sprite = Sprite::Make(e.key, w, h);
      // The sprite and the texture are filled for both kinds, so an entry of either kind carries
      // both.
      a->texture = a->sprite->texture;
      break;
    }
    case AssetKind::Template:
      if (!Templates::IsRegistered(e.builder)) {
        *error = fmt::format("template '{}' of key '{}' is not registered", e.builder, e.key);
        return nullptr;
      }
      a->objectTemplate = std::make_shared<ObjectTemplate>(ObjectTemplate{e.key, e.builder});
      break;
    case AssetKind::Scene:
      *error = fmt::format("'{}' is a scene: load it with LoadSceneAsync", e.key);
      return nullptr;
  }
  return a;
}

// Loads of one key share the asset while any holds it.
std::shared_ptr<CatalogueAsset> Acquire(const CatalogueEntry& e, std::string* error) {
  auto& loaded = Rt().loaded;
  auto id = Identity(e);
  // A hit needs the same key and the same identity. On a mismatch a new asset takes the slot,
  // while operations holding the old one keep it alive through their shared_ptr.
  if (auto it = loaded.find(e.key); it != loaded.end() && it->second.identity == id) {
    ++it->second.refs;
    return it->second.asset;
  }
  auto a = MakeAsset(e, error);
  if (!a) return nullptr;
  // The slot is touched only after the asset was built, so a failed load neither leaves an empty
  // slot nor pushes out an older asset.
  auto& slot = loaded[e.key];
  slot = Loaded{id, a, 1};
  return a;
}

// Gives back one reference taken by Acquire. An asset whose slot has since gone to a newer version
// is ignored, otherwise its release would lower the newer asset's count.
void Drop(const std::shared_ptr<CatalogueAsset>& a) {
  auto& loaded = Rt().loaded;
  auto it = loaded.find(a->key);
  if (it == loaded.end() || it->second.asset != a) return;
  if (--it->second.refs <= 0) loaded.erase(it);
}

// Creates an operation and hands it to the current player to be run. Without a player it is failed
// on the spot but still returned, so the caller gets a handle with an error and not an empty one.
template <class Op, class... A>
std::shared_ptr<Op> Track(A&&... args) {
  auto op = std::make_shared<Op>(std::forward<A>(args)...);
  if (auto* p = Player::TryCurrent()) {
    p->TrackOperation(op);
  } else {
    Debug::LogError(fmt::format("Catalogue: {} failed: no player is running", op->name));
    op->Fail("no player is running");
  }
  return op;
}

// --- operations ---

using detail::CatalogueOperation;

// Finishes in its first Step, because activating a manifest reads local files only and does not
// use the download budget.
class InitializeOp final : public CatalogueOperation {
 public:
  InitializeOp() : CatalogueOperation("InitializeAsync") {}
  void Step() override {
    std::string error;
    if (!EnsureCatalogue(&error)) return Abort(error);
    auto& c = *Rt().catalogue;
    Complete(CatalogueInfo{c.id, c.version, c.Keys()});
  }
};

// Compares the canonical texts, so a change counts even if the version string was left as it was.
// The result holds the active catalogue's id or is empty, and the active manifest is not touched.
class CheckUpdatesOp final : public CatalogueOperation {
 public:
  CheckUpdatesOp() : CatalogueOperation("CheckForCatalogUpdates") {}
  void Step() override {
    std::string error;
    if (!EnsureCatalogue(&error)) return Abort(error);
    auto remote = ReadRemote(&error);
    if (!remote) return Abort(error);
    auto& active = *Rt().catalogue;
    std::vector<std::string> ids;
    if (remote->canonical != active.canonical) ids.push_back(active.id);
    Complete(ids);
  }
};

// Makes the content folder's manifest the active one and returns the id of the catalogue it
// replaced. Cached files stay; those whose stamp changed are fetched again when next needed.
class UpdateCatalogsOp final : public CatalogueOperation {
 public:
  explicit UpdateCatalogsOp(std::vector<std::string> ids)
      : CatalogueOperation("UpdateCatalogs(" + Quote(ids) + ")"), ids_(std::move(ids)) {}
  void Step() override {
    std::string error;
    if (!EnsureCatalogue(&error)) return Abort(error);
    auto remote = ReadRemote(&error);
    if (!remote) return Abort(error);
    auto& rt = Rt();
    // Both the active and the new id are accepted, since an update may rename the catalogue. An
    // empty list passes the check and updates as well.
    for (auto& id : ids_)
      if (id != rt.catalogue->id && id != remote->id)
        return Abort(fmt::format("there is no catalogue '{}' (the catalogue is '{}')", id, rt.catalogue->id));
    std::vector<std::string> updated;
    if (remote->canonical != rt.catalogue->canonical) {
      // The old id is noted before the catalogue is replaced below.
      updated.push_back(rt.catalogue->id);
      Debug::Log(fmt::format("Catalogue: '{}' updated from version '{}' to '{}'", rt.catalogue->id,
                             rt.catalogue->version, remote->version));
      rt.catalogue = std::move(remote);
      StoreManifest(*rt.catalogue);
    }
    Complete(updated);
  }

 private:
  std::vector<std::string> ids_;
};

std::string NothingUnder(const std::vector<std::string>& keys, const Catalogue& c) {
  return fmt::format("no asset with key or label {} in catalogue '{}'", Quote(keys), c.id);
}

// Sums the manifest's sizes of the files that are not cached yet. IsCached may have to hash a file
// here, so the first call for large entries can take a while.
class DownloadSizeOp final : public CatalogueOperation {
 public:
  explicit DownloadSizeOp(std::vector<std::string> keys)
      : CatalogueOperation("GetDownloadSizeAsync(" + Quote(keys) + ")"), keys_(std::move(keys)) {}
  void Step() override {
    std::string error;
    if (!EnsureCatalogue(&error)) return Abort(error);
    auto& c = *Rt().catalogue;
    auto entries = c.Resolve(keys_, MergeMode::Union);
    // Unknown keys are an error, so a result of 0 bytes does mean that the keys exist and nothing
    // is listed for download.
    if (entries.empty()) return Abort(NothingUnder(keys_, c));
    std::int64_t bytes = 0;
    for (auto* e : entries)
      if (!IsCached(*e)) bytes = AddBytes(bytes, e->size);
    Complete(bytes);
  }

 private:
  std::vector<std::string> keys_;
};

class DownloadOp final : public CatalogueOperation {
 public:
  DownloadOp(std::vector<std::string> keys, MergeMode mode)
      : CatalogueOperation("DownloadDependenciesAsync(" + Quote(keys) + ")"), keys_(std::move(keys)), mode_(mode) {}
  DownloadStatus downloadStatus() const override { return fetch_.Status(isDone()); }
  void Step() override {
    if (!started_) {
      std::string error;
      if (!EnsureCatalogue(&error)) return Abort(error);
      auto& c = *Rt().catalogue;
      auto entries = c.Resolve(keys_, mode_);
      if (entries.empty()) return Abort(NothingUnder(keys_, c));
      std::vector<CatalogueEntry> list;
      // Copied because Resolve returns pointers into the catalogue, which an update may replace
      // before the download ends.
      for (auto* e : entries) list.push_back(*e);
      fetch_.Start(std::move(list));
      started_ = true;
    }
    fetch_.Advance();
    SetProgress(downloadStatus().percent);
    // Waits for the remaining files even after one has failed, so those that succeed are cached
    // and a retry has less to do.
    if (!fetch_.AllSettled()) return;
    auto errors = fetch_.Errors();
    if (!errors.empty()) return Abort(fmt::format("{}", fmt::join(errors, "; ")));
    Complete({});
  }

 private:
  std::vector<std::string> keys_;
  MergeMode mode_;
  bool started_ = false;
  Fetch fetch_;
};

// Loads one key, or every entry under several keys, as a given asset type.
class LoadOp final : public CatalogueOperation {
 public:
  // What to load and how to hand it over. A single request uses the first key and convert; a list
  // request uses all keys with mode, each and collect.
  struct Request {
    std::vector<std::string> keys;
    bool single = true;
    MergeMode mode = MergeMode::Union;
    const char* typeName = "asset";
    detail::KindFilter accepts = nullptr;
    detail::AssetConverter convert;
    std::function<void(const std::shared_ptr<CatalogueAsset>&)> each;
    detail::ListConverter collect;
  };

  // The base class is initialised before req_, so the name is built from r before r is moved.
  explicit LoadOp(Request r)
      : CatalogueOperation(r.single ? "LoadAssetAsync('" + r.keys.front() + "')"
                                    : "LoadAssetsAsync(" + Quote(r.keys) + ")"),
        req_(std::move(r)) {}

  DownloadStatus downloadStatus() const override { return fetch_.Status(isDone()); }

  // Gives back the references and forgets them, so a second call finds held_ empty and drops
  // nothing twice.
  void OnRelease() override {
    for (auto& a : held_) Drop(a);
    held_.clear();
    result.reset();
  }

  void Step() override {
    if (!started_) {
      if (!Resolve()) return;
      started_ = true;
    }
    fetch_.Advance();
    // Assets load in manifest order as their files arrive, so `each` sees them in a stable order.
    auto& entries = fetch_.entries;
    // Stops at the first entry whose file is still on its way, even if later ones have arrived.
    // With files 0 and 2 ready, only entry 0 is loaded until file 1 settles.
    while (next_ < entries.size() && fetch_.Settled(next_)) {
      auto& e = entries[next_++];
      // next_ already points past this entry, hence the - 1.
      if (auto* err = fetch_.Error(next_ - 1)) {
        // A failed entry is noted and skipped, so the others still load.
        errors_.push_back(*err);
        continue;
      }
      std::string error;
      auto asset = Acquire(e, &error);
      if (!asset) {
        errors_.push_back(error);
        continue;
      }
      held_.push_back(asset);
      if (req_.each)
        Guarded([&] { return name + " callback for '" + e.key + "'"; }, [&] { req_.each(asset); });
    }
    auto dl = fetch_.Status(false);
    float loadedShare = entries.empty() ? 1.0f : static_cast<float>(next_) / entries.size();
    // Downloading makes up 90 % and loading 10 %: half of the bytes and one of four assets give
    // 0.45 + 0.025 = 0.475. With nothing to download, the loaded share alone counts.
    SetProgress(dl.totalBytes > 0 ? 0.9f * dl.percent + 0.1f * loadedShare : loadedShare);
    if (next_ < entries.size()) return;

    // A single load that failed holds nothing, so convert is not called and the value stays empty.
    std::any value = req_.single ? (held_.empty() ? std::any() : req_.convert(held_.front()))
                                 : req_.collect(held_);
    // The handle was released while files were still arriving. The work runs on to its end, and
    // the references acquired since then are given back here, as no later Release will do it.
    if (released) {
      OnRelease();
      value.reset();
    }
    if (!errors_.empty()) {
      // Set before aborting, so a list load that failed in part still offers the assets that did
      // load.
      result = std::move(value);
      return Abort(fmt::format("{}", fmt::join(errors_, "; ")));
    }
    Complete(std::move(value));
  }

 private:
  // Looks up the entries and starts their fetch; returns false after aborting. Entries are copied
  // out of the catalogue, so a later update does not affect this load.
  bool Resolve() {
    std::string error;
    if (!EnsureCatalogue(&error)) {
      Abort(error);
      return false;
    }
    auto& c = *Rt().catalogue;
    std::vector<CatalogueEntry> list;
    if (req_.single) {
      auto& key = req_.keys.front();
      auto* e = c.Find(key);
      if (!e) {
        Abort(fmt::format("no asset with key '{}' in catalogue '{}'", key, c.id));
        return false;
      }
      // Tested before the type filter, so the message can name the call that does load scenes.
      if (e->kind == AssetKind::Scene) {
        Abort(fmt::format("'{}' is a scene: load it with LoadSceneAsync", key));
        return false;
      }
      if (!req_.accepts(e->kind)) {
        Abort(fmt::format("'{}' is a {} entry and cannot load as {}", key, AssetKindName(e->kind), req_.typeName));
        return false;
      }
      list.push_back(*e);
    } else {
      // A label may cover several kinds, so entries of the wrong kind are left out silently; it is
      // an error only if none remain.
      for (auto* e : c.Resolve(req_.keys, req_.mode))
        if (req_.accepts(e->kind)) list.push_back(*e);
      if (list.empty()) {
        Abort(fmt::format("no {} under {} in catalogue '{}'", req_.typeName, Quote(req_.keys), c.id));
        return false;
      }
    }
    fetch_.Start(std::move(list));
    return true;
  }

  Request req_;
  bool started_ = false;
  Fetch fetch_;
  std::size_t next_ = 0;
  std::vector<std::shared_ptr<CatalogueAsset>> held_;
  std::vector<std::string> errors_;
};

// Finds a builder-backed entry of `kind` and downloads its file, if it has one.
class BuilderOp : public CatalogueOperation {
 public:
  BuilderOp(std::string name, std::string key, AssetKind kind)
      : CatalogueOperation(std::move(name)), key_(std::move(key)), kind_(kind) {}
  DownloadStatus downloadStatus() const override { return fetch_.Status(isDone()); }

 protected:
  // True once the entry is here; false while downloading or after aborting.
  bool Fetched() {
    if (!started_) {
      std::string error;
      if (!EnsureCatalogue(&error)) {
        Abort(error);
        return false;
      }
      auto& c = *Rt().catalogue;
      auto* e = c.Find(key_);
      if (!e) {
        Abort(fmt::format("no {} with key '{}' in catalogue '{}'", AssetKindName(kind_), key_, c.id));
        return false;
      }
      if (e->kind != kind_) {
        Abort(fmt::format("'{}' is a {} entry, not a {}", key_, AssetKindName(e->kind), AssetKindName(kind_)));
        return false;
      }
      // A list with exactly one entry, which is why entry(), downloaded() and Error(0) look at the
      // first element.
      fetch_.Start({*e});
      started_ = true;
    }
    fetch_.Advance();
    if (!fetch_.AllSettled()) {
      // The download fills the first half of the progress; the rest is left for the step that
      // follows it.
      SetProgress(0.5f * fetch_.Status(false).percent);
      return false;
    }
    if (auto* err = fetch_.Error(0)) {
      Abort(*err);
      return false;
    }
    return true;
  }
  // Valid only after Fetched() has started the fetch; before that the list is empty and front() is
  // undefined.
  const CatalogueEntry& entry() const { return fetch_.entries.front(); }
  bool downloaded() const { return fetch_.jobs.front() != nullptr; }

  std::string key_;
  AssetKind kind_;
  bool started_ = false;
  Fetch fetch_;
};

// Works in two phases: it fetches the entry's file, then starts the scene load and follows its
// progress. It completes through the load's callback, or in Step when activation is held back.
class SceneOp final : public BuilderOp {
 public:
  SceneOp(std::string key, LoadSceneMode mode, bool activate, int prio)
      : BuilderOp("LoadSceneAsync('" + key + "')", key, AssetKind::Scene), mode_(mode), activate_(activate) {
    priority = prio;
  }
  void Step() override {
    if (!load_) {
      if (!Fetched()) return;
      const auto& e = entry();
      if (!SceneManager::IsRegistered(e.builder))
        return Abort(fmt::format("scene '{}' of key '{}' is not registered", e.builder, e.key));
      load_ = SceneManager::LoadSceneAsync(e.builder, mode_);
      load_->allowSceneActivation = activate_;
      load_->priority = priority;
      // The operation owns load_, and load_ owns the callback. A strong reference here would close
      // the circle and keep both alive.
      std::weak_ptr<AsyncOperation> self = weak_from_this();
      load_->OnCompleted([self](AsyncOperation& load) {
        auto op = std::static_pointer_cast<SceneOp>(self.lock());
        // The operation may be gone, or already complete because the scene was held back and is
        // being activated only now.
        if (!op || op->isDone()) return;
        if (!load.succeeded()) return op->Abort(load.error());
        op->Complete(SceneInstance{op->load_});
      });
      return;
    }
    // After a download the scene load fills the second half: a load at 0.4 shows 0.5 + 0.5 * 0.4 =
    // 0.7. With the file already cached it shows 0.4.
    float base = downloaded() ? 0.5f : 0.0f;
    SetProgress(base + (1.0f - base) * load_->progress());
    // A scene held back from activation is ready once its load waits at 90 %.
    if (!load_->allowSceneActivation && load_->progress() >= 0.9f) Complete(SceneInstance{load_});
  }

 private:
  LoadSceneMode mode_;
  bool activate_;
  std::shared_ptr<SceneLoadOperation> load_;
};

class InstantiateOp final : public BuilderOp {
 public:
  InstantiateOp(std::string key, Transform* parent)
      : BuilderOp("InstantiateAsync('" + key + "')", key, AssetKind::Template),
        parent_(parent),
        hadParent_(parent != nullptr) {}
  void Step() override {
    if (!Fetched()) return;
    const auto& e = entry();
    if (!Templates::IsRegistered(e.builder))
      return Abort(fmt::format("template '{}' of key '{}' is not registered", e.builder, e.key));
    // The handle becomes null when the parent is destroyed. hadParent_ tells that apart from a
    // call without a parent, which would otherwise put the object at the root unnoticed.
    if (hadParent_ && !parent_)
      return Abort(fmt::format("the parent of '{}' was destroyed before it could be instantiated", e.key));
    GameObject* go = Templates::Instantiate(e.builder, parent_.get());
    if (!go) return Abort(fmt::format("template '{}' of key '{}' failed to build", e.builder, e.key));
    Handle<GameObject> h(go);
    // Listed so that ReleaseInstance recognises the object later.
    Rt().instances.push_back(h);
    Complete(h);
  }

 private:
  Handle<Transform> parent_;
  bool hadParent_;
};

}  // namespace

// --- asset types ---

GameObject* ObjectTemplate::Instantiate(Transform* parent) const { return Templates::Instantiate(builder, parent); }

// Gives the key and the type name, for example "logo (Texture2D)" for a texture with the key logo.
std::string CatalogueAsset::ToString() const {
  const char* type = "Object";
  switch (kind) {
    case AssetKind::Text: type = "TextAsset"; break;
    case AssetKind::Data: type = "DataAsset"; break;
    case AssetKind::Sprite: type = "Sprite"; break;
    case AssetKind::Texture: type = "Texture2D"; break;
    case AssetKind::Template: type = "GameObject"; break;
    case AssetKind::Scene: type = "Scene"; break;
  }
  return fmt::format("{} ({})", key, type);
}

// Lets a scene held back from activation go on and returns its load to wait for. An instance
// without a load yields an operation that has already failed, so the caller never gets null.
std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
  if (!load) {
    auto op = std::make_shared<AsyncOperation>();
    Debug::LogError("Catalogue: ActivateAsync on a scene instance without a load");
    op->Fail("no scene to activate");
    return op;
  }
  load->allowSceneActivation = true;
  return load;
}

// --- operation base ---

namespace detail {

// Runs one Step per call until the operation is done. An exception turns into a failure of this
// operation alone and does not leave Tick.
void CatalogueOperation::Tick() {
  if (isDone()) return;
  try {
    Step();
  } catch (const std::exception& e) {
    Abort(std::string("unexpected error: ") + e.what());
  }
}

// The default for operations without downloads: no bytes, and percent goes from 0 to 1 when done.
DownloadStatus CatalogueOperation::downloadStatus() const {
  DownloadStatus s;
  s.isDone = isDone();
  s.percent = s.isDone ? 1.0f : 0.0f;
  return s;
}

void CatalogueOperation::Complete(std::any value) {
  // Stored before Succeed(), so the value is in place by the time the operation counts as
  // finished.
  result = std::move(value);
  Succeed();
}

void CatalogueOperation::Abort(const std::string& message) {
  // The first outcome stands: aborting a finished operation neither logs nor changes its state.
  if (isDone()) return;
  Debug::LogError(fmt::format("Catalogue: {} failed: {}", name, message));
  Fail(message);
}

// Starts a load of one key. each and collect stay empty, which is fine because LoadOp tests each
// before calling it and uses collect only for lists.
std::shared_ptr<CatalogueOperation> StartAssetLoad(std::string key, const char* typeName, KindFilter accepts,
                                                   AssetConverter convert) {
  LoadOp::Request r;
  r.keys = {std::move(key)};
  r.typeName = typeName;
  r.accepts = accepts;
  r.convert = std::move(convert);
  return Track<LoadOp>(std::move(r));
}

std::shared_ptr<CatalogueOperation> StartAssetsLoad(std::vector<std::string> keys, MergeMode mode,
                                                    const char* typeName, KindFilter accepts,
                                                    std::function<void(const std::shared_ptr<CatalogueAsset>&)> each,
                                                    ListConverter collect) {
  LoadOp::Request r;
  r.keys = std::move(keys);
  // Selects the list path in LoadOp, so the missing convert is not called.
  r.single = false;
  r.mode = mode;
  r.typeName = typeName;
  r.accepts = accepts;
  r.each = std::move(each);
  r.collect = std::move(collect);
  return Track<LoadOp>(std::move(r));
}

void Release(const std::shared_ptr<CatalogueOperation>& op) {
  if (!op) return InvalidHandleUsed("Release");
  if (op->released) {
    Debug::LogError(fmt::format("Catalogue: {} was released twice", op->name));
    return;
  }
  // Set before OnRelease, and read by LoadOp::Step: a load still in progress learns from it to
  // give back what it acquires later.
  op->released = true;
  op->OnRelease();
}

void InvalidHandleUsed(const char* what) {
  Debug::LogError(fmt::format("Catalogue: {} called on an empty or released operation handle", what));
}

}  // namespace detail

// --- Addressables ---

void Addressables::SetContentFolder(fs::path folder) {
  // Binds the state to the current player first, so that its shutdown handler exists and puts this
  // setting back even if nothing else is used.
  Rt();
  Cfg().content = std::move(folder);
  // The active manifest and the lookups based on it came from the old folder, so they are dropped
  // and read again on the next use.
  ResetRuntime();
}

fs::path Addressables::ContentFolder() {
  return Cfg().content.empty() ? fs::path(Application::streamingAssetsPath()) : Cfg().content;
}

void Addressables::SetCacheFolder(fs::path folder) {
  Rt();
  Cfg().cache = std::move(folder);
  // The index and the MD5 results describe files in the old cache folder and would be wrong for
  // the new one.
  ResetRuntime();
}

fs::path Addressables::CacheFolder() {
  return Cfg().cache.empty() ? fs::path(Application::persistentDataPath()) / "catalogue-cache" : Cfg().cache;
}

void Addressables::SetBandwidth(double bytesPerSecond) {
  Rt();
  // Zero, negative values and NaN all fail this test and leave the old rate in force. The runtime
  // is kept, so running downloads go on at the new rate from the next refill.
  if (bytesPerSecond > 0) Cfg().bandwidth = bytesPerSecond;
  else Debug::LogWarning(fmt::format("Catalogue: ignoring the bandwidth {} (must be positive)", bytesPerSecond));
}

double Addressables::Bandwidth() { return Cfg().bandwidth; }

AsyncOperationHandle<CatalogueInfo> Addressables::InitializeAsync() {
  return AsyncOperationHandle<CatalogueInfo>(Track<InitializeOp>());
}

AsyncOperationHandle<std::vector<std::string>> Addressables::CheckForCatalogUpdates() {
  return AsyncOperationHandle<std::vector<std::string>>(Track<CheckUpdatesOp>());
}

AsyncOperationHandle<std::vector<std::string>> Addressables::UpdateCatalogs(std::vector<std::string> ids) {
  return AsyncOperationHandle<std::vector<std::string>>(Track<UpdateCatalogsOp>(std::move(ids)));
}

AsyncOperationHandle<std::int64_t> Addressables::GetDownloadSizeAsync(const std::string& key) {
  return GetDownloadSizeAsync(std::vector<std::string>{key});
}

AsyncOperationHandle<std::int64_t> Addressables::GetDownloadSizeAsync(const std::vector<std::string>& keys) {
  return AsyncOperationHandle<std::int64_t>(Track<DownloadSizeOp>(keys));
}

AsyncOperationHandle<void> Addressables::DownloadDependenciesAsync(const std::string& key) {
  return DownloadDependenciesAsync(std::vector<std::string>{key});
}

AsyncOperationHandle<void> Addressables::DownloadDependenciesAsync(const std::vector<std::string>& keys,
                                                                   MergeMode mode) {
  return AsyncOperationHandle<void>(Track<DownloadOp>(keys, mode));
}

AsyncOperationHandle<SceneInstance> Addressables::LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                                                 bool activateOnLoad, int priority) {
  return AsyncOperationHandle<SceneInstance>(Track<SceneOp>(key, mode, activateOnLoad, priority));
}

AsyncOperationHandle<Handle<GameObject>> Addressables::InstantiateAsync(const std::string& key, Transform* parent) {
  return AsyncOperationHandle<Handle<GameObject>>(Track<InstantiateOp>(key, parent));
}

bool Addressables::ReleaseInstance(GameObject* instance) {
  auto& list = Rt().instances;
  // Destroyed instances are pruned first, which also keeps the list from growing with objects that
  // were destroyed by other means.
  std::erase_if(list, [](const Handle<GameObject>& h) { return !h.alive(); });
  auto it = std::find_if(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == instance; });
  if (!instance || it == list.end()) {
    Debug::LogWarning(fmt::format("Catalogue: ReleaseInstance: '{}' was not made by InstantiateAsync",
                                  instance ? instance->name() : std::string("null")));
    return false;
  }
  // Taken off the list before the destruction, so a second release of the same object finds no
  // entry and returns false.
  list.erase(it);
  Object::Destroy(instance);
  return true;
}

}  // namespace engine
