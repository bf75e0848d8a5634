#pragma once
// Stored text resources built into the app, loaded by name: the resource "map" is the file
// "<streaming assets>/resources/map.json" (or "map.txt"). Names are relative, '/'-separated, without
// extension, and may not leave the resources folder.
#include <filesystem>
#include <optional>
#include <string>

class Resources {
 public:
  // The resource's whole text; nullopt when there is none (or the name is not a valid resource name, which
  // is logged as an error).
  static std::optional<std::string> LoadText(const std::string& name);
  // "<streaming assets>/resources".
  static std::filesystem::path Folder();
};
