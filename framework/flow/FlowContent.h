#pragma once
// The flow's content: the scenes "Init" (flow controller with its main camera, the persistent UI root with
// the main pad) and "Empty" (the scanning scene), the AR rig template "ArMode", and for every row of the
// exhibit table the guide screen "StartScreen-<id>" and, for an exhibit opened by its picture, the
// recognition template "ARRecog-<id>".
//
// The exhibit table is the catalogue's data entry "Exhibits", read once at registration from the content
// folder (the catalogue's remote side), so that the templates exist before anything loads them.
#include <optional>
#include <string>
#include <vector>

struct ExhibitRow {
  int id = 0;
  std::string key;     // what the host sends with "OpenAr"
  std::string title;   // the main pad's title
  std::string scene;   // the scene the exhibit opens
  std::string opener;  // "picture" (recognised picture) or "guide" (the guide screen opens "Game_<id>")
};

// The rows of the content folder's exhibit table, in id order; nothing (with an error line) when it cannot be
// read.
std::optional<std::vector<ExhibitRow>> ReadExhibitTable();

// Key of the AR rig template.
inline const std::string kArRigTemplate = "ArMode";

// Registers every scene and template above with the engine. The content registry calls it once.
void RegisterFlowContent();
