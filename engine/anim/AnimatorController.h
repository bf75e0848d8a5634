#pragma once
// The state machine an Animator runs: layers of states (each with a clip), parameters and transitions.
// Scene builders make one with AnimatorController::Create and share it between animators.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash() const { return AnimatorStringToHash(name); }
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorStateTransition {
  std::string destinationState;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;          // normalised time of the source state
  float duration = 0.0f;          // cross-fade length: seconds, or source-normalised without fixed duration
  bool hasFixedDuration = true;
  float offset = 0.0f;            // normalised time at which the destination starts
  // Any-state transitions only. Off by default here: an any-state transition on a bool would otherwise
  // restart its destination every frame while the bool holds.
  bool canTransitionToSelf = false;

  // Builder shorthands; each returns *this.
  AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
  }
  AnimatorStateTransition& If(std::string p) { return When(AnimatorConditionMode::If, std::move(p)); }
  AnimatorStateTransition& IfNot(std::string p) { return When(AnimatorConditionMode::IfNot, std::move(p)); }
  AnimatorStateTransition& ExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
  }
  AnimatorStateTransition& Duration(float seconds) {
    duration = seconds;
    hasFixedDuration = true;
    return *this;
  }
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> motion;  // null: an empty state, one second long
  bool loop = false;
  float speed = 1.0f;
  std::string tag;
  std::deque<AnimatorStateTransition> transitions;  // deque: references stay valid while building

  float length() const { return motion && motion->length > 0 ? motion->length : 1.0f; }
  AnimatorStateTransition& AddTransition(std::string destination) {
    transitions.push_back({});
    transitions.back().destinationState = std::move(destination);
    return transitions.back();
  }
};

struct AnimatorControllerLayer {
  std::string name;
  std::deque<AnimatorState> states;
  std::deque<AnimatorStateTransition> anyStateTransitions;
  std::string defaultState;  // empty: the first state
  float defaultWeight = 1.0f;

  AnimatorState* FindState(std::string_view stateName);
  const AnimatorState* FindState(std::string_view stateName) const;
  int IndexOf(std::string_view stateName) const;  // -1 when absent
  int DefaultStateIndex() const;
  AnimatorStateTransition& AddAnyStateTransition(std::string destination) {
    anyStateTransitions.push_back({});
    anyStateTransitions.back().destinationState = std::move(destination);
    return anyStateTransitions.back();
  }
};

class AnimatorController {
 public:
  // A controller with one layer, "Base Layer".
  static std::shared_ptr<AnimatorController> Create(std::string name = "Controller");

  std::string name;
  std::deque<AnimatorControllerLayer> layers;
  std::vector<AnimatorControllerParameter> parameters;

  AnimatorControllerLayer& AddLayer(std::string layerName);
  // Adds a state playing the clip `clipName` (made on first use, shared by every state naming it).
  AnimatorState& AddState(std::string stateName, std::string clipName, float clipLength, bool loop = false,
                          float speed = 1.0f, int layer = 0);
  // Adds a state for an existing clip.
  AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, bool loop = false,
                          float speed = 1.0f, int layer = 0);

  void AddParameter(std::string paramName, AnimatorControllerParameterType type);
  void AddBool(std::string paramName, bool def = false);
  void AddInt(std::string paramName, int def = 0);
  void AddFloat(std::string paramName, float def = 0);
  void AddTrigger(std::string paramName);
  const AnimatorControllerParameter* FindParameter(std::string_view paramName) const;

  // Every distinct clip of every state, in the order the states were added.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
  std::shared_ptr<AnimationClip> FindClip(std::string_view clipName) const;

 private:
  AnimatorControllerLayer& LayerFor(int layer);
};

}  // namespace engine
