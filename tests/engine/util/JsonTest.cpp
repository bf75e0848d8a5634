#include "engine/util/Json.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace json_test {
// Tolerant records, shaped like the content's AR configuration.
struct ImageFile {
  int pathType = 0;
  std::vector<std::string> fullPath;
  std::string name;
  float scale = 0.1f;
};
ENGINE_JSON_RECORD(ImageFile, pathType, fullPath, name, scale)

struct Group {
  int id = -1;
  std::vector<ImageFile> images;
};
ENGINE_JSON_RECORD(Group, id, images)

struct Config {
  std::vector<Group> groups;
};
ENGINE_JSON_RECORD(Config, groups)

// Strict records: every member required.
struct Map {
  std::vector<std::string> _keys;
  std::vector<int> _values;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Map, _keys, _values)

struct Startup {
  Map map;
  int count = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Startup, map, count)
}  // namespace json_test

namespace engine {
namespace {

using json_test::Config;
using json_test::ImageFile;
using json_test::Startup;

std::vector<std::string> Warnings() {
  std::vector<std::string> out;
  for (const LogEntry& e : Debug::Entries()) {
    if (e.level == LogLevel::Warning) out.push_back(e.text);
  }
  return out;
}

TEST(JsonTest, TolerantReadKeepsDefaultsAndIgnoresUnknownMembers) {
  Debug::Clear();
  const auto result = ReadJson<Config>(R"({
    "groups": [
      {"id": 0, "images": [{"name": "dna", "fullPath": ["a.etd", "b.etd"], "extra": {"x": 1}}]},
      {"images": [{"pathType": 1, "scale": 0.25}]}
    ],
    "version": 3
  })");
  ASSERT_TRUE(result.ok()) << result.error();
  const Config& config = result.value();
  ASSERT_EQ(config.groups.size(), 2u);
  EXPECT_EQ(config.groups[0].id, 0);
  const ImageFile& first = config.groups[0].images.at(0);
  EXPECT_EQ(first.name, "dna");
  EXPECT_EQ(first.fullPath, (std::vector<std::string>{"a.etd", "b.etd"}));
  EXPECT_EQ(first.pathType, 0);
  EXPECT_FLOAT_EQ(first.scale, 0.1f);
  EXPECT_EQ(config.groups[1].id, -1);
  const ImageFile& second = config.groups[1].images.at(0);
  EXPECT_EQ(second.pathType, 1);
  EXPECT_FLOAT_EQ(second.scale, 0.25f);
  EXPECT_TRUE(second.fullPath.empty());
  EXPECT_TRUE(Warnings().empty());
}

TEST(JsonTest, TolerantWrongTypeKeepsDefaultAndWarnsWithPath) {
  Debug::Clear();
  const auto result =
      ReadJson<Config>(R"({"groups": [{"id": "zero", "images": [{"name": 5, "scale": 0.5, "fullPath": [1]}]}]})");
  ASSERT_TRUE(result.ok()) << result.error();
  const auto& group = result.value().groups.at(0);
  EXPECT_EQ(group.id, -1);
  const ImageFile& image = group.images.at(0);
  EXPECT_EQ(image.name, "");
  EXPECT_TRUE(image.fullPath.empty());
  EXPECT_FLOAT_EQ(image.scale, 0.5f);

  const std::vector<std::string> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("'id'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("(/groups/0/id) type must be number, but is string"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("(/groups/0/images/0/fullPath/0) type must be string"), std::string::npos)
      << warnings[1];
  EXPECT_NE(warnings[2].find("(/groups/0/images/0/name) type must be string, but is number"), std::string::npos)
      << warnings[2];
}

TEST(JsonTest, TolerantRecordMustBeAnObject) {
  Debug::Clear();
  const auto root = ReadJson<Config>("[1, 2]");
  ASSERT_FALSE(root.ok());
  EXPECT_NE(root.error().find("type must be object, but is array"), std::string::npos) << root.error();
  EXPECT_THROW(root.value(), std::logic_error);

  // A nested record of the wrong kind is skipped like any other member.
  const auto nested = ReadJson<Config>(R"({"groups": [7]})");
  ASSERT_TRUE(nested.ok()) << nested.error();
  EXPECT_TRUE(nested.value().groups.empty());
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("(/groups/0) type must be object, but is number"), std::string::npos);
}

TEST(JsonTest, ErrorsNameThePathAndReason) {
  const struct {
    const char* text;
    std::vector<const char*> parts;
  } cases[] = {
      {R"({"map": {"_keys": ["a", "b", "c"], "_values": [1, 2, "x"]}, "count": 3})",
       {"[json.exception.type_error.302] (/map/_values/2) type must be number, but is string"}},
      {R"({"map": {"_keys": []}, "count": 0})", {"[json.exception.out_of_range.403] (/map) key '_values' not found"}},
      {R"({"map": {"_keys": [], "_values": []}})", {"key 'count' not found"}},
      {R"({"map": )", {"parse_error", "line 1, column 9", "(byte 9)"}},
      {"{\n  \"count\": 1 2\n}", {"parse_error", "line 2", "(byte 16)"}},
      {"", {"parse_error", "unexpected end of input"}},
  };
  for (const auto& c : cases) {
    const auto result = ReadJson<Startup>(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    for (const char* part : c.parts) EXPECT_NE(result.error().find(part), std::string::npos) << result.error();
  }
}

TEST(JsonTest, WriteJsonReadsBack) {
  ImageFile image;
  image.pathType = 1;
  image.fullPath = {"RecognitionImage/a.etd"};
  image.name = "clock";
  image.scale = 0.5f;
  // Members come out in name order (nlohmann's object is a sorted map).
  EXPECT_EQ(WriteJson(image), R"({"fullPath":["RecognitionImage/a.etd"],"name":"clock","pathType":1,"scale":0.5})");

  Config config;
  config.groups.push_back({3, {image}});
  const auto back = ReadJson<Config>(WriteJson(config, 2));
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back.value().groups.size(), 1u);
  EXPECT_EQ(back.value().groups[0].id, 3);
  EXPECT_EQ(back.value().groups[0].images.at(0).name, "clock");
  EXPECT_EQ(back.value().groups[0].images.at(0).fullPath, image.fullPath);
}

TEST(JsonTest, JsonFieldAssignsOnlyWhatIsPresentAndConverts) {
  const Json j = Json::parse(R"({"n": 4, "s": "text", "f": 2.5})");
  int n = 1, missing = 2;
  std::string s = "default";
  double f = 0;
  EXPECT_TRUE(JsonField(j, "n", n));
  EXPECT_FALSE(JsonField(j, "absent", missing));
  EXPECT_TRUE(JsonField(j, "s", s));
  EXPECT_TRUE(JsonField(j, "f", f));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(missing, 2);
  EXPECT_EQ(s, "text");
  EXPECT_DOUBLE_EQ(f, 2.5);
  EXPECT_FALSE(JsonField(Json::parse("[1]"), "n", n));
  EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace engine
