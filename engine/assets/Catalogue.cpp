/*
 * Turns manifest text into a Catalogue and answers lookups on it. Parse checks the root object,
 * then passes each element of "entries" to ReadEntry, which fills one CatalogueEntry through
 * Member. The first error ends the parse, so a caller gets a whole catalogue or none. Find and
 * Resolve scan the entries in manifest order and return pointers into that vector, so those
 * pointers last only as long as the catalogue and its entries stay in place.
 */
#include "engine/assets/Catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/util/Json.h"
#include "engine/zip/ZipArchive.h"

namespace engine {

namespace {

// Serves both directions, kind to name and name to kind. A new kind needs a row here, or
// AssetKindName gives "?" and ParseAssetKind refuses it. Names match exactly, case included.
constexpr std::pair<AssetKind, std::string_view> kKinds[] = {
    {AssetKind::Text, "text"},         {AssetKind::Data, "data"},         {AssetKind::Sprite, "sprite"},
    {AssetKind::Texture, "texture"},   {AssetKind::Template, "template"}, {AssetKind::Scene, "scene"},
};

// The constant false lets a check report and leave in one statement; a null error just drops the
// message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Reads an optional member of type T; a member of another type is an error.
template <class T>
bool Member(const Json& j, const char* name, T& out, const std::string& where, std::string* error,
            const char* typeName) {
  // An absent or null member leaves out at its default and counts as success, so callers must test
  // required members themselves, as ReadEntry does for the key.
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return true;
  try {
    out = JsonGet<T>(*it);
    return true;
  } catch (const Json::out_of_range& e) {
    // Caught ahead of the general handler, which would also match it, so that the message can
    // carry the range detail.
    return Fail(error, fmt::format("{}: \"{}\" must be {} ({})", where, name, typeName, detail::JsonErrorText(e)));
  } catch (const std::exception&) {
    return Fail(error, fmt::format("{}: \"{}\" must be {}", where, name, typeName));
  }
}

bool ReadEntry(const Json& j, std::size_t index, CatalogueEntry& e, std::string* error) {
  std::string where = fmt::format("entry {}", index);
  if (!j.is_object()) return Fail(error, where + " is not an object");
  if (!Member(j, "key", e.key, where, error, "a string")) return false;
  if (e.key.empty()) return Fail(error, where + " has no key");
  where = fmt::format("entry '{}'", e.key);

  // A missing kind leaves this empty, which matches no row of kKinds, so the kind is required even
  // though Member accepts its absence.
  std::string kind;
  if (!Member(j, "kind", kind, where, error, "a string")) return false;
  auto k = ParseAssetKind(kind);
  if (!k)
    return Fail(error, fmt::format("{}: unknown kind '{}' (text, data, sprite, texture, template or scene)",
                                   where, kind));
  e.kind = *k;
  if (!Member(j, "labels", e.labels, where, error, "an array of strings") ||
      !Member(j, "file", e.file, where, error, "a string") ||
      !Member(j, "builder", e.builder, where, error, "a string") ||
      !Member(j, "size", e.size, where, error, "a whole number") ||
      !Member(j, "hash", e.hash, where, error, "a string") ||
      !Member(j, "width", e.width, where, error, "a whole number") ||
      !Member(j, "height", e.height, where, error, "a whole number"))
    return false;
  if (e.size < 0) return Fail(error, where + ": negative size");
  // Sizes are summed into download totals; a cap far above any real file keeps every sum in range.
  if (e.size > CatalogueEntry::kMaxSize)
    return Fail(error, fmt::format("{}: size {} is larger than any file the catalogue delivers ({} bytes at most)",
                                   where, e.size, CatalogueEntry::kMaxSize));

  if (!e.file.empty()) {
    // The cache mirrors these paths, so one that leaves the folder would write outside the cache too.
    std::string normalised;
    if (!zip::IsSafeEntryName(e.file, normalised) || normalised.back() == '/')
      return Fail(error, fmt::format("{}: file '{}' is not a path inside the content folder", where, e.file));
    // Stamp and later users of the entry see the normalised path, not the manifest's spelling.
    e.file = normalised;
  }
  switch (e.kind) {
    case AssetKind::Text:
    case AssetKind::Data:
      if (e.file.empty()) return Fail(error, fmt::format("{} ({}) names no file", where, kind));
      break;
    case AssetKind::Sprite:
    case AssetKind::Texture:
      // Without a file both dimensions must be positive: 64 by 0 fails. With a file they are not
      // checked here.
      if (e.file.empty() && (e.width <= 0 || e.height <= 0))
        return Fail(error, fmt::format("{} ({}) names neither a file nor a width and height", where, kind));
      break;
    case AssetKind::Template:
    case AssetKind::Scene:
      if (e.builder.empty()) e.builder = e.key;
      break;
  }
  return true;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  for (auto& [k, n] : kKinds)
    if (k == kind) return n;
  return "?";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (auto& [k, n] : kKinds)
    if (n == name) return k;
  return std::nullopt;
}

bool CatalogueEntry::HasLabel(std::string_view label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The path is part of the stamp, so moving a file changes it even when size and hash stay the
// same. File "a.txt" of size 5 with hash "0f" gives "a.txt|5|0f".
std::string CatalogueEntry::Stamp() const { return fmt::format("{}|{}|{}", file, size, hash); }

const CatalogueEntry* Catalogue::Find(std::string_view key) const {
  for (auto& e : entries)
    if (e.key == key) return &e;
  return nullptr;
}

std::vector<const CatalogueEntry*> Catalogue::Resolve(const std::vector<std::string>& keys,
                                                      MergeMode mode) const {
  std::vector<const CatalogueEntry*> out;
  // Needed for Intersection: all_of over no keys is true and would select every entry.
  if (keys.empty()) return out;
  for (auto& e : entries) {
    auto named = [&](const std::string& k) { return e.key == k || e.HasLabel(k); };
    // With A labelled x and B labelled x and y, the keys x and y give A and B as a union but only
    // B as an intersection. Each entry is tested once, so none repeats however many keys name it.
    bool take = mode == MergeMode::Union ? std::any_of(keys.begin(), keys.end(), named)
                                         : std::all_of(keys.begin(), keys.end(), named);
    if (take) out.push_back(&e);
  }
  return out;
}

std::vector<std::string> Catalogue::Keys() const {
  std::vector<std::string> out;
  for (auto& e : entries) out.push_back(e.key);
  return out;
}

std::optional<Catalogue> Catalogue::Parse(std::string_view text, std::string* error) {
  Json root;
  try {
    root = ParseJson(text);
  } catch (const std::exception& e) {
    Fail(error, "not valid JSON: " + detail::JsonErrorText(e));
    return std::nullopt;
  }
  if (!root.is_object()) {
    Fail(error, "the manifest is not a JSON object");
    return std::nullopt;
  }
  Catalogue c;
  if (!Member(root, "id", c.id, "the manifest", error, "a string") ||
      !Member(root, "version", c.version, "the manifest", error, "a string"))
    return std::nullopt;
  if (c.id.empty()) c.id = "main";
  // Tests presence only: an empty or null version passes and leaves the string empty.
  if (!root.contains("version")) {
    Fail(error, "the manifest has no \"version\"");
    return std::nullopt;
  }
  auto it = root.find("entries");
  if (it == root.end() || !it->is_array()) {
    Fail(error, "the manifest has no \"entries\" array");
    return std::nullopt;
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < it->size(); ++i) {
    CatalogueEntry e;
    if (!ReadEntry((*it)[i], i, e, error)) return std::nullopt;
    // Find returns the first match, so a second entry with the same key could not be reached by
    // it.
    if (!seen.insert(e.key).second) {
      Fail(error, fmt::format("key '{}' is listed twice", e.key));
      return std::nullopt;
    }
    c.entries.push_back(std::move(e));
  }
  // Dumped without indentation, so layout changes in the text do not count as a new manifest,
  // while members the parser ignores still do. The replace handler substitutes invalid UTF-8
  // instead of throwing, which matters because this call is outside the try block.
  c.canonical = root.dump(-1, ' ', false, Json::error_handler_t::replace);
  return c;
}

}  // namespace engine
