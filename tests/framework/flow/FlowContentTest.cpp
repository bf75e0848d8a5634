// The built content against the ids the flow and the exhibit scenes use, and the templates made from it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/assets/Catalogue.h"
#include "engine/util/Json.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/FlowContent.h"
#include "framework/flow/FlowTestKit.h"
#include "framework/mainpad/MainPad.h"
#include "framework/recognition/ARRecogNode.h"
#include "framework/recognition/ImageJson.h"
#include "framework/startup/StartUp.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

const fs::path kContent = MUSEUM_BUILD_CONTENT;

// A file that can't be opened gives an empty string rather than an error, so a wrong path shows up
// at the parse in the caller.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test starts from the exhibit table as built. The player is a member, so it exists before
// SetUp points the application at the content folder.
class GameMainContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::s.streamingAssetsPath = kContent.string();
    auto table = ReadExhibitTable();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use rows
    // without checking that the table was read.
    ASSERT_TRUE(table);
    rows = *table;
  }
  Player player;
  std::vector<ExhibitRow> rows;
};

TEST_F(GameMainContentTest, TableHasTheExhibitsTheScenesAreBuiltFor) {
  std::map<int, ExhibitRow> byId;
  for (const auto& r : rows) byId[r.id] = r;
  // Exhibit pages and lessons open by their picture; the stand-alone games and the hearing game through
  // their guide screen, as the scene "Game_<id>".
  for (int id : {3, 6, 7, 11, 12, 14, 16, 18, 24, 28, 4, 5, 8, 13, 17, 25, 31}) {
    // This has to stop the test when the id is missing: byId[id] on the next line would quietly
    // insert an empty row and report a wrong opener instead of an absent exhibit.
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id].opener, "picture") << id;
  }
  for (int id : {20, 23, 27, 32, 33}) {
    ASSERT_TRUE(byId.count(id)) << id;
    EXPECT_EQ(byId[id].opener, "guide") << id;
    EXPECT_EQ(byId[id].scene, "Game_" + std::to_string(id));
  }
  std::set<std::string> keys, scenes;
  for (const auto& r : rows) {
    // insert reports false in second for a value already in the set, so the failure names the
    // later of two rows that share a key. Scenes are held to the same rule below.
    EXPECT_TRUE(keys.insert(r.key).second) << r.key;
    EXPECT_TRUE(scenes.insert(r.scene).second) << r.scene;
    EXPECT_FALSE(r.title.empty()) << r.id;
  }
}

TEST_F(GameMainContentTest, MapAndArConfigFollowTheTable) {
  // The exhibit map: every key with its id, in table order, and one key for all exhibits.
  StartUp::Map();
  // The map is one entry longer than the table, because the all-exhibits key comes after the rows.
  ASSERT_EQ(StartUp::Count(), static_cast<int>(rows.size()) + 1);
  for (const auto& r : rows) {
    EXPECT_EQ(StartUp::GetKey(r.id), r.key);
    EXPECT_EQ(StartUp::GetValue(r.id), r.id);
  }
  // With n rows the extra entry sits at position n. Its value -100 is no position in the table, so
  // it can't be mistaken for an exhibit.
  EXPECT_EQ(StartUp::GetValue(StartUp::Count() - 1), -100);

  // The AR configuration: group ids equal positions; picture exhibits name their recognition template.
  auto config = ReadJson<ImageJson>(ReadFile(kContent / "ArConfig.json"));
  ASSERT_TRUE(config) << config.error();
  const auto& groups = config.value().groups;
  ASSERT_EQ(groups.size(), rows.size());
  // Groups and rows are compared by position, which works because an exhibit's id is its position
  // in both.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].id, static_cast<int>(i));
    const bool picture = rows[i].opener == "picture";
    // Both sides must agree: a picture exhibit without images fails, and so does a guide exhibit
    // that has some.
    EXPECT_EQ(groups[i].images.empty(), !picture) << i;
    for (const auto& image : groups[i].images) {
      EXPECT_EQ(image.prefab, "ARRecog-" + std::to_string(i));
      EXPECT_EQ(image.pathType, ImageFile::PathType::PersistentDataPath);
      // The size is asserted before the path is indexed, since an empty list would make
      // fullPath[0] invalid.
      ASSERT_EQ(image.fullPath.size(), 1u);
      // rfind with start position 0 can match only at the beginning, so this is a prefix test: the
      // path must be relative and start in RecognitionImage.
      EXPECT_EQ(image.fullPath[0].rfind("RecognitionImage/", 0), 0u);
    }
  }
}

TEST_F(GameMainContentTest, EveryTemplateAndSceneOfTheFlowIsRegistered) {
  // Registration depends on the table under the content path that SetUp has set. Without a
  // readable table only the flow's own scenes and the rig are registered, as the last test of this
  // file shows.
  RegisterFlowContent();
  auto catalogue = Catalogue::Parse(ReadFile(kContent / "catalogue.json"));
  ASSERT_TRUE(catalogue);
  int templates = 0;
  for (const auto& e : catalogue->entries)
    if (e.kind == AssetKind::Template) {
      ++templates;
      EXPECT_TRUE(Templates::IsRegistered(e.builder)) << e.key;
    }
  // This keeps the loop from passing on a catalogue with no template entries, and asks for more
  // templates than there are exhibits.
  EXPECT_GT(templates, static_cast<int>(rows.size()));
  EXPECT_TRUE(Templates::IsRegistered(kArRigTemplate));
  EXPECT_TRUE(SceneManager::IsRegistered("Init"));
  EXPECT_TRUE(SceneManager::IsRegistered("Empty"));
}

TEST_F(GameMainContentTest, GuideScreensChooseScanningOrTheirGame) {
  RegisterFlowContent();
  auto* page = Templates::Instantiate("StartScreen-3");
  auto* exhibit = page->GetComponent<StartScreen>();
  ASSERT_NE(exhibit, nullptr);
  EXPECT_EQ(exhibit->ArId, 3);
  // -1 marks the choice a screen does not offer: an exhibit's screen has an ArId only, a game's
  // screen a GameId only.
  EXPECT_EQ(exhibit->GameId, -1);
  EXPECT_TRUE(exhibit->arButton.alive());
  EXPECT_EQ(page->transform()->Find("Card/Title")->gameObject()->GetComponent<TextMeshLabel>()->text(), "花钟");

  std::vector<std::string> chosen;
  // The listener is added before the game screen is made, so that a choice sent while the screen
  // wakes would be caught by the empty check below.
  Signals::Get<ChooseGameSignal>().AddListener(SignalKey{this, "g"},
                                               [&](int id) { chosen.push_back("game " + std::to_string(id)); });
  auto* game = Templates::Instantiate("StartScreen-20")->GetComponent<StartScreen>();
  EXPECT_EQ(game->ArId, -1);
  EXPECT_EQ(game->GameId, 20);
  EXPECT_TRUE(chosen.empty());  // it waits for its button
  game->gameButton->Press();
  EXPECT_EQ(chosen, (std::vector<std::string>{"game 20"}));
}

TEST_F(GameMainContentTest, RecognitionTemplateFoundEventAnnouncesItsExhibitAndScene) {
  RegisterFlowContent();
  std::vector<std::string> recognized;
  Signals::Get<RecognizeArSignal>().AddListener(SignalKey{this, "r"}, [&](int id, const std::string& scene) {
    recognized.push_back(std::to_string(id) + " " + scene);
  });
  auto* node = Templates::Instantiate("ARRecog-17")->GetComponent<ARRecogNode>();
  ASSERT_NE(node, nullptr);
  // The event is raised by hand, so the test needs neither a camera picture nor a tracking rig.
  node->TargetFound.Invoke();
  EXPECT_EQ(recognized, (std::vector<std::string>{"17 AR_17"}));
  EXPECT_FALSE(Templates::IsRegistered("ARRecog-20"));  // games open through their guide screen
}

TEST(GameMainContentTableTest, ContentFolderWithoutATableRegistersTheFlowScenesAlone) {
  Player player;
  // The player comes first because the sandbox changes settings that belong to it. The sandbox's
  // content folder starts without a catalogue, which is the first failure checked.
  flowtest::Sandbox box("no-table");
  EXPECT_FALSE(ReadExhibitTable());
  EXPECT_TRUE(Debug::FindFrom(0, "Exhibit table: no catalogue", LogLevel::Error) != Debug::npos);
  // Now the catalogue has the table, but its only row stands at position 0 with id 1. Ids must
  // equal positions, so the whole table is refused.
  box.AddText("Exhibits", R"({"exhibits": [{"id": 1, "key": "x", "title": "X", "scene": "S", "opener": "picture"}]})",
              "data");
  EXPECT_FALSE(ReadExhibitTable());
  EXPECT_TRUE(Debug::Contains("row 0 has id 1"));
  // Ids must be whole and fit: 3.7 was read as 3, 1e30 as -2147483648.
  for (const std::string id : {"0.5", "1e30"}) {
    // Only the file's text is replaced; the catalogue entry added above still points to it.
    flowtest::Sandbox::Write(box.content / "Exhibits.txt",
                             R"({"exhibits": [{"id": )" + id + R"(, "key": "x", "title": "X", "scene": "S", "opener": "picture"}]})");
    // The search for errors starts at this mark. Otherwise the second id would pass on the message
    // logged for the first.
    const auto mark = Debug::Count();
    EXPECT_FALSE(ReadExhibitTable());
    EXPECT_NE(Debug::FindFrom(mark, "Exhibits.txt': [json.exception.", LogLevel::Error), Debug::npos) << id;
    EXPECT_NE(Debug::FindFrom(mark, "(/exhibits/0/id) ", LogLevel::Error), Debug::npos) << id;
  }
  // The table is still unreadable here, and registration must nevertheless provide the start scene
  // and the rig.
  RegisterFlowContent();
  EXPECT_TRUE(SceneManager::IsRegistered("Init"));
  EXPECT_TRUE(Templates::IsRegistered(kArRigTemplate));
}

}  // namespace
