#pragma once
// A sandbox for the boot tests: temporary content and data folders set as the application's paths, a
// catalogue written from what a test puts in it (version text, recognition archive, audio database, assets
// under the preload labels, the scenes "Loading" and "Init"), the boot scene and a stand-in "Init" that
// notes what it finds when it wakes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Addressables.h"
#include "engine/host/Java.h"
#include "engine/util/Json.h"
#include "engine/zip/ZipArchive.h"
#include "framework/boot/AssetZipLoader.h"
#include "framework/boot/BootContent.h"
#include "framework/flow/GameMain.h"
#include "framework/platform/SimulatedHost.h"
#include "framework/scenes/SceneSwitchingContent.h"

namespace boottest {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<std::string, std::string>>;  // entry name, content ("" + "/" = folder)

// What the stand-in first scene saw when it woke.
inline std::string& InitSawKey() {
  static std::string key;
  return key;
}
inline bool& InitStarted() {
  static bool started = false;
  return started;
}

class InitProbe : public engine::Behaviour {
 public:
  void Awake() override {
    InitStarted() = true;
    InitSawKey() = GameMain::PreSetARKey.get();
    engine::Debug::Log("Init probe: PreSetARKey '" + InitSawKey() + "'");
  }
  std::string TypeName() const override { return "InitProbe"; }
};

class Sandbox {
 public:
  // Call with a player alive: the catalogue's settings belong to it.
  Sandbox() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '-';
    root = fs::temp_directory_path() / ("boot-tests-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    content = root / "content";
    data = root / "data";
    storage = root / "storage";
    for (auto& d : {content, data, storage}) fs::create_directories(d);
    engine::Application::s.streamingAssetsPath = content.string();
    engine::Application::s.persistentDataPath = data.string();
    engine::Application::s.sharedStorageRoot = storage.string();
    engine::Addressables::SetBandwidth(1e12);
    InitSawKey().clear();
    InitStarted() = false;
    RegisterBootContent();
    RegisterSceneSwitchingContent();
    engine::SceneManager::RegisterScene("Init", [](engine::Scene) {
      engine::GameObject::Create("InitProbe")->AddComponent<InitProbe>();
    });
    AddBuilt("Loading", "scene");
    AddBuilt("Init", "scene");
    AddFile("AudioDB", "data", "AudioDB.json", R"({"database": {"_keys": ["Sound"], "_values": [{"channel": 1}]}})");
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  static void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A file entry of the catalogue; `bytes` is written into the content folder unless `writeFile` is false
  // (an entry whose file is missing fails to download).
  void AddFile(const std::string& key, const std::string& kind, const std::string& file, const std::string& bytes,
               std::vector<std::string> labels = {}, bool writeFile = true) {
    if (writeFile) Write(content / file, bytes);
    Put({{"key", key}, {"kind", kind}, {"file", file}, {"size", bytes.size()},
         {"hash", std::to_string(std::hash<std::string>{}(bytes))}, {"labels", labels}});
  }
  void AddBuilt(const std::string& key, const std::string& kind) { Put({{"key", key}, {"kind", kind}, {"builder", key}}); }

  void SetRemoteVersion(const std::string& text) {
    AddFile("RecognitionImageVersion", "text", "RecognitionImageVersion.txt", text);
  }
  // The recognition archive of the catalogue, made from entries.
  void SetArchive(const Files& files) { SetArchiveBytes(Zip(files)); }
  void SetArchiveBytes(const std::string& bytes, bool writeFile = true) {
    AddFile("RecognitionImage", "text", "RecognitionImage.zip", bytes, {}, writeFile);
  }
  // `count` small text assets under the preload labels.
  void AddPreloadAssets(int count) {
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> labels{i % 2 ? "Common" : "StartScreen"};
      AddFile("Preload-" + std::to_string(i), "text", "preload/" + std::to_string(i) + ".txt",
              "asset " + std::to_string(i), labels);
    }
  }

  // What a previous installation left in the persistent-data folder.
  void Install(const std::string& version, const Files& files) {
    Write(data / "RecognitionImageVersion.txt", version);
    for (auto& [name, bytes] : files) {
      if (name.ends_with("/")) fs::create_directories(data / name);
      else Write(data / name, bytes);
    }
  }

  std::string Zip(const Files& files) {
    const fs::path temp = root / "archive.zip";
    engine::zip::ZipWriter w;
    EXPECT_TRUE(w.Create(temp)) << w.Error();
    for (auto& [name, bytes] : files) EXPECT_TRUE(name.ends_with("/") ? w.AddDirectory(name) : w.AddFile(name, bytes));
    EXPECT_TRUE(w.Close()) << w.Error();
    std::string out = Read(temp);
    fs::remove(temp);
    return out;
  }

  fs::path root, content, data, storage;

 private:
  void Put(engine::Json entry) {
    for (auto& e : entries_)
      if (e["key"] == entry["key"]) {
        e = std::move(entry);
        return Publish();
      }
    entries_.push_back(std::move(entry));
    Publish();
  }
  void Publish() {
    engine::Json manifest = {{"id", "test"}, {"version", "1"}, {"entries", entries_}};
    Write(content / "catalogue.json", manifest.dump(2));
  }
  std::vector<engine::Json> entries_;
};

// A player with the simulated host installed, the sandbox, and the boot scene's labels read every frame.
class BootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::host::JavaRegistry::Clear();
    SimulatedHost::Install([this](const std::string& line) { hostLines.push_back(line); });
  }
  void TearDown() override {
    SimulatedHost::Uninstall();
    engine::host::JavaRegistry::Clear();
  }

  void StartBoot() { engine::SceneManager::LoadSceneAsync("Boot"); }

  // Steps frames until the stand-in first scene has woken, noting every tip and slider value shown.
  bool BootToInit(float seconds = 60.0f) {
    return player.StepUntil(
        [this] {
          Watch();
          return InitStarted();
        },
        seconds);
  }
  void Watch() {
    auto boot = engine::SceneManager::GetSceneByName("Boot");
    if (!boot.IsValid()) return;
    if (auto* go = boot.FindPath("Canvas/Tip"))
      if (auto* t = go->GetComponent<engine::TextMeshLabel>(); t && (tips.empty() || tips.back() != t->text()))
        tips.push_back(t->text());
    if (auto* go = boot.FindPath("Canvas/Percent"))
      if (auto* t = go->GetComponent<engine::TextMeshLabel>()) lastPercent = t->text();
  }
  AssetZipLoader* Loader() {
    auto boot = engine::SceneManager::GetSceneByName("Boot");
    auto* go = boot.IsValid() ? boot.FindPath("Canvas") : nullptr;
    return go ? go->GetComponent<AssetZipLoader>() : nullptr;
  }
  bool SawTipStartingWith(const std::string& prefix) const {
    for (auto& t : tips)
      if (t.rfind(prefix, 0) == 0) return true;
    return false;
  }

  engine::Player player;
  std::vector<std::string> hostLines;
  std::vector<std::string> tips;
  std::string lastPercent;
};

}  // namespace boottest
