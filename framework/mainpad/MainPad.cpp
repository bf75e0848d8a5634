/*
 * Turns app signals into changes on the main pad's objects and lets a guide screen answer with
 * signals of its own. MainPad looks its signals up in Awake, subscribes in OnEnable and
 * unsubscribes in OnDisable, so a disabled pad does not react. A show-guide signal starts an
 * asynchronous load whose completion puts a StartScreen under the pad. That screen dispatches a
 * choice, which comes back to MainPad as a title change, and then asks for the guide to be hidden.
 * Calls into the app flow go through GameMain::Instance() and are skipped when it is null.
 */
#include "framework/mainpad/MainPad.h"

#include "engine/assets/Addressables.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/util/Format.h"
#include "framework/flow/GameMain.h"
#include "framework/startup/StartUp.h"

using engine::Debug;
using engine::Signals;

namespace {

void SetActive(const engine::Handle<engine::GameObject>& pad, bool show) {
  if (auto* go = pad.get()) go->SetActive(show);
}

// Takes a component but switches the whole object it sits on; an empty handle is skipped.
template <class C>
void SetObjectActive(const engine::Handle<C>& component, bool show) {
  if (auto* c = component.get()) c->gameObject()->SetActive(show);
}

}  // namespace

// --- MainPad ---

void MainPad::Awake() {
  // OnEnable and OnDisable dereference these pointers without a null check, so they must be set
  // before either runs.
  _arScanSignal = &Signals::Get<ARScanSignal>();
  _chooseArSignal = &Signals::Get<ChooseArSignal>();
  _chooseGameSignal = &Signals::Get<ChooseGameSignal>();
  _titlePadSignal = &Signals::Get<TitlePadSignal>();
  _bgPadSignal = &Signals::Get<MainBgPadSignal>();
  _guideSignal = &Signals::Get<ShowGuideSignal>();
  const bool dev = engine::Application::isDevelopmentBuild();
  SetObjectActive(last, dev);
  SetObjectActive(next, dev);
  SetObjectActive(Slider, dev);
}

void MainPad::Start() {
  auto* slider = Slider.get();
  // Without a slider the go button is not wired either, since its click reads the slider's value.
  if (!slider) return;
  // Slider values are StartUp indexes, so the maximum is the last index: 5 entries give 4.
  slider->setMaxValue(static_cast<float>(StartUp::Count() - 1));
  slider->setWholeNumbers(true);
  // The listeners capture handles and test them on each call, so a label or slider destroyed in
  // the meantime is skipped.
  engine::Handle<engine::TextMeshLabel> label = number;
  slider->onValueChanged.AddListener(this, [label](float value) {
    if (auto* l = label.get()) l->setText(engine::Format("{0}", static_cast<int>(value)));
  });
  if (auto* button = go.get()) {
    engine::Handle<engine::Slider> chooser = Slider;
    button->onClick.AddListener(this, [chooser] {
      auto* s = chooser.get();
      if (!s) return;
      const int index = static_cast<int>(s->value());
      Debug::Log("Choose CurrentArIndex " + std::to_string(index));
      if (auto* flow = GameMain::Instance()) flow->OnOpenAr(StartUp::GetKey(index));
    });
  }
}

void MainPad::OnEnable() {
  _arScanSignal->AddListener(this, &MainPad::OnArScan);
  _chooseArSignal->AddListener(this, &MainPad::OnChooseAr);
  _titlePadSignal->AddListener(this, &MainPad::OnTitlePad);
  _bgPadSignal->AddListener(this, &MainPad::OnBgShow);
  _guideSignal->AddListener(this, &MainPad::OnShowGuide);
  _chooseGameSignal->AddListener(this, &MainPad::OnChooseGame);
}

// Mirrors OnEnable pair by pair; a signal added there needs its removal here, or the pad keeps
// reacting while disabled and is subscribed again on the next enable.
void MainPad::OnDisable() {
  _arScanSignal->RemoveListener(this, &MainPad::OnArScan);
  _chooseArSignal->RemoveListener(this, &MainPad::OnChooseAr);
  _titlePadSignal->RemoveListener(this, &MainPad::OnTitlePad);
  _bgPadSignal->RemoveListener(this, &MainPad::OnBgShow);
  _guideSignal->RemoveListener(this, &MainPad::OnShowGuide);
  _chooseGameSignal->RemoveListener(this, &MainPad::OnChooseGame);
}

void MainPad::OnArScan(bool show) { SetActive(ScanPad, show); }
void MainPad::OnBgShow(bool show) { SetActive(BgPad, show); }
void MainPad::OnTitlePad(bool show) { SetActive(TitlePad, show); }
// Exhibit ids and game ids index the same titles list, so the two kinds of id must not overlap
// unless they share a title.
void MainPad::OnChooseAr(int index) { ShowTitle(index); }
void MainPad::OnChooseGame(int index) { ShowTitle(index); }

void MainPad::ShowTitle(int index) {
  auto* title = Title.get();
  if (!title) return;
  if (index < 0) {
    title->setText("AR扫描");
  } else if (index < static_cast<int>(titles.size())) {
    // With three titles, -1 gives the scanning title, 2 gives titles[2], and 3 falls through to
    // the warning below.
    title->setText(titles[index]);
  } else {
    // An id the list does not know: the neutral scanning title rather than a stale exhibit's.
    Debug::LogWarning("MainPad: no title for id " + std::to_string(index));
    title->setText("AR扫描");
  }
}

// Hiding only deactivates the current screen; the object stays until a later load succeeds and
// replaces it. Showing loads a screen for the current exhibit each time, even if one for the same
// id is still held.
void MainPad::OnShowGuide(bool show) {
  if (!show) {
    SetActive(StartUpScreen, false);
    return;
  }
  const int id = GameMain::CurrentArID.get();
  // A negative id means no exhibit is current, so there is nothing to load; id 4 would ask for
  // "StartScreen-4".
  if (id < 0) return;
  const std::string key = "StartScreen-" + std::to_string(id);
  // The load may finish after this pad is destroyed, so the callback holds a handle and checks it
  // instead of capturing `this`. The active scene is noted now for comparison on completion.
  engine::Handle<MainPad> self(this);
  const engine::Scene askedIn = engine::SceneManager::GetActiveScene();
  auto load = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key);
  load.Completed([self, key, askedIn](engine::AsyncOperationHandle<std::shared_ptr<engine::ObjectTemplate>> op) {
    if (op.Status() != engine::AsyncStatus::Succeeded) {
      Debug::LogError("MainPad: the guide screen '" + key + "' did not load: " + op.OperationException());
      return;
    }
    auto* pad = self.get();
    if (!pad || !op.Result()) return;
    // The scene changed while it loaded: the screen would stand over a scene it was not asked for.
    if (engine::SceneManager::GetActiveScene() != askedIn) {
      Debug::Log("MainPad: the guide screen '" + key + "' came after the scene changed; not shown");
      return;
    }
    // The old screen goes only once its replacement has loaded, so a failed load or a changed
    // scene leaves it in place.
    if (auto* previous = pad->StartUpScreen.get()) engine::Object::Destroy(previous);
    // A screen that chooses on its own does it while it is made, before it is stored here.
    engine::GameObject* screen = op.Result()->Instantiate(pad->transform());
    if (!screen) return;
    pad->StartUpScreen = screen;
    screen->transform()->SetAsLastSibling();
    screen->SetActive(true);
  });
}

void MainPad::BackToMain() {
  if (auto* flow = GameMain::Instance()) flow->BackHome();
}

// The signal carries "mute", the toggle carries "sound on", hence the negation: on dispatches
// false.
void MainPad::SoundToggle(bool on) { Signals::Get<MuteMusicSignal>().Dispatch(!on); }

// --- StartScreen ---

void StartScreen::Awake() {
  // A button is wired only if its id is set.
  if (ArId >= 0)
    if (auto* b = arButton.get()) b->onClick.AddListener(this, [this] { ClickAr(); });
  if (GameId >= 0)
    if (auto* b = gameButton.get()) b->onClick.AddListener(this, [this] { ClickGame(); });
  // The automatic choice needs exactly one id set and its button missing. ArId 3 with GameId -1
  // and no arButton scans at once; with GameId 2 as well, the screen waits for a click.
  if (ArId >= 0 && !arButton && GameId < 0) ClickAr();
  else if (GameId >= 0 && !gameButton && ArId < 0) ClickGame();
}

void StartScreen::ClickAr() {
  Signals::Get<ChooseArSignal>().Dispatch(ArId);
  Signals::Get<ShowGuideSignal>().Dispatch(false);
}

void StartScreen::ClickGame() {
  Signals::Get<ChooseGameSignal>().Dispatch(GameId);
  Signals::Get<ShowGuideSignal>().Dispatch(false);
}

// ArId is read when the delay ends, not when the call is scheduled.
void StartScreen::ClickArDelay(float delay) { Invoke("ClickAr", delay, [this] { ClickAr(); }); }

void StartScreen::ClickGameDelay(float delay) { Invoke("ClickGame", delay, [this] { ClickGame(); }); }
