// Every JSON reader of the content over one input: the exhibit map, the audio database, the AR
// configuration, the exhibit table and the catalogue manifest. None may crash, hang or overflow the stack;
// each either reads the text or gives its error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/util/Json.h"
#include "framework/audio/AudioDB.h"
#include "framework/flow/FlowContent.h"
#include "framework/recognition/ImageJson.h"
#include "framework/startup/StartUp.h"

namespace fs = std::filesystem;

namespace {

// The exhibit table is read from a content folder: a manifest naming it, and the table itself.
const fs::path& TableFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("fuzz-content-json-" + std::to_string(::getpid()));
    fs::create_directories(f);
    std::ofstream(f / engine::Addressables::kManifestName)
        << R"({"version": "1", "entries": [{"key": "Exhibits", "kind": "data", "file": "exhibits.json"}]})";
    engine::Addressables::SetContentFolder(f);
    static const fs::path removed = f;  // destroyed after the handler below has run
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removed, ec);
    });
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine::ReadJson<StartUpMap>(text);
  (void)AudioDateBase::Parse(text);
  (void)engine::ReadJson<ImageJson>(text);
  std::string error;
  if (auto c = engine::Catalogue::Parse(text, &error)) (void)c->Resolve({"Common", "StartScreen"}, engine::MergeMode::Union);

  std::ofstream(TableFolder() / "exhibits.json", std::ios::binary | std::ios::trunc) << text;
  (void)ReadExhibitTable();
  engine::Debug::Clear();  // the log would grow without bound over a run
  return 0;
}
