#pragma once
// The catalogue manifest: what the content folder offers, by key and label.
//
// File "catalogue.json" in the content folder:
//   {
//     "id": "museum",                  catalogue id (optional, default "main")
//     "version": "1.0.0",              any string; shown, not compared on its own
//     "entries": [
//       {"key": "RecognitionImageVersion", "kind": "text", "file": "RecognitionImageVersion.txt",
//        "size": 5, "hash": "0f3c...", "labels": []},
//       {"key": "AudioDB", "kind": "data", "file": "AudioDB.json", "size": 210, "hash": "..."},
//       {"key": "icon", "kind": "sprite", "file": "pictures/icon.png", "size": 1234, "hash": "..."},
//       {"key": "blank", "kind": "sprite", "width": 64, "height": 32},        a size-only stand-in
//       {"key": "StartScreen-3", "kind": "template", "builder": "StartScreen-3", "labels": ["StartScreen"]},
//       {"key": "Loading", "kind": "scene", "builder": "Loading"}
//     ]
//   }
// Kinds: "text" (bytes and text), "data" (a JSON data asset), "sprite" / "texture" (a PNG or JPEG file, or
// a width/height stand-in), "template" (an object template registered under "builder", default the key)
// and "scene" (a scene registered under "builder"). "text" and "data" need a file; any entry may name one
// (a template's or scene's file is downloaded with it, as its bundle would be). File paths are relative to
// the content folder and may not leave it. "size" is in bytes (at most kMaxSize) and is what download sizes
// report; "hash" is a stamp: a changed size or hash makes the cached copy stale, and a hash of 32 hex digits
// is the file's MD5, against which cached and downloaded copies are checked. Nesting deeper than
// kJsonMaxDepth, a non-whole or out-of-range number and a size beyond kMaxSize fail the parse.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AssetKind { Text, Data, Sprite, Texture, Template, Scene };
std::string_view AssetKindName(AssetKind kind);  // as written in the manifest
std::optional<AssetKind> ParseAssetKind(std::string_view name);

// How several keys (entry keys or labels) combine into one set of entries.
enum class MergeMode { Union, Intersection };

struct CatalogueEntry {
  // Largest "size" a manifest may give (1 TiB): even millions of entries sum without overflow.
  static constexpr std::int64_t kMaxSize = std::int64_t{1} << 40;

  std::string key;
  std::vector<std::string> labels;
  AssetKind kind = AssetKind::Text;
  std::string file;     // relative to the content folder; empty when nothing is downloaded
  std::string builder;  // templates and scenes
  std::int64_t size = 0;
  std::string hash;
  int width = 0;  // image stand-ins
  int height = 0;

  bool HasLabel(std::string_view label) const;
  // What the cache compares: the same stamp means the same bytes.
  std::string Stamp() const;
};

struct Catalogue {
  std::string id = "main";
  std::string version;
  std::vector<CatalogueEntry> entries;
  // The manifest re-serialised in a fixed form: two manifests differ exactly when these do.
  std::string canonical;

  const CatalogueEntry* Find(std::string_view key) const;
  // Entries named by each key (the entry of that key, or every entry carrying it as a label), combined by
  // `mode`, in manifest order, each once.
  std::vector<const CatalogueEntry*> Resolve(const std::vector<std::string>& keys, MergeMode mode) const;
  std::vector<std::string> Keys() const;

  // Never throws; on failure `error` says what is wrong and where ("entry 'x': unknown kind 'y' ...").
  static std::optional<Catalogue> Parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace engine
