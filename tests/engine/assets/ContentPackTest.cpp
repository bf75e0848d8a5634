// The built content folder: the recognition archive, the exhibit table and the manifest agree with one
// another, and the module's boot can read them through the catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/Engine.h"
#include "engine/ar/ImageIO.h"
#include "engine/ar/TargetData.h"
#include "engine/assets/Addressables.h"
#include "engine/util/Json.h"
#include "engine/zip/ZipArchive.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The build supplies this path through a macro, so the tests read the folder that was really built
// and not a copy kept with the sources.
const fs::path kContent = MUSEUM_BUILD_CONTENT;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string without a failure here, so the problem first shows where the caller parses or compares
// the text.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Entry name -> bytes (directories map to empty strings).
std::map<std::string, std::string> ReadArchive(const fs::path& file) {
  std::map<std::string, std::string> out;
  zip::ZipReader r;
  // EXPECT is used because gtest's ASSERT macros return without a value, which a function
  // returning a map cannot do.
  EXPECT_TRUE(r.Open(file)) << r.Error();
  while (r.NextEntry()) {
    std::string bytes;
    char buf[4096];
    // Both 0 and a negative count end this loop, so a failed read looks like the end of the entry
    // until Error() is checked after the last entry.
    for (std::int64_t n; (n = r.Read(buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    // If a name occurs twice, the later entry replaces the earlier one, so duplicates cannot be
    // seen in the result.
    out[r.Entry().name] = bytes;
  }
  EXPECT_TRUE(r.Error().empty()) << r.Error();
  return out;
}

Json Table() { return Json::parse(ReadFile(kContent / "exhibits.json")); }

TEST(ContentPackTest, ArchiveHoldsSafeNamesAndTheTargetsOfEveryExhibit) {
  auto entries = ReadArchive(kContent / "RecognitionImage.zip");
  // Stops here because the loop over an empty map would pass without checking anything.
  ASSERT_FALSE(entries.empty());
  for (auto& [name, bytes] : entries) {
    EXPECT_TRUE(zip::IsSafeEntryName(name)) << name;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(name.rfind("RecognitionImage/", 0), 0u) << name;
  }
  EXPECT_TRUE(entries.count("RecognitionImage/3-FlowerClock/"));
  EXPECT_TRUE(entries.count("RecognitionImage/3-FlowerClock/FlowerClock.etd"));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(entries.count("RecognitionImage/17-GeneticSculpture/dna" + std::to_string(i) + ".etd")) << i;

  // Exactly the table's targets, each decodable and named as its file.
  std::set<std::string> expected;
  // The table is held in a local because the loop below iterates over a reference into it; looping
  // over Table()["exhibits"] directly could leave that reference pointing into a destroyed
  // temporary.
  const Json table = Table();
  for (auto& row : table["exhibits"])
    for (const char* list : {"targets", "pageTargets"})
      for (auto& t : row[list])
        expected.insert("RecognitionImage/" + row["folder"].get<std::string>() + "/" + t.get<std::string>() + ".etd");
  std::set<std::string> files;
  for (auto& [name, bytes] : entries) {
    // Folder entries end in a slash and hold no target, so they are left out of both the decoding
    // and the comparison with the table.
    if (name.back() == '/') continue;
    files.insert(name);
    std::string error;
    auto target = ar::DecodeTargetData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                       &error);
    ASSERT_TRUE(target) << name << ": " << error;
    EXPECT_EQ(target->name + ".etd", fs::path(name).filename().string());
  }
  // Comparing whole sets catches both directions: a target in the table with no file, and a file
  // that no row of the table names.
  EXPECT_EQ(files, expected);
}

// The simulated camera recognises an exhibit by its picture: each picture must match its own target and no
// other, or pointing the camera at one exhibit could open another.
TEST(ContentPackTest, EveryPictureMatchesOnlyItsOwnTarget) {
  auto entries = ReadArchive(kContent / "RecognitionImage.zip");
  std::map<std::string, ar::TargetData> targets;  // picture file -> target
  const Json table = Table();
  for (auto& row : table["exhibits"]) {
    std::string folder = row["folder"];
    bool first = true;
    for (const char* list : {"targets", "pageTargets"})
      for (auto& t : row[list]) {
        std::string name = t;
        // Only the first entry of "targets" owns the picture named after the folder alone. In
        // folder 17-GeneticSculpture, a first target dna0 would map to 17-GeneticSculpture.png and
        // a later dna1 to 17-GeneticSculpture-dna1.png. Page targets carry their name even when
        // "targets" is empty.
        std::string picture = first && std::string(list) == "targets" ? folder + ".png" : folder + "-" + name + ".png";
        first = false;
        // For a name the archive lacks, operator[] adds an empty byte string, so an absent file is
        // left for the decoding below to report.
        auto& bytes = entries["RecognitionImage/" + folder + "/" + name + ".etd"];
        auto target = ar::DecodeTargetData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(target) << name;
        targets[picture] = *target;
      }
  }
  // Keeps the matching loop from passing merely because few or no targets were collected.
  ASSERT_GT(targets.size(), 20u);
  for (auto& entry : fs::directory_iterator(kContent / "pictures")) {
    std::string error;
    auto image = ar::LoadImageFile(entry.path(), &error);
    ASSERT_TRUE(image) << error;
    auto frame = ar::ComputeFingerprint(*image);
    std::string file = entry.path().filename().string();
    // Each picture is compared with every target, not just its own. A picture that has no target
    // under its file name is therefore expected to match none.
    for (auto& [picture, target] : targets)
      EXPECT_EQ(ar::Matches(frame, target.fingerprint), picture == file) << file << " against " << picture;
  }
}

TEST(ContentPackTest, TableGivesEveryExhibitAKeySceneAndOpener) {
  // This copies the array out of the temporary table, so the row references taken below stay
  // valid.
  auto table = Table()["exhibits"];
  ASSERT_EQ(table.size(), 34u);
  std::set<std::string> keys;
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto& row = table[i];
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(row["id"], static_cast<int>(i)) << "ids are positions of the AR configuration's groups";
    // insert() reports false for a key already in the set, so this line is the uniqueness check.
    EXPECT_TRUE(keys.insert(row["key"].get<std::string>()).second);
    EXPECT_EQ(row["folder"], std::to_string(i) + "-" + row["name"].get<std::string>());
    EXPECT_FALSE(row["title"].get<std::string>().empty());
    // The opener decides which other fields must be filled: a "guide" row has no targets and its
    // scene carries its id, as in Game_33 for row 33, while a "picture" row needs at least one
    // target.
    if (row["opener"] == "guide") {
      EXPECT_EQ(row["scene"], "Game_" + std::to_string(i));
      EXPECT_TRUE(row["targets"].empty());
    } else {
      EXPECT_EQ(row["opener"], "picture");
      EXPECT_FALSE(row["targets"].empty());
    }
  }
  for (int game : {20, 23, 27, 32, 33}) EXPECT_EQ(table[game]["opener"], "guide") << game;
  EXPECT_EQ(table[3]["key"], "flowerclock");

  auto config = Json::parse(ReadFile(kContent / "ArConfig.json"))["groups"];
  ASSERT_EQ(config.size(), table.size());
  for (std::size_t i = 0; i < config.size(); ++i) {
    EXPECT_EQ(config[i]["id"], static_cast<int>(i));
    // Only "targets" count towards a group's images; "pageTargets" are not part of this
    // comparison.
    EXPECT_EQ(config[i]["images"].size(), table[i]["targets"].size());
  }
  EXPECT_EQ(config[3]["images"][0]["fullPath"][0], "RecognitionImage/3-FlowerClock/FlowerClock.etd");
  EXPECT_EQ(config[3]["images"][0]["pathType"], 1);
}

// The manifest lists real files with their sizes, and the boot's keys load from it.
TEST(ContentPackTest, ManifestMatchesTheBuiltFilesAndLoadsThroughTheCatalogue) {
  std::string error;
  auto manifest = Catalogue::Parse(ReadFile(kContent / Addressables::kManifestName), &error);
  ASSERT_TRUE(manifest) << error;
  for (auto& e : manifest->entries) {
    if (e.file.empty()) continue;
    // file_size() throws for a path that does not exist, so a listed but absent file also fails
    // the test. The cast avoids comparing signed with unsigned.
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(kContent / e.file)), e.size) << e.key;
  }
  for (const char* key : {"RecognitionImageVersion", "RecognitionImage", "AudioDB", "ArConfig", "Init", "Empty",
                          "Loading", "StartScreen-3", "ARRecog-3", "AR_3", "Game_33"})
    EXPECT_TRUE(manifest->Find(key)) << key;
  EXPECT_EQ(manifest->Resolve({"StartScreen"}, MergeMode::Union).size(), 34u);

  Player player;
  fs::path data = fs::temp_directory_path() / ("content-pack-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart, but ids get reused and a failed ASSERT skips the
  // removal at the end, so leftovers are cleared first.
  fs::remove_all(data);
  Application::s.persistentDataPath = data.string();
  Addressables::SetContentFolder(kContent);
  auto version = Addressables::LoadAssetAsync<TextAsset>("RecognitionImageVersion");
  auto archive = Addressables::LoadAssetAsync<TextAsset>("RecognitionImage");
  auto audio = Addressables::LoadAssetAsync<DataAsset>("AudioDB");
  // The loads complete while the player steps, so results are read only after all three report
  // done. The bound makes a stuck load fail instead of hanging.
  ASSERT_TRUE(player.StepUntil([&] { return version.IsDone() && archive.IsDone() && audio.IsDone(); }, 10));
  EXPECT_EQ(version.Result()->text, "1.0.0");
  ASSERT_TRUE(archive.Result());
  EXPECT_EQ(archive.Result()->bytes.size(), fs::file_size(kContent / "RecognitionImage.zip"));
  ASSERT_TRUE(audio.Result());
  auto db = Json::parse(audio.Result()->json)["database"];
  // The parentheses around the Json value stop the macro from splitting it at its commas.
  EXPECT_EQ(db["_keys"], (Json{"Sound", "Sfx", "Music"}));
  EXPECT_EQ(db["_values"].size(), 3u);
  fs::remove_all(data);
}

}  // namespace
}  // namespace engine
