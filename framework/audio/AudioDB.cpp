/*
 * Turns the database text into track entries, with damage contained at the smallest level
 * possible. Parse checks the outer shape and pairs keys with values by index, ReadTrackType
 * decodes each key, and ReadItem builds the track, calling ReadClip for each clip. A bad clip
 * costs one slot, a bad key one track, and a bad dictionary leaves an empty database that still
 * counts as success.
 */
#include "framework/audio/AudioDB.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace {

void Warn(const std::string& what) { engine::Debug::LogWarning("AudioDB: " + what); }

std::optional<TrackType> ReadTrackType(const engine::Json& key) {
  if (key.is_string()) return engine::EnumParse<TrackType>(key.get<std::string>());
  if (key.is_number_integer()) {
    const auto v = key.get<long long>();
    // The range is checked on the wide integer before the cast, so -1 or a number above Music
    // becomes nullopt instead of an enum value that does not exist.
    if (v >= 0 && v <= static_cast<int>(TrackType::Music)) return static_cast<TrackType>(v);
  }
  return std::nullopt;
}

std::shared_ptr<engine::AudioClip> ReadClip(const engine::Json& j, const std::string& where) {
  if (!j.is_object()) {
    Warn(where + " is not a clip (" + j.type_name() + "); the entry stays empty");
    return nullptr;
  }
  std::string name;
  double length = 0;
  const auto n = j.find("name");
  // A name of the wrong type is treated like a missing one: the string stays empty and is rejected
  // below.
  if (n != j.end() && n->is_string()) name = n->get<std::string>();
  const auto l = j.find("length");
  if (l != j.end() && l->is_number()) length = l->get<double>();
  if (name.empty()) {
    Warn(where + " has no name; the entry stays empty");
    return nullptr;
  }
  // A missing length is still 0 and is caught here too. The negated comparison would also reject
  // NaN, which "length <= 0" would let through.
  if (!(length > 0)) {
    Warn(fmt::format("{} ('{}') has no positive length; the entry stays empty", where, name));
    return nullptr;
  }
  return engine::AudioClip::MakeSilent(name, static_cast<float>(length));
}

AudioDBItem ReadItem(const engine::Json& j, const std::string& track) {
  AudioDBItem item;
  const std::string where = "track " + track;
  if (!j.is_object()) {
    Warn(where + " is not an object; it keeps one channel and no clips");
    return item;
  }
  if (const auto c = j.find("channel"); c != j.end()) {
    if (c->is_number_integer()) {
      const auto v = c->get<long long>();
      // Clamped as long long before narrowing: 5000000000 does not fit an int but becomes 32 here,
      // and 0 becomes 1. The comparison on the next line then warns about any changed value.
      item.channel = static_cast<int>(std::clamp<long long>(v, 1, AudioDBItem::kMaxChannels));
      if (v != item.channel) Warn(fmt::format("{} asks for {} channels; it gets {}", where, v, item.channel));
    } else {
      Warn(where + ": 'channel' is not a whole number; it keeps one channel");
    }
  }
  if (const auto items = j.find("items"); items != j.end()) {
    if (!items->is_array()) {
      Warn(where + ": 'items' is not an array; the track has no clips");
    } else {
      // Each element adds exactly one entry, null or not, so clip 2 in the text is items[2] in
      // memory.
      for (std::size_t i = 0; i < items->size(); ++i)
        item.items.push_back(ReadClip((*items)[i], fmt::format("{} clip {}", where, i)));
    }
  }
  return item;
}

}  // namespace

// The pointer leads into the entries vector. A later Set that appends a new key may move the
// storage and leave the pointer dangling.
const AudioDBItem* AudioDB::Find(TrackType type) const {
  for (auto& [t, item] : entries)
    if (t == type) return &item;
  return nullptr;
}

void AudioDB::Set(TrackType type, AudioDBItem item) {
  for (auto& [t, existing] : entries)
    if (t == type) {
      existing = std::move(item);
      return;
    }
  entries.emplace_back(type, std::move(item));
}

engine::JsonResult<AudioDateBase> AudioDateBase::Parse(std::string_view text) {
  using Result = engine::JsonResult<AudioDateBase>;
  // Read as a plain JSON tree, not straight into structs, so that each member can be checked and
  // reported separately.
  auto read = engine::ReadJson<engine::Json>(text);
  if (!read) return Result::Failure(read.error());
  const engine::Json& root = read.value();
  if (!root.is_object()) return Result::Failure(std::string("the root is ") + root.type_name() + ", not an object");

  AudioDateBase db;
  const auto database = root.find("database");
  if (database == root.end() || !database->is_object()) {
    Warn("there is no 'database' object; no track is built");
    return Result::Success(std::move(db));
  }
  const auto keys = database->find("_keys");
  const auto values = database->find("_values");
  if (keys == database->end() || values == database->end() || !keys->is_array() || !values->is_array()) {
    Warn("'database' needs the arrays '_keys' and '_values'; no track is built");
    return Result::Success(std::move(db));
  }
  // Key and value belong together by index alone. With 3 keys and 2 values nothing tells which
  // value is missing, so pairing them could give a track the wrong clips.
  if (keys->size() != values->size()) {
    Warn(fmt::format("'database' has {} keys but {} values; no track is built", keys->size(), values->size()));
    return Result::Success(std::move(db));
  }
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const auto type = ReadTrackType((*keys)[i]);
    if (!type) {
      Warn(fmt::format("_keys[{}] = {} is not a track type; its track is skipped", i, (*keys)[i].dump()));
      continue;
    }
    // A repeated type overwrites the earlier track: for the keys ["Sfx", 1] both entries mean Sfx,
    // and the second value wins.
    db.database.Set(*type, ReadItem((*values)[i], std::string(engine::EnumName(*type))));
  }
  return Result::Success(std::move(db));
}
