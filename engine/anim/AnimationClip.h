#pragma once
// Animation clips as the animation components see them: a name, a length and the events that fire when the
// playing time crosses their times. Nothing is sampled; poses are not kept.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a legacy animation state behaves at the end of its clip. Default defers to the clip, then the component.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// A call that a clip makes at a point of its time line. The last three fields are filled in when it fires.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;

  std::string clipName;
  std::string stateName;  // empty when fired by something other than an animator state
  int layer = 0;
};

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string n, float len, bool loop = false) : name(std::move(n)), length(len), isLooping(loop) {}
  static std::shared_ptr<AnimationClip> Make(std::string name, float length, bool loop = false) {
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
  }

  std::string name;
  float length = 1.0f;   // seconds
  bool isLooping = false;
  float frameRate = 60.0f;
  WrapMode wrapMode = WrapMode::Default;  // read by the legacy Animation component
  std::vector<AnimationEvent> events;     // kept in time order

  void AddEvent(AnimationEvent e);
  void AddEvent(float time, std::string functionName, std::string stringParameter = {}, int intParameter = 0,
                float floatParameter = 0) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.stringParameter = std::move(stringParameter);
    e.intParameter = intParameter;
    e.floatParameter = floatParameter;
    AddEvent(std::move(e));
  }
};

// Stable 32-bit hash of a state or parameter name (FNV-1a), the value state infos report.
int AnimatorStringToHash(std::string_view s);

}  // namespace engine
