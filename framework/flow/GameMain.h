#pragma once
// The app's flow controller, placed in the scene "Init" and kept from then on. It picks the current exhibit
// (start-up key file, host message "OpenAr", recognised picture), brings the AR rig up and down, reacts to
// the scenes "Init", "Empty" and "Loading", opens a page scene for a recognised picture and a game scene for
// a guide screen's choice, and offers the pages' two exits: BackHome() and ReTry().
//
// Release builds take the start-up exhibit from the start-up key file and leave through the host ("Quit");
// development builds start at exhibit 0 and go back to "Empty".
#include <string>
#include <utility>

#include "engine/assets/Addressables.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Java.h"
#include "engine/render/Camera.h"
#include "framework/core/AppSignals.h"
#include "framework/core/PlayerStatics.h"
#include "framework/core/SingletonMono.h"
#include "framework/recognition/ImageTrackingMultiTargetControl.h"

// A process-wide value that goes back to its initial value when the player that first wrote or read it shuts
// down, so the next player (a test, the next run) starts clean.
template <class T>
class FlowStatic {
 public:
  explicit FlowStatic(T initial) : initial_(initial), value_(std::move(initial)) {}
  FlowStatic& operator=(T v) {
    Bind();
    value_ = std::move(v);
    return *this;
  }
  const T& get() const {
    const_cast<FlowStatic*>(this)->Bind();
    return value_;
  }
  operator const T&() const { return get(); }
  bool operator==(const T& v) const { return get() == v; }

 private:
  void Bind() {
    framework::detail::ResetWithPlayer(bound_, [this] { value_ = initial_; });
  }
  T initial_;
  T value_;
  engine::Player* bound_ = nullptr;
};

class GameMain : public SingletonMono<GameMain> {
 public:
  std::string TypeName() const override { return "GameMain"; }

  // Exhibit key last given by the host ("OpenAr"); never cleared.
  static inline FlowStatic<std::string> PreSetARKey{std::string()};
  // Current exhibit id; -100 stands for all exhibits.
  static inline FlowStatic<int> CurrentArID{0};
  // Position of the current exhibit id in the exhibit map (development chooser).
  static inline FlowStatic<int> CurrentArIndex{0};

  // --- configuration (scene "Init") ---
  // The AR rig: session with camera device and image tracker, and the child "MultiTarget" with recognition.
  engine::ObjectTemplate ArMode;
  // The camera whose object is on while scanning.
  engine::Handle<engine::Camera> mainCamera;

  // --- runtime ---
  engine::Handle<engine::GameObject> _arObj;
  engine::Handle<ImageTrackingMultiTargetControl> imageTrackingMultiTargetControl;
  // All-exhibits mode: once set, for the rest of the process.
  bool loadAll = false;
  bool quitOpenApp = false;
  std::string mainPkgName;
  ARScanSignal* _arScanSignal = nullptr;
  ChooseArSignal* _chooseArSignal = nullptr;
  ChooseGameSignal* _chooseGameSignal = nullptr;
  MuteMusicSignal* _muteMusicSignal = nullptr;
  RecognizeArSignal* _recognizeArSignal = nullptr;

  // --- exits ---
  // Release builds: Quit(); development builds: back to "Empty" unless it is the active scene.
  void BackHome();
  // Reloads the active scene.
  void ReTry();
  // Host message "Quit" with an empty parameter.
  void Quit();

  // Host message "OpenAr" (and the development chooser): stores the key and opens the exhibit.
  void OnOpenAr(const std::string& id);
  // Opens the current exhibit: to "Empty" when elsewhere, else its guide screen (or all groups).
  void OpenAr();

  // --- signal handlers ---
  void OnArScan(bool show);
  void OnChooseAr(int index);
  void OnChooseGame(int gameId);
  void OnMuteMusic(bool on);
  void OnRecognizeArSignal(int arid, const std::string& scene);

  // --- scene handlers ---
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void OnSceneUnLoaded(engine::Scene scene);
  void OnActiveSceneChanged(engine::Scene oldScene, engine::Scene newScene);

  // --- scanning ---
  void LoadAR();
  void UnLoadAR();
  void ReLoad();
  // Makes the id current and shows its guide screen (ShowGuideSignal) when the catalogue has one.
  void OnChooseId(int id);

  // --- bound in scene data only ---
  void ChooseNext();
  void ChooseLast();
  // Launches another app; with no activity given, the player's current one.
  void OpenPackage(const std::string& pkgName, engine::host::AndroidJavaObject activity = {});
  void OnFousChange(bool focus);

  void OnSingletonInit() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WaitSetting();
  void EnableSteps();
  void DisableSteps();
  void SwitchMainCamera(bool on);
  static std::string ActiveSceneName();

  bool listening_ = false;
  engine::ListenerId sceneUnloadedId_ = 0, sceneLoadedId_ = 0, activeChangedId_ = 0;
};
