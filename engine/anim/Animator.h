#pragma once
// Animator: runs an AnimatorController's state machine over game time. It keeps, per layer, the current state
// and its normalised time, cross-fades between states, evaluates transitions on parameters and fires the
// clips' animation events. Nothing is posed; the state is there to be read.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;       // the state's short name ("" when the layer has no state)
  std::string layerName;
  int shortNameHash = 0;  // hash of the state name
  int fullPathHash = 0;   // hash of "Layer.State"
  int tagHash = 0;
  float normalizedTime = 0;  // whole part = loops completed when looping; held in [0, 1] otherwise
  float length = 0;          // seconds of the state's clip
  float speed = 1;           // the state's speed
  float speedMultiplier = 1; // the animator's speed
  bool loop = false;

  // True for the short name or the "Layer.State" path.
  bool IsName(std::string_view n) const { return !name.empty() && (n == name || n == layerName + "." + name); }
  bool IsTag(std::string_view t) const { return AnimatorStringToHash(t) == tagHash; }
};

// A behaviour on the animator's object that wants the clip events of that animator.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
 public:
  static constexpr float kNoTime = -std::numeric_limits<float>::infinity();

  std::string TypeName() const override { return "Animator"; }

  std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return controller_; }
  // Assigning a controller puts every layer on its default state and every parameter on its default.
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c);
  bool hasController() const { return controller_ != nullptr; }

  // Multiplies every state's speed; negative runs the states backwards.
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // When false (the default), deactivating the object puts the states and parameters back to their defaults.
  bool keepAnimatorStateOnDisable = false;

  int layerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float w);
  bool HasState(int layer, int stateHash) const;

  // Goes to `state` at once (no blend). layer -1: the first layer that has it. Without a normalised time,
  // the state already playing is left as it is; with one, the state (re)starts there.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kNoTime);
  void PlayInFixedTime(std::string_view state, int layer = -1, float fixedTime = kNoTime);
  // Blends into `state` over `normalizedDuration` of the current state's length (or `seconds`).
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedTimeOffset = kNoTime);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                            float normalizedTimeOffset = kNoTime);

  void SetBool(std::string_view name, bool v);
  void SetInteger(std::string_view name, int v);
  void SetFloat(std::string_view name, float v);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool IsParameterControlledByCurve(std::string_view) const { return false; }
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The destination of a running cross-fade (an empty info when none).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // States and parameters back to their defaults.
  void Rebind();
  // Advances the state machine by dt seconds (scaled by speed). Update calls it with the frame's time.
  void Advance(float dt);

  // Clip events, as they fire. Every behaviour on this object that implements IAnimationEventReceiver (and is
  // enabled) gets them too, after the listeners of this list.
  EventList<const AnimationEvent&> onAnimationEvent;

  void Update() override;
  void OnDisable() override;

  static int StringToHash(std::string_view s) { return AnimatorStringToHash(s); }

 private:
  struct Param {
    AnimatorControllerParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = -1;
    double time = 0;  // normalised, unclamped
    int next = -1;
    double nextTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
    bool fresh = true;      // an event at the exact start time is still to fire
    bool nextFresh = true;
    float weight = 1;
    int generation = 0;     // bumped whenever the state changes, so event dispatch can stop
  };

  const AnimatorState* StateOf(int layer, int index) const;
  bool Resolve(std::string_view state, int& layer, int& index, const char* op) const;
  bool CheckActive(const char* op) const;
  Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op);
  const Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
  void Enter(int layer, int index, double normalizedTime);
  void StartFade(int layer, int index, float seconds, double normalizedTime);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, double prev, double now) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void FireEvents(int layer, const AnimatorState& s, double prev, double now, bool includeStart, int generation);
  AnimatorStateInfo InfoFor(int layer, int index, double time) const;

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1.0f;
  std::vector<LayerRun> runs_;
  std::vector<std::pair<std::string, Param>> params_;
};

}  // namespace engine
