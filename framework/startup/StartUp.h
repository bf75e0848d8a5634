#pragma once
// The exhibit map (exhibit key -> exhibit id), read once from the text resource "map", and the start-up
// files on shared storage: the start-up key file "/sdcard/quarn.txt" and the quit-info file
// "/sdcard/quitiInfo.json". A missing or unreadable map logs an error and leaves the map empty, so every key
// yields id 0. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/util/Json.h"
#include "framework/startup/SerializableDictionary.h"

// Exhibit key -> exhibit id; the id -100 marks the key that opens all exhibits.
using StartUpMap = SerializableCollections::SerializableDictionary<std::string, int>;

// Declared beside the map; nothing fills or reads it.
struct ExhibitionInfo {
  int id = 0;
  int arId = -1;
  int gameId = -1;
  bool open = false;
  bool operator==(const ExhibitionInfo&) const = default;
};
ENGINE_JSON_RECORD(ExhibitionInfo, id, arId, gameId, open)
using ExhibitionInfoMap = SerializableCollections::SerializableDictionary<std::string, ExhibitionInfo>;

struct QuitAppInfo {
  bool openApp = false;
  std::string buildId;
};
ENGINE_JSON_RECORD(QuitAppInfo, openApp, buildId)

class StartUp {
 public:
  inline static const std::string kMapResource = "map";
  inline static const std::string kStartUpKeyFile = "/sdcard/quarn.txt";
  inline static const std::string kQuitInfoFile = "/sdcard/quitiInfo.json";

  // The exhibit map, read on first use.
  static const StartUpMap& Map();
  // Number of entries; 0 while the map has not been read (this does not read it).
  static int Count();
  // Id of the key at that position; 0 outside 0 .. Count() - 1.
  static int GetValue(int index);
  // Key at that position; "" outside 0 .. Count() - 1.
  static std::string GetKey(int index);
  // Position of the first entry with that id; 0 when none has it.
  static int GetValueIndex(int value);
  // Id of the key; 0 when the map lacks it.
  static int GetArId(const std::string& key);
  // Id of the start-up key file's whole text (untrimmed); the empty key when the file is absent.
  static int ReadStartUpID();
  // The quit-info record, read on first use; nothing when the file is absent or unreadable.
  static std::optional<QuitAppInfo> GetQuitAppInfo();
  // The streaming-assets folder followed by "/map.json" (nothing reads it).
  static std::string mapPath();

 private:
  static void BindToPlayer();
  static std::optional<std::string> ReadDeviceFile(const std::string& devicePath);

  static std::optional<StartUpMap> _map;
  static std::optional<std::vector<std::string>> _keys;
  static std::optional<std::vector<int>> _values;
  static std::optional<QuitAppInfo> _quitAppInfo;
  static std::optional<ExhibitionInfoMap> _exhibitionInfoMap;
};
