/*
 * Checks two dictionary types that travel through JSON as a pair of parallel arrays, one of keys
 * and one of values. Most tests fill a dictionary, write or read it with the engine's JSON
 * functions, then look at its order, its values and whether the raw arrays are still held. The
 * first type lets a repeated key overwrite and keeps its old content when the arrays differ in
 * length. The second reports both situations as read errors.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/startup/SerializableDictionary.h"
#include "framework/startup/StartUp.h"

namespace {

using SerializableCollections::SerializableDictionary;
using SerializableCollections::SerializedDictionary;
using Dict = SerializableDictionary<std::string, int>;

std::vector<std::string> KeysOf(const Dict& d) { return d.Keys(); }

TEST(SerializableDictionaryTest, SerializableDictionaryWritesAndReadsParallelArraysInOrder) {
  Dict d;
  // The keys go in unsorted on purpose: a container that sorted them would write alpha, mid, zeta
  // and fail the comparison.
  d["zeta"] = 26;
  d["alpha"] = 1;
  d["mid"] = 13;
  d["alpha"] = 100;  // replaced in place
  const std::string json = engine::WriteJson(d);
  EXPECT_EQ(json, R"({"_keys":["zeta","alpha","mid"],"_values":[26,100,13]})");
  auto back = engine::ReadJson<Dict>(json);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(KeysOf(back.value()), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(back.value().Values(), (std::vector<int>{26, 100, 13}));
  EXPECT_FALSE(back.value().serializedKeys().has_value()) << "the arrays are dropped after the rebuild";

  // Values that are records.
  ExhibitionInfoMap infos;
  infos["3"] = ExhibitionInfo{3, 3, -1, true};
  auto infosBack = engine::ReadJson<ExhibitionInfoMap>(engine::WriteJson(infos));
  ASSERT_TRUE(infosBack.ok()) << infosBack.error();
  EXPECT_EQ(infosBack.value().at("3"), (ExhibitionInfo{3, 3, -1, true}));
}

// Reading into a dictionary that already has content: it is rebuilt only from two arrays of equal length.
TEST(SerializableDictionaryTest, SerializableDictionaryRebuildsOnlyFromTwoArraysOfEqualLength) {
  struct Case {
    const char* what;
    const char* json;
    std::vector<std::string> keys;  // afterwards
    // True when no rebuild took place, so the arrays that were read are still held beside the old
    // entries.
    bool arraysKept;
  };
  // In the first case A=1 and B=2 are stored, then the second A overwrites the value and keeps its
  // place, giving A, B. Two empty arrays also have equal length, so that rebuild removes "old".
  const Case cases[] = {
      {"equal arrays, a repeated key", R"({"_keys":["A","B","A"],"_values":[1,2,3]})", {"A", "B"}, false},
      {"more keys than values", R"({"_keys":["A","B","C"],"_values":[1,2]})", {"old"}, true},
      {"no values", R"({"_keys":["A"]})", {"old"}, true},
      {"empty arrays", R"({"_keys":[],"_values":[]})", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dict d;
    d["old"] = 7;
    // Reads into the existing object, so "old" can survive; ReadJson returns a new dictionary and
    // could not show that.
    engine::Json::parse(c.json).get_to(d);
    EXPECT_EQ(d.Keys(), c.keys);
    EXPECT_EQ(d.serializedKeys().has_value(), c.arraysKept);
  }
  Dict repeated = engine::ReadJson<Dict>(R"({"_keys":["A","B","A"],"_values":[1,2,3]})").value();
  EXPECT_EQ(repeated.at("A"), 3);
  EXPECT_EQ(repeated.at("B"), 2);
}

TEST(SerializableDictionaryTest, SerializableDictionaryBehavesAsADictionary) {
  Dict d(std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}});
  EXPECT_EQ(d.Count(), 3);
  // Unlike operator[], Add refuses a key that is present, and the stored 2 must survive the throw.
  EXPECT_THROW(d.Add("b", 9), std::invalid_argument);
  EXPECT_EQ(d.at("b"), 2);
  EXPECT_THROW(d.at("zz"), std::out_of_range);
  // Removing b moves c from position 2 to 1, and later lookups of c must follow it there.
  EXPECT_TRUE(d.Remove("b"));
  EXPECT_FALSE(d.Remove("b"));
  d.Add("b", 4);  // back in last place
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(d.at("c"), 3) << "positions after a removal are still right";
  int v = 0;
  EXPECT_TRUE(d.TryGetValue("c", v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(d.TryGetValue("nope", v));
  EXPECT_TRUE(d.Contains({"a", 1}));
  EXPECT_FALSE(d.Contains({"a", 2}));

  // Three entries from index 1 fill slots 1 to 3. From index 2 the last would need slot 4 of a
  // vector of four, hence the throw.
  std::vector<Dict::value_type> out(4);
  d.CopyTo(out, 1);
  EXPECT_EQ(out[1], (Dict::value_type{"a", 1}));
  EXPECT_EQ(out[3], (Dict::value_type{"b", 4}));
  EXPECT_THROW(d.CopyTo(out, 2), std::out_of_range);

  std::vector<int> storage{5, 6};
  Dict::SetValue(storage, 1, 60);
  EXPECT_EQ(Dict::GetValue(storage, 1), 60);
  EXPECT_THROW(Dict::GetValue(storage, 2), std::out_of_range);
  EXPECT_THROW(Dict::SetValue(storage, -1, 0), std::out_of_range);

  d.CopyFrom(std::map<std::string, int>{{"x", 1}});
  EXPECT_EQ(d.Keys(), std::vector<std::string>{"x"});
}

TEST(SerializableDictionaryTest, SerializableDictionarySerializedFormRejectsRepeatedKeysAndMissingValues) {
  using Plain = SerializedDictionary<std::string, int>;
  auto good = engine::ReadJson<Plain>(R"({"m_Keys":["a","b"],"m_Values":[1,2]})");
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(good.value().at("b"), 2);
  EXPECT_TRUE(good.value().m_Keys.empty());

  // Here a repeated key fails the whole read, where SerializableDictionary would take the last
  // value.
  auto repeated = engine::ReadJson<Plain>(R"({"m_Keys":["a","a"],"m_Values":[1,2]})");
  EXPECT_FALSE(repeated.ok());
  EXPECT_NE(repeated.error().find("repeated"), std::string::npos) << repeated.error();
  auto missing = engine::ReadJson<Plain>(R"({"m_Keys":["a","b"],"m_Values":[1]})");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("no value"), std::string::npos) << missing.error();

  Plain p;
  p["k"] = 1;
  EXPECT_EQ(engine::WriteJson(p), R"({"m_Keys":["k"],"m_Values":[1]})");
}

}  // namespace
