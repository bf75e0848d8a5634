/*
 * Builds and looks up an animator's controller: layers hold states, states hold clips, and
 * parameters sit beside them. Names tie it all together, and each lookup is a linear scan that
 * returns the first match. Clips have no list of their own; they are reached through the states
 * that play them, so a clip is known by name only while some state holds it. Scene builders add a
 * layer first, then the states that name its index.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) {
  for (auto& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

const AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) const {
  // The cast only lets both overloads share one search; the result is const again for the caller.
  return const_cast<AnimatorControllerLayer*>(this)->FindState(stateName);
}

int AnimatorControllerLayer::IndexOf(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// Gives a usable index whenever there is a state: a default name that matches nothing falls back
// to 0, so only a layer without states yields -1.
int AnimatorControllerLayer::DefaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  int i = IndexOf(defaultState);
  return i < 0 ? 0 : i;
}

std::shared_ptr<AnimatorController> AnimatorController::Create(std::string name) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  c->AddLayer("Base Layer");
  return c;
}

// The returned reference survives later AddLayer calls, because a deque does not move its elements
// when it grows at the end.
AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
  layers.push_back({});
  layers.back().name = std::move(layerName);
  return layers.back();
}

// Always finds a layer to return. A controller with no layers gets one first; then an index out of
// range, such as 2 with one layer, is logged and answered with layer 0.
AnimatorControllerLayer& AnimatorController::LayerFor(int layer) {
  if (layers.empty()) AddLayer("Base Layer");
  if (layer < 0 || layer >= static_cast<int>(layers.size())) {
    Debug::LogError(fmt::format("AnimatorController '{}': no layer {}; the state goes to layer 0", name, layer));
    return layers.front();
  }
  return layers[layer];
}

AnimatorState& AnimatorController::AddState(std::string stateName, std::string clipName, float clipLength, bool loop,
                                            float speed, int layer) {
  // The lookup comes before clipName is moved away. An existing clip wins over the arguments: if
  // "Walk" was made 1.2 long, asking for 0.8 logs a warning and the state plays the 1.2 clip.
  auto clip = FindClip(clipName);
  if (!clip) {
    clip = AnimationClip::Make(std::move(clipName), clipLength, loop);
  } else if (clip->length != clipLength) {
    Debug::LogWarning(fmt::format("AnimatorController '{}': clip '{}' already exists with length {}; {} ignored",
                                  name, clip->name, clip->length, clipLength));
  }
  return AddState(std::move(stateName), std::move(clip), loop, speed, layer);
}

AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, bool loop,
                                            float speed, int layer) {
  auto& l = LayerFor(layer);
  // A duplicate name only warns. The new state is still appended, but FindState and IndexOf keep
  // returning the earlier one.
  if (l.FindState(stateName))
    Debug::LogWarning(fmt::format("AnimatorController '{}': layer '{}' already has a state '{}'", name, l.name,
                                  stateName));
  l.states.push_back({});
  auto& s = l.states.back();
  s.name = std::move(stateName);
  s.motion = std::move(clip);
  // Looping and speed belong to the state, so states sharing one clip can differ in both.
  s.loop = loop;
  s.speed = speed;
  return s;
}

void AnimatorController::AddParameter(std::string paramName, AnimatorControllerParameterType type) {
  if (FindParameter(paramName)) {
    Debug::LogWarning(fmt::format("AnimatorController '{}': parameter '{}' already exists", name, paramName));
    return;
  }
  AnimatorControllerParameter p;
  p.name = std::move(paramName);
  p.type = type;
  parameters.push_back(std::move(p));
}

void AnimatorController::AddBool(std::string paramName, bool def) {
  AddParameter(paramName, AnimatorControllerParameterType::Bool);
  parameters.back().defaultBool = def;
}
void AnimatorController::AddInt(std::string paramName, int def) {
  AddParameter(paramName, AnimatorControllerParameterType::Int);
  parameters.back().defaultInt = def;
}
void AnimatorController::AddFloat(std::string paramName, float def) {
  AddParameter(paramName, AnimatorControllerParameterType::Float);
  parameters.back().defaultFloat = def;
}
void AnimatorController::AddTrigger(std::string paramName) {
  AddParameter(std::move(paramName), AnimatorControllerParameterType::Trigger);
}

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view paramName) const {
  for (auto& p : parameters)
    if (p.name == paramName) return &p;
  return nullptr;
}

// Compares pointers, not names, so two separate clips with equal names are both listed. States
// without a motion are skipped.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (auto& l : layers)
    for (auto& s : l.states)
      if (s.motion && std::find(out.begin(), out.end(), s.motion) == out.end()) out.push_back(s.motion);
  return out;
}

std::shared_ptr<AnimationClip> AnimatorController::FindClip(std::string_view clipName) const {
  for (auto& l : layers)
    for (auto& s : l.states)
      if (s.motion && s.motion->name == clipName) return s.motion;
  return nullptr;
}

}  // namespace engine
