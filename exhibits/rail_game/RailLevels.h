#pragma once
// The five levels of the rail game as tables: which trains each level has and starts, its signal, and the
// rules its handlers apply at every numbered arrival and finished turn of its trains.
#include <string>
#include <vector>

#include "exhibits/rail_game/RailPieces.h"

namespace rail {

// When a rule applies.
enum class On {
  Arrival,       // the train's k-th arrival
  TurnEnd,       // the train's k-th finished turn
  EveryArrival,  // every arrival of the train (before the rows of that arrival)
};

// What a rule does.
enum class Do {
  Nothing,       // only its log lines
  MoveOn,        // PlayTween
  TurnRight,     // PlayAnim(Right)
  TurnLeft,      // PlayAnim(Left)
  HandOver,      // deactivate the train, activate `to`, which plays `turn`
  Fail,          // the fail box
  LevelWon,      // the next level's panel
  GameWon,       // the end panel
  WaitAtSignal,  // the train stands at the signal (see ReleaseAtSignal)
};

// A switch position the rule needs: none (0), or switch `sw` thrown / normal.
struct Cond {
  int sw = 0;
  bool thrown = false;
};
inline constexpr Cond kAlways{};
inline Cond Thrown(int sw) { return {sw, true}; }
inline Cond Normal(int sw) { return {sw, false}; }

// One row of a level's table. Log texts may name "{p1}".."{p3}" (a switch flag) and "{light}" (the
// level's light flag), written "True"/"False".
struct Rule {
  std::string train;
  On on;
  int k;  // arrival or turn number; unused for EveryArrival
  Cond cond;
  Do act;
  std::string logBefore;
  std::string logAfter;
  std::string to;  // HandOver: the spare that takes over
  Game_33_TweenTrain::Dir turn = Game_33_TweenTrain::Dir::Right;  // HandOver: its turn
};

struct LevelDef {
  int level = 0;
  std::string openLog;  // empty: none
  std::vector<std::string> trains;        // the level root's children, in order
  std::vector<std::string> activeAtStart;
  std::vector<std::string> movingAtStart;  // in the order they start
  int switches = 0;
  // Signal: none for level 1.
  bool hasSignal = false;
  int guardSwitch = 0;
  std::string releaseTrain;  // the train that waits at the signal
  Do releaseAct = Do::Nothing;
  bool signalLogs = false;   // "lg:" + colour on each change
  std::string redWaitLog;    // logged by a train arriving at a red signal
  std::vector<Rule> rules;
};

// Levels 1 to 5; nullptr for any other number.
const LevelDef* Level(int level);

// Fills "{p1}".."{p3}" and "{light}" of a log text.
std::string FillLog(const std::string& text, const bool (&flags)[3], bool light);

}  // namespace rail
