/*
 * Checks how start-up data is found and read: a JSON map from keys to ids, a text file whose
 * content selects a key, and an optional quit record. The fixture points the application's global
 * paths at a temporary folder, and each test writes its files there before calling the code. The
 * map is held once it has been read, so it must be written before the first lookup, and a new
 * player is needed to read another one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "framework/core/Resources.h"
#include "framework/startup/StartUp.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own content and shared storage folders. The application settings are static
// and outlive a test, so they are saved before being changed and put back afterwards.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player.emplace();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep test processes running side by side out of each other's
    // files. An id can come round again, so leftovers are removed before the folders are made.
    root = fs::temp_directory_path() / ("startup-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content" / "resources");
    fs::create_directories(root / "sdcard");
    saved = engine::Application::s;
    engine::Application::s.streamingAssetsPath = (root / "content").string();
    engine::Application::s.sharedStorageRoot = (root / "sdcard").string();
  }
  void TearDown() override {
    engine::Application::s = saved;
    fs::remove_all(root);
  }
  void Write(const fs::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tested code opens it. Binary mode keeps line breaks as given.
    std::ofstream(file, std::ios::binary) << text;
  }
  void WriteMap(const std::string& json) { Write(root / "content" / "resources" / "map.json", json); }

  std::optional<engine::Player> player;  // a new player reads the map again
  fs::path root;
  engine::Application::Settings saved;
};

TEST_F(StartUpTest, StartUpRepeatedKeysKeepTheirFirstPlaceWithTheLastValue) {
  WriteMap(R"({"_keys": ["A", "B", "A"], "_values": [1, 2, 3]})");
  // This has to come before Map(), which does the reading; afterwards Count would give 2.
  EXPECT_EQ(StartUp::Count(), 0) << "Count reads nothing";
  EXPECT_FALSE(engine::Debug::Contains("读取到 streaming mapjson 文本内容："));

  EXPECT_EQ(StartUp::Map().Count(), 2);
  EXPECT_TRUE(engine::Debug::Contains(R"(读取到 streaming mapjson 文本内容：{"_keys": ["A", "B", "A"])"));
  EXPECT_EQ(StartUp::Count(), 2);
  // A was stored first with 1 and later overwritten with 3, so position 0 holds A with 3 and
  // position 1 holds B with 2.
  EXPECT_EQ(StartUp::GetKey(0), "A");
  EXPECT_EQ(StartUp::GetKey(1), "B");
  EXPECT_EQ(StartUp::GetValue(0), 3);
  EXPECT_EQ(StartUp::GetValue(1), 2);
  // Goes from a value back to its position: 2 belongs to B at 1, and 3 to A at 0.
  EXPECT_EQ(StartUp::GetValueIndex(2), 1);
  EXPECT_EQ(StartUp::GetValueIndex(3), 0);
  EXPECT_EQ(StartUp::GetValueIndex(99), 0) << "an absent id gives the first position";
  // With two entries the valid positions are 0 and 1, so 2 tests the edge just past the end.
  for (int outside : {-1, 2, 100}) {
    EXPECT_EQ(StartUp::GetKey(outside), "");
    EXPECT_EQ(StartUp::GetValue(outside), 0);
  }
  EXPECT_EQ(StartUp::GetArId("B"), 2);
  EXPECT_TRUE(engine::Debug::Contains("当前序号：2"));
  EXPECT_EQ(StartUp::GetArId("C"), 0);
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Warning), 0u);
}

// A map that is missing or cannot be used: a clear error, an empty map, and every key yields 0.
TEST_F(StartUpTest, StartUpAnUnusableMapLogsAnErrorAndLeavesTheMapEmpty) {
  struct Case {
    const char* what;
    const char* json;  // nullptr: no resource at all
    // Only a part of the logged message, enough to tell one reason for refusal from another.
    const char* error;
    const char* warning = nullptr;  // the refused member, named with its reason
  };
  const Case cases[] = {
      {"missing", nullptr, "the text resource \"map\" is missing"},
      {"not JSON", R"({"_keys": ["A"], )", "is not a valid exhibit map: [json.exception.parse_error"},
      {"an array", R"([["A", 1]])", "is not a valid exhibit map"},
      {"unequal arrays", R"({"_keys": ["A", "B", "C"], "_values": [1, 2]})", "it has 3 keys but 2 values"},
      {"values of another type", R"({"_keys": ["A", "B"], "_values": [1, "2"]})", "no readable _values array"},
      {"keys missing", R"({"_values": [1, 2]})", "no readable _keys array"},
      {"neither array", R"({"keys": ["A"]})", "neither _keys nor _values"},
      // A value that no int holds used to wrap (2^40 to 0, opening exhibit 0); one not whole was cut.
      {"value out of range", R"({"_keys": ["A"], "_values": [1099511627776]})", "no readable _values array",
       "(/_values/0) 1099511627776 is out of range"},
      {"value not whole", R"({"_keys": ["A"], "_values": [3.7]})", "no readable _values array",
       "(/_values/0) 3.7 is not a whole number"},
      {"nested too deep", R"({"_keys": ["A"], "_values": )" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       "nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.reset();
    // The map is kept for the life of a player, so without a new one each later case would see the
    // first case's result.
    player.emplace();
    // A case with no json must find no file, whatever the case before it wrote.
    fs::remove(root / "content" / "resources" / "map.json");
    if (c.json) WriteMap(c.json);
    EXPECT_EQ(StartUp::Map().Count(), 0);
    EXPECT_NE(engine::Debug::FindFrom(0, c.error, engine::LogLevel::Error), engine::Debug::npos);
    if (c.warning) EXPECT_NE(engine::Debug::FindFrom(0, c.warning, engine::LogLevel::Warning), engine::Debug::npos);
    EXPECT_EQ(StartUp::GetArId("A"), 0);
    EXPECT_EQ(StartUp::GetKey(0), "");
    EXPECT_EQ(StartUp::GetValue(0), 0);
    EXPECT_EQ(StartUp::GetValueIndex(1), 0);
    // Map() and the four lookups after it leave a single error, so a failed read is remembered and
    // not tried again at each call.
    EXPECT_EQ(engine::Debug::CountOf("StartUp:", engine::LogLevel::Error), 1u) << "read once";
  }
}

TEST_F(StartUpTest, StartUpTheStartUpKeyIsTheFilesWholeText) {
  WriteMap(R"({"_keys": ["3-FlowerClock", "", "all"], "_values": [3, 9, -100]})");
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    int id;
  };
  // The text is not trimmed: with a line break or a leading space it no longer equals a key, and
  // the id is 0. Ids may be negative, as "all" shows with -100.
  const Case cases[] = {
      {"exact key", "3-FlowerClock", 3},
      {"trailing line break", "3-FlowerClock\n", 0},
      {"leading space", " 3-FlowerClock", 0},
      {"all exhibits", "all", -100},
      {"no file: the empty key", nullptr, 9},
      {"empty file", "", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(root / "sdcard" / "quarn.txt");
    if (c.text) Write(root / "sdcard" / "quarn.txt", c.text);
    // Clears what earlier cases logged; otherwise their lines could satisfy the check on the log
    // below.
    engine::Debug::Clear();
    EXPECT_EQ(StartUp::ReadStartUpID(), c.id);
    // An empty file and an absent one both give id 9, and only the log tells them apart: a file
    // that exists is reported even when empty.
    EXPECT_EQ(engine::Debug::Contains(std::string("读取到 Text 文本内容：") + (c.text ? c.text : "")), c.text != nullptr);
  }
}

TEST_F(StartUpTest, StartUpQuitInfoIsReadOnceWhenPresent) {
  // A missing file is not remembered as the answer, which is why the call after the write below
  // finds the record.
  EXPECT_FALSE(StartUp::GetQuitAppInfo().has_value());

  Write(root / "sdcard" / "quitiInfo.json", R"({"openApp": "yes", "buildId": "b-42"})");
  auto info = StartUp::GetQuitAppInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_FALSE(info->openApp);  // of the wrong type: keeps its default, with a warning naming it
  EXPECT_EQ(info->buildId, "b-42");
  EXPECT_TRUE(engine::Debug::Contains("openApp"));
  EXPECT_TRUE(engine::Debug::Contains(R"(读取到 Text 文本内容：{"openApp")"));

  Write(root / "sdcard" / "quitiInfo.json", R"({"openApp": true, "buildId": "changed"})");
  // Once a record has been read it is held, so rewriting the file changes nothing.
  EXPECT_EQ(StartUp::GetQuitAppInfo()->buildId, "b-42") << "read on first use only";
}

TEST_F(StartUpTest, StartUpMalformedQuitInfoIsAnErrorAndNoRecord) {
  // The key has no quotes and the brace is never closed, so the text fails as JSON. That yields no
  // record at all, while a single member of the wrong type costs only that member.
  Write(root / "sdcard" / "quitiInfo.json", "{openApp: true");
  EXPECT_FALSE(StartUp::GetQuitAppInfo().has_value());
  EXPECT_NE(engine::Debug::FindFrom(0, "/sdcard/quitiInfo.json is not valid quit info", engine::LogLevel::Error),
            engine::Debug::npos);
}

TEST_F(StartUpTest, StartUpResourcesAreFilesUnderTheResourcesFolder) {
  Write(root / "content" / "resources" / "note.txt", "plain");
  fs::create_directories(root / "content" / "resources" / "sub");
  Write(root / "content" / "resources" / "sub" / "deep.json", "{}");
  // This file really exists one level above the resources folder, so the refusals below come from
  // the name and not from a missing file.
  Write(root / "content" / "secret.txt", "outside");
  // Names are given without extension: "note" finds a .txt file and "sub/deep" a .json file.
  EXPECT_EQ(Resources::LoadText("note").value_or("?"), "plain");
  EXPECT_EQ(Resources::LoadText("sub/deep").value_or("?"), "{}");
  EXPECT_FALSE(Resources::LoadText("absent").has_value());
  // An absent resource is not an error at this level. The check must stay ahead of the loop, where
  // four refused names log one error each.
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Error), 0u);
  for (const char* bad : {"../secret", "/etc/passwd", "", "sub/../../secret"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Resources::LoadText(bad).has_value());
  }
  EXPECT_EQ(engine::Debug::CountOf("is not a valid resource name", engine::LogLevel::Error), 4u);
  EXPECT_EQ(StartUp::mapPath(), (root / "content").string() + "/map.json");
}

}  // namespace
