/*
 * Runs a layered state machine: each layer holds a current state, a normalised time and possibly a
 * blend destination. Rebind builds one LayerRun per controller layer and one Param per parameter,
 * so it has to run whenever the controller is assigned. Update feeds frame time to Advance, which
 * moves the clocks, fires clip events and then either continues a blend or looks for a transition.
 * Play and the CrossFade calls reach the same Enter and StartFade that transitions use. Event
 * handlers may call back into the animator, so dispatch and Advance recheck liveness and the
 * layer's generation after handlers have run.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

const char* TypeWord(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "float";
    case AnimatorControllerParameterType::Int: return "int";
    case AnimatorControllerParameterType::Bool: return "bool";
    case AnimatorControllerParameterType::Trigger: return "trigger";
  }
  return "?";
}

// A transition that would fire every frame is refused, as an authoring error.
bool Usable(const AnimatorStateTransition& t) { return t.hasExitTime || !t.conditions.empty(); }

}  // namespace

// The checks only warn and the controller is kept as it is. Advance skips transitions with a
// missing destination or neither condition nor exit time, and ConditionsHold fails on an unknown
// parameter. A null controller is accepted and leaves the animator without layers or parameters.
void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  if (controller_) {
    const std::string& cn = controller_->name;
    auto check = [&](const AnimatorControllerLayer& l, const AnimatorStateTransition& t, std::string_view from) {
      if (l.IndexOf(t.destinationState) < 0)
        Debug::LogWarning(fmt::format("AnimatorController '{}': transition {} -> '{}' leads to no state of layer '{}'",
                                      cn, from, t.destinationState, l.name));
      if (!Usable(t))
        Debug::LogWarning(fmt::format("AnimatorController '{}': transition {} -> '{}' has neither a condition nor an "
                                      "exit time and is ignored", cn, from, t.destinationState));
      for (auto& cond : t.conditions)
        if (!controller_->FindParameter(cond.parameter))
          Debug::LogWarning(fmt::format("AnimatorController '{}': transition {} -> '{}' tests the unknown parameter "
                                        "'{}'", cn, from, t.destinationState, cond.parameter));
    };
    for (auto& l : controller_->layers) {
      for (auto& t : l.anyStateTransitions) check(l, t, "Any State");
      for (auto& s : l.states)
        for (auto& t : s.transitions) check(l, t, "'" + s.name + "'");
    }
  }
  Rebind();
}

// Rebuilds the runtime state from the controller's defaults. A new LayerRun starts at time 0 with
// fresh set, so an event at time 0 fires in the first Advance.
void Animator::Rebind() {
  runs_.clear();
  params_.clear();
  if (!controller_) return;
  for (auto& p : controller_->parameters) {
    Param v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Only a Bool takes defaultBool; a Trigger starts unset whatever its definition says.
    v.b = p.type == AnimatorControllerParameterType::Bool ? p.defaultBool : false;
    params_.emplace_back(p.name, v);
  }
  for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
    LayerRun r;
    r.state = controller_->layers[i].DefaultStateIndex();
    // The first layer starts at full weight and its defaultWeight is not read. Weights are stored
    // for callers; Advance does not use them.
    r.weight = i == 0 ? 1.0f : controller_->layers[i].defaultWeight;
    runs_.push_back(r);
  }
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  for (int i = 0; i < layerCount(); ++i)
    if (controller_->layers[i].name == layerName) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(runs_.size())) return 0;
  return runs_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float w) {
  if (layer < 0 || layer >= static_cast<int>(runs_.size())) {
    Debug::LogWarning(fmt::format("Animator '{}': SetLayerWeight on missing layer {}", name(), layer));
    return;
  }
  runs_[layer].weight = std::clamp(w, 0.0f, 1.0f);
}

// Accepts the hash of the short name or of the "Layer.State" path, the same two forms that InfoFor
// reports.
bool Animator::HasState(int layer, int stateHash) const {
  if (layer < 0 || layer >= layerCount()) return false;
  auto& l = controller_->layers[layer];
  for (auto& s : l.states)
    if (AnimatorStringToHash(s.name) == stateHash || AnimatorStringToHash(l.name + "." + s.name) == stateHash)
      return true;
  return false;
}

// The pointer goes into the controller's own state list, so it must not be held across a change to
// that list or to the controller.
const AnimatorState* Animator::StateOf(int layer, int index) const {
  if (!controller_ || layer < 0 || layer >= layerCount()) return nullptr;
  auto& l = controller_->layers[layer];
  if (index < 0 || index >= static_cast<int>(l.states.size())) return nullptr;
  return &l.states[index];
}

// Gate for the calls that change playback or parameters. Callers rely on it for a non-null
// controller_, which Resolve dereferences without a test. The getters do not pass through here and
// so work on an inactive object.
bool Animator::CheckActive(const char* op) const {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogWarning(fmt::format("Animator.{} on '{}': the object is inactive; ignored", op, name()));
    return false;
  }
  if (!controller_) {
    Debug::LogWarning(fmt::format("Animator.{} on '{}': the animator has no controller; ignored", op, name()));
    return false;
  }
  return true;
}

// Turns a state name into a layer and an index. A negative layer means search, and layer is then
// overwritten with the first match. The caller must pass index as -1, because the search loop runs
// only while it is negative. On false, neither output may be used as an index.
bool Animator::Resolve(std::string_view state, int& layer, int& index, const char* op) const {
  auto find = [&](int li) {
    auto& l = controller_->layers[li];
    std::string_view n = state;
    // Strips the prefix only when it names the layer being searched: "Base.Run" becomes "Run" in
    // layer "Base" but is looked up whole in layer "Upper". The length test guarantees that
    // something follows the dot.
    if (n.size() > l.name.size() + 1 && n.substr(0, l.name.size()) == l.name && n[l.name.size()] == '.')
      n = n.substr(l.name.size() + 1);
    return l.IndexOf(n);
  };
  if (layer >= layerCount()) {
    Debug::LogWarning(fmt::format("Animator.{} on '{}': no layer {}", op, name(), layer));
    return false;
  }
  if (layer >= 0) {
    index = find(layer);
  } else {
    for (int li = 0; li < layerCount() && index < 0; ++li)
      if ((index = find(li)) >= 0) layer = li;
  }
  if (index < 0) {
    Debug::LogWarning(fmt::format("Animator.{} on '{}': state '{}' could not be found", op, name(), state));
    return false;
  }
  return true;
}

// Switches at once and drops any running blend. Setting fresh lets an event exactly at the start
// time fire in the next Advance, and the new generation tells an event dispatch in progress that
// its state is gone.
void Animator::Enter(int layer, int index, double normalizedTime) {
  auto& r = runs_[layer];
  r.state = index;
  r.time = normalizedTime;
  r.next = -1;
  r.fresh = true;
  ++r.generation;
}

// The current state stays current until Advance completes the blend, so the generation is left
// alone here. Starting a fade during another replaces the destination and restarts the fade clock,
// while the source state runs on.
void Animator::StartFade(int layer, int index, float seconds, double normalizedTime) {
  auto& r = runs_[layer];
  // With nothing to blend from, or no time to blend over, the state is entered directly.
  if (r.state < 0 || seconds <= 0) {
    Enter(layer, index, normalizedTime);
    return;
  }
  r.next = index;
  r.nextTime = normalizedTime;
  r.nextFresh = true;
  r.fadeElapsed = 0;
  r.fadeDuration = seconds;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!CheckActive("Play")) return;
  int index = -1;
  if (!Resolve(state, layer, index, "Play")) return;
  auto& r = runs_[layer];
  // kNoTime is negative infinity, so any finite time, 0 included, counts as a request to restart
  // the state.
  if (r.state == index && normalizedTime == kNoTime) {
    r.next = -1;  // a blend away from it is abandoned; the state goes on where it is
    return;
  }
  Enter(layer, index, normalizedTime == kNoTime ? 0.0 : normalizedTime);
}

void Animator::PlayInFixedTime(std::string_view state, int layer, float fixedTime) {
  if (!CheckActive("PlayInFixedTime")) return;
  int index = -1;
  if (!Resolve(state, layer, index, "PlayInFixedTime")) return;
  // Converts seconds to a fraction of the target state's length: 0.5 s into a 2 s state gives
  // 0.25. Play then receives the resolved layer, so it does not search again.
  float nt = fixedTime == kNoTime ? kNoTime : fixedTime / StateOf(layer, index)->length();
  Play(controller_->layers[layer].states[index].name, layer, nt);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
  if (!CheckActive("CrossFade")) return;
  int index = -1;
  if (!Resolve(state, layer, index, "CrossFade")) return;
  auto& r = runs_[layer];
  // The duration is a fraction of the current state's length, not the target's: 0.25 of a 2 s
  // state is a 0.5 s blend. During a blend the current state is still the source. Without one, 0
  // seconds makes StartFade enter the target directly.
  const AnimatorState* cur = StateOf(layer, r.state);
  CrossFadeInFixedTime(controller_->layers[layer].states[index].name,
                       cur ? normalizedDuration * cur->length() : 0.0f, layer, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTimeOffset) {
  if (!CheckActive("CrossFadeInFixedTime")) return;
  int index = -1;
  if (!Resolve(state, layer, index, "CrossFadeInFixedTime")) return;
  auto& r = runs_[layer];
  bool noOffset = normalizedTimeOffset == kNoTime;
  // Without an offset, asking for the state that is already playing unblended, or already being
  // blended into, does nothing. This lets a caller repeat the request each frame without
  // restarting the fade.
  if (noOffset && ((r.state == index && r.next < 0) || r.next == index)) return;
  StartFade(layer, index, seconds, noOffset ? 0.0 : normalizedTimeOffset);
}

// Shares the const lookup. Casting the const away is legal because this overload is only chosen on
// a non-const Animator.
Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type, const char* op) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(n, type, op));
}

const Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type,
                                           const char* op) const {
  for (auto& [pn, p] : params_) {
    if (pn != n) continue;
    // Bool access also accepts a Trigger, so GetBool can look at a pending trigger without
    // consuming it. The reverse is refused: SetTrigger on a Bool warns and changes nothing.
    bool ok = p.type == type || (type == AnimatorControllerParameterType::Bool &&
                                 p.type == AnimatorControllerParameterType::Trigger);
    if (!ok) {
      Debug::LogWarning(fmt::format("Animator.{} on '{}': parameter '{}' is a {}, not a {}", op, name(), n,
                                    TypeWord(p.type), TypeWord(type)));
      return nullptr;
    }
    return &p;
  }
  if (controller_)
    Debug::LogWarning(fmt::format("Animator.{} on '{}': parameter '{}' does not exist", op, name(), n));
  return nullptr;
}

void Animator::SetBool(std::string_view n, bool v) {
  if (!CheckActive("SetBool")) return;
  if (auto* p = FindParam(n, AnimatorControllerParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetInteger(std::string_view n, int v) {
  if (!CheckActive("SetInteger")) return;
  if (auto* p = FindParam(n, AnimatorControllerParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetFloat(std::string_view n, float v) {
  if (!CheckActive("SetFloat")) return;
  if (auto* p = FindParam(n, AnimatorControllerParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetTrigger(std::string_view n) {
  if (!CheckActive("SetTrigger")) return;
  if (auto* p = FindParam(n, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (!CheckActive("ResetTrigger")) return;
  if (auto* p = FindParam(n, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::GetBool(std::string_view n) const {
  auto* p = FindParam(n, AnimatorControllerParameterType::Bool, "GetBool");
  return p && p->b;
}
int Animator::GetInteger(std::string_view n) const {
  auto* p = FindParam(n, AnimatorControllerParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}
float Animator::GetFloat(std::string_view n) const {
  auto* p = FindParam(n, AnimatorControllerParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}

// These are the controller's definitions with their defaults, not the live values in params_. The
// static empty list gives the reference something to bind to when there is no controller.
const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> none;
  return controller_ ? controller_->parameters : none;
}

AnimatorStateInfo Animator::InfoFor(int layer, int index, double time) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateOf(layer, index);
  if (!s) return info;
  info.name = s->name;
  info.layerName = controller_->layers[layer].name;
  info.shortNameHash = AnimatorStringToHash(s->name);
  info.fullPathHash = AnimatorStringToHash(info.layerName + "." + s->name);
  info.tagHash = AnimatorStringToHash(s->tag);
  // A looping state keeps its loop count, so 2.3 means 30% into the third pass. A non-looping one
  // runs on internally but reports 1.4 as 1.
  info.normalizedTime = static_cast<float>(s->loop ? time : std::clamp(time, 0.0, 1.0));
  info.length = s->length();
  info.speed = s->speed;
  info.speedMultiplier = speed_;
  info.loop = s->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(runs_.size())) {
    if (controller_)
      Debug::LogWarning(fmt::format("Animator.GetCurrentAnimatorStateInfo on '{}': no layer {}", name(), layer));
    return {};
  }
  return InfoFor(layer, runs_[layer].state, runs_[layer].time);
}

// Asking while no blend runs is an ordinary query, so it returns an empty info without a warning.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(runs_.size()) || runs_[layer].next < 0) return {};
  return InfoFor(layer, runs_[layer].next, runs_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(runs_.size()) && runs_[layer].next >= 0;
}

// All conditions must hold. An empty list holds, which leaves a transition with only an exit time
// to ExitTimeReached. A mode that does not suit the parameter's type fails the condition: If on a
// number, or Greater on a Bool.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (auto& c : t.conditions) {
    const Param* p = nullptr;
    for (auto& [pn, v] : params_)
      if (pn == c.parameter) p = &v;
    if (!p) return false;
    bool isNum = p->type == AnimatorControllerParameterType::Int || p->type == AnimatorControllerParameterType::Float;
    float num = p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i) : p->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = !isNum && p->b; break;
      case AnimatorConditionMode::IfNot: ok = !isNum && !p->b; break;
      case AnimatorConditionMode::Greater: ok = isNum && num > c.threshold; break;
      case AnimatorConditionMode::Less: ok = isNum && num < c.threshold; break;
      case AnimatorConditionMode::Equals:
        // For an Int the threshold is truncated first, so 2.9 compares as 2. Greater and Less
        // instead compare as floats, so an Int of 3 is greater than 2.9.
        ok = isNum && (p->type == AnimatorControllerParameterType::Int ? p->i == static_cast<int>(c.threshold)
                                                                        : p->f == c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = isNum && (p->type == AnimatorControllerParameterType::Int ? p->i != static_cast<int>(c.threshold)
                                                                        : p->f != c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, double prev,
                               double now) const {
  if (!t.hasExitTime) return true;
  double e = t.exitTime;
  // On a looping state an exit time below 1 comes round once per loop; otherwise it is a single point.
  if (s.loop && e < 1.0) return now > prev && std::floor(now - e) > std::floor(prev - e);
  return now >= e;
}

// Called only for the transition that is taken, so a trigger stays set until one uses it, even
// through a blend. Layers run in order and share parameters, so a trigger used by one layer is
// already clear for later layers in the same step.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (auto& c : t.conditions)
    for (auto& [pn, v] : params_)
      if (pn == c.parameter && v.type == AnimatorControllerParameterType::Trigger) v.b = false;
}

// Collects the events crossed between prev and now, orders them and then dispatches them. The step
// excludes its start and includes its end, so an event on the boundary of two steps fires once.
// includeStart closes the start for the first step after a state is entered.
void Animator::FireEvents(int layer, const AnimatorState& s, double prev, double now, bool includeStart,
                          int generation) {
  if (!s.motion || s.motion->events.empty() || s.motion->length <= 0) return;
  const double len = s.motion->length;
  const bool forward = now >= prev;
  double a = prev, b = now;
  // Past the end of a non-looping state both bounds clamp to 1, so the next test returns and end
  // events do not repeat.
  if (!s.loop) {
    a = std::clamp(a, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
  }
  if (a == b && !includeStart) return;

  struct Hit {
    double at;
    const AnimationEvent* e;
  };
  std::vector<Hit> hits;
  constexpr int kMaxPerEvent = 64;  // a huge step must not flood the log
  for (auto& e : s.motion->events) {
    // An event placed beyond the clip's length counts as being at its end.
    double en = std::clamp(e.time / len, 0.0, 1.0);
    auto inside = [&](double p) {
      if (forward) return (includeStart ? a <= p : a < p) && p <= b;
      return b <= p && (includeStart ? p <= a : p < a);
    };
    if (!s.loop) {
      if (inside(en)) hits.push_back({en, &e});
      continue;
    }
    double lo = std::min(a, b), hi = std::max(a, b);
    // Event positions on the unwrapped time line are k + en, one per loop k. The range is widened
    // by one on each side and inside() makes the exact decision. For en 0.1 and a step from 0.9 to
    // 1.2, k runs from 0 to 2, giving 0.1, 1.1 and 2.1, and only 1.1 fires.
    long long k0 = static_cast<long long>(std::ceil(lo - en)) - 1;
    long long k1 = static_cast<long long>(std::floor(hi - en)) + 1;
    int n = 0;
    for (long long k = k0; k <= k1 && n < kMaxPerEvent; ++k) {
      double p = static_cast<double>(k) + en;
      if (inside(p)) {
        hits.push_back({p, &e});
        ++n;
      }
    }
  }
  if (hits.empty()) return;
  // Events fire in the order they are crossed, which is descending when time runs backwards. Ties
  // keep the clip's order.
  std::stable_sort(hits.begin(), hits.end(),
                   [forward](const Hit& x, const Hit& y) { return forward ? x.at < y.at : x.at > y.at; });

  Handle<Animator> self(this);
  // Handlers may replace the controller or edit the clip, so names and events are copied before
  // the first call. Neither s nor the hits are read after this.
  const std::string stateName = s.name, clipName = s.motion->name;
  const std::vector<AnimationEvent> events = [&] {
    std::vector<AnimationEvent> v;
    for (auto& h : hits) v.push_back(*h.e);
    return v;
  }();
  for (auto ev : events) {
    ev.clipName = clipName;
    ev.stateName = stateName;
    ev.layer = layer;
    // Counted before Invoke, so a listener that removes itself while handling the event still
    // counts as having heard it.
    bool heard = onAnimationEvent.listenerCount() > 0;
    onAnimationEvent.Invoke(ev);
    if (!self || !gameObject()) return;
    // Iterates over a local copy, because a handler may add or remove components.
    auto comps = gameObject()->components();
    for (auto& c : comps) {
      if (c->destroyed() || c->pendingDestroy()) continue;
      auto* r = dynamic_cast<IAnimationEventReceiver*>(c.get());
      if (!r) continue;
      // The enabled test applies to Behaviours only; a receiver that is another kind of component
      // gets the event regardless.
      if (auto* bh = dynamic_cast<Behaviour*>(c.get()); bh && !bh->isActiveAndEnabled()) continue;
      heard = true;
      Guarded([&] { return fmt::format("{}.OnAnimationEvent({})", c->TypeName(), ev.functionName); },
              [&] { r->OnAnimationEvent(ev); });
      if (!self) return;
    }
    if (!heard)
      Debug::LogWarning(fmt::format("AnimationEvent '{}' of clip '{}' on '{}' has no receiver", ev.functionName,
                                    clipName, name()));
    // When a handler has entered another state, the remaining events of the old one are dropped.
    // Starting a fade does not bump the generation, so they still fire in that case.
    if (!self || layer >= static_cast<int>(runs_.size()) || runs_[layer].generation != generation) return;
  }
}

// Steps each layer in turn: current state first, then the blend if there is one, otherwise the
// transitions. The size of runs_ is read again on every pass because an event handler can rebuild
// it.
void Animator::Advance(float dt) {
  if (!controller_) return;
  Handle<Animator> self(this);
  const double d = static_cast<double>(dt) * speed_;
  for (int li = 0; li < static_cast<int>(runs_.size()); ++li) {
    if (runs_[li].state < 0) continue;
    const int gen = runs_[li].generation;
    const AnimatorState* s = StateOf(li, runs_[li].state);
    const double prev = runs_[li].time;
    // Time is a fraction of the state's length: 0.5 s at state speed 2 in a 2 s state adds 0.5.
    runs_[li].time += d * s->speed / s->length();
    const double now = runs_[li].time;
    const bool fresh = runs_[li].fresh;
    runs_[li].fresh = false;
    FireEvents(li, *s, prev, now, fresh, gen);
    if (!self) return;
    // The handler moved the layer to another state, so s, prev and now no longer describe it and
    // the rest of the step is skipped.
    if (li >= static_cast<int>(runs_.size()) || runs_[li].generation != gen) continue;

    if (runs_[li].next >= 0) {
      const AnimatorState* n = StateOf(li, runs_[li].next);
      const double np = runs_[li].nextTime;
      runs_[li].nextTime += d * n->speed / n->length();
      const bool nf = runs_[li].nextFresh;
      runs_[li].nextFresh = false;
      FireEvents(li, *n, np, runs_[li].nextTime, nf, gen);
      if (!self) return;
      // Besides a change of generation, next is tested because Play on the current state abandons
      // the blend without bumping it.
      if (li >= static_cast<int>(runs_.size()) || runs_[li].generation != gen || runs_[li].next < 0) continue;
      auto& r = runs_[li];
      // The absolute value lets a blend finish when the animator runs backwards. Animator speed
      // counts too: a 0.5 s fade at speed 2 takes 0.25 s of dt.
      r.fadeElapsed += static_cast<float>(std::fabs(d));
      if (r.fadeElapsed >= r.fadeDuration) {
        r.state = r.next;
        r.time = r.nextTime;
        // The destination's start event was already handled through nextFresh; leaving fresh set
        // could fire it twice.
        r.fresh = false;
        r.next = -1;
        ++r.generation;
      }
      continue;  // transitions are not taken during a blend
    }

    const auto& layer = controller_->layers[li];
    const AnimatorStateTransition* chosen = nullptr;
    int dest = -1;
    // The first transition to pass wins, so list order is priority, with Any State transitions
    // ahead of the state's own.
    auto consider = [&](const AnimatorStateTransition& t, bool fromAny) {
      if (chosen || !Usable(t)) return;
      int di = layer.IndexOf(t.destinationState);
      if (di < 0) return;
      if (fromAny && !t.canTransitionToSelf && di == runs_[li].state) return;
      if (!ConditionsHold(t) || !ExitTimeReached(t, *s, prev, now)) return;
      chosen = &t;
      dest = di;
    };
    for (auto& t : layer.anyStateTransitions) consider(t, true);
    for (auto& t : s->transitions) consider(t, false);
    if (!chosen) continue;
    ConsumeTriggers(*chosen);
    // A non-fixed duration is a fraction of the state being left: 0.25 of a 2 s state is 0.5 s.
    // The offset is a normalised time in the destination.
    float secs = chosen->hasFixedDuration ? chosen->duration : chosen->duration * s->length();
    if (secs <= 0) Enter(li, dest, chosen->offset);
    else StartFade(li, dest, secs, chosen->offset);
  }
}

// updateMode is read on every call, so a change takes effect at the next update.
void Animator::Update() {
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Rebind also puts layer weights back to their defaults, so weights set through SetLayerWeight are
// lost with the state.
void Animator::OnDisable() {
  // Deactivating the object forgets the state; switching only the component off pauses it.
  if (!keepAnimatorStateOnDisable && gameObject() && !gameObject()->activeInHierarchy()) Rebind();
}

}  // namespace engine
