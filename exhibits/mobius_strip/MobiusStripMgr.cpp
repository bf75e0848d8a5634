/*
 * Drives one runway from choice to result: the step machine shows pages, a chooser picks a runway,
 * and a runner on that runway plays its path until it finishes or hits an obstacle. The normal
 * route is ToRunCool, which stores the runner and mini-map and enters the game step, then
 * BeginRun, which hands the runner a completion callback leading to step 5, then AfterClear. A
 * crash stays inside the runner, which shows the failure page and restarts itself on retry.
 * Runners reach the controller through its static Instance, while callbacks hold handles and test
 * them before use.
 */
#include "exhibits/mobius_strip/MobiusStripMgr.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "exhibits/mobius_strip/PathAnimator.h"
#include "toolkit/controllers/GyroManager.h"

using namespace engine;
using Tavo::Game::ShowHide;

// --- MobiusStripMgr ---

void MobiusStripMgr::Awake() { Instance = Handle<MobiusStripMgr>(this); }

// A step of zero keeps the current index but clamps it again and brings the arrows and the strip
// in line with it.
void MobiusStripMgr::OnEnable() { ChangeRunway(0); }

void MobiusStripMgr::Start() {
  Handle<MobiusStripMgr> self(this);
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  OnClick("StartGoBut", [self] {
    if (!self) return;
    // The chooser stays on screen while it hides: a second press must not start the runway twice.
    if (auto* chooser = self->Page("page_2_Start"); chooser && !chooser->currentState) return;
    self->ToRunCool();
  });
  OnClick("OpenGame", [self] {
    if (self) self->BeginRun();
  });
  OnClick("StageClearConfirm", [self] {
    if (self) self->AfterClear();
  });
  WireStandardButtons();
  FlowPathFun(-1);
}

// The shortest list decides, so an index below this count is valid in all three. With 3 objects, 2
// entries and 3 positions the result is 2. The cap of three matches the three game steps.
int MobiusStripMgr::RunwayCount() const {
  return static_cast<int>(std::min({RunwayObj.size(), RunwayUI.size(), RunwayTargets.size(), std::size_t{3}}));
}

void MobiusStripMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1: ShowPage("page_2_Start"); break;
    case 2:
    case 3:
    case 4: {
      // Steps 2 to 4 map to runways 0 to 2, so step 3 gives k = 1.
      const int k = step - 2;
      if (k >= RunwayCount() || !RunwayObj[k]) {
        Debug::LogError(fmt::format("MobiusStripMgr: no runway {} for step {}", k, step));
        break;
      }
      SetDoors(k);
      ShowPage("page_3_Game");
      ShowPage("OpenGame");
      for (int j = 0; j < static_cast<int>(RunwayObj.size()); ++j)
        if (Transform* t = RunwayObj[j].get()) t->gameObject()->SetActive(j == k);
      break;
    }
    case 5: ShowPage("StageClear"); break;
    case 6: ShowLastPage("GameVictory", true); break;
    default: break;
  }
}

// Puts the runway in its closed state, StartMen visible and FinalMen hidden. The runner swaps the
// two later in the run.
void MobiusStripMgr::SetDoors(int runway) {
  Transform* root = RunwayObj[runway]->root();
  for (const char* name : {"StartMen", "FinalMen"}) {
    Transform* door = TransformHelper::TavoFindChild(root, name);
    if (!door) {
      Debug::LogError(fmt::format("MobiusStripMgr: runway {} has no door '{}'", runway, name));
      continue;
    }
    // The string_view makes this compare text; two bare char pointers would compare addresses.
    door->gameObject()->SetActive(std::string_view(name) == "StartMen");
  }
}

void MobiusStripMgr::ChangeRunway(int index) {
  if (!RunwayTarget) RunwayTarget = Handle<RectTransform>(Find<RectTransform>("Runway"));
  const int count = static_cast<int>(RunwayTargets.size());
  if (count == 0) {
    Debug::LogError("MobiusStripMgr: the chooser has no runway positions");
    return;
  }
  RunwayIndex = std::clamp(RunwayIndex + index, 0, count - 1);
  // An end of the list hides only its own arrow and leaves the other as it was; a middle entry
  // restores both. With three entries and steps of one, going from 0 to 2 passes 1, which is where
  // LeftBut comes back.
  if (RunwayIndex == 0) SetActiveByName("LeftBut", false);
  if (RunwayIndex == count - 1) SetActiveByName("RightBut", false);
  if (RunwayIndex != 0 && RunwayIndex != count - 1) {
    SetActiveByName("LeftBut", true);
    SetActiveByName("RightBut", true);
  }
  if (RectTransform* strip = RunwayTarget.get()) {
    // A quick second press would otherwise leave two tweens pulling the strip to different places.
    stripTween_.Kill();
    const Vector3 to = RunwayTargets[RunwayIndex];
    stripTween_ = tw::DOAnchorPos(strip, {to.x, to.y}, 0.5f);
  }
  Debug::Log(fmt::format("MobiusStripMgr: runway {} chosen", RunwayIndex));
}

// Explanations are numbered from 1 and maps from 0: runway 1 shows Explain_2 and MouseMap_1.
void MobiusStripMgr::ChooseExplanationAndMap(int runway) {
  for (int j = 0; j < 3; ++j) SetActiveByName(fmt::format("Explain_{}", j + 1), j == runway);
  Transform* map = Find<Transform>(fmt::format("MouseMap_{}", runway));
  // The search includes inactive objects because the map is not switched on until the last loop
  // below.
  MouseMap = Handle<Animator>(map ? map->GetComponentInChildren<Animator>(true) : nullptr);
  if (map && !MouseMap) Debug::LogError(fmt::format("MobiusStripMgr: MouseMap_{} has no animator", runway));
  for (int j = 0; j < 3; ++j) SetActiveByName(fmt::format("MouseMap_{}", j), j == runway);
}

// The active flag of the "lock" child is the only record of whether a runway is open; ToRunCool
// reads the same flag. An index past the list is ignored.
void MobiusStripMgr::Unlock(int runway) {
  if (runway >= static_cast<int>(RunwayUI.size()) || !RunwayUI[runway]) return;
  if (Transform* lock = RunwayUI[runway]->Find("lock")) lock->gameObject()->SetActive(false);
}

void MobiusStripMgr::ToRunCool() {
  const int k = RunwayIndex;
  if (k < 0 || k >= RunwayCount() || !RunwayUI[k] || !RunwayObj[k]) {
    Debug::LogWarning(fmt::format("MobiusStripMgr: runway {} is not in the list; ignored", k));
    return;
  }
  Transform* lock = RunwayUI[k]->Find("lock");
  // An entry without a "lock" child counts as locked, so it can't be started.
  if (!lock || lock->gameObject()->activeSelf()) {
    Debug::Log(fmt::format("MobiusStripMgr: runway {} is locked", k));
    return;
  }
  if (auto* chooser = Page("page_2_Start")) chooser->Hide();
  // The runway is normally still inactive here, since RunStep activates it later, hence the search
  // through inactive children.
  pathAnimator = Handle<MousePlayer>(RunwayObj[k]->GetComponentInChildren<MousePlayer>(true));
  if (!pathAnimator) Debug::LogError(fmt::format("MobiusStripMgr: runway {} has no runner", k));
  Debug::Log(fmt::format("MobiusStripMgr: runway {} started", k));
  switch (k) {
    case 0:
      FlowPathFun(2);
      ChooseExplanationAndMap(0);
      // The next runway opens when this one starts, not when it is cleared. The chooser is already
      // hiding, and AfterClear brings it back.
      Unlock(1);
      break;
    case 1:
      Unlock(2);
      ChooseExplanationAndMap(1);
      FlowPathFun(3);
      break;
    case 2:
      ChooseExplanationAndMap(2);
      // AfterClear reads this flag to go to step 6 instead of back to the chooser.
      isFinish = true;
      FlowPathFun(4);
      break;
    default: break;
  }
}

void MobiusStripMgr::BeginRun() {
  ShowHide* open = Page("OpenGame");
  // The button stays on screen while it hides: one run per showing.
  if (!open || !open->currentState) return;
  open->Hide();
  // Time 0 rewinds the map even if it is already in this state. The state lasts as long as the
  // runway's path time, so the dot and the runner start together.
  if (Animator* map = MouseMap.get()) map->Play("PaoDao", -1, 0);
  MousePlayer* runner = pathAnimator.get();
  if (!runner) {
    Debug::LogError("MobiusStripMgr: no runner to begin the run with");
    return;
  }
  Handle<MobiusStripMgr> self(this);
  runner->Open([self] {
    if (self) self->FlowPathFun(5);
  });
}

// The page check drops a second press while the card is hiding, which would otherwise advance the
// flow twice.
void MobiusStripMgr::AfterClear() {
  ShowHide* clear = Page("StageClear");
  if (!clear || !clear->currentState) return;
  clear->Hide();
  if (auto* game = Page("page_3_Game")) game->Hide();
  FlowPathFun(isFinish ? 6 : 1);
}

// --- MousePlayer ---

Transform* MousePlayer::Mouse() { return TransformHelper::TavoFindChild(transform(), "Mouse"); }

void MousePlayer::Start() {
  Handle<MousePlayer> self(this);
  playerTrigger = Handle<PlayerTrigger>(GetComponentInChildren<PlayerTrigger>(true));
  if (PlayerTrigger* sensor = playerTrigger.get()) {
    sensor->TriggerEnter.AddListener(this, [self] {
      if (self) self->PlayerTriggerEnter();
    });
  } else {
    Debug::LogError(fmt::format("MousePlayer '{}': no PlayerTrigger below the runner", transform()->root()->name()));
  }
  if (PathAnimator* path = pathAnimator.get()) {
    path->AnimationFinished.AddListener(this, [self] {
      if (!self || !self->ExitAction) return;
      // The action is taken out and the member cleared before the call, so it runs once and may
      // itself set a new one. A crash does not clear it, so a retried run still reports
      // completion.
      auto action = std::move(self->ExitAction);
      self->ExitAction = nullptr;
      Debug::Log(fmt::format("MousePlayer '{}': path completed", self->transform()->root()->name()));
      action();
    });
  } else {
    Debug::LogError(fmt::format("MousePlayer '{}': no path animator", transform()->root()->name()));
  }
  MobiusStripMgr* mgr = MobiusStripMgr::Instance.get();
  gyroManager = Handle<GyroManager>(mgr ? mgr->GetComponent<GyroManager>() : nullptr);
  if (GyroManager* gyro = gyroManager.get()) {
    gyro->LandscapeTransToAdd.AddListener(this, [self](int) {
      if (self) self->MoveTo(self->RouteMouse_1.get(), "tilt");
    });
    gyro->LandscapeTransToReduce.AddListener(this, [self](int) {
      if (self) self->MoveTo(self->RouteMouse_2.get(), "tilt");
    });
  } else {
    Debug::LogError(fmt::format("MousePlayer '{}': no GyroManager on the exhibit controller", transform()->root()->name()));
  }
}

void MousePlayer::Update() {
  if (Input::GetKeyDown("right")) MoveTo(RouteMouse_1.get(), "key");
  if (Input::GetKeyDown("left")) MoveTo(RouteMouse_2.get(), "key");
}

void MousePlayer::MoveTo(Transform* lane, const char* how) {
  Transform* mouse = Mouse();
  if (!mouse || !lane) return;
  const Vector3 to = lane->localPosition();
  // A tilt is reported every frame while it lasts: a move already heading there is left to finish.
  if (laneTween_.IsPlaying() && laneTarget_ == to) return;
  // A mouse already resting in the lane needs no new tween.
  if (!laneTween_.IsPlaying() && mouse->localPosition() == to) return;
  laneTween_.Kill();
  laneTarget_ = to;
  // The duration is fixed, so a reversal halfway across also takes the full half second from the
  // current spot.
  laneTween_ = tw::DOLocalMove(mouse, to, kLaneSeconds).SetEase(tw::Ease::Linear);
  if (isActiveAndEnabled())
    Debug::Log(fmt::format("MousePlayer '{}': to lane {} ({})", transform()->root()->name(), lane->name(), how));
}

// Activating a runway closes its exit again, whatever state the last run left it in.
void MousePlayer::OnEnable() { SetDoors(false); }

// Ends a pending door timer along with the runway.
void MousePlayer::OnDisable() { StopAllCoroutines(); }

void MousePlayer::SetDoors(bool open) {
  Transform* root = transform()->root();
  if (Transform* start = TransformHelper::TavoFindChild(root, "StartMen")) start->gameObject()->SetActive(!open);
  if (Transform* exit = TransformHelper::TavoFindChild(root, "FinalMen")) exit->gameObject()->SetActive(open);
}

// Keeps one timer at a time. One left over from 15 s into an earlier run would open the door 5 s
// into the new one.
void MousePlayer::StartDoorRoutine() {
  StopCoroutine(OpenMenCor);
  OpenMenCor = StartCoroutine(OpenMen(), "OpenMen");
}

// The delay counts time, not the runner's position. At 20 s it is shorter than the shortest path
// time, 24 s.
Routine MousePlayer::OpenMen() {
  co_await WaitForSeconds{kDoorSeconds};
  SetDoors(true);
  Debug::Log(fmt::format("MousePlayer '{}': exit door open", transform()->root()->name()));
}

void MousePlayer::PlayMap(const char* state) {
  MobiusStripMgr* mgr = MobiusStripMgr::Instance.get();
  if (Animator* map = mgr ? mgr->MouseMap.get() : nullptr) map->Play(state);
}

void MousePlayer::Open(std::function<void()> exitAction) {
  PathAnimator* path = pathAnimator.get();
  if (!path) {
    Debug::LogError(fmt::format("MousePlayer '{}': no path animator to run", transform()->root()->name()));
    return;
  }
  // Stored only after the path check, so a failed call leaves any earlier action untouched.
  ExitAction = std::move(exitAction);
  failed_ = false;
  path->Play();
  StartDoorRoutine();
  Debug::Log(fmt::format("MousePlayer '{}': run started", transform()->root()->name()));
}

void MousePlayer::PlayerTriggerEnter() {
  PathAnimator* path = pathAnimator.get();
  // A runner standing still (failed, or at the end of its path) cannot crash again.
  if (!path || !path->isPlaying()) return;
  MobiusStripMgr* mgr = MobiusStripMgr::Instance.get();
  if (mgr) mgr->ShowPage("GameFailed");
  // The timer must stop before the doors close, or it would open the exit while the failure page
  // is up.
  StopCoroutine(OpenMenCor);
  SetDoors(false);
  PlayMap("init");
  // The button is looked up and wired on the first crash only; repeating it would add another
  // listener each time.
  if (!ToChallenge && mgr) {
    Transform* failedPage = TransformHelper::TavoFindChild(mgr->transform(), "GameFailed");
    ToChallenge = Handle<Button>(failedPage ? failedPage->GetComponentInChildren<Button>(true) : nullptr);
    if (Button* retry = ToChallenge.get()) {
      Handle<MousePlayer> self(this);
      retry->onClick.AddListener(this, [self] {
        if (self) self->Retry();
      });
    } else {
      Debug::LogError("MousePlayer: GameFailed has no retry button");
    }
  }
  // Once stopped, the isPlaying test above turns away further obstacle contacts until the next
  // run.
  path->Stop();
  failed_ = true;
  Debug::Log(fmt::format("MousePlayer '{}': run failed", transform()->root()->name()));
}

void MousePlayer::Retry() {
  // Every runner that ever failed listens on the one retry button; only the one that failed now restarts.
  if (!failed_) return;
  PathAnimator* path = pathAnimator.get();
  if (!path) return;
  // Cleared before the restart, so a second press while the page hides does nothing.
  failed_ = false;
  if (MobiusStripMgr* mgr = MobiusStripMgr::Instance.get())
    if (auto* page = mgr->Page("GameFailed")) page->Hide();
  PlayMap("PaoDao");
  StartDoorRoutine();
  path->Play();
  Debug::Log(fmt::format("MousePlayer '{}': retry", transform()->root()->name()));
}

// --- PlayerTrigger ---

void PlayerTrigger::OnTriggerEnter(Collider* other) {
  // Other colliders, and a null one, are ignored; in the scene the two obstacles of each runway
  // carry this tag.
  if (!other || !other->CompareTag("enemy")) return;
  Debug::Log("小松鼠撞死了");
  TriggerEnter.Invoke();
}
