// Each exhibit of the table whose scene is built is reached the real way (boot, the host's "OpenAr", the
// guide screen, the picture) and driven by a visitor who taps and clicks whatever is there, again and
// again. Two things must hold all along:
// - every sound is on the track its player asks: a key held on another track plays nothing and says so
//   only in a warning; the keys of all sound players (set in the scene or by a request) are checked
//   against the audio database's file, and no request may miss its clip;
// - the main pad, drawn over every scene, covers nothing the visitor can press.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Json.h"
#include "framework/audio/AudioPlayer.h"
#include "tests/player/ModuleWorld.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(MUSEUM_TEST_DATA).parent_path() / "content";

struct Row {
  std::string key, folder, scene, opener;
  int id = 0;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.id << " " << row.key << " (" << row.scene << ")"; }

std::vector<Row> TableRows() {
  std::vector<Row> rows;
  std::ifstream in(kContent / "exhibits.json");
  const Json table = Json::parse(in, nullptr, false);
  if (table.is_discarded() || !table.contains("exhibits")) return rows;
  for (const Json& r : table["exhibits"])
    rows.push_back({r.value("key", ""), r.value("folder", ""), r.value("scene", ""), r.value("opener", ""),
                    r.value("id", 0)});
  return rows;
}

// Track name -> clip keys, read from the database file itself.
std::map<std::string, std::set<std::string>> ClipsByTrack() {
  std::map<std::string, std::set<std::string>> clips;
  std::ifstream in(kContent / "AudioDB.json");
  const Json db = Json::parse(in)["database"];
  for (std::size_t i = 0; i < db["_keys"].size(); ++i)
    for (const Json& item : db["_values"][i]["items"]) clips[db["_keys"][i].get<std::string>()].insert(item["name"]);
  return clips;
}

std::string PathOf(const Transform* t) {
  std::string path = t->gameObject()->name();
  for (const Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

void Walk(Transform* t, const std::function<void(GameObject*)>& visit) {
  visit(t->gameObject());
  for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i), visit);
}

class SceneDrive : public ::testing::TestWithParam<Row> {
 protected:
  // Every loaded scene's sound players, with the key each holds now.
  void Sample() {
    auto look = [&](Scene s) {
      for (GameObject* root : s.GetRootGameObjects())
        for (AudioPlayer* p : root->GetComponentsInChildren<AudioPlayer>(true))
          if (!p->audioKey.empty()) heard_[std::string(EnumName(p->trackType))].insert({p->audioKey, PathOf(p->transform())});
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) look(SceneManager::GetSceneAt(i));
    look(SceneManager::PersistentScene());
  }

  // What a visitor could press now in the scene: active buttons and toggles, and 3D objects with a collider.
  std::vector<std::string> Presses(Scene scene) {
    std::vector<std::string> presses;
    for (GameObject* root : scene.GetRootGameObjects())
      Walk(root->transform(), [&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        const std::string path = PathOf(go->transform());
        auto* s = go->GetComponent<Selectable>();
        if (s && s->enabled() && s->interactable() && !leavers_.count(path)) presses.push_back("click \"" + path + "\"");
        auto* c = go->GetComponent<Collider>();
        if (c && c->enabled() && !leavers_.count(path)) presses.push_back("tap \"" + path + "\"");
      });
    return presses;
  }

  // Plays the drive; false when the scene is not built.
  bool Drive() {
    const Row row = GetParam();
    player_test::ModuleWorld world(/*development=*/true);
    if (!SceneManager::IsRegistered(row.scene)) return false;

    auto arrive = [&] {
      ASSERT_TRUE(world.Run("expect-scene Empty 30")) << world.Output();
      ASSERT_TRUE(world.Run("host OpenAr " + row.key)) << world.Output();
      const std::string button = "\"UIRoot/Canvas/MainPad/StartScreen-" + std::to_string(row.id) + "(Clone)/Card/" +
                                 (row.opener == "guide" ? "GameButton" : "ArButton") + "\"";
      ASSERT_TRUE(world.Run("expect-active " + button + " 5")) << world.Output();
      ASSERT_TRUE(world.Run("click " + button)) << world.Output();
      if (row.opener != "guide") {
        ASSERT_TRUE(world.Run("camera content/pictures/" + row.folder + ".png")) << world.Output();
      }
      ASSERT_TRUE(world.Run("expect-scene " + row.scene + " 15")) << world.Output();
    };

    // Rounds of everything pressable, until two rounds in a row bring nothing new (no press, no sound, no
    // way out); a press that leaves the scene is remembered, the scene reached again and that press kept
    // for last.
    int arrivals = 0, still = 0;
    std::set<std::string> seen;
    auto progress = [&] {
      std::size_t n = seen.size() + leavers_.size();
      for (const auto& [track, keys] : heard_) n += keys.size();
      return n;
    };
    for (int round = 0; round < 20 && arrivals < 4 && still < 2; ++round) {
      const std::size_t before = progress();
      if (SceneManager::GetActiveScene().name() != row.scene) {
        world.Run("camera none");
        arrive();
        if (HasFatalFailure()) return true;
        ++arrivals;
      }
      // The visitor looks away and back: pages that track their picture act on a found picture only.
      if (row.opener != "guide") {
        world.Run("camera none");
        world.Run("wait 1");
        world.Run("camera content/pictures/" + row.folder + ".png");
        world.Run("wait 1");
      }
      Sample();
      const Scene scene = SceneManager::GetActiveScene();
      for (const std::string& press : Presses(scene)) {
        seen.insert(press);
        const std::size_t said_from = world.Output().size();
        world.Run(press);
        const std::string said = world.Output().substr(said_from);
        if (said.find("is covered by") != std::string::npos && said.find("in scene 'DontDestroyOnLoad'") != std::string::npos)
          covered_.push_back(said);
        world.Run("wait 0.5");
        Sample();
        if (SceneManager::GetActiveScene().name() != row.scene || !scene.isLoaded()) {
          leavers_.insert(press.substr(press.find('"') + 1, press.rfind('"') - press.find('"') - 1));
          break;
        }
      }
      world.Run("wait 2");
      Sample();
      still = progress() == before ? still + 1 : 0;
    }
    for (const LogEntry& e : Debug::Entries())
      if (e.text.find("SimpleAudioMgr: no clip") != std::string::npos) missed_.push_back(e.text);
    return true;
  }

  std::map<std::string, std::set<std::pair<std::string, std::string>>> heard_;  // track -> (key, player)
  std::set<std::string> leavers_;  // presses that left the scene: pressed last
  std::vector<std::string> covered_;  // what the runner said of presses the main pad covered
  std::vector<std::string> missed_;   // requests whose clip was not on their track
};

TEST_P(SceneDrive, SoundsFindTheirClipsOnTheirTracksAndTheMainPadCoversNothing) {
  if (!Drive()) GTEST_SKIP() << GetParam().scene << " is not built yet";
  const auto clips = ClipsByTrack();
  for (const auto& [track, keys] : heard_)
    for (const auto& [key, player] : keys) {
      auto it = clips.find(track);
      EXPECT_TRUE(it != clips.end() && it->second.count(key))
          << player << " asks track " << track << " for \"" << key << "\", which the audio database does not hold there";
    }
  for (const std::string& line : missed_) ADD_FAILURE() << line;
  for (const std::string& said : covered_) ADD_FAILURE() << said;
}

INSTANTIATE_TEST_SUITE_P(Exhibits, SceneDrive, ::testing::ValuesIn(TableRows()),
                         [](const auto& info) {
                           std::string name = "id" + std::to_string(info.param.id) + "_";
                           for (char ch : info.param.key) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
