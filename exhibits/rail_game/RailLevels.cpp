/*
 * Holds the rules of the five levels as data and hands them out by level number; nothing here
 * moves a train or reads a switch itself. Build fills one LevelDef per level, with rows that pair
 * an event of a train (its k-th arrival or finished turn) and a switch position with an action.
 * Arrival numbers count the waypoints of the matching plan in RailGameScene.cpp, so the two must
 * change together. Level builds the tables on first use and returns a pointer into them, and
 * FillLog puts live flag values into a row's log text.
 */
#include "exhibits/rail_game/RailLevels.h"

namespace rail {

namespace {

using Dir = Game_33_TweenTrain::Dir;

// Builds a row without a handover: `to` stays empty and the turn is just a filler. The braces fill
// Rule by position, so reordering its members breaks this and Hand.
Rule R(std::string train, On on, int k, Cond c, Do act, std::string logBefore = {}, std::string logAfter = {}) {
  return {std::move(train), on, k, c, act, std::move(logBefore), std::move(logAfter), {}, Dir::Right};
}
// The act is fixed to HandOver. Note that `to` and `turn` come before the logs here, though they
// are the last members of Rule.
Rule Hand(std::string train, On on, int k, Cond c, std::string to, Dir turn, std::string logBefore = {},
          std::string logAfter = {}) {
  return {std::move(train), on, k, c, Do::HandOver, std::move(logBefore), std::move(logAfter), std::move(to), turn};
}

constexpr On A = On::Arrival;
constexpr On T = On::TurnEnd;
constexpr On Every = On::EveryArrival;

std::vector<LevelDef> Build() {
  // Index i holds level i + 1, which Level relies on.
  std::vector<LevelDef> levels(5);

  // Orange needs both switches normal and green needs both thrown; each check is a pair of rows,
  // so either position has an outcome. The win hangs on orange1's turn and does not test green,
  // whose last arrival has no row. The plan's speeds cover that: green is home after 1380 / 120 =
  // 11.5 s plus one turn, orange1 has turned after 1500 / 120 = 12.5 s plus two.
  LevelDef& l1 = levels[0];
  l1.level = 1;
  l1.openLog = "打开第一关";
  l1.trains = {"orange", "green", "orange1"};
  l1.activeAtStart = {"orange", "green"};
  l1.movingAtStart = {"orange", "green"};
  l1.switches = 2;
  l1.rules = {
      R("orange", A, 1, kAlways, Do::TurnRight),
      R("orange", T, 1, kAlways, Do::MoveOn),
      R("orange", A, 2, Thrown(1), Do::Fail),
      R("orange", A, 2, Normal(1), Do::MoveOn),
      R("orange", A, 3, Thrown(2), Do::Fail),
      Hand("orange", A, 3, Normal(2), "orange1", Dir::Right),
      R("orange1", T, 1, kAlways, Do::LevelWon),
      R("green", A, 1, Thrown(1), Do::TurnLeft),
      R("green", A, 1, Normal(1), Do::Fail),
      R("green", T, 1, kAlways, Do::MoveOn),
      R("green", A, 2, Thrown(2), Do::MoveOn),
      R("green", A, 2, Normal(2), Do::Fail),
  };

  // The win is green's third arrival. Green drives 1650 / 90 = 18.3 s even without waiting at the
  // signal, while the three red trains together need 1620 / 150 = 10.8 s plus three turns.
  // Released green moves straight on, as its track does not bend at the signal.
  LevelDef& l2 = levels[1];
  l2.level = 2;
  l2.openLog = "打开第二关";
  l2.trains = {"red", "green", "red1", "red2"};
  l2.activeAtStart = {"red", "green"};
  l2.movingAtStart = {"red", "green"};
  l2.switches = 2;
  l2.hasSignal = true;
  l2.guardSwitch = 1;
  l2.releaseTrain = "green";
  l2.releaseAct = Do::MoveOn;
  l2.signalLogs = true;
  l2.redWaitLog = "红灯情况";
  l2.rules = {
      R("green", A, 1, kAlways, Do::WaitAtSignal),
      R("green", A, 2, kAlways, Do::Nothing, "level_2_Point1: {p1}"),
      R("green", A, 2, Normal(2), Do::MoveOn),
      R("green", A, 2, Thrown(2), Do::Fail),
      R("green", A, 3, kAlways, Do::LevelWon),
      R("red", Every, 0, kAlways, Do::Nothing, "level_2_Point1 : {p1}"),
      R("red", A, 1, Thrown(1), Do::TurnRight),
      R("red", A, 1, Normal(1), Do::Fail),
      Hand("red", A, 2, Thrown(2), "red1", Dir::Left),
      R("red", A, 2, Normal(2), Do::Fail),
      R("red", T, 1, kAlways, Do::MoveOn),
      R("red1", T, 1, kAlways, Do::MoveOn, {}, "Red1播放完动画"),
      Hand("red1", A, 1, kAlways, "red2", Dir::Left, "Red1 Tween结束"),
      R("red2", T, 1, kAlways, Do::MoveOn),
  };

  // No row of red names switch 1; guardSwitch does that for its stop at the signal. Red1 has its
  // check of switch 2 at the end of its turn, 550 / 160 = 3.4 s before it reaches that junction,
  // since its single leg has no waypoint there. Two rows can match one event, as for green's third
  // arrival with switch 2 normal: the first only logs, the second fails.
  LevelDef& l3 = levels[2];
  l3.level = 3;
  l3.openLog = "打开第三关";
  l3.trains = {"red", "green", "green1", "red1", "green2"};
  l3.activeAtStart = {"red", "green"};
  l3.movingAtStart = {"red", "green"};
  l3.switches = 2;
  l3.hasSignal = true;
  l3.guardSwitch = 1;
  l3.releaseTrain = "red";
  l3.releaseAct = Do::TurnRight;
  l3.signalLogs = true;
  l3.redWaitLog = "红灯情况";
  l3.rules = {
      R("red", Every, 0, kAlways, Do::Nothing, "level_3_Point1:{p1}level3Light: {light}"),
      R("red", A, 1, kAlways, Do::WaitAtSignal),
      Hand("red", A, 2, kAlways, "red1", Dir::Left),
      R("red", T, 1, kAlways, Do::MoveOn),
      R("red1", T, 1, Thrown(2), Do::Fail),
      R("red1", T, 1, Normal(2), Do::MoveOn),
      R("red1", A, 1, kAlways, Do::LevelWon),
      R("green", Every, 0, kAlways, Do::Nothing, "green:{p1}"),
      R("green", A, 1, Thrown(1), Do::MoveOn),
      R("green", A, 1, Normal(1), Do::Fail, "绿色 错误1"),
      R("green", A, 2, kAlways, Do::TurnLeft),
      Hand("green", A, 3, Thrown(2), "green1", Dir::Right, "第三段"),
      R("green", A, 3, Normal(2), Do::Nothing, "第三段"),
      R("green", A, 3, Normal(2), Do::Fail, "绿色 错误2"),
      R("green", T, 1, kAlways, Do::MoveOn),
      R("green1", T, 1, kAlways, Do::MoveOn, {}, "绿色1 播放动画结束"),
      Hand("green1", A, 1, kAlways, "green2", Dir::Right, {}, "绿色1 结束"),
      R("green2", T, 1, kAlways, Do::MoveOn),
  };

  // Red wins at the end of its turn, not at an arrival. It has used its three waypoints by then,
  // so a MoveOn there would just make PlayTween warn and stay.
  LevelDef& l4 = levels[3];
  l4.level = 4;
  l4.openLog = "打开第四关";
  l4.trains = {"orange", "red", "orange1"};
  l4.activeAtStart = {"orange", "red"};
  l4.movingAtStart = {"red", "orange"};
  l4.switches = 2;
  l4.hasSignal = true;
  l4.guardSwitch = 1;
  l4.releaseTrain = "red";
  l4.releaseAct = Do::MoveOn;
  l4.redWaitLog = "红灯情况";
  l4.rules = {
      R("orange", A, 1, Thrown(1), Do::TurnRight),
      R("orange", A, 1, Normal(1), Do::Fail, "节点一，无法通过"),
      R("orange", T, 1, kAlways, Do::MoveOn),
      Hand("orange", A, 2, Thrown(2), "orange1", Dir::Left),
      R("orange", A, 2, Normal(2), Do::Fail, "节点二，无法通过"),
      R("orange1", T, 1, kAlways, Do::MoveOn),
      R("orange1", Every, 0, kAlways, Do::Nothing, "橙色结束"),
      R("red", A, 1, kAlways, Do::WaitAtSignal),
      R("red", A, 2, Normal(2), Do::MoveOn),
      R("red", A, 2, Thrown(2), Do::Fail),
      R("red", A, 3, kAlways, Do::TurnRight),
      R("red", T, 1, kAlways, Do::LevelWon),
  };

  // The last level ends with GameWon instead of LevelWon. Red and orange need switch 1 normal and
  // green needs it thrown; on switch 2 red needs thrown, the others normal. Orange's check of
  // switch 1 comes at the end of its turn, before it sets out.
  LevelDef& l5 = levels[4];
  l5.level = 5;
  l5.trains = {"red", "green", "orange", "orange1"};
  l5.activeAtStart = {"red", "green", "orange"};
  l5.movingAtStart = {"red", "green", "orange"};
  l5.switches = 3;
  l5.hasSignal = true;
  l5.guardSwitch = 3;
  l5.releaseTrain = "green";
  l5.releaseAct = Do::MoveOn;
  l5.redWaitLog = "红灯情况,原地等待";
  l5.rules = {
      R("red", A, 1, kAlways, Do::Nothing, "红色 level_5_Point1:{p1}"),
      R("red", A, 1, Normal(1), Do::MoveOn),
      R("red", A, 1, Thrown(1), Do::Fail),
      R("red", A, 2, Thrown(2), Do::TurnRight),
      R("red", A, 2, Normal(2), Do::Fail),
      R("red", A, 3, kAlways, Do::Nothing, "红色到达终点"),
      R("red", T, 1, kAlways, Do::MoveOn),
      R("green", A, 1, kAlways, Do::WaitAtSignal),
      R("green", A, 2, Normal(2), Do::MoveOn),
      R("green", A, 2, Thrown(2), Do::Fail, "绿色 错误2"),
      R("green", A, 3, Thrown(1), Do::TurnRight),
      R("green", A, 3, Normal(1), Do::Fail, "绿色 错误3"),
      R("green", A, 4, kAlways, Do::GameWon, {}, "绿色 到达终点"),
      R("green", T, 1, kAlways, Do::MoveOn),
      R("orange", A, 1, kAlways, Do::TurnRight),
      R("orange", T, 1, Normal(1), Do::MoveOn),
      R("orange", T, 1, Thrown(1), Do::Fail, "橙色 错误1"),
      R("orange", A, 2, Normal(2), Do::MoveOn),
      R("orange", A, 2, Thrown(2), Do::Fail, {}, "橙色 错误2"),
      Hand("orange", A, 3, Thrown(3), "orange1", Dir::Left),
      R("orange", A, 3, Normal(3), Do::Fail, "橙色 错误3"),
      R("orange1", T, 1, kAlways, Do::MoveOn),
      R("orange1", A, 1, kAlways, Do::Nothing, "橙色到达终点"),
  };
  return levels;
}

}  // namespace

// The static table is built on the first call and not changed afterwards, so the returned pointers
// stay valid until the program ends. Level(5) gives index 4; 0 and 6 give nullptr.
const LevelDef* Level(int level) {
  static const std::vector<LevelDef> levels = Build();
  if (level < 1 || level > static_cast<int>(levels.size())) return nullptr;
  return &levels[level - 1];
}

// Makes one pass, so inserted text is not scanned again. "a:{p1}b:{light}" with switch 1 thrown
// and the light flag false gives "a:Trueb:False". flags[0] belongs to switch 1.
std::string FillLog(const std::string& text, const bool (&flags)[3], bool light) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto take = [&](std::string_view key, bool value) {
      if (text.compare(i, key.size(), key) != 0) return false;
      out += value ? "True" : "False";
      i += key.size();
      return true;
    };
    if (take("{p1}", flags[0]) || take("{p2}", flags[1]) || take("{p3}", flags[2]) || take("{light}", light)) continue;
    // Anything that is not a known key, an unknown brace name included, is copied byte by byte,
    // which leaves the Chinese log texts intact.
    out += text[i++];
  }
  return out;
}

}  // namespace rail
