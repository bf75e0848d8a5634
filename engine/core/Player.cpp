/*
 * Runs the game world one frame at a time: Step advances the clock, then drives fixed steps,
 * systems, behaviour callbacks, routines, delayed calls, scene operations and destruction in a set
 * order. RefreshActive turns changes of activity into Awake, OnEnable and OnDisable, and
 * EnableBehaviour fills the lists that the passes walk. Within a frame, entries of the behaviour,
 * routine and delayed-call lists are nulled or flagged, not erased; Sweep closes the gaps at the
 * end, so walks by index stay valid while callbacks change the world. Behaviour callbacks run
 * through Guarded, so an exception is logged and the frame goes on.
 */
#include "engine/core/Player.h"

#include <algorithm>
#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Signals.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Time::State Time::s;

namespace {
Player* g_current = nullptr;

// Gives for example "Door.Start on 'path'", with ? when there is no game object. Guarded asks for
// it only after an exception, so normal calls do not build the string.
std::string Context(Component* c, const char* step) {
  return c->TypeName() + "." + step + " on '" + (c->gameObject() ? c->gameObject()->path() : "?") + "'";
}
}  // namespace

// State that outlives a player (clock, log lines, signals, scene events) is reset here; the log
// sink and the template registry are left as they were.
Player::Player() {
  g_current = this;
  Time::s = Time::State{};
  Debug::Clear();
  Signals::Reset();
  SceneManager::sceneLoaded.Clear();
  SceneManager::sceneUnloaded.Clear();
  SceneManager::activeSceneChanged.Clear();
  auto& ps = CreateSceneData("DontDestroyOnLoad", true);
  ps.persistent = true;
  ps.loaded = true;
  persistentScene = ps.handle;
  auto& first = CreateSceneData("Untitled", true);
  first.loaded = true;
  activeScene = first.handle;
}

Player::~Player() {
  // Tear the world down as a quit would: every object is disabled and destroyed.
  for (auto& s : scenes_)
    while (GameObject* r = s->roots.back()) DestroyNow(r);  // from the back: no shifting
  // The shutdown functions run after the world has been torn down. g_current is cleared last, so
  // code called from these steps can still reach Player::Current().
  Sweep();
  for (auto& fn : shutdown_) fn();
  routines_.clear();
  invokes.clear();
  pendingOps_.clear();
  graveyard_.clear();
  g_current = nullptr;
}

Player& Player::Current() {
  if (!g_current) throw std::logic_error("no engine::Player exists");
  return *g_current;
}
Player* Player::TryCurrent() { return g_current; }

int Player::AddSystem(FramePhase phase, std::string name, std::function<void()> fn, int order) {
  System sys{++nextSystem_, phase, std::move(name), std::move(fn), order};
  // A system added while systems run joins after that pass, so the list is never reordered under it.
  if (runningSystems_ > 0) pendingSystems_.push_back(std::move(sys));
  else InsertSystem(std::move(sys));
  return nextSystem_;
}

void Player::InsertSystem(System sys) {
  // upper_bound puts a newcomer after those of equal order, so ties run in the order they were
  // added: adding order 0 to 0, 0, 5 lands at index 2. The phases share this one list, and
  // RunSystems picks out its own.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), sys.order,
                             [](int order, const System& s) { return order < s.order; });
  systems_.insert(it, std::move(sys));
}

void Player::RemoveSystem(int id) {
  std::erase_if(pendingSystems_, [id](auto& s) { return s.id == id; });
  for (auto& s : systems_)
    if (s.id == id) s.fn = nullptr;  // swept once no pass is running
  if (runningSystems_ == 0) std::erase_if(systems_, [](auto& s) { return !s.fn; });
}

void Player::RunSystems(FramePhase phase) {
  ++runningSystems_;
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].phase != phase || !systems_[i].fn) continue;
    // Copied because the system may remove itself, which empties the stored function while it is
    // still running.
    auto fn = systems_[i].fn;
    const std::string name = systems_[i].name;
    Guarded([&] { return "system " + name; }, fn);
  }
  if (--runningSystems_ == 0) {
    std::erase_if(systems_, [](auto& s) { return !s.fn; });
    auto pending = std::move(pendingSystems_);
    pendingSystems_.clear();
    for (auto& sys : pending) InsertSystem(std::move(sys));
  }
}

void Player::Step(float dt) {
  // A negative dt counts as 0: the frame is still numbered and its steps run, but time stands
  // still.
  if (dt < 0) dt = 0;
  auto& t = Time::s;
  ++t.frameCount;
  t.unscaledDeltaTime = dt;
  t.unscaledTime += dt;
  t.deltaTime = dt * t.timeScale;
  t.time += t.deltaTime;

  // 1. Fixed steps catch up with scaled time.
  fixedAccumulator_ += t.deltaTime;
  // A fixed step of 0.02 and a scaled frame of 0.05 give two steps and leave 0.01 for the next
  // frame. The 1e-7 keeps rounding from putting off a step that is due.
  while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    RunFixedStep();
  }
  // 2. Input and pointer events.
  RunSystems(FramePhase::Input);
  // 3. First-frame steps.
  RunStarts();
  // 4. Per-frame steps.
  RunPass<0>();
  // 5. Routines and delayed calls.
  RunRoutines(0);
  RunInvokes();
  // 6. Tweens.
  RunSystems(FramePhase::Tweens);
  // 7. Late per-frame steps.
  RunPass<1>();
  // 8. Scene load progress and activation.
  TickOperations();
  RunSystems(FramePhase::SceneLoad);
  // 9. Render, end of frame, destruction.
  RunSystems(FramePhase::Render);
  // These routines resume after rendering but before queued destruction, so they still find
  // objects queued in this frame.
  RunRoutines(2);
  RunSystems(FramePhase::EndOfFrame);
  RunDestroys();
  // Comes last because it removes what the steps above only marked, and their walks are over.
  Sweep();
}

void Player::StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void Player::StepSeconds(float seconds, float dt) {
  // Unscaled time is used, so the loop ends even at a time scale of 0, but dt has to be above 0.
  // The 1e-6 avoids an extra frame when the summed dt falls just short: 1 second at 0.25 is 4
  // frames.
  double end = Time::s.unscaledTime + seconds - 1e-6;
  while (Time::s.unscaledTime < end) Step(dt);
}

// The condition is tested before the first frame and again after the last, so one that already
// holds costs no frame.
bool Player::StepUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
  double end = Time::s.unscaledTime + maxSeconds;
  while (!pred()) {
    if (Time::s.unscaledTime >= end) return false;
    Step(dt);
  }
  return true;
}

void Player::RunFixedStep() {
  auto& t = Time::s;
  t.fixedTime += t.fixedDeltaTime;
  t.inFixed = true;
  RunPass<2>();
  RunSystems(FramePhase::FixedStep);
  RunRoutines(1);
  t.inFixed = false;
}

void Player::RunStarts() {
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  // Off the queue before any Start runs: one that a Start retires or re-enables then finds its slot in the
  // new queue only.
  for (Behaviour* b : queue)
    if (b) b->startPending_ = false;
  // A behaviour disabled before its Start is dropped here unstarted; with startPending_ cleared,
  // its next enabling queues it again. started_ is set before the call, so a Start that throws is
  // not repeated. Behaviours queued by a Start wait for the next frame.
  for (Behaviour* b : queue) {
    if (!b) continue;
    if (!b->inEnabledList_ || b->started_ || b->destroyed()) continue;
    b->started_ = true;
    Guarded([b] { return Context(b, "Start"); }, [b] { b->Start(); });
  }
}

void Player::SendApplicationFocus(bool hasFocus) {
  // A snapshot: a handler may enable or destroy others; those enabled now are not told.
  std::vector<Handle<Behaviour>> targets;
  for (Behaviour* b : enabled_)
    if (b) targets.emplace_back(b);
  // The handle reads null for a behaviour destroyed by an earlier handler, and inEnabledList_
  // leaves out one that was disabled.
  for (auto& h : targets)
    if (Behaviour* b = h.get(); b && b->inEnabledList_)
      Guarded([b] { return Context(b, "OnApplicationFocus"); }, [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
}

void Player::SendApplicationPause(bool paused) {
  std::vector<Handle<Behaviour>> targets;
  for (Behaviour* b : enabled_)
    if (b) targets.emplace_back(b);
  for (auto& h : targets)
    if (Behaviour* b = h.get(); b && b->inEnabledList_)
      Guarded([b] { return Context(b, "OnApplicationPause"); }, [b, paused] { b->OnApplicationPause(paused); });
}

template <int Pass>
void Player::RunPass() {
  // Behaviours are scattered over the heap: fetch ahead (the object's first two lines: its flags and the
  // fields of the type's own) so that the walk is not one memory wait per call.
  constexpr std::size_t kAhead = 16;
  auto& list = passes_[Pass].items;
  const std::size_t n = list.size();  // those enabled during the pass wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (Behaviour* ahead = list[i + kAhead]) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
      }
    // A null slot belongs to a behaviour disabled since the last sweep; one disabled and enabled
    // again gets a new slot at the end and may sit out the rest of this pass. Fixed steps precede
    // RunStarts in a frame, so FixedUpdate begins in the frame after Start at the earliest.
    Behaviour* b = list[i];
    if (!b || !b->started_) continue;
    if constexpr (Pass == 0) Guarded([b] { return Context(b, "Update"); }, [b] { b->Update(); });
    else if constexpr (Pass == 1) Guarded([b] { return Context(b, "LateUpdate"); }, [b] { b->LateUpdate(); });
    else Guarded([b] { return Context(b, "FixedUpdate"); }, [b] { b->FixedUpdate(); });
  }
}

std::int64_t Player::enabledCount() const {
  return static_cast<std::int64_t>(enabled_.size() - tombstones_);
}

// --- activation ---

void Player::RefreshActive(GameObject* go) {
  if (!go || go->destroyed_) return;
  bool parentActive;
  if (go->parent_) parentActive = go->parent_->activeInHierarchy_;
  else {
    auto* s = FindScene(go->sceneHandle_);
    parentActive = s && s->live;
  }
  bool now = go->activeSelf_ && !go->staged_ && !go->dying_ && parentActive;
  // No change ends the walk here, so a subtree already in the right state gets no callbacks.
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  if (now) {
    // The whole subtree is marked active before any Awake/OnEnable runs, so a parent waking up finds its
    // active children already active; the components then wake in hierarchy order.
    MarkSubtreeActive(go);
    WakeSubtree(go);
  } else {
    // Own components go before children. The loops stop if a callback has made the object active
    // again, and `keep` holds each item while callbacks alter the lists.
    for (std::size_t i = 0; i < go->components_.size() && !go->activeInHierarchy_; ++i) {
      auto keep = go->components_[i];
      DeactivateComponent(keep.get());
    }
    for (std::size_t i = 0; i < go->children_.size() && !go->activeInHierarchy_; ++i) {
      auto keep = go->children_[i];
      RefreshActive(keep.get());
    }
  }
}

void Player::MarkSubtreeActive(GameObject* go) {
  // Stops at a child that is switched off, staged or dying, so what lies below it is not marked
  // either.
  for (auto& child : go->children_)
    if (!child->activeInHierarchy_ && child->activeSelf_ && !child->staged_ && !child->dying_ &&
        !child->destroyed_) {
      child->activeInHierarchy_ = true;
      MarkSubtreeActive(child.get());
    }
}

// A callback may deactivate, destroy or add objects on the way: each step re-reads the live state.
void Player::WakeSubtree(GameObject* go) {
  for (std::size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i) {
    auto keep = go->components_[i];
    ActivateComponent(keep.get());
  }
  for (std::size_t i = 0; i < go->children_.size() && go->activeInHierarchy_; ++i) {
    auto keep = go->children_[i];
    if (keep->activeInHierarchy_ && !keep->destroyed_) WakeSubtree(keep.get());
  }
}

// Can be called again on the same component: awoken_ and inEnabledList_ stop repeats. Awake also
// runs for a disabled behaviour, and the state is tested again after it because Awake may disable,
// deactivate or destroy its own object.
void Player::ActivateComponent(Component* c) {
  if (c->destroyed() || c->pendingDestroy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded([c] { return Context(c, "Awake"); }, [c] { c->Awake(); });
  }
  if (!c->isBehaviour()) return;
  auto* b = static_cast<Behaviour*>(c);
  if (b->enabled_ && c->gameObject()->activeInHierarchy_ && !c->destroyed()) EnableBehaviour(b);
}

// DisableBehaviour alone leaves routines going; losing the active state also stops them, even for
// a behaviour that was already disabled. Delayed calls are kept until Retire cancels them.
void Player::DeactivateComponent(Component* c) {
  if (!c->isBehaviour()) return;
  auto* b = static_cast<Behaviour*>(c);
  DisableBehaviour(b);
  StopRoutines(b, nullptr, {}, true);
}

// The behaviour keeps its index in each list it joins, which lets DisableBehaviour clear the slots
// without a search. Bit 0 of passes_ stands for Update, bit 1 for LateUpdate, bit 2 for
// FixedUpdate. Start is only queued here, so OnEnable comes first.
void Player::EnableBehaviour(Behaviour* b) {
  if (b->inEnabledList_) return;
  b->inEnabledList_ = true;
  b->listIndex_ = static_cast<std::uint32_t>(enabled_.size());
  enabled_.push_back(b);
  for (int pass = 0; pass < 3; ++pass)
    if (b->passes_ & (1u << pass)) {
      auto& list = passes_[pass].items;
      b->passIndex_[pass] = static_cast<std::uint32_t>(list.size());
      list.push_back(b);
    }
  if (!b->started_ && !b->startPending_) {
    b->startPending_ = true;
    b->startIndex_ = static_cast<std::uint32_t>(startQueue_.size());
    startQueue_.push_back(b);
  }
  Guarded([b] { return Context(b, "OnEnable"); }, [b] { b->OnEnable(); });
}

void Player::DisableBehaviour(Behaviour* b) {
  if (!b->inEnabledList_) return;
  b->inEnabledList_ = false;
  // Nulled, not erased: a pass may be walking the list by index, and the indices stored in other
  // behaviours have to stay right until Sweep renumbers them.
  enabled_[b->listIndex_] = nullptr;
  ++tombstones_;
  for (int pass = 0; pass < 3; ++pass)
    if (b->passes_ & (1u << pass)) {
      passes_[pass].items[b->passIndex_[pass]] = nullptr;
      ++passes_[pass].tombstones;
    }
  Guarded([b] { return Context(b, "OnDisable"); }, [b] { b->OnDisable(); });
}

// --- scenes ---

Player::SceneData* Player::FindScene(int handle) {
  // 0 stands for no scene; activeScene holds it once no other loaded scene is left to take over.
  if (handle == 0) return nullptr;
  for (auto& s : scenes_)
    if (s->handle == handle) return s.get();
  return nullptr;
}

Player::SceneData* Player::SceneByName(std::string_view name) {
  for (auto& s : scenes_)
    if (s->name == name && s->loaded && !s->unloading) return s.get();
  return nullptr;
}

std::vector<Player::SceneData*> Player::LiveScenes() {
  std::vector<SceneData*> out;
  for (auto& s : scenes_)
    if (s->live && !s->unloading && !s->persistent) out.push_back(s.get());
  return out;
}

std::vector<Player::SceneData*> Player::LoadedScenes() {
  std::vector<SceneData*> out;
  for (auto& s : scenes_)
    if (s->loaded && !s->persistent) out.push_back(s.get());
  return out;
}

Player::SceneData& Player::CreateSceneData(std::string name, bool live) {
  auto s = std::make_unique<SceneData>();
  s->handle = ++nextScene_;
  s->name = std::move(name);
  s->live = live;
  scenes_.push_back(std::move(s));
  return *scenes_.back();
}

// An unknown handle falls back to the active scene, then to the persistent one, which
// UnloadSceneNow refuses to remove. sceneHandle_ records the scene that was really used, as
// TakeRoot looks there.
void Player::AddRoot(int sceneHandle, std::shared_ptr<GameObject> go) {
  auto* s = FindScene(sceneHandle);
  if (!s) s = FindScene(activeScene);
  if (!s) s = FindScene(persistentScene);
  go->sceneHandle_ = s->handle;
  s->roots.push_back(std::move(go));
}

std::shared_ptr<GameObject> Player::TakeRoot(GameObject* go) {
  auto* s = FindScene(go->sceneHandle_);
  if (!s) return nullptr;
  return s->roots.Remove(go);
}

// --- root lists ---

void RootList::push_back(std::shared_ptr<GameObject> go) {
  go->rootSlot_ = items_.size();
  items_.push_back(std::move(go));
}

std::shared_ptr<GameObject> RootList::Remove(GameObject* go) {
  // rootSlot_ saves a search, and the identity test rejects an object that is not in this list. In
  // [A, B, C], removing B leaves a null and one hole, and removing C then pops the end; back()
  // later drops the null and returns A.
  const std::size_t i = go->rootSlot_;
  if (i >= items_.size() || items_[i].get() != go) return nullptr;
  auto self = std::move(items_[i]);
  if (i + 1 == items_.size()) items_.pop_back();  // the last one leaves no hole
  else ++holes_;
  return self;
}

void RootList::Insert(std::size_t index, std::shared_ptr<GameObject> go) {
  // Compacted first so that index counts real roots; an index past the end appends.
  Compact();
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(go));
  for (std::size_t i = index; i < items_.size(); ++i) items_[i]->rootSlot_ = i;
}

GameObject* RootList::back() {
  while (!items_.empty() && !items_.back()) {
    items_.pop_back();
    --holes_;
  }
  return items_.empty() ? nullptr : items_.back().get();
}

void RootList::Compact() {
  if (holes_ == 0) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < items_.size(); ++r) {
    if (!items_[r]) continue;
    items_[r]->rootSlot_ = w;
    if (w != r) items_[w] = std::move(items_[r]);
    ++w;
  }
  items_.resize(w);
  holes_ = 0;
}

void Player::ActivateSceneObjects(SceneData& s) {
  // A root may leave the scene while it wakes (kept across scenes, reparented): walk a copy.
  auto roots = s.roots.items();
  for (auto& r : roots) RefreshActive(r.get());
}

void Player::UnloadSceneNow(int handle) {
  auto* s = FindScene(handle);
  if (!s || s->persistent) return;
  bool wasLoaded = s->loaded;
  // Set before any object goes: lookups by name then skip the scene, and with live off, roots that
  // handlers add to it stay inactive. The loop below destroys those roots too.
  s->unloading = true;
  s->live = false;
  while (GameObject* r = s->roots.back()) DestroyNow(r);  // from the back: no shifting
  s->loaded = false;
  Scene scene(handle);
  if (activeScene == handle) {
    // The first other loaded scene becomes active, or 0 when there is none; activeSceneChanged is
    // therefore raised before sceneUnloaded.
    int next = 0;
    for (auto* other : LoadedScenes())
      if (other->handle != handle) {
        next = other->handle;
        break;
      }
    SetActiveSceneHandle(next);
  }
  if (wasLoaded) SceneManager::sceneUnloaded.Invoke(scene);
  // The record stays until the end of the frame so that handlers can still read the name.
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [handle](auto& p) { return p->handle == handle; });
  if (it != scenes_.end()) {
    deadScenes_.push_back(std::move(*it));
    scenes_.erase(it);
  }
}

void Player::SetActiveSceneHandle(int handle) {
  if (activeScene == handle) return;
  Scene previous(activeScene);
  activeScene = handle;
  SceneManager::activeSceneChanged.Invoke(previous, Scene(handle));
}

// --- destruction ---

void Player::QueueDestroy(Object* obj, float delay) {
  // Marked at once only when there is no delay; otherwise the object works on until it is due. The
  // clock is scaled game time: at 10, a delay of 0.5 makes it due at 10.5.
  if (delay <= 0) obj->pendingDestroy_ = true;
  destroyQueue_.push_back(PendingDestroy{Handle<Object>(obj), double(Time::s.time) + std::max(0.0f, delay)});
}

void Player::RunDestroys() {
  // Destroy calls made by OnDestroy handlers are carried out in the same sweep.
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    // Undelayed calls from handlers land in the fresh queue and get a new round, while entries not
    // yet due are put back. The limit of 16 keeps handlers that go on destroying new objects from
    // holding the frame for ever; what remains waits for the next frame.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& d : queue) {
      Object* o = d.obj.get();
      if (!o) continue;
      if (d.due > Time::s.time + 1e-6) {
        destroyQueue_.push_back(d);
        continue;
      }
      DestroyNow(o);
    }
    bool anyDue = std::any_of(destroyQueue_.begin(), destroyQueue_.end(),
                              [](auto& d) { return d.due <= Time::s.time + 1e-6; });
    if (!anyDue) break;
  }
}

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (auto& c : go->children()) CollectSubtree(c.get(), out);
}
}  // namespace

void Player::DestroyNow(Object* obj) {
  if (!obj || obj->destroyed_) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->dying_) return;
    // The order matters. The tree is listed before callbacks can change it, and pendingDestroy_
    // keeps ActivateComponent from waking any part of it. OnDisable and OnDestroy come next, and
    // destroyed_ is set only after them, so handles still reach the objects inside those
    // callbacks.
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (auto* g : subtree) g->pendingDestroy_ = true;
    go->dying_ = true;
    RefreshActive(go);  // OnDisable everywhere below
    for (auto* g : subtree)
      for (std::size_t i = 0; i < g->components_.size(); ++i) Retire(g->components_[i].get());
    for (auto* g : subtree) {
      g->destroyed_ = true;
      for (auto& c : g->components_) c->destroyed_ = true;
    }
    if (auto self = Detach(go)) Bury(std::move(self));
    return;
  }
  auto* c = dynamic_cast<Component*>(obj);
  if (!c) return;
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Destroying the transform component is not permitted; destroy the game object instead");
    // QueueDestroy may have set the mark; left on, it would make ActivateComponent skip the
    // transform.
    c->pendingDestroy_ = false;
    return;
  }
  GameObject* go = c->gameObject();
  c->pendingDestroy_ = true;
  if (c->isBehaviour()) DisableBehaviour(static_cast<Behaviour*>(c));
  Retire(c);
  c->destroyed_ = true;
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      Bury(*it);
      comps.erase(it);
      break;
    }
}

// Cuts the routines, delayed calls and pending Start of a component that is about to go. Delayed
// calls are unlisted here because Sweep follows the owner pointer of listed ones. A component that
// never woke gets no OnDestroy.
void Player::Retire(Component* c) {
  if (c->isBehaviour()) {
    auto* b = static_cast<Behaviour*>(c);
    StopRoutines(b, nullptr, {}, true);
    for (InvokeEntry* e : b->invokes_) {
      e->cancelled = true;
      e->listed = false;
    }
    b->invokes_.clear();
    if (b->startPending_) {
      if (b->startIndex_ < startQueue_.size() && startQueue_[b->startIndex_] == b) startQueue_[b->startIndex_] = nullptr;
      b->startPending_ = false;
    }
  }
  if (c->awoken_) Guarded([c] { return Context(c, "OnDestroy"); }, [c] { c->OnDestroy(); });
}

std::shared_ptr<GameObject> Player::Detach(GameObject* go) {
  GameObject* parent = go->parent_;
  if (!parent) return TakeRoot(go);
  auto& kids = parent->children_;
  for (auto it = kids.begin(); it != kids.end(); ++it)
    if (it->get() == go) {
      auto self = *it;
      kids.erase(it);
      return self;
    }
  return nullptr;
}

namespace {
// Swap-removes an entry from its owner's list; the moved entry learns its new slot.
template <class E>
void Unlist(std::vector<E*>& list, E* e) {
  if (!e->listed) return;
  e->listed = false;
  // Taking a from [a, b, c] gives [c, b] with c in slot 0.
  E* last = list.back();
  list[e->ownerSlot] = last;
  last->ownerSlot = e->ownerSlot;
  list.pop_back();
}
}  // namespace

void Player::Sweep() {
  // Closes the gaps in place; w never passes r, so no live entry is overwritten, and each kept
  // behaviour learns its new index for the next DisableBehaviour.
  if (tombstones_ > 0) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < enabled_.size(); ++r) {
      Behaviour* b = enabled_[r];
      if (!b) continue;
      b->listIndex_ = static_cast<std::uint32_t>(w);
      enabled_[w++] = b;
    }
    enabled_.resize(w);
    tombstones_ = 0;
  }
  for (auto& pass : passes_) {
    if (pass.tombstones == 0) continue;
    const int which = static_cast<int>(&pass - passes_);
    std::size_t w = 0;
    for (std::size_t r = 0; r < pass.items.size(); ++r) {
      Behaviour* b = pass.items[r];
      if (!b) continue;
      b->passIndex_[which] = static_cast<std::uint32_t>(w);
      pass.items[w++] = b;
    }
    pass.items.resize(w);
    pass.tombstones = 0;
  }
  if (routinesEnded_ > 0) {
    routinesEnded_ = 0;
    std::erase_if(routines_, [this](auto& r) {
      if (!(r->done || r->stopped)) return false;
      if (r->running) {  // ended inside its own resume, which is still on the stack: next sweep
        ++routinesEnded_;
        return false;
      }
      if (r->listed) Unlist(r->owner->routines_, r.get());
      return true;
    });
  }
  std::erase_if(invokes, [](auto& e) {
    if (!e->cancelled) return false;
    if (e->listed) Unlist(e->owner->invokes_, e.get());
    return true;
  });
  std::erase_if(pendingOps_, [](auto& op) { return op->isDone(); });
  for (auto& s : scenes_) s->roots.Compact();
  // Comes after the routine and delayed-call clean-up, which follows owner pointers.
  graveyard_.clear();
  deadScenes_.clear();
}

// --- routines ---

std::shared_ptr<RoutineState> Player::StartRoutine(Behaviour* owner, std::coroutine_handle<> h, std::string name) {
  auto typed = std::coroutine_handle<Routine::promise_type>::from_address(h.address());
  if (!owner || owner->destroyed() || !owner->gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine '" + name + "' couldn't be started because the game object '" +
                    (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
                    "' is inactive!");
    // The coroutine has no RoutineState to hold it yet, so a refused start has to free it here.
    typed.destroy();
    return nullptr;
  }
  auto state = std::make_shared<RoutineState>();
  state->h = typed;
  state->owner = owner;
  state->name = std::move(name);
  typed.promise().state = state.get();
  state->listed = true;
  state->ownerSlot = static_cast<std::uint32_t>(owner->routines_.size());
  owner->routines_.push_back(state.get());
  routines_.push_back(state);
  // Registered first, then run at once up to its first suspension, so the routine may already be
  // done when the caller gets the state.
  Resume(*state);
  return state;
}

std::size_t Player::pendingOperations() const {
  return static_cast<std::size_t>(std::count_if(pendingOps_.begin(), pendingOps_.end(), [](auto& op) { return !op->isDone(); }));
}

void Player::Resume(RoutineState& r) {
  // `running` covers a routine reached again from inside its own resume; resuming a coroutine that
  // is not suspended is undefined behaviour.
  if (r.done || r.stopped || r.running) return;
  r.running = true;
  r.h.resume();
  r.running = false;
  if (r.h.done()) {
    r.done = true;
    ++routinesEnded_;
    if (auto err = r.h.promise().error) {
      r.h.promise().error = nullptr;
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Debug::LogError("Exception in routine '" + r.name + "': " + e.what());
      } catch (...) {
        Debug::LogError("Exception in routine '" + r.name + "': unknown exception");
      }
    }
  }
}

// Picks by pointer, by name or all; an empty name matches nothing. Routines are only flagged,
// since one of them may be making this very call: it goes on to its next suspension and is not
// resumed again.
void Player::StopRoutines(Behaviour* owner, const RoutineState* only, std::string_view name, bool all) {
  if (!owner) return;
  for (RoutineState* r : owner->routines_) {
    if (r->done || r->stopped) continue;
    if (all || (only && r == only) || (!name.empty() && r->name == name)) {
      r->stopped = true;
      ++routinesEnded_;
    }
  }
  if (all) {
    // Every one is over: the owner lets go of them now, so a destroyed owner is never reached by the sweep.
    for (RoutineState* r : owner->routines_) r->listed = false;
    owner->routines_.clear();
  }
}

void Player::AddInvoke(std::shared_ptr<InvokeEntry> e) {
  Behaviour* b = e->owner;
  e->listed = true;
  e->ownerSlot = static_cast<std::uint32_t>(b->invokes_.size());
  b->invokes_.push_back(e.get());
  invokes.push_back(std::move(e));
}

void Player::RunRoutines(int kind) {
  auto& t = Time::s;
  constexpr std::size_t kAhead = 8;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(routines_[i + kAhead].get());
    // Kept alive by the list until the sweep, even when resuming it starts others (the list may move).
    RoutineState* r = routines_[i].get();
    if (r->done || r->stopped || r->running) continue;
    bool ready = false;
    // Kind 1 is the fixed step, 2 the end of the frame and 0 the normal frame. A Fixed or
    // EndOfFrame wait can end in the same frame it began in.
    if (kind == 1) ready = r->kind == WaitKind::Fixed && t.frameCount >= r->suspendedFrame;
    else if (kind == 2) ready = r->kind == WaitKind::EndOfFrame;
    else {
      // A wait begun in frame 7 ends in frame 8 at the earliest, even a Seconds wait of no length.
      if (t.frameCount <= r->suspendedFrame) continue;
      switch (r->kind) {
        case WaitKind::Frame: ready = true; break;
        case WaitKind::Seconds: ready = t.time >= r->until - 1e-6f; break;
        case WaitKind::Realtime: ready = t.unscaledTime >= r->until - 1e-6f; break;
        case WaitKind::Until: {
          // If the condition throws, v keeps this value and the routine goes on waiting; the While
          // case starts from true for the same reason.
          bool v = false;
          Guarded([&] { return "routine '" + r->name + "' condition"; }, [&] { v = r->pred(); });
          ready = v;
          break;
        }
        case WaitKind::While: {
          bool v = true;
          Guarded([&] { return "routine '" + r->name + "' condition"; }, [&] { v = r->pred(); });
          ready = !v;
          break;
        }
        case WaitKind::Op: ready = !r->op || r->op->isDone(); break;
        case WaitKind::Child: {
          auto c = r->child.lock();
          // A child that was stopped or already freed counts as finished, so its parent does not
          // wait for ever.
          ready = !c || c->done || c->stopped;
          break;
        }
        default: break;
      }
    }
    if (ready) Resume(*r);
  }
}

void Player::RunInvokes() {
  const std::size_t n = invokes.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto e = invokes[i];
    if (e->cancelled || e->due > Time::s.time + 1e-6) continue;
    // A negative rate marks a single call. Otherwise due moves on from its old value, with one
    // call per frame: due 1.0, rate 0.5 and time 2.1 give a call now, then those for 1.5 and 2.0
    // on the next two frames. The entry is updated before its function runs.
    if (e->rate < 0) e->cancelled = true;
    else e->due += std::max(e->rate, 1e-4f);
    auto fn = e->fn;
    Guarded([&] { return "delayed call '" + e->name + "'"; }, fn);
  }
}

void Player::TickOperations() {
  // Higher priority goes first and equal ones keep their order. Operations added by a Tick wait
  // for the next frame.
  std::stable_sort(pendingOps_.begin(), pendingOps_.end(),
                   [](auto& a, auto& b) { return a->priority > b->priority; });
  const std::size_t n = pendingOps_.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto op = pendingOps_[i];
    if (op->isDone()) continue;
    Guarded([] { return "async operation"; }, [&] { op->Tick(); });
  }
}

// --- staging and templates ---

StagingScope::StagingScope() { ++Player::Current().stagingDepth; }

// Nested scopes only count down; the outermost one wakes the objects, once the whole tree is
// built. The staged_ flags are all cleared before the first RefreshActive, so a parent can mark
// its children active together with itself. Handles skip objects that an earlier Awake destroyed.
StagingScope::~StagingScope() {
  auto& p = Player::Current();
  if (--p.stagingDepth > 0) return;
  auto staged = std::move(p.staged);
  p.staged.clear();
  std::vector<Handle<GameObject>> handles;
  for (auto* g : staged) {
    g->staged_ = false;
    handles.emplace_back(g);
  }
  for (auto& h : handles)
    if (auto* g = h.get()) p.RefreshActive(g);
}

namespace {
std::map<std::string, TemplateBuilder>& TemplateRegistry() {
  static std::map<std::string, TemplateBuilder> r;
  return r;
}
}  // namespace

// Registering a key again replaces its builder.
void Templates::Register(const std::string& key, TemplateBuilder builder) { TemplateRegistry()[key] = std::move(builder); }
bool Templates::IsRegistered(const std::string& key) { return TemplateRegistry().count(key) > 0; }

GameObject* Templates::Instantiate(const std::string& key, Transform* parent) {
  auto it = TemplateRegistry().find(key);
  if (it == TemplateRegistry().end()) {
    Debug::LogError("Template '" + key + "' is not registered");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    StagingScope scope;
    try {
      root = it->second(parent);
    } catch (const std::exception& e) {
      Debug::LogError("Template '" + key + "' failed to build: " + e.what());
    }
    if (root) root->setName(root->name() + "(Clone)");
  }
  // Objects wake as the scope closes, and an Awake may have destroyed the root by now.
  return root && !root->destroyed() ? root : nullptr;
}

namespace {
// Copies one object without its components or children. A rect transform is copied through its
// anchors and anchored position instead of a local position.
GameObject* CloneTree(GameObject* src, Transform* parent) {
  GameObject* dst = GameObject::Create(src->name(), parent, src->rectTransform() != nullptr);
  dst->setTag(src->tag());
  dst->setLayer(src->layer());
  dst->SetActive(src->activeSelf());
  Transform* st = src->transform();
  Transform* dt = dst->transform();
  if (auto* sr = src->rectTransform()) {
    auto* dr = dst->rectTransform();
    dr->setAnchors(sr->anchorMin(), sr->anchorMax());
    dr->setPivot(sr->pivot());
    dr->setSizeDelta(sr->sizeDelta());
    dr->setAnchoredPosition3D(sr->anchoredPosition3D());
  } else {
    dt->setLocalPosition(st->localPosition());
  }
  dt->setLocalRotation(st->localRotation());
  dt->setLocalScale(st->localScale());
  return dst;
}
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || original->destroyed()) {
    Debug::LogError("The object you want to instantiate is null.");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    StagingScope scope;
    std::vector<std::pair<GameObject*, GameObject*>> stack;
    root = CloneTree(original, parent);
    stack.push_back({original, root});
    while (!stack.empty()) {
      auto [src, dst] = stack.back();
      stack.pop_back();
      // Starts at 1 because CloneTree has already made and set the copy's transform; a component
      // whose Clone gives null is left out.
      for (std::size_t i = 1; i < src->components_.size(); ++i) {
        auto copy = src->components_[i]->Clone();
        if (!copy) continue;
        copy->passes_ = src->components_[i]->passes_;  // same type as its original
        dst->Attach(std::move(copy));
      }
      // Children are created in order here, so siblings keep their order although the stack
      // handles the last one first.
      for (auto& c : src->children_) stack.push_back({c.get(), CloneTree(c.get(), dst->transform())});
    }
    // World position and rotation are matched, but the scale stays the copied local one. This
    // happens before the scope closes, so Awake sees the final placement.
    if (worldPositionStays) {
      root->transform()->setPosition(original->transform()->position());
      root->transform()->setRotation(original->transform()->rotation());
    }
    root->setName(original->name() + "(Clone)");
  }
  return root;
}

}  // namespace engine
