/*
 * Turns a resource name into the text of a file below the streaming assets folder, checking the
 * name before a path is built from it.
 */
#include "framework/core/Resources.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

bool ValidName(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  const std::filesystem::path p(name);
  // A root name alone is refused too: on Windows "C:map" is not absolute, yet joining it could
  // leave the folder.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

std::filesystem::path Resources::Folder() {
  return std::filesystem::path(engine::Application::streamingAssetsPath()) / "resources";
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
  if (!ValidName(name)) {
    engine::Debug::LogError("Resources.Load: '" + name + "' is not a valid resource name");
    return std::nullopt;
  }
  // With both files present the .json one wins, and if it cannot be opened the .txt is not tried.
  for (const char* ext : {".json", ".txt"}) {
    const auto file = Folder() / (name + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      engine::Debug::LogError("Resources.Load: cannot read '" + file.string() + "'");
      return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}
