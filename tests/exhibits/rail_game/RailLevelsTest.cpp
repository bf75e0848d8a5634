// The level tables themselves: every row names a train, a spare and a switch its level has, every spare is
// reached by a hand-over, and the log texts fill in the flags as "True"/"False".
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "exhibits/rail_game/RailLevels.h"

namespace {

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(RailLevels, EveryRowNamesWhatItsLevelHas) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const rail::LevelDef* def = rail::Level(n);
    ASSERT_NE(def, nullptr);
    // Level 1 is the one level without a signal. For levels 2 to 5 the guard switch is checked
    // too, further down.
    EXPECT_EQ(def->hasSignal, n > 1);
    std::set<std::string> handedTo;
    bool won = false;
    for (const rail::Rule& r : def->rules) {
      SCOPED_TRACE(r.train + " " + std::to_string(r.k));
      EXPECT_TRUE(Has(def->trains, r.train));
      // Only the upper bound is checked, so a condition with switch number 0 passes as well.
      EXPECT_LE(r.cond.sw, def->switches);
      if (r.act == rail::Do::HandOver) {
        EXPECT_TRUE(Has(def->trains, r.to));
        EXPECT_FALSE(Has(def->activeAtStart, r.to)) << "a spare takes over, it does not start";
        handedTo.insert(r.to);
      }
      if (r.act == rail::Do::WaitAtSignal) {
        EXPECT_EQ(r.train, def->releaseTrain);
      }
      // Levels 1 to 4 need at least one row ending in LevelWon, level 5 one ending in GameWon. The
      // wrong kind of win for the level does not count.
      won = won || r.act == (n < 5 ? rail::Do::LevelWon : rail::Do::GameWon);
    }
    EXPECT_TRUE(won);
    // This has to follow the loop over the rules, which fills handedTo: a train that neither
    // starts active nor receives a hand-over would never appear.
    for (const std::string& t : def->trains)
      EXPECT_TRUE(Has(def->activeAtStart, t) || handedTo.count(t)) << t << " never runs";
    for (const std::string& t : def->movingAtStart) EXPECT_TRUE(Has(def->activeAtStart, t)) << t;
    if (def->hasSignal) {
      EXPECT_LE(def->guardSwitch, def->switches);
    }
  }
  EXPECT_EQ(rail::Level(0), nullptr);
  EXPECT_EQ(rail::Level(6), nullptr);
}

TEST(RailLevels, LogTextsFillInTheFlags) {
  const bool flags[3] = {true, false, true};
  EXPECT_EQ(rail::FillLog("level_3_Point1:{p1}level3Light: {light}", flags, false),
            "level_3_Point1:Truelevel3Light: False");
  // {p2} and {p3} read flags[1] and flags[2], hence "FalseTrue". {p4} has no flag and stays in the
  // text as written.
  EXPECT_EQ(rail::FillLog("{p2}{p3} {p4}", flags, true), "FalseTrue {p4}");
  EXPECT_EQ(rail::FillLog("红色 level_5_Point1:{p1}", flags, true), "红色 level_5_Point1:True");
}

}  // namespace
