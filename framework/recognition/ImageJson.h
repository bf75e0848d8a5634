#pragma once
// The AR configuration "ArConfig": one group of image targets per exhibit. A group's id is its exhibit id
// and must equal its position in `groups`, as groups are addressed both ways.
#include <string>
#include <vector>

#include "engine/util/Json.h"

struct ImageFile {
  enum class PathType { StreamingAssets = 0, PersistentDataPath = 1 };

  PathType pathType = PathType::StreamingAssets;
  // Target data files relative to the base folder; one image target per entry.
  std::vector<std::string> fullPath;
  // The target objects are named "ImageTarget-" followed by it.
  std::string name;
  float scale = 0.1f;
  // Catalogue key of the recognition template; empty: the target opens nothing.
  std::string prefab;
};
ENGINE_JSON_RECORD(ImageFile, pathType, fullPath, name, scale, prefab)

struct ImageFileGroup {
  int id = 0;
  std::vector<ImageFile> images;
};
ENGINE_JSON_RECORD(ImageFileGroup, id, images)

struct ImageJson {
  std::vector<ImageFileGroup> groups;
};
ENGINE_JSON_RECORD(ImageJson, groups)
