/*
 * Checks how the audio database is read from JSON, where the track keys and their values stand in
 * two parallel arrays that are paired by position. Parsing fails only for text that is not a JSON
 * object in these tests; lesser problems are logged as warnings and the readable rest is kept. A
 * table of damaged inputs covers those repairs one by one. The last test sends the app's real
 * database through the same parser and checks it against the clip keys the content uses.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "engine/Engine.h"
#include "framework/audio/AudioDB.h"

namespace {

class SimpleAudioMgrDatabaseTest : public ::testing::Test {
 protected:
  // No test here steps the player; it is a member so that the engine is alive while clips are made
  // and the log is read.
  engine::Player player;
};

// Empty clip entries are shown as a placeholder instead of being left out, since their position is
// part of what the tests compare.
std::vector<std::string> ClipNames(const AudioDBItem& item) {
  std::vector<std::string> out;
  for (auto& c : item.items) out.push_back(c ? c->name : "<empty>");
  return out;
}

TEST_F(SimpleAudioMgrDatabaseTest, ReadsTracksByNameOrValueInKeyOrder) {
  // One key is given by name and one by its enum value; both forms may be mixed, and the entries
  // keep the order of _keys.
  auto db = AudioDateBase::Parse(R"({"database": {"_keys": ["Music", 1], "_values": [
      {"channel": 1, "items": [{"name": "bgm", "length": 30}]},
      {"channel": 8, "items": [{"name": "火车汽笛", "length": 2.5}, {"name": "火车行驶", "length": 4}]}]}})");
  ASSERT_TRUE(db) << db.error();
  const auto& entries = db.value().database.entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, TrackType::Music);
  EXPECT_EQ(entries[1].first, TrackType::Sfx);
  EXPECT_EQ(entries[1].second.channel, 8);
  EXPECT_EQ(ClipNames(entries[1].second), (std::vector<std::string>{"火车汽笛", "火车行驶"}));
  EXPECT_FLOAT_EQ(entries[1].second.items[0]->length(), 2.5f);
  // The database supplies only a name and a length, so a clip has a duration before it has any
  // sound data.
  EXPECT_FALSE(entries[1].second.items[0]->hasData());
  EXPECT_EQ(engine::Debug::CountOf("AudioDB", engine::LogLevel::Warning), 0u);
}

// One damaged input and what must be left of it. The two fields about the first track count only
// when at least one track is kept.
struct BadDatabaseCase {
  const char* name;
  const char* json;
  const char* warning;        // expected in the log
  std::size_t tracks;         // tracks kept
  std::vector<std::string> clipsOfFirst;
  int channelsOfFirst;
};
// GoogleTest finds this by its name and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const BadDatabaseCase& c, std::ostream* os) { *os << c.name; }

class SimpleAudioMgrBadDatabaseTest : public SimpleAudioMgrDatabaseTest,
                                      public ::testing::WithParamInterface<BadDatabaseCase> {};

TEST_P(SimpleAudioMgrBadDatabaseTest, KeepsWhatCanBeReadAndSaysWhatCannot) {
  const auto& c = GetParam();
  auto db = AudioDateBase::Parse(c.json);
  // Every case in the table must still parse successfully; damage shows in the warnings and in
  // what was kept, not in the result.
  ASSERT_TRUE(db) << db.error();
  // An empty string means that no warning is looked for. It does not check that the log is empty.
  if (*c.warning) {
    EXPECT_TRUE(engine::Debug::Contains(c.warning)) << "no warning containing: " << c.warning;
  }
  const auto& entries = db.value().database.entries;
  ASSERT_EQ(entries.size(), c.tracks);
  // With no tracks there is no first entry to index.
  if (c.tracks == 0) return;
  EXPECT_EQ(ClipNames(entries[0].second), c.clipsOfFirst);
  EXPECT_EQ(entries[0].second.channel, c.channelsOfFirst);
}

// Arrays of unequal length lose every track, as the pairing cannot be relied on, whereas an
// unknown key drops only its own pair. A repeated key overwrites the earlier value where it
// stands: Sfx, Sound, Sfx gives two tracks, with Sfx still first but holding the third value's 5
// channels. Channel counts are held to 1 through 32, so 40 becomes 32 and 0 becomes 1. Unusable
// clips become empty entries, so the one good clip stays at index 3.
INSTANTIATE_TEST_SUITE_P(
    SimpleAudioMgr, SimpleAudioMgrBadDatabaseTest,
    ::testing::Values(
        BadDatabaseCase{"UnequalArrays", R"({"database": {"_keys": ["Sound", "Sfx"], "_values": [{}]}})",
                        "has 2 keys but 1 values", 0, {}, 0},
        BadDatabaseCase{"NoValues", R"({"database": {"_keys": ["Sound"]}})", "needs the arrays", 0, {}, 0},
        BadDatabaseCase{"UnknownTrackType", R"({"database": {"_keys": ["Voice", "Sfx"], "_values": [{}, {}]}})",
                        "_keys[0] = \"Voice\" is not a track type", 1, {}, 1},
        BadDatabaseCase{"LaterKeyReplacesInPlace",
                        R"({"database": {"_keys": ["Sfx", "Sound", "Sfx"], "_values": [
                            {"channel": 2}, {"channel": 3}, {"channel": 5, "items": [{"name": "a", "length": 1}]}]}})",
                        "", 2, {"a"}, 5},
        BadDatabaseCase{"ChannelsHeldToTheMask", R"({"database": {"_keys": ["Sfx"], "_values": [{"channel": 40}]}})",
                        "asks for 40 channels; it gets 32", 1, {}, 32},
        BadDatabaseCase{"ZeroChannels", R"({"database": {"_keys": ["Sfx"], "_values": [{"channel": 0}]}})",
                        "asks for 0 channels; it gets 1", 1, {}, 1},
        BadDatabaseCase{"EmptyClipEntriesKeepTheirPlace",
                        R"({"database": {"_keys": ["Sound"], "_values": [{"channel": 2, "items": [
                            null, {"name": "", "length": 1}, {"name": "x"}, {"name": "点击", "length": 0.3}]}]}})",
                        "clip 2 ('x') has no positive length", 1, {"<empty>", "<empty>", "<empty>", "点击"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimpleAudioMgrDatabaseTest, TextThatIsNotAnObjectFails) {
  // Two different failures: this text breaks off and is not valid JSON, while the array below is
  // valid but has the wrong type at the top.
  EXPECT_FALSE(AudioDateBase::Parse("{\"database\": "));
  auto db = AudioDateBase::Parse("[1, 2]");
  ASSERT_FALSE(db);
  EXPECT_NE(db.error().find("not an object"), std::string::npos);
}

// The app's own database: every track the scenes need, with enough channels, and every clip key the content
// asks for.
TEST_F(SimpleAudioMgrDatabaseTest, ContentDatabaseHoldsEveryClipTheContentPlays) {
  std::ifstream in(std::string(MUSEUM_TEST_DATA) + "/../content/AudioDB.json", std::ios::binary);
  // Stops at once when the file cannot be opened; otherwise the empty text would fail later as a
  // puzzling parse error.
  ASSERT_TRUE(in) << "content/AudioDB.json is missing";
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  auto db = AudioDateBase::Parse(text);
  ASSERT_TRUE(db) << db.error();
  // The table above shows that damaged data still parses, so success alone proves little; the
  // shipped file must also cause no warning.
  EXPECT_EQ(engine::Debug::CountOf("AudioDB", engine::LogLevel::Warning), 0u);
  const AudioDB& tracks = db.value().database;
  // The lines below and the lookup helper use the result of Find without a null check, so this has
  // to end the test when a track is absent.
  ASSERT_TRUE(tracks.Find(TrackType::Sound) && tracks.Find(TrackType::Sfx) && tracks.Find(TrackType::Music));
  // These are minimums for how many sounds can overlap on a track; more channels are fine.
  EXPECT_GE(tracks.Find(TrackType::Sound)->channel, 4);
  EXPECT_GE(tracks.Find(TrackType::Sfx)->channel, 8);
  EXPECT_GE(tracks.Find(TrackType::Music)->channel, 1);

  for (auto& [type, item] : tracks.entries) {
    // A new set for each track: the same key may stand on Sound and Sfx, but not twice on one of
    // them.
    std::set<std::string> seen;
    for (auto& clip : item.items) {
      ASSERT_TRUE(clip) << "an empty clip entry on " << engine::EnumName(type);
      EXPECT_GT(clip->length(), 0.0f) << clip->name;
      // insert reports false in second when the name was already there.
      EXPECT_TRUE(seen.insert(clip->name).second) << clip->name << " twice on " << engine::EnumName(type);
    }
  }
  // Relies on the checks above: the track exists, and no clip entry is empty, or the test would
  // have ended in the loop.
  auto has = [&](TrackType type, const std::string& key) {
    for (auto& clip : tracks.Find(type)->items)
      if (clip->name == key) return true;
    return false;
  };
  // Shared keys: asked for on Sound by lessons and most pages, and on Sfx by the lessons' drops and by sound
  // players set to Sfx.
  for (const char* key : {"点击", "提示", "错误", "点击错误", "拖动正确", "游戏胜利", "游戏失败"}) {
    EXPECT_TRUE(has(TrackType::Sound, key)) << key;
    EXPECT_TRUE(has(TrackType::Sfx, key)) << key;
  }
  // Each page's, lesson's and exhibit's own clips, on Sfx.
  for (const char* key :
       {"开花音效", "绕软管", "胶枪", "救护车-低", "救护车-高", "风吹树叶", "蝉的叫声", "汽车喇叭", "汽车加速音效",
        "男声哇哦", "耳机音乐", "安装机器人", "启动机器人", "搓泥条", "盘泥条", "装炭", "火燃烧", "铲炭灰", "吸铁石",
        "安装", "鼓风", "装原料粉", "锤子", "锤凿", "打铁", "蚂蚱声音", "蜜蜂嗡嗡", "蚊子嗡嗡", "苍蝇嗡嗡",
        "蜻蜓嘶嘶", "抓住昆虫", "宝书音效", "c2", "c3", "c4", "c5", "点击星星云朵问号", "对对碰选中音效",
        "对对碰消除音效", "扫描到DNA片段", "火车汽笛", "火车行驶"})
    EXPECT_TRUE(has(TrackType::Sfx, key)) << key;
  EXPECT_TRUE(has(TrackType::Music, "bgm"));
}

}  // namespace
