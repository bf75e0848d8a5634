/*
 * Runs a driving quest in which four legs alternate with four engine panels. A leg is prepared,
 * counted down and then played by scrolling the road map; when the scroll completes, the flow
 * steps on to the panels, whose last button steps it on again. GameOpen with arguments stores a
 * leg and GameOpen without them starts it, so a failed leg can be replayed from the stored values.
 * CarMgr counts hits in its text label and raises an event at zero, and EngineObtain chains its
 * panels through stored callbacks.
 */
#include "exhibits/engine_quest/EngineMysteryMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/utility/GameUtility.h"
#include "framework/utility/ProgramExtensions.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/controllers/TiltSteps.h"

using namespace engine;
using Tavo::Game::ShowHide;

// --- EngineMysteryMgr ---

void EngineMysteryMgr::Awake() {
  if (RectTransform* map = Map.get()) MapPos = map->anchoredPosition();
  else Debug::LogError("EngineMysteryMgr: no road map");
  ResetMap();
  enemyMgrs.clear();
  // The objects below are still being activated while this wakes: "active" is read from their own flags.
  for (EnemyMgr* e : GetComponentsInChildren<EnemyMgr>(true)) {
    bool active = true;
    // The walk up stops below the controller itself, whose own state is left out; one inactive
    // object on the way drops the obstacle from the resets.
    for (Transform* t = e->transform(); t && t != transform(); t = t->parent()) active = active && t->gameObject()->activeSelf();
    if (active) enemyMgrs.emplace_back(e);
  }
  Handle<EngineMysteryMgr> self(this);
  if (GyroManager* gyro = gyroManager.get()) {
    tiltsteps::Listen(
        gyro, this,
        [self](int d) {
          if (self) self->LandscapeTransToAdd(d);
        },
        [self](int d) {
          if (self) self->LandscapeTransToReduce(d);
        });
  } else {
    Debug::LogError("EngineMysteryMgr: no GyroManager to steer with");
  }
  isMove = false;
}

// Step 0 only shows pages, so it can run before Start has looked up ScheduleAnim.
void EngineMysteryMgr::OnEnable() { FlowPath(); }

void EngineMysteryMgr::Start() {
  ScheduleAnim = Handle<Animator>(Find<Animator>("ScheduleAnim"));
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  Handle<EngineMysteryMgr> self(this);
  // Searched under MapPlane, since a Performance panel may also have a button named TryAgain.
  Transform* mapPlane = TransformHelper::TavoFindChild(transform(), "MapPlane");
  Button* retry = mapPlane ? TransformHelper::TavoButtonFindChild(mapPlane, "TryAgain") : nullptr;
  if (retry) {
    retry->onClick.AddListener(this, [self] {
      if (!self) return;
      ShowHide* failed = self->Page("GameFailed");
      // The button stays on screen while the page hides: one countdown per failure.
      if (!failed || !failed->currentState) return;
      failed->Hide();
      // GameFailed has already prepared the leg again, so the countdown is what is left to start.
      self->GameOpen();
    });
  } else {
    Debug::LogError("EngineMysteryMgr: no TryAgain under MapPlane");
  }
  WireStandardButtons("tryAgain", "ReturnToHome");
}

void EngineMysteryMgr::Update() {
  // Keys and tilt meet in ChangeLane: left and a reduce step add one to the lane index, right and
  // an add step take one away.
  if (Input::GetKeyDown("left")) ChangeLane(1, "key");
  if (Input::GetKeyDown("right")) ChangeLane(-1, "key");
}

// Odd steps are legs and even steps engines: step 5 is Leg(3), step 6 is Engine(3). Both kinds
// move the flow on by calling FlowPath from a callback.
void EngineMysteryMgr::RunStep(int step) {
  switch (step) {
    case 0:
      ShowPage("MapPlane");
      ShowPage("page_1_Interact");
      break;
    case 1: Leg(1); break;
    case 3: Leg(2); break;
    case 5: Leg(3); break;
    case 7: Leg(4); break;
    case 2: Engine(1); break;
    case 4: Engine(2); break;
    case 6: Engine(3); break;
    case 8: Engine(4); break;
    default: break;
  }
}

Transform* EngineMysteryMgr::Car(int leg) {
  return TransformHelper::TavoFindChild(transform(), fmt::format("Player_{}", leg));
}

void EngineMysteryMgr::Leg(int leg) {
  // The lives of the car that drives this leg.
  if (Transform* car = Car(leg)) {
    if (auto* carMgr = car->GetComponent<CarMgr>()) carMgr->SetLives(CarMgr::kFullLives);
    else Debug::LogError(fmt::format("EngineMysteryMgr: Player_{} has no CarMgr", leg));
  }
  ScheduleAnimName = fmt::format("Schedule_{}", leg);
  if (leg > 1)
    if (ShowHide* last = Page(fmt::format("Player_{}", leg - 1))) last->Hide();
  ShowPage(fmt::format("Player_{}", leg));
  Handle<EngineMysteryMgr> self(this);
  // Stores the leg's duration and what follows it; the countdown started by the next call reads
  // both when it ends, so the order must stay.
  GameOpen(kLegSeconds[leg - 1], 0, [self] {
    if (!self) return;
    if (auto* victory = self->Find<AudioPlayer>("VictorySound")) victory->Play();
    self->FlowPath();
  });
  GameOpen();
  ShowPage("ExplainMap");
  Debug::Log(fmt::format("EngineMysteryMgr: leg {} prepared", leg));
}

// Opens the engine's page and chains its panels: Performance, Question, Succeed, then FlowPath.
// The fourth engine has no question and hides the title pad before Succeed. When the panels are
// missing the flow stays at this step, as nothing here calls FlowPath.
void EngineMysteryMgr::Engine(int engine) {
  if (auto* car = Find<AudioPlayer>("XiaoQiCheAudioPlayer")) car->Stop();
  if (engine == 1) Debug::Log("进行第一台发动机获取环节");
  if (engine == 2) Debug::Log("进行第二台发动机获取环节");
  ShowPage(fmt::format("Engine_{}_Plane", engine));
  const int k = engine - 1;
  if (k >= static_cast<int>(EngineObtains.size()) || !EngineObtains[k]) {
    Debug::LogError(fmt::format("EngineMysteryMgr: no panels for engine {}", engine));
    return;
  }
  Handle<EngineObtain> panels = EngineObtains[k];
  Handle<EngineMysteryMgr> self(this);
  auto next = [self] {
    if (self) self->FlowPath();
  };
  if (engine == 4) {
    panels->Performance([panels, next] {
      if (!panels) return;
      exhibit::TitlePad(false);
      panels->Succeed(next);
    });
    return;
  }
  panels->Performance([panels, next] {
    if (!panels) return;
    panels->Question([panels, next] {
      if (panels) panels->Succeed(next);
    });
  });
}

// Does not stop MoveMapTween, so a running scroll has to be killed first, as GameFailed does;
// otherwise two tweens would pull the map.
void EngineMysteryMgr::ResetMap() {
  if (RectTransform* map = Map.get()) tw::DOAnchorPos(map, MapPos, 0.01f).SetEase(tw::Ease::Linear);
}

// Prepares a leg without starting it: obstacles are revived, the values are stored for this try
// and later ones, and the map goes back to its start.
void EngineMysteryMgr::GameOpen(float duration, float delay, std::function<void()> action) {
  for (auto& e : enemyMgrs)
    if (EnemyMgr* enemy = e.get()) enemy->Init();
  GameOpenduration = duration;
  GameOpendelay = delay;
  legAction = std::move(action);
  if (Animator* schedule = ScheduleAnim.get()) schedule->Play("ScheduleAnimItem");
  ResetMap();
}

Animator* EngineMysteryMgr::PrepareAnim() {
  Animator* prepare = Find<Animator>("PrepareAnim");
  return prepare;
}

// Stopping a countdown early keeps its callback from starting the scroll. The handle is cleared
// even when the coroutine host is gone, so a later call returns at once.
void EngineMysteryMgr::CancelCountdown() {
  if (!countdown_.running()) return;
  if (ProgramExtensions* host = ProgramExtensions::instance.get()) host->StopCoroutine(countdown_);
  countdown_ = {};
}

void EngineMysteryMgr::GameOpen() {
  // At most one countdown waits at a time; a second would start the scroll twice.
  CancelCountdown();
  if (Animator* prepare = PrepareAnim()) prepare->SetBool("Open", true);
  Handle<EngineMysteryMgr> self(this);
  countdown_ = GameUtility::SetDelay(this, kCountdownSeconds, [self] {
    if (!self) return;
    self->countdown_ = {};
    if (Animator* schedule = self->ScheduleAnim.get()) schedule->Play(self->ScheduleAnimName);
    self->isMove = true;
    if (Animator* prepare = self->PrepareAnim()) prepare->SetBool("Open", false);
    self->MoveMap(self->GameOpenduration, self->GameOpendelay, [self] {
      if (!self) return;
      // Steering is locked before the leg's callback opens the engine panels.
      self->isMove = false;
      if (self->legAction) self->legAction();
    });
    Debug::Log("EngineMysteryMgr: the map scrolls");
  });
}

// Scrolls at a constant speed over the leg's duration in seconds. The action runs when the scroll
// completes; without a map it does not run, and the leg has no end.
void EngineMysteryMgr::MoveMap(float duration, float delay, std::function<void()> action) {
  if (auto* car = Find<AudioPlayer>("XiaoQiCheAudioPlayer")) car->Play();
  RectTransform* map = Map.get();
  if (!map) {
    Debug::LogError("EngineMysteryMgr: no road map to scroll");
    return;
  }
  MoveMapTween.Kill();
  MoveMapTween = tw::DOAnchorPos(map, MoveMapTarget, duration).SetEase(tw::Ease::Linear).SetDelay(delay).OnComplete(
      std::move(action));
}

// Ends the scroll and prepares the same leg again from the stored values; driving restarts when
// the page's TryAgain starts the countdown.
void EngineMysteryMgr::GameFailed() {
  MoveMapTween.Kill();
  // A failure while a countdown waits must not let that countdown scroll the map behind the page.
  CancelCountdown();
  GameOpen(GameOpenduration, GameOpendelay, legAction);
  ShowPage("GameFailed");
  Debug::Log("EngineMysteryMgr: the leg failed");
}

void EngineMysteryMgr::LandscapeTransToReduce(int) { ChangeLane(1, "tilt"); }
void EngineMysteryMgr::LandscapeTransToAdd(int) { ChangeLane(-1, "tilt"); }

// Ignored unless isMove is set. At the outer lanes the index stays put: with three tracks, index 2
// plus 1 is clamped to 2.
void EngineMysteryMgr::ChangeLane(int delta, const char* how) {
  if (!isMove || tracks.empty()) return;
  currentTracks = std::clamp(currentTracks + delta, 0, static_cast<int>(tracks.size()) - 1);
  RectTransform* lane = tracks[currentTracks].get();
  RectTransform* car = Player.get();
  if (!lane || !car) return;
  // A quick second step replaces the slide under way, so the car heads straight for the latest
  // lane.
  laneTween_.Kill();
  laneTween_ = tw::DOAnchorPos(car, lane->anchoredPosition(), kLaneSeconds);
  Debug::Log(fmt::format("EngineMysteryMgr: lane {} ({})", currentTracks, how));
}

// --- EngineObtain ---

Transform* EngineObtain::PanelTransform(const char* name) { return TransformHelper::TavoFindChild(transform(), name); }

ShowHide* EngineObtain::Panel(const char* name) {
  auto* panel = TransformHelper::TavoShowHideFindChild(transform(), name);
  if (!panel) Debug::LogError(fmt::format("EngineObtain '{}': no panel '{}'", gameObject()->name(), name));
  return panel;
}

void EngineObtain::PlaySound(const char* name) {
  if (auto* sound = TransformHelper::TavoFindChild<AudioPlayer>(transform()->root(), name)) sound->Play();
}

// A missing panel or button is skipped without a log. The panel is looked up again at each press
// to read whether it is showing.
void EngineObtain::WirePanelButton(const char* panel, const char* button, std::function<void()> fn) {
  Transform* p = PanelTransform(panel);
  Button* b = p ? TransformHelper::TavoButtonFindChild(p, button) : nullptr;
  if (!b) return;
  Handle<EngineObtain> self(this);
  const std::string panelName(panel);
  b->onClick.AddListener(this, [self, panelName, fn] {
    if (!self) return;
    // Only a panel on screen takes a press; a second press while it hides would run its action twice.
    ShowHide* shown = TransformHelper::TavoShowHideFindChild(self->transform(), panelName);
    if (!shown || !shown->currentState) return;
    fn();
  });
}

void EngineObtain::Start() {
  Handle<EngineObtain> self(this);
  for (const char* b : {"ToExperience", "tryAgain", "ReturnHome"}) {
    WirePanelButton("Succeed", b, [self] {
      // Copied so that the function outlives a replacement of SucceedAction during the call; self
      // is tested again because the action may destroy this object.
      auto action = self->SucceedAction;
      if (action) action();
      if (self)
        if (ShowHide* p = self->Panel("Succeed")) p->Hide();
    });
  }
  for (const char* b : {"TryAgain", "GoOn"}) {
    WirePanelButton("Performance", b, [self] {
      // Here the panel hides before the action runs, as the action opens the next panel.
      if (ShowHide* p = self->Panel("Performance")) p->Hide();
      if (auto action = self->PerformanceAction) action();
    });
  }
  if (Transform* p = PanelTransform("Performance"))
    if (Button* home = TransformHelper::TavoButtonFindChild(p, "HomePage")) home->onClick.AddListener(this, [] {});
  if (Transform* q = PanelTransform("Question")) {
    if (TextMeshLabel* answer = TransformHelper::TavoVelmarFindChild(q, "answer")) answer->setText("");
    // The letter buttons just write to the answer label, which holds the choice until Confirm
    // reads it; the last press counts.
    for (const char* letter : {"A", "B", "C", "D"}) {
      const std::string l(letter);
      WirePanelButton("Question", letter, [self, l] {
        Transform* panel = self->PanelTransform("Question");
        if (TextMeshLabel* answer = panel ? TransformHelper::TavoVelmarFindChild(panel, "answer") : nullptr)
          answer->setText(l);
      });
    }
    WirePanelButton("Question", "QueDing", [self] { self->Confirm(); });
  }
}

void EngineObtain::Performance(std::function<void()> finish) {
  PerformanceAction = std::move(finish);
  if (ShowHide* p = Panel("Performance")) p->Show();
}

void EngineObtain::Question(std::function<void()> finish) {
  QuestionAction = std::move(finish);
  if (ShowHide* p = Panel("Question")) p->Show();
}

void EngineObtain::Succeed(std::function<void()> finish) {
  SucceedAction = std::move(finish);
  if (ShowHide* p = Panel("Succeed")) p->Show();
}

// A right answer hides the panel and then runs QuestionAction. A wrong one leaves the panel open
// for another try and turns on the mistake mark under the chosen letter, if there is one.
void EngineObtain::Confirm() {
  Transform* panel = PanelTransform("Question");
  TextMeshLabel* answer = panel ? TransformHelper::TavoVelmarFindChild(panel, "answer") : nullptr;
  const std::string chosen = answer ? answer->text() : "";
  if (chosen == RightAnswers) {
    PlaySound("CorrectSound");
    if (ShowHide* p = Panel("Question")) p->Hide();
    Debug::Log(fmt::format("EngineObtain '{}': right answer {}", gameObject()->name(), chosen));
    if (auto action = QuestionAction) action();
    return;
  }
  PlaySound("ErrorSound");
  Debug::Log(fmt::format("EngineObtain '{}': wrong answer '{}'", gameObject()->name(), chosen));
  // With no letter chosen there is no button to mark, so the error sound is the whole response.
  if (chosen.empty()) return;
  Transform* letter = TransformHelper::TavoFindChild(panel, chosen);
  Transform* mark = letter ? letter->Find("mistake") : nullptr;
  if (mark) mark->gameObject()->SetActive(true);
}

// --- CarMgr ---

TextMeshLabel* CarMgr::Label() {
  auto* label = TransformHelper::TavoVelmarFindChild(transform(), "BloodVolume");
  if (!label) Debug::LogError(fmt::format("CarMgr '{}': no label BloodVolume", gameObject()->name()));
  return label;
}

// The label's text is the store for the lives, not a mere display. A missing label or text that is
// not wholly a number counts as full.
int CarMgr::Lives() {
  TextMeshLabel* label = Label();
  if (!label) return kFullLives;
  std::string_view s = label->text();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  int lives = 0;
  const char* end = s.data() + s.size();
  // The whole trimmed text must be read: " 2 " gives 2, while "2x" stops at the x and counts as
  // full.
  auto [ptr, ec] = std::from_chars(s.data(), end, lives);
  if (ec != std::errc{} || ptr != end || s.empty()) {
    Debug::Log(fmt::format("CarMgr '{}': lives '{}' are not a number; counted as full", gameObject()->name(),
                           label->text()));
    return kFullLives;
  }
  return lives;
}

void CarMgr::SetLives(int lives) {
  if (TextMeshLabel* label = Label()) label->setText(std::to_string(lives));
}

void CarMgr::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->CompareTag("enemy")) return;
  // Obstacles swept past while the map resets, or met before the scroll starts, are no hits.
  EngineMysteryMgr* game = GetComponentInParent<EngineMysteryMgr>(true);
  if (game && !game->LegRunning()) return;
  if (auto* sound = TransformHelper::TavoFindChild<AudioPlayer>(transform(), "AudioPlayer")) sound->Play();
  if (auto* enemy = other->gameObject()->GetComponent<Animator>()) enemy->SetBool("Die", true);
  if (auto* own = GetComponent<Animator>()) own->SetBool("injured", true);
  const int lives = Lives() - 1;
  SetLives(lives);
  Debug::Log(fmt::format("CarMgr '{}': hit {}, lives {}", gameObject()->name(), other->gameObject()->name(), lives));
  if (lives <= 0) {
    // With one life left a hit writes 0; refilling before the event means its listeners find the
    // car ready for another try.
    SetLives(kFullLives);
    IdeEvnet.Invoke();
  }
}

// Leaving any collider clears the flag; the tag is not checked here.
void CarMgr::OnTriggerExit2D(Collider2D*) {
  if (auto* own = GetComponent<Animator>()) own->SetBool("injured", false);
}

// --- EnemyMgr ---

void EnemyMgr::Init() {
  // Undoes the Die flag set by a CarMgr hit, so the obstacle is back for each new try.
  if (auto* animator = GetComponent<Animator>()) animator->SetBool("Die", false);
}
