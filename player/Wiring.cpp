/*
 * Connects the command runner to the engine and to a simulated host app. MakeHooks fills a Hooks
 * value with small functions that turn a command's request into calls on the input injector,
 * camera feed, event system, log or host; failures come back as false with a reason, or as an
 * empty result. Several engine calls used here report trouble through the log alone, so their
 * hooks note the log position first and look for errors after it. StartSimulatedWorld and
 * StopSimulatedWorld form a pair that installs and removes the host and the quit handler.
 */
#include "player/Wiring.h"

#include <filesystem>
#include <iostream>

#include "engine/assets/Addressables.h"
#include "engine/device/CameraFeed.h"
#include "engine/input/Input.h"
#include "engine/render/FrameBuffer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "framework/platform/SimulatedHost.h"
#include "framework/showhide/ShowHide.h"

namespace museum {

// The functions capture nothing and work on engine-wide state, so the returned value can be copied
// or moved freely and holds no reference to this call.
Hooks MakeHooks() {
  Hooks h;
  h.host = [](const std::string& msg, const std::string& param, std::string& error) {
    return SimulatedHost::Deliver(msg, param, error);
  };
  h.camera = [](const std::string& picture, std::string& error) {
    if (picture.empty()) {
      engine::device::CameraFeed::Clear();
      return true;
    }
    // As given, else inside the content folder ("pictures/3-FlowerClock.png"), else beside it
    // ("content/pictures/..."), so one scenario works from the build folder and from the repository.
    std::filesystem::path content = engine::Application::streamingAssetsPath();
    std::filesystem::path found;
    // The first regular file wins. Joining a folder with an absolute path yields that absolute
    // path, so for one of those all three candidates are the same file.
    for (const auto& candidate : {std::filesystem::path(picture), content / picture, content.parent_path() / picture})
      if (std::filesystem::is_regular_file(candidate)) {
        found = candidate;
        break;
      }
    if (found.empty()) {
      error = "no picture file '" + picture + "'";
      return false;
    }
    if (!engine::device::CameraFeed::SetPicture(found)) {
      error = "cannot read picture '" + picture + "'";
      return false;
    }
    return true;
  };
  using engine::InputInjector;
  h.pointerDown = [](engine::Vector2 p) { InputInjector::PointerDown(p.x, p.y); };
  h.pointerMove = [](engine::Vector2 p) { InputInjector::PointerMove(p.x, p.y); };
  h.pointerUp = [](engine::Vector2 p) { InputInjector::PointerUp(p.x, p.y); };
  // The touch hooks use finger 0, the same finger that fingerDown, fingerMove and fingerUp address
  // when given id 0, so the two sets should not be mixed within one gesture.
  h.touchDown = [](engine::Vector2 p) { InputInjector::TouchBegin(0, p.x, p.y); };
  h.touchMove = [](engine::Vector2 p) { InputInjector::TouchMove(0, p.x, p.y); };
  h.touchUp = [] { InputInjector::TouchEnd(0); };
  h.fingerDown = [](int id, engine::Vector2 p) { InputInjector::TouchBegin(id, p.x, p.y); };
  h.fingerMove = [](int id, engine::Vector2 p) { InputInjector::TouchMove(id, p.x, p.y); };
  h.fingerUp = [](int id) { InputInjector::TouchEnd(id); };
  h.key = [](const std::string& name, bool down, std::string& error) {
    if (!engine::Input::IsKnownKey(name)) {
      error = "no key named '" + name + "'; the keys are:";
      // Names containing a space are quoted, so that the list shows where each one ends.
      for (auto& k : engine::Input::KeyNames()) error += k.find(' ') == std::string::npos ? " " + k : " \"" + k + "\"";
      return false;
    }
    if (down) InputInjector::KeyDown(name);
    else InputInjector::KeyUp(name);
    return true;
  };
  h.tilt = [](engine::Vector3 euler) {
    // The device turned by these angles from lying face up: the attitude turns, and gravity with it.
    engine::Quaternion q = engine::QuaternionEuler(euler);
    InputInjector::SetGyroAttitude(q);
    // The inverse turns the world's downward direction into the device's own axes. With no turn it
    // stays (0, 0, -1), and its length remains 1 at any angle.
    InputInjector::SetGravity(glm::inverse(q) * engine::Vector3(0, 0, -1));
  };
  h.screenPoint = [](engine::GameObject* go) -> std::optional<engine::Vector2> {
    std::size_t before = engine::Debug::Count();
    engine::Vector2 p = engine::UiProbe::ScreenCenter(go);
    // ScreenCenter returns a point even when it fails, so an error logged since the call began is
    // the sign that the point is unusable. ScenarioRunner::ScreenPoint then exempts those log
    // lines from judging.
    if (engine::Debug::FindFrom(before, "", engine::LogLevel::Error) != engine::Debug::npos) return std::nullopt;
    return p;
  };
  h.hitAt = [](engine::Vector2 p) -> engine::GameObject* {
    auto* es = engine::EventSystem::Current();
    // No event system and no hit both give null, so the caller cannot tell them apart.
    if (!es) return nullptr;
    auto hits = es->RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  };
  h.textOf = [](engine::GameObject* go) -> std::optional<std::string> {
    // If an object has both components, Text wins. An empty string means a component showing
    // nothing, while nullopt means there is neither component.
    if (auto* t = go->GetComponent<engine::Text>()) return t->text();
    if (auto* t = go->GetComponent<engine::TextMeshLabel>()) return t->text();
    return std::nullopt;
  };
  h.screenshot = [](const std::string& file, std::string& error) {
    // The player's paths are the user's: relative to where the player runs, not the persistent-data folder.
    std::filesystem::path out = std::filesystem::absolute(file);
    std::error_code ec;
    // An error from creating the folder is not reported at this point; the file check below
    // catches a picture that could not be written.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    std::size_t before = engine::Debug::Count();
    engine::ScreenCapture::CaptureScreenshot(out.string());
    // Zero seconds leaves game time where it was, and the step has to come before the checks,
    // which look for the finished file.
    engine::Player::Current().Step(0.0f);  // paints the frame and writes the file
    if (engine::Debug::FindFrom(before, "", engine::LogLevel::Error) != engine::Debug::npos ||
        !std::filesystem::is_regular_file(out)) {
      error = "could not write '" + out.string() + "'";
      return false;
    }
    return true;
  };
  h.transitions = [] {
    std::vector<std::string> running;
    for (auto* sh : engine::FindObjectsOfType<Tavo::Game::ShowHide>(true))
      // An endless loop never ends, and a killed sequence no longer runs.
      if (sh->isShow && sh->loop != -1 && sh->sequence().IsPlaying()) running.push_back(sh->gameObject()->path());
    return running;
  };
  return h;
}

void StartSimulatedWorld() {
  // Each host line is flushed at once, so it appears promptly even when output goes to a pipe.
  SimulatedHost::Install([](const std::string& line) { std::cout << line << "\n" << std::flush; });
  // The module is embedded in the host app: its quit request is reported, and the run goes on.
  engine::Application::s.onQuit = [] {
    engine::Debug::Log("museum-player: the module asked to quit (Application.Quit); the host app keeps running");
  };
}
void StopSimulatedWorld() {
  engine::Application::s.onQuit = nullptr;
  SimulatedHost::Uninstall();
}
void SetBandwidth(double bytesPerSecond) { engine::Addressables::SetBandwidth(bytesPerSecond); }

}  // namespace museum
