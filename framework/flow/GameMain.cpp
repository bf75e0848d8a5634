/*
 * Moves the app between scanning, guide screens, pages and games by reacting to scene events and
 * signals. OpenAr settles the current id; outside "Empty" it only requests that scene, and
 * OnSceneLoaded carries on from there by announcing the id and bringing the rig up. LoadAR then
 * leaves the choice of target group to a coroutine that waits for the targets. Arriving in
 * "Loading" sends the scan-off signal, whose handler here takes the rig down again. CurrentArID
 * ties the steps together, and several signals sent here are also handled here while the
 * controller is enabled.
 */
#include "framework/flow/GameMain.h"

#include <algorithm>

#include "engine/ar/Tracking.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/camera/WebCam.h"
#include "framework/platform/PlatformMsgCom.h"
#include "framework/scenes/SceneMgr.h"
#include "framework/startup/StartUp.h"

using engine::Debug;
using engine::LoadSceneMode;
using engine::Signals;

namespace {

// Scene changes go through SceneMgr, whose failedScene and IsSuperseded the handlers below
// consult.
void LoadScene(const std::string& scene) {
  if (auto* mgr = SceneMgr::Instance()) mgr->LoadAddressableScene(scene, LoadSceneMode::Single);
  else Debug::LogError("GameMain: no scene manager to load '" + scene + "'");
}

}  // namespace

// Without a valid active scene the name is empty, which OpenAr and BackHome treat as being outside
// "Empty".
std::string GameMain::ActiveSceneName() {
  const engine::Scene active = engine::SceneManager::GetActiveScene();
  return active.IsValid() ? active.name() : std::string();
}

// --- life cycle ---

void GameMain::OnSingletonInit() {
  PlatformMsgCom::RegisterMsg("OpenAr", this, &GameMain::OnOpenAr);
  StartUp::Map();
  if (auto info = StartUp::GetQuitAppInfo(); info && info->openApp) {
    quitOpenApp = true;
    mainPkgName = info->buildId;
  }
}

void GameMain::OnEnable() {
  // A second controller (a later "Init") merges into the kept one and goes: it must not take the signals.
  if (isDuplicateInstance) return;
  EnableSteps();
}

void GameMain::OnDisable() {
  // A duplicate never ran EnableSteps, so it has nothing to remove.
  if (isDuplicateInstance) return;
  DisableSteps();
}

// Runs from OnEnable and again when focus returns. It resets the current exhibit but leaves
// PreSetARKey and loadAll alone, so a following OpenAr can still resolve the host's last key.
void GameMain::EnableSteps() {
  Debug::Log("GameMain OnEnable");
  _arScanSignal = &Signals::Get<ARScanSignal>();
  _chooseArSignal = &Signals::Get<ChooseArSignal>();
  _chooseGameSignal = &Signals::Get<ChooseGameSignal>();
  _muteMusicSignal = &Signals::Get<MuteMusicSignal>();
  _recognizeArSignal = &Signals::Get<RecognizeArSignal>();
  _arScanSignal->AddListener(this, &GameMain::OnArScan);
  _chooseArSignal->AddListener(this, &GameMain::OnChooseAr);
  _chooseGameSignal->AddListener(this, &GameMain::OnChooseGame);
  _muteMusicSignal->AddListener(this, &GameMain::OnMuteMusic);
  _recognizeArSignal->AddListener(this, &GameMain::OnRecognizeArSignal);

  // Scene events are removed by listener id, so a second registration would overwrite the ids
  // needed to remove the first.
  if (!listening_) {
    listening_ = true;
    sceneUnloadedId_ =
        engine::SceneManager::sceneUnloaded.AddListener(this, [this](engine::Scene s) { OnSceneUnLoaded(s); });
    sceneLoadedId_ = engine::SceneManager::sceneLoaded.AddListener(
        this, [this](engine::Scene s, LoadSceneMode m) { OnSceneLoaded(s, m); });
    activeChangedId_ = engine::SceneManager::activeSceneChanged.AddListener(
        this, [this](engine::Scene a, engine::Scene b) { OnActiveSceneChanged(a, b); });
  }

  CurrentArID = 0;
  CurrentArIndex = 0;
  CurrentArID = engine::Application::isDevelopmentBuild() ? 0 : StartUp::ReadStartUpID();
}

// The signal pointers are null until EnableSteps has run once, and they stay set afterwards, hence
// the separate checks.
void GameMain::DisableSteps() {
  if (_arScanSignal) _arScanSignal->RemoveListener(this, &GameMain::OnArScan);
  if (_chooseArSignal) _chooseArSignal->RemoveListener(this, &GameMain::OnChooseAr);
  if (_chooseGameSignal) _chooseGameSignal->RemoveListener(this, &GameMain::OnChooseGame);
  if (_muteMusicSignal) _muteMusicSignal->RemoveListener(this, &GameMain::OnMuteMusic);
  if (_recognizeArSignal) _recognizeArSignal->RemoveListener(this, &GameMain::OnRecognizeArSignal);
  if (listening_) {
    listening_ = false;
    engine::SceneManager::sceneUnloaded.RemoveListener(sceneUnloadedId_);
    engine::SceneManager::sceneLoaded.RemoveListener(sceneLoadedId_);
    engine::SceneManager::activeSceneChanged.RemoveListener(activeChangedId_);
  }
}

// --- opening an exhibit ---

void GameMain::OnOpenAr(const std::string& id) {
  PreSetARKey = id;
  Debug::Log("OnOpenAr PreSetARKey " + id);
  OpenAr();
}

void GameMain::OpenAr() {
  const std::string key = PreSetARKey.get();
  // A stored host key wins over the current id every time this runs, including after "Init" loads
  // or focus returns. Without a key, the id set by EnableSteps or a later choice stands.
  if (!key.empty()) {
    Debug::Log("PreSetARKey " + key);
    CurrentArID = StartUp::GetArId(key);
  }
  Debug::Log("CurrentArID " + std::to_string(CurrentArID.get()));
  // Must precede the scene check: the flag has to survive the trip to "Empty", where OnSceneLoaded
  // relies on it.
  if (CurrentArID == -100) loadAll = true;
  if (ActiveSceneName() != "Empty") {
    LoadScene("Empty");
    return;
  }
  if (loadAll) {
    Signals::Get<ChooseArSignal>().Dispatch(CurrentArID.get());
    LoadAR();
    return;
  }
  OnChooseId(CurrentArID.get());
}

void GameMain::OnChooseId(int id) {
  // In all-exhibits mode a single choice is ignored, so -100 stays current and no guide screen is
  // requested.
  if (CurrentArID == -100) return;
  CurrentArID = id;
  // This load only tests whether the template exists: id 3 asks for "StartScreen-3", and just the
  // yes or no is passed on. The handle is released whatever the outcome.
  auto load = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>("StartScreen-" + std::to_string(id));
  load.Completed([](engine::AsyncOperationHandle<std::shared_ptr<engine::ObjectTemplate>> op) {
    if (op.Status() != engine::AsyncStatus::Succeeded) {
      Signals::Get<ShowGuideSignal>().Dispatch(false);
    } else if (op.Result()) {
      // The main pad loads and shows the template itself.
      Signals::Get<ShowGuideSignal>().Dispatch(true);
    }
    engine::Addressables::Release(op);
  });
}

// --- scanning ---

void GameMain::SwitchMainCamera(bool on) {
  if (auto* camera = mainCamera.get()) camera->gameObject()->SetActive(on);
}

// Several handlers can reach this during one arrival in "Empty". A live rig is reused, but each
// call runs LoadSetting and starts WaitSetting again.
void GameMain::LoadAR() {
  if (!_arObj) {
    if (ArMode.builder.empty()) {
      Debug::LogError("GameMain: no AR rig template is set (ArMode)");
      return;
    }
    _arObj = ArMode.Instantiate(transform());
  }
  auto* rig = _arObj.get();
  if (!rig) return;
  rig->SetActive(true);
  // The child name must match the one the rig template gives its recognition object.
  if (auto* multi = rig->transform()->Find("MultiTarget"))
    imageTrackingMultiTargetControl = multi->gameObject()->GetComponent<ImageTrackingMultiTargetControl>();
  if (auto* control = imageTrackingMultiTargetControl.get()) {
    control->LoadSetting();
    StartCoroutine(WaitSetting(), "WaitSetting");
  }
}

// Keeps its own copies of the handles, so it can tell when _arObj has been cleared or points to
// another rig while it was waiting.
engine::Routine GameMain::WaitSetting() {
  const engine::Handle<ImageTrackingMultiTargetControl> control = imageTrackingMultiTargetControl;
  const engine::Handle<engine::GameObject> rig = _arObj;
  // Ends quietly once its rig is unloaded (or replaced by a new one).
  auto gone = [&] { return !control.alive() || !rig.alive() || _arObj != rig; };
  while (!gone() && !control->CreateDone) co_await engine::NextFrame{};
  // The loop ends either because targets are ready or because the rig went away; control may only
  // be used in the first case.
  if (gone()) co_return;
  if (loadAll) {
    SwitchMainCamera(true);
    control->OnChooseAllGroup();
  } else if (control->HasGroup(CurrentArID.get())) {
    SwitchMainCamera(true);
    control->OnChooseGroup(CurrentArID.get());
  } else {
    Debug::Log("该展项还未开放");
  }
}

// Does nothing without a rig, so repeated calls are harmless. The display, worker and session
// assembly are disposed while the rig still exists to look them up in.
void GameMain::UnLoadAR() {
  auto* rig = _arObj.get();
  if (!rig) return;
  if (auto* controller = rig->GetComponentInChildren<engine::ar::ARController>(true)) {
    controller->display().Dispose();
    controller->worker().Dispose();
  }
  if (auto* session = rig->GetComponentInChildren<engine::ar::ARSession>(true)) session->assembly().Dispose();
  rig->SetActive(false);
  engine::Object::Destroy(rig);
  // Clearing the handle makes the next LoadAR instantiate a new rig and ends a WaitSetting still
  // pending for this one.
  _arObj.reset();
}

// Does not unload first: an existing rig is kept and only its settings and group choice are run
// again.
void GameMain::ReLoad() {
  SwitchMainCamera(true);
  LoadAR();
}

// --- signal handlers ---

void GameMain::OnArScan(bool show) {
  if (show) LoadAR();
  else UnLoadAR();
  // The camera follows the signal directly, before WaitSetting has found out whether the exhibit
  // has a target group.
  SwitchMainCamera(show);
}

// The index is an exhibit id, not a position in the exhibit map; it goes straight into
// CurrentArID.
void GameMain::OnChooseAr(int index) {
  CurrentArID = index;
  LoadAR();
}

void GameMain::OnRecognizeArSignal(int arid, const std::string& scene) {
  // A page that just failed to load is not asked for again while the camera keeps seeing its picture: that
  // would go round through "Loading" and back to "Empty" for as long as the picture stays in view.
  if (auto* mgr = SceneMgr::HasInstance() ? SceneMgr::Instance() : nullptr; mgr && mgr->failedScene == scene) {
    Debug::Log("GameMain: '" + scene + "' failed to load; it opens again once its picture is lost and found again");
    return;
  }
  CurrentArID = arid;
  // Sent before the scene change so that listeners know the exhibit by the time its page is
  // requested.
  Signals::Get<ChooseArSignal>().Dispatch(arid);
  LoadScene(scene);
}

// Takes scanning down directly as well as by signal, so the result does not depend on the signal's
// handler; a second UnLoadAR finds no rig and returns. Game 4 opens "Game_4".
void GameMain::OnChooseGame(int gameId) {
  Signals::Get<ARScanSignal>().Dispatch(false);
  SwitchMainCamera(false);
  UnLoadAR();
  LoadScene("Game_" + std::to_string(gameId));
}

void GameMain::OnMuteMusic(bool on) {
  auto* audio = SimpleAudioMgr::Instance();
  if (!audio) return;
  audio->MuteMusic(on);
  audio->MuteSfx(on);
  audio->MuteSound(on);
}

// --- scene handlers ---

void GameMain::OnSceneUnLoaded(engine::Scene scene) {
  const std::string name = scene.name();
  Debug::Log("OnSceneUnLoaded " + name);
  // Stopping audio for the loading scene too would cut off sounds begun while it was up.
  if (name == SceneMgr::LoadingScene) return;
  if (auto* audio = SimpleAudioMgr::Instance()) audio->StopAll();
}

void GameMain::OnActiveSceneChanged(engine::Scene oldScene, engine::Scene newScene) {
  Debug::Log("OnActiveSceneChanged " + oldScene.name() + " " + newScene.name());
}

void GameMain::OnSceneLoaded(engine::Scene scene, LoadSceneMode mode) {
  const std::string name = scene.name();
  Debug::Log("OnSceneLoaded " + name);
  // A scene that arrives for a superseded change is dropped at once: it must not bring up scanning.
  if (auto* mgr = SceneMgr::HasInstance() ? SceneMgr::Instance() : nullptr; mgr && mgr->IsSuperseded(name)) return;
  if (name == "Empty") {
    // A recognised picture replaces -100 with its own id. After picture 5 opened its page,
    // returning to "Empty" restores -100 here, before the id is announced and the groups are
    // chosen.
    if (loadAll) CurrentArID = -100;
    Signals::Get<MainBgPadSignal>().Dispatch(true);
    Signals::Get<ChooseArSignal>().Dispatch(CurrentArID.get());
    Signals::Get<ARScanSignal>().Dispatch(true);
    Signals::Get<TitlePadSignal>().Dispatch(true);
    if (auto* cam = WebCam::Instance()) cam->StopCam();
    ReLoad();
  } else if (name == SceneMgr::LoadingScene) {
    // With the controller enabled, this reaches OnArScan(false), which unloads the rig and
    // switches the camera off before the next page.
    Signals::Get<ARScanSignal>().Dispatch(false);
    // A guide screen belongs to the scan it was shown for, not to the next scene.
    Signals::Get<ShowGuideSignal>().Dispatch(false);
  } else if (name == "Init") {
    OpenAr();
  }
}

// --- exits ---

void GameMain::BackHome() {
  if (!engine::Application::isDevelopmentBuild()) {
    Quit();
    return;
  }
  if (ActiveSceneName() != "Empty") LoadScene("Empty");
}

void GameMain::ReTry() { LoadScene(ActiveSceneName()); }

void GameMain::Quit() { PlatformMsgCom::SendMsgToPlatform("Quit", ""); }

// --- bound in scene data only ---

void GameMain::ChooseNext() {
  CurrentArIndex = StartUp::GetValueIndex(CurrentArID.get()) + 1;
  // Stops at the ends instead of wrapping: with 5 exhibits, index 4 gives 5, clamped to 4, so the
  // last one is chosen again. The inner max keeps the upper bound at 0 for an empty map, as
  // std::clamp needs bounds in order.
  CurrentArIndex = std::clamp(CurrentArIndex.get(), 0, std::max(0, StartUp::Count() - 1));
  OnChooseId(StartUp::GetValue(CurrentArIndex.get()));
}

void GameMain::ChooseLast() {
  CurrentArIndex = StartUp::GetValueIndex(CurrentArID.get()) - 1;
  // At index 0 the step gives -1, clamped back to 0, so the first exhibit is chosen again.
  CurrentArIndex = std::clamp(CurrentArIndex.get(), 0, std::max(0, StartUp::Count() - 1));
  OnChooseId(StartUp::GetValue(CurrentArIndex.get()));
}

// While focus is away, neither signals nor scene events are handled. On return EnableSteps resets
// the id, so OpenAr must come after it to apply the stored host key.
void GameMain::OnFousChange(bool focus) {
  if (!focus) {
    DisableSteps();
    return;
  }
  EnableSteps();
  OpenAr();
}

void GameMain::OpenPackage(const std::string& pkgName, engine::host::AndroidJavaObject activity) {
  using namespace engine::host;
  try {
    if (activity.IsNull())
      activity = AndroidJavaClass(std::string(kPlayerActivityClass)).GetStatic<AndroidJavaObject>("currentActivity");
    auto packageManager = activity.Call<AndroidJavaObject>("getPackageManager");
    // Android returns a null intent when the package is missing or has no launchable activity;
    // that case is only logged.
    auto intent = packageManager.Call<AndroidJavaObject>("getLaunchIntentForPackage", pkgName);
    if (intent.IsNull()) Debug::Log("未安装此软件：" + pkgName);
    else activity.Call("startActivity", intent);
  } catch (const JavaException& e) {
    // A Java exception from any of these calls ends here as a warning, so a failed launch does not
    // reach the caller.
    Debug::LogWarning(std::string("GameMain.OpenPackage: ") + e.what());
  }
}
