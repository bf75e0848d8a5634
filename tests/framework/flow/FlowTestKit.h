#pragma once
// A sandbox for the recognition, flow and main-pad tests: temporary content, data and storage folders set as
// the application's paths, a catalogue written from the entries a test adds, and target data files made
// from the generated exhibit pictures (the camera recognises a target when it is pointed at the picture).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"
#include "engine/assets/Addressables.h"
#include "engine/util/Json.h"

namespace flowtest {

namespace fs = std::filesystem;

inline engine::ar::Image Picture(int exhibit) { return engine::ar::MakeExhibitPicture(exhibit, "E" + std::to_string(exhibit)); }

class Sandbox {
 public:
  // Call with a player alive: the catalogue's settings belong to it.
  explicit Sandbox(const std::string& name) {
    root = fs::temp_directory_path() / ("flow-tests-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    content = root / "content";
    data = root / "data";
    storage = root / "storage";
    for (auto& d : {content, data, storage}) fs::create_directories(d);
    engine::Application::s.streamingAssetsPath = content.string();
    engine::Application::s.persistentDataPath = data.string();
    engine::Application::s.sharedStorageRoot = storage.string();
    engine::Addressables::SetBandwidth(1e12);
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  // A text entry whose file lies in the content folder.
  void AddText(const std::string& key, const std::string& text, const std::string& kind = "text") {
    const std::string file = key + ".txt";
    Write(content / file, text);
    entries_.push_back({{"key", key}, {"kind", kind}, {"file", file}, {"size", text.size()},
                        {"hash", std::to_string(std::hash<std::string>{}(text))}});
    Publish();
  }
  // A template or scene entry served by the builder registered under its key.
  void AddBuilt(const std::string& key, const std::string& kind = "template") {
    entries_.push_back({{"key", key}, {"kind", kind}, {"builder", key}});
    Publish();
  }

  // Target data of an exhibit picture at data/RecognitionImage/<folder>/<name>.etd.
  fs::path WriteTarget(int exhibit, const std::string& folder, const std::string& name) {
    auto target = engine::ar::MakeTargetData(Picture(exhibit), name);
    const fs::path path = data / "RecognitionImage" / folder / (name + ".etd");
    fs::create_directories(path.parent_path());
    engine::ar::WriteTargetData(*target, path);
    return path;
  }

  fs::path root, content, data, storage;

 private:
  void Publish() {
    engine::Json manifest = {{"id", "test"}, {"version", "1"}, {"entries", entries_}};
    Write(content / "catalogue.json", manifest.dump(2));
  }
  std::vector<engine::Json> entries_;
};

// The log lines from `from` on that contain any of the needles, in order.
inline std::vector<std::string> LinesWith(std::size_t from, const std::vector<std::string>& needles) {
  std::vector<std::string> out;
  const auto all = engine::Debug::Entries();
  for (std::size_t i = from; i < all.size(); ++i)
    for (const auto& n : needles)
      if (all[i].text.find(n) != std::string::npos) {
        out.push_back(all[i].text);
        break;
      }
  return out;
}

}  // namespace flowtest
