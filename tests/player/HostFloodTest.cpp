// Host floods played on the built content as the player plays it: 10,000 "OpenAr" in one burst, while
// scanning and inside a page. Every message is carried out, in work linear in their number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "framework/platform/SimulatedHost.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBurst = 10000;

class HostFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; the folder is emptied
    // first in case an earlier process had the same id.
    data = fs::temp_directory_path() / ("host-flood-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "sdcard");
    engine::Application::s.persistentDataPath = (data / "data").string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
    engine::Application::s.developmentBuild = true;
    cwd = fs::current_path();
    // The script below names its camera picture by a path relative to this folder.
    fs::current_path(fs::path(MUSEUM_BUILD_CONTENT).parent_path());
    museum::RegisterAllContent();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(museum::FirstScene());
    // Held in an optional so that TearDown can destroy the runner before the simulated world is
    // stopped.
    runner.emplace(player, museum::MakeHooks(), 60, out);
  }
  void TearDown() override {
    runner.reset();
    museum::StopSimulatedWorld();
    fs::current_path(cwd);
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  void Play(const std::string& script) {
    std::istringstream in(script);
    // The ASSERT leaves only this helper: a test goes on after a failed script, with the failure
    // recorded.
    ASSERT_EQ(runner->RunStream(in), 0) << out.str();
  }
  // Sends the burst and steps until every message has been handled; returns the processor time it took
  // (wall time on a loaded machine says more about the machine than about the work).
  double Burst() {
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = CpuSeconds();
    std::string error;
    // No frame runs between the messages, so they are all waiting when the player takes its next
    // step.
    for (int i = 0; i < kBurst; ++i) EXPECT_TRUE(SimulatedHost::Deliver("OpenAr", "flowerclock", error)) << error;
    // The caller must set `before` first. The count covers the whole log, so messages handled
    // earlier have to be added to the target: one earlier message makes it 10,001.
    EXPECT_TRUE(player.StepUntil(
        [this] { return engine::Debug::CountOf("OnOpenAr PreSetARKey flowerclock") >= kBurst + before; }, 5));
    const double cpu = CpuSeconds() - start;
    std::cout << "the burst took " << cpu << " s of processor time, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() << " s of wall time\n";
    return cpu;
  }
  static double CpuSeconds() {
    // This clock adds up the time of all threads in the process, so work moved to another thread
    // still counts.
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  std::size_t CountSince(std::size_t from, std::string_view text) {
    std::size_t n = 0;
    // The search starts again just behind each hit, so no hit is counted twice and the loop ends
    // at npos.
    for (std::size_t i = engine::Debug::FindFrom(from, text); i != engine::Debug::npos;
         i = engine::Debug::FindFrom(i + 1, text))
      ++n;
    return n;
  }

  engine::Player player;
  std::ostringstream out;
  std::optional<museum::ScenarioRunner> runner;
  fs::path data, cwd;
  std::size_t before = 0;  // "OnOpenAr" lines before the burst
};

// GCC defines the macros, Clang answers through __has_feature. The inner #if stays separate
// because a compiler without __has_feature cannot parse the call, even behind a defined() test.
bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

TEST_F(HostFlood, ABurstWhileScanningShowsEveryGuideScreenInLinearWork) {
  Play("expect-scene Empty 30\n");
  before = engine::Debug::CountOf("OnOpenAr PreSetARKey flowerclock");
  const double seconds = Burst();
  player.StepSeconds(0.5f);
  // Every message opened the guide screen; the last one stands alone.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Empty");
  auto* pad = engine::GameObject::Find("MainPad");
  ASSERT_TRUE(pad);
  int screens = 0;
  // A screen already marked for destruction can still be among the children, so it is left out of
  // the count.
  for (auto& child : pad->children()) screens += child->name() == "StartScreen-3(Clone)" && !child->pendingDestroy();
  EXPECT_EQ(screens, 1);
  if (!SanitizedBuild()) {
    // One second for 10,000 messages is 0.1 ms each. Sanitizers slow the code down too much for
    // this limit to mean anything.
    EXPECT_LT(seconds, 1.0);
  }
}

TEST_F(HostFlood, ABurstInsideAPageEndsInOneEmptyAfterAHandfulOfLoads) {
  // Enters the page as a visitor does: the guide screen opens, its button starts group 3, and the
  // picture before the camera brings AR_3. The picture is taken away again before the burst.
  Play("expect-scene Empty 30\n"
       "host OpenAr flowerclock\n"
       "expect-active \"UIRoot/Canvas/MainPad/StartScreen-3(Clone)/Card/ArButton\" 5\n"
       "click \"UIRoot/Canvas/MainPad/StartScreen-3(Clone)/Card/ArButton\"\n"
       "expect-log \"enter group 3\" 5\n"
       "camera content/pictures/3-FlowerClock.png\n"
       "expect-scene AR_3 5\n"
       "camera none\n"
       "wait 1\n");
  // Taken after the script, whose own OpenAr is already in the log and must not pass for one of
  // the burst.
  before = engine::Debug::CountOf("OnOpenAr PreSetARKey flowerclock");
  // Marks the place in the log, so that the loads which led into the page are not counted below.
  const std::size_t from = engine::Debug::Count();
  Burst();
  Play("expect-scene Empty 5\nwait 2\n");
  EXPECT_EQ(CountSince(from, "OnSceneLoaded Empty"), 1u);
  // The text ends in a space and no scene name, so it counts the loads of all scenes, the one of
  // Empty included.
  EXPECT_LE(CountSince(from, "OnSceneLoaded "), 3u) << "a handful of loads";
  int contentScenes = 0;
  // The Loading scene may stay beside the content; exactly one other scene must be left.
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    contentScenes += engine::SceneManager::GetSceneAt(i).name() != "Loading";
  EXPECT_EQ(contentScenes, 1);
}

}  // namespace
