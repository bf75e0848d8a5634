/*
 * Supplies start-up data: the exhibit map from the "map" text resource, the start key and the quit
 * info from device files. Map() and GetQuitAppInfo() read on first use and keep the result in
 * static caches; the index lookups work on key and value lists copied from the map. ReadStartUpID
 * joins both sources by looking up the key file's text in the map.
 */
#include "framework/startup/StartUp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/core/PlayerStatics.h"
#include "framework/core/Resources.h"

// An empty optional means "not read yet", which differs from a map that was read and has no
// entries.
std::optional<StartUpMap> StartUp::_map;
std::optional<std::vector<std::string>> StartUp::_keys;
std::optional<std::vector<int>> StartUp::_values;
std::optional<QuitAppInfo> StartUp::_quitAppInfo;
std::optional<ExhibitionInfoMap> StartUp::_exhibitionInfoMap;

namespace {

engine::Player* g_boundPlayer = nullptr;

// Why a map that was read came out empty, or "" when it is simply empty.
std::string WhyEmpty(const StartUpMap& map) {
  const auto& keys = map.serializedKeys();
  const auto& values = map.serializedValues();
  // A refused rebuild keeps both arrays, so their lengths can still be compared: 3 keys with 2
  // values are reported as such.
  if (keys && values && keys->size() != values->size())
    return "it has " + std::to_string(keys->size()) + " keys but " + std::to_string(values->size()) + " values";
  if (!keys && !values) return "it has neither _keys nor _values";
  if (!keys) return "it has no readable _keys array";
  if (!values) return "it has no readable _values array";
  return "";
}

}  // namespace

void StartUp::BindToPlayer() {
  framework::detail::ResetWithPlayer(g_boundPlayer, [] {
    // The key and value lists are copies of the map's content, so they must be dropped together
    // with it.
    _map.reset();
    _keys.reset();
    _values.reset();
    _quitAppInfo.reset();
    _exhibitionInfoMap.reset();
  });
}

const StartUpMap& StartUp::Map() {
  BindToPlayer();
  if (_map) return *_map;
  // Stored before reading, so a failure below leaves an empty map in the cache and the error is
  // logged once, not on each call.
  _map.emplace();
  const auto text = Resources::LoadText(kMapResource);
  if (!text) {
    engine::Debug::LogError("StartUp: the text resource \"map\" is missing (" +
                            (Resources::Folder() / "map.json").string() + "); the exhibit map is empty");
    return *_map;
  }
  engine::Debug::Log("读取到 streaming mapjson 文本内容：" + *text);
  auto read = engine::ReadJson<StartUpMap>(*text);
  if (!read) {
    engine::Debug::LogError("StartUp: the text resource \"map\" is not a valid exhibit map: " + read.error() +
                            "; the exhibit map is empty");
    return *_map;
  }
  *_map = std::move(read).value();
  if (_map->Count() == 0)
    if (const std::string why = WhyEmpty(*_map); !why.empty())
      engine::Debug::LogError("StartUp: the exhibit map is empty: " + why);
  return *_map;
}

// Does not load the map: the result is 0 until another method has called Map().
int StartUp::Count() { return _map ? _map->Count() : 0; }

std::string StartUp::GetKey(int index) {
  if (!_keys) _keys = Map().Keys();
  if (index < 0 || index >= static_cast<int>(_keys->size())) return "";
  return (*_keys)[static_cast<std::size_t>(index)];
}

int StartUp::GetValue(int index) {
  if (!_keys) _keys = Map().Keys();
  if (index < 0 || index >= static_cast<int>(_keys->size())) return 0;
  int id = 0;
  // An index out of range also gives 0, so callers cannot tell it from a stored 0.
  Map().TryGetValue((*_keys)[static_cast<std::size_t>(index)], id);
  return id;
}

// Returns the first match, and 0 when there is none: with values 5, 7, 7 a search for 7 gives 1,
// while both 5 and 9 give 0.
int StartUp::GetValueIndex(int value) {
  if (!_values) _values = Map().Values();
  for (std::size_t i = 0; i < _values->size(); ++i)
    if ((*_values)[i] == value) return static_cast<int>(i);
  return 0;
}

int StartUp::GetArId(const std::string& key) {
  int id = 0;
  if (!Map().TryGetValue(key, id)) return 0;
  engine::Debug::Log("当前序号：" + std::to_string(id));
  return id;
}

std::optional<std::string> StartUp::ReadDeviceFile(const std::string& devicePath) {
  const auto file = engine::Application::MapDevicePath(devicePath);
  // The error code keeps the file check from throwing; a missing file is reported as nullopt
  // without a log entry.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Debug::LogError("StartUp: cannot read " + devicePath + " (" + file.string() + ")");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int StartUp::ReadStartUpID() {
  std::string text;
  if (auto content = ReadDeviceFile(kStartUpKeyFile)) {
    text = std::move(*content);
    engine::Debug::Log("读取到 Text 文本内容：" + text);
  }
  // The text is used exactly as read, so a line break at the end of the file would be part of the
  // key.
  return GetArId(text);
}

std::optional<QuitAppInfo> StartUp::GetQuitAppInfo() {
  BindToPlayer();
  // Only a successful read is kept; after a missing or invalid file the next call tries again,
  // unlike Map().
  if (_quitAppInfo) return _quitAppInfo;
  const auto text = ReadDeviceFile(kQuitInfoFile);
  if (!text) return std::nullopt;
  engine::Debug::Log("读取到 Text 文本内容：" + *text);
  auto read = engine::ReadJson<QuitAppInfo>(*text);
  if (!read) {
    engine::Debug::LogError("StartUp: " + kQuitInfoFile + " is not valid quit info: " + read.error());
    return std::nullopt;
  }
  _quitAppInfo = std::move(read).value();
  return _quitAppInfo;
}

std::string StartUp::mapPath() { return engine::Application::streamingAssetsPath() + "/map.json"; }
