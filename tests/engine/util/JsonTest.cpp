/*
 * Tests reading JSON text into C++ structs and writing it back. Records declared with
 * ENGINE_JSON_RECORD keep a member's default when it is absent or unusable, while those declared
 * with the nlohmann macro make the whole read fail. A read returns an object holding either a
 * value or an error text, so the tests check ok() before they use value(). Problems that a
 * tolerant read passes over surface as warnings in the shared debug log, so a test that inspects
 * them clears the log first and then collects them through Warnings().
 */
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
  // Not zero, so a test can tell a kept default from a member that was merely zeroed.
  float scale = 0.1f;
};
ENGINE_JSON_RECORD(ImageFile, pathType, fullPath, name, scale)

struct Group {
  // The default differs from the id 0 used in the test data, so an unread id cannot pass for a
  // read one.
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
// The generated from_json looks up each member with at(), so a missing key throws instead of
// keeping a default. The macro has to stand in the struct's own namespace, where nlohmann finds
// the functions by argument-dependent lookup.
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

// Returns the warning texts in log order and drops entries of other levels. The log outlives a
// single test, so without a prior Debug::Clear() the result could hold warnings from an earlier
// one.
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
  // Fatal on purpose: the lines below index groups[0] and groups[1], which would be out of bounds
  // in a shorter vector.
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
  // Neither the unknown "extra" and "version" nor the absent members count as problems worth a
  // warning.
  EXPECT_TRUE(Warnings().empty());
}

// Three values have the wrong type: id, name and the only element of fullPath. The valid scale
// sits among them and must still be read, so one bad member does not stop its siblings.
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
  // The warnings do not follow the order of the text: name comes before fullPath there, yet
  // fullPath is reported first.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("'id'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("(/groups/0/id) type must be number, but is string"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("(/groups/0/images/0/fullPath/0) type must be string"), std::string::npos)
      << warnings[1];
  EXPECT_NE(warnings[2].find("(/groups/0/images/0/name) type must be string, but is number"), std::string::npos)
      << warnings[2];
}

// A root of the wrong kind leaves nothing to fall back on, so it is an error; the same mistake
// further down costs only that element and a warning.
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
  // The log was cleared once, before both reads, so a count of one also shows that the failed root
  // read logged no warning.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("(/groups/0) type must be object, but is number"), std::string::npos);
}

// Strict records report the first problem as the error text. The part in parentheses is a JSON
// pointer: /map/_values/2 is the third element of _values. Byte positions count from 1: the text
// {"map": with its trailing space has 8 bytes, so the missing value is reported at byte 9, and the
// stray 2 after "count": 1 is byte 16.
TEST(JsonTest, ErrorsNameThePathAndReason) {
  const struct {
    const char* text;
    // Fragments that must all occur in the message; the rest of its wording is left open.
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
  // 0.5 is exact in binary, so the written text shows it without rounding digits.
  image.scale = 0.5f;
  // Members come out in name order (nlohmann's object is a sorted map).
  EXPECT_EQ(WriteJson(image), R"({"fullPath":["RecognitionImage/a.etd"],"name":"clock","pathType":1,"scale":0.5})");

  Config config;
  config.groups.push_back({3, {image}});
  // The second argument asks for indented output, so this also covers reading text with line
  // breaks and spaces.
  const auto back = ReadJson<Config>(WriteJson(config, 2));
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back.value().groups.size(), 1u);
  EXPECT_EQ(back.value().groups[0].id, 3);
  EXPECT_EQ(back.value().groups[0].images.at(0).name, "clock");
  EXPECT_EQ(back.value().groups[0].images.at(0).fullPath, image.fullPath);
}

// The return value tells whether the variable was assigned. A missing key, or a value that is not
// an object at all, gives false and leaves the variable as it was instead of throwing.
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

// Nesting is refused before a tree exists: copying or dumping a tree 10,000 levels deep overflows the stack.
TEST(JsonTest, NestingDeeperThanTheLimitIsRefusedBeforeAnyTreeIsBuilt) {
  // Repeats the opening text and then the closing text, so the result is balanced. An opener such
  // as {"a": [ adds two levels per repetition, which is why its count is halved below: 32
  // repetitions reach the limit of 64.
  const auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  EXPECT_TRUE(ReadJson<Json>(nested(kJsonMaxDepth, "[", "]")).ok());
  EXPECT_TRUE(AcceptJson(nested(kJsonMaxDepth / 2, "{\"a\": [", "]}")));
  // The last text is never closed, yet the depth message is still expected: the limit must strike
  // before the parser reaches the missing end.
  const struct {
    const char* what;
    std::string text;
  } deep[] = {
      {"one level past the limit", nested(kJsonMaxDepth + 1, "[", "]")},
      {"an audio database 10,000 objects deep", "{\"database\": " + nested(10000, "{\"x\": [", "]}") + "}"},
      {"a manifest 30,000 arrays deep, never closed", "{\"entries\": " + std::string(30000, '[')},
  };
  for (const auto& c : deep) {
    SCOPED_TRACE(c.what);
    const auto read = ReadJson<Json>(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("nested deeper than 64 levels"), std::string::npos) << read.error();
    std::string why;
    EXPECT_FALSE(AcceptJson(c.text, &why));
    EXPECT_NE(why.find("nested deeper than 64 levels"), std::string::npos) << why;
    // The same refusal takes three forms: ReadJson returns an error, AcceptJson returns false and
    // fills the optional text, ParseJson throws.
    EXPECT_THROW(ParseJson(c.text), Json::out_of_range);
  }
  // Bad text keeps its own parse error.
  std::string why;
  EXPECT_FALSE(AcceptJson("[1,", &why));
  EXPECT_NE(why.find("parse_error"), std::string::npos) << why;
}

// Integers must be whole and fit their type; otherwise the member keeps its default and the warning names it.
TEST(JsonTest, IntegersOutOfRangeOrNotWholeAreRefusedAtTheirPath) {
  // A refused value leaves id at its default of -1. What counts is the value and not its spelling:
  // 3.0 and 1e3 are whole and are read as 3 and 1000, while 2147483648.0 is whole but one past the
  // largest int.
  const struct {
    const char* value;
    bool read;
    int expected;
    const char* reason;
  } cases[] = {
      {"7", true, 7, ""},
      {"-2147483648", true, -2147483647 - 1, ""},
      {"3.0", true, 3, ""},
      {"1e3", true, 1000, ""},
      {"2147483648", false, -1, "2147483648 is out of range [-2147483648, 2147483647]"},
      {"1099511627776", false, -1, "out of range"},  // 2^40, which wrapped to 0
      {"18446744073709551615", false, -1, "out of range"},
      {"-2147483649", false, -1, "out of range"},
      {"3.7", false, -1, "3.7 is not a whole number"},
      {"1e30", false, -1, "out of range"},
      {"-1e30", false, -1, "out of range"},
      {"2147483648.0", false, -1, "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Debug::Clear();
    // The number is spliced in as raw text, so the parser sees exactly the spelling in the table.
    const auto result = ReadJson<Config>(std::string(R"({"groups": [{"id": )") + c.value + "}]}");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value().groups.at(0).id, c.expected);
    const auto warnings = Warnings();
    if (c.read) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("(/groups/0/id) "), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    }
  }
  // Wider and unsigned types have their own bounds; an array is checked element by element.
  EXPECT_EQ(JsonGet<std::int64_t>(Json::parse("-9223372036854775808")), INT64_MIN);
  // 2^63, one more than the largest int64. It still parses, as an unsigned number, so the
  // conversion has to refuse it.
  EXPECT_THROW(JsonGet<std::int64_t>(Json::parse("9223372036854775808")), Json::out_of_range);
  EXPECT_THROW(JsonGet<std::int64_t>(Json::parse("9.3e18")), Json::out_of_range);
  EXPECT_THROW(JsonGet<std::uint32_t>(Json::parse("-1")), Json::out_of_range);
  EXPECT_EQ(JsonGet<std::uint32_t>(Json::parse("4294967295")), 4294967295u);
  EXPECT_EQ(JsonGet<std::vector<int>>(Json::parse("[1, 2.0]")), (std::vector<int>{1, 2}));
  // A fraction is a type_error, whereas a number that does not fit is an out_of_range.
  EXPECT_THROW(JsonGet<std::vector<int>>(Json::parse("[1, 2.5]")), Json::type_error);
}

}  // namespace
}  // namespace engine
