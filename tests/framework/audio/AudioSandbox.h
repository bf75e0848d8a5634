#pragma once
// A content folder of the test's own, set as the catalogue's content and data folders, with a manifest
// written from the entries a test adds. The audio database comes from a JSON text, as the app's does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Addressables.h"
#include "engine/util/Json.h"

namespace audiotest {

namespace fs = std::filesystem;

// Sound: 2 channels, Sfx: 3, Music: 1.
inline const char* kTestDatabase = R"({
  "database": {
    "_keys": ["Sound", "Sfx", "Music"],
    "_values": [
      {"channel": 2, "items": [{"name": "点击", "length": 0.3}, {"name": "提示", "length": 0.8}]},
      {"channel": 3, "items": [{"name": "搓泥条", "length": 2.0}, {"name": "拖动正确", "length": 0.5},
                               {"name": "吸铁石", "length": 0.6}]},
      {"channel": 1, "items": [{"name": "bgm", "length": 30}, {"name": "耳机音乐", "length": 12}]}
    ]
  }
})";

class Sandbox {
 public:
  // Call with a player alive: the catalogue's settings belong to it.
  Sandbox() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = fs::temp_directory_path() / ("audio-scenes-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "content");
    fs::create_directories(root / "data");
    engine::Application::s.streamingAssetsPath = (root / "content").string();
    engine::Application::s.persistentDataPath = (root / "data").string();
    Publish();
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  void AddData(const std::string& key, const std::string& json) {
    const std::string file = key + ".json";
    std::ofstream(root / "content" / file, std::ios::binary | std::ios::trunc) << json;
    entries_.push_back({{"key", key}, {"kind", "data"}, {"file", file}, {"size", json.size()},
                        {"hash", std::to_string(std::hash<std::string>{}(json))}});
    Publish();
  }
  // A scene entry served by the scene builder registered under `builder` (default: the key).
  void AddScene(const std::string& key, const std::string& builder = {}) {
    entries_.push_back({{"key", key}, {"kind", "scene"}, {"builder", builder.empty() ? key : builder}});
    Publish();
  }

  fs::path root;

 private:
  void Publish() {
    engine::Json manifest = {{"id", "test"}, {"version", "1"}, {"entries", entries_}};
    std::ofstream(root / "content" / "catalogue.json", std::ios::binary | std::ios::trunc) << manifest.dump(2);
  }
  std::vector<engine::Json> entries_;
};

}  // namespace audiotest
