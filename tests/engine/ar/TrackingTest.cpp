#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"
#include "engine/ar/Tracking.h"
#include "engine/device/CameraFeed.h"

namespace engine::ar {
namespace {

namespace fs = std::filesystem;
using device::CameraFeed;

constexpr int kFlower = 3, kDna = 17;

Image Picture(int exhibit) { return MakeExhibitPicture(exhibit, "Exhibit " + std::to_string(exhibit)); }

// A rig (controller, session, camera, tracker) and targets fed from .etd files in a temp folder. Every
// target event is written to `events` as "<object>.<event>[:detail]".
class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tracker-tests-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteTarget(kFlower, "flower");
    WriteTarget(kDna, "dna0");
    CameraFeed::Clear();

    rig = GameObject::Create("rig");
    controller = rig->AddComponent<ARController>();
    auto* s = GameObject::Create("session", rig->transform());
    session = s->AddComponent<ARSession>();
    camera = GameObject::Create("camera", s->transform())->AddComponent<CameraDevice>();
    tracker = GameObject::Create("tracker", s->transform())->AddComponent<ImageTracker>();
    group = GameObject::Create("group");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path WriteTarget(int exhibit, const std::string& name) {
    std::string error;
    auto data = MakeTargetData(Picture(exhibit), name, &error);
    EXPECT_TRUE(data) << error;
    const auto path = dir_ / (name + ".etd");
    EXPECT_TRUE(WriteTargetData(*data, path, &error)) << error;
    return path;
  }

  ImageTargetController* AddTarget(const std::string& name, const fs::path& etd, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, (parent ? parent : group)->transform());
    auto* t = go->AddComponent<ImageTargetController>();
    t->setTracker(tracker);
    t->sourceType = TargetSourceType::TargetDataFile;
    t->targetDataFileSource.path = etd.string();
    t->imageFileSource.name = name;
    t->imageFileSource.scale = 0.5f;
    t->activeControl = ActiveControlStrategy::None;
    Watch(t);
    return t;
  }

  void Watch(ImageTargetController* t) {
    const std::string n = t->gameObject()->name();
    t->TargetFound.AddListener([this, n] { events.push_back(n + ".found"); });
    t->TargetLost.AddListener([this, n] { events.push_back(n + ".lost"); });
    t->TargetLoad.AddListener([this, n](const ImageTarget& target, bool ok) {
      events.push_back(n + ".load:" + target.name + (ok ? ":true" : ":false"));
    });
    t->TargetUnload.AddListener([this, n](const ImageTarget& target, bool ok) {
      events.push_back(n + ".unload:" + target.name + (ok ? ":true" : ":false"));
    });
  }

  // Steps frames and returns the events that came in them.
  std::vector<std::string> Frames(int n) {
    events.clear();
    player.StepFrames(n);
    return events;
  }

  using Events = std::vector<std::string>;
  Player player;
  fs::path dir_;
  GameObject* rig = nullptr;
  ARController* controller = nullptr;
  ARSession* session = nullptr;
  CameraDevice* camera = nullptr;
  ImageTracker* tracker = nullptr;
  GameObject* group = nullptr;
  Events events;
};

// --- Loading ------------------------------------------------------------------------------------------

TEST_F(TrackerTest, TrackerLoadsTargetsInALaterFrameWithTheirStatus) {
  const auto bad = dir_ / "bad.etd";
  std::ofstream(bad, std::ios::binary) << "ETDF but not really target data";
  auto* flower = AddTarget("flower", dir_ / "flower.etd");
  AddTarget("missing", dir_ / "nope.etd");
  AddTarget("bad", bad);
  auto* empty = AddTarget("empty", "");
  EXPECT_TRUE(events.empty());  // nothing in the frame of activation

  EXPECT_EQ(Frames(1), (Events{"flower.load:flower:true", "missing.load:missing:false", "bad.load:bad:false",
                               "empty.load:empty:false"}));
  EXPECT_TRUE(flower->loaded());
  EXPECT_GT(flower->runtimeId(), 0);
  EXPECT_EQ(flower->targetName(), "flower");  // the name stored in the data file
  EXPECT_FLOAT_EQ(flower->size().x, 0.5f);   // the picture is square
  EXPECT_FLOAT_EQ(flower->size().y, 0.5f);
  EXPECT_FALSE(empty->loaded());
  for (const char* line : {"ImageTargetController 'missing': cannot load target: target data",
                           "ImageTargetController 'bad': cannot load target: target data",
                           "ImageTargetController 'empty': cannot load target: no target data file is set"})
    EXPECT_NE(Debug::FindFrom(0, line, LogLevel::Error), Debug::npos) << line;
  // A failed load is not retried every frame.
  EXPECT_EQ(Frames(5), Events{});
  EXPECT_EQ(tracker->loadedTargets(), std::vector<ImageTargetController*>{flower});
}

// A folder, a device and a huge file as sources fail their own target once; the targets after them load.
TEST_F(TrackerTest, TrackerUnreadableSourcesFailOnceAndNeverStopTheOthers) {
  fs::create_directories(dir_ / "folder.etd");
  fs::create_symlink("/dev/zero", dir_ / "zero.etd");
  AddTarget("folder", dir_ / "folder.etd");
  AddTarget("zero", dir_ / "zero.etd");
  auto* flower = AddTarget("flower", dir_ / "flower.etd");
  EXPECT_EQ(Frames(1), (Events{"folder.load:folder:false", "zero.load:zero:false", "flower.load:flower:true"}));
  EXPECT_TRUE(flower->loaded());
  const auto errors = Debug::Count();
  EXPECT_EQ(Frames(60), Events{});
  EXPECT_EQ(Debug::Count(), errors);  // nothing is logged again, frame after frame
}

TEST_F(TrackerTest, TrackerReadsTheSourceWhenItLoadsAndUnloadsOnDeactivation) {
  // As a page does: the target is built active, and its source is switched when another component wakes.
  auto* t = AddTarget("flower", "");
  t->targetDataFileSource.path = (dir_ / "flower.etd").string();
  EXPECT_EQ(Frames(1), Events{"flower.load:flower:true"});
  const int firstId = t->runtimeId();

  t->gameObject()->SetActive(false);
  EXPECT_TRUE(t->loaded());  // the unload comes in a later frame
  EXPECT_EQ(Frames(1), Events{"flower.unload:flower:true"});
  EXPECT_FALSE(t->loaded());
  EXPECT_EQ(t->runtimeId(), 0);

  // Switched off and on within one frame: nothing to do.
  t->gameObject()->SetActive(true);
  EXPECT_EQ(Frames(1), Events{"flower.load:flower:true"});
  EXPECT_NE(t->runtimeId(), firstId);  // every load is a new runtime target
  t->setEnabled(false);
  t->setEnabled(true);
  EXPECT_EQ(Frames(2), Events{});

  // An image-file source makes its target from the picture itself.
  auto* pic = AddTarget("picture", "");
  pic->sourceType = TargetSourceType::ImageFile;
  pic->imageFileSource.path = (dir_ / "dna.png").string();
  ASSERT_TRUE(SavePng(Picture(kDna), pic->imageFileSource.path));
  EXPECT_EQ(Frames(1), Events{"picture.load:picture:true"});

  // Moving a target to another tracker unloads it from the first one.
  auto* other = GameObject::Create("other", session->transform())->AddComponent<ImageTracker>();
  t->setTracker(other);
  EXPECT_EQ(Frames(1), (Events{"flower.unload:flower:true", "flower.load:flower:true"}));
  EXPECT_EQ(other->loadedTargets(), std::vector<ImageTargetController*>{t});
  EXPECT_EQ(tracker->loadedTargets(), std::vector<ImageTargetController*>{pic});
}

// --- Recognition --------------------------------------------------------------------------------------

TEST_F(TrackerTest, TrackerFindsTheTargetThePictureShowsAndLosesIt) {
  AddTarget("flower", dir_ / "flower.etd");
  AddTarget("dna", dir_ / "dna0.etd");
  Frames(1);  // loads

  const struct {
    const char* what;
    std::function<void()> point;
    Events expected;
  } steps[] = {
      {"flower picture", [] { CameraFeed::SetPicture(Picture(kFlower)); }, {"flower.found"}},
      {"same picture again", [] { CameraFeed::SetPicture(Picture(kFlower)); }, {}},
      {"a smaller copy", [] { CameraFeed::SetPicture(MakeExhibitPicture(kFlower, "Exhibit 3", 180)); }, {}},
      {"the other target's picture", [] { CameraFeed::SetPicture(Picture(kDna)); }, {"flower.lost", "dna.found"}},
      {"another exhibit", [] { CameraFeed::SetPicture(Picture(8)); }, {"dna.lost"}},
      {"flower again", [] { CameraFeed::SetPicture(Picture(kFlower)); }, {"flower.found"}},
      {"noise", [] { CameraFeed::SetPicture(MakeNoise(7)); }, {"flower.lost"}},
      {"blank wall", [] { CameraFeed::SetPicture(MakeBlank(0x808080)); }, {}},
      {"dna", [] { CameraFeed::SetPicture(Picture(kDna)); }, {"dna.found"}},
      {"nothing", [] { CameraFeed::Clear(); }, {"dna.lost"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.point();
    EXPECT_EQ(Frames(1), Events{});  // the worker sees the picture in the next frame...
    EXPECT_EQ(Frames(1), s.expected);  // ...and its answer is delivered in the one after
    EXPECT_EQ(Frames(3), Events{});
  }
}

TEST_F(TrackerTest, TrackerAnswersInTheNextFrameEvenWhenItsWorkerIsHeldUp) {
  AddTarget("flower", dir_ / "flower.etd");
  Frames(1);  // loads
  // Something else keeps the rig's worker busy for longer than the answer may take.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(controller->worker().Post([released] { released.wait(); }));
  CameraFeed::SetPicture(Picture(kFlower));
  EXPECT_EQ(Frames(1), Events{});
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EQ(Frames(1), Events{"flower.found"});  // worked out by the main thread, in the usual frame
  EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(500));
  release.set_value();
  CameraFeed::SetPicture(Picture(kDna));
  EXPECT_EQ(Frames(1), Events{});
  EXPECT_EQ(Frames(1), Events{"flower.lost"});  // the worker's turn again; no answer came twice
  EXPECT_EQ(Frames(3), Events{});
}

TEST_F(TrackerTest, TrackerTracksOnlyActiveTargetsAndOnlyWhileFed) {
  auto* flower = AddTarget("flower", dir_ / "flower.etd");
  CameraFeed::SetPicture(Picture(kFlower));
  EXPECT_EQ(Frames(3), (Events{"flower.load:flower:true", "flower.found"}));

  const struct {
    const char* what;
    std::function<void(bool on)> set;
  } feeds[] = {
      {"camera device closed", [this](bool on) { on ? camera->Open() : camera->Close(); }},
      {"session stopped", [this](bool on) { on ? session->StartSession() : session->StopSession(); }},
      {"tracker disabled", [this](bool on) { tracker->setEnabled(on); }},
      {"camera object inactive", [this](bool on) { camera->gameObject()->SetActive(on); }},
  };
  for (const auto& f : feeds) {
    SCOPED_TRACE(f.what);
    f.set(false);
    EXPECT_EQ(Frames(1), Events{"flower.lost"});  // at once: no picture is needed to know
    EXPECT_EQ(Frames(3), Events{});
    f.set(true);
    EXPECT_EQ(Frames(2), Events{"flower.found"});
  }

  // A tracked target that is deactivated is lost, then unloaded; a disabled one is not found.
  flower->gameObject()->SetActive(false);
  EXPECT_EQ(Frames(1), (Events{"flower.lost", "flower.unload:flower:true"}));
  auto* dna = AddTarget("dna", dir_ / "dna0.etd");
  Frames(1);
  dna->setEnabled(false);
  CameraFeed::SetPicture(Picture(kDna));
  EXPECT_EQ(Frames(4), Events{"dna.unload:dna0:true"});
}

TEST_F(TrackerTest, TrackerKeepsTheBestMatchesUpToItsSimultaneousLimit) {
  // Two targets made from the same picture: one tracked at a time, the first loaded on a tie.
  WriteTarget(kFlower, "flower-copy");
  AddTarget("a", dir_ / "flower.etd");
  AddTarget("b", dir_ / "flower-copy.etd");
  Frames(1);
  CameraFeed::SetPicture(Picture(kFlower));
  EXPECT_EQ(Frames(2), Events{"a.found"});

  CameraFeed::Clear();
  Frames(2);
  tracker->simultaneousTargets = 2;
  CameraFeed::SetPicture(Picture(kFlower));
  EXPECT_EQ(Frames(2), (Events{"a.found", "b.found"}));
}

TEST_F(TrackerTest, TrackerHidesChildrenWhenNotTrackingUnlessToldNot) {
  auto* hiding = AddTarget("hiding", dir_ / "flower.etd");
  hiding->activeControl = ActiveControlStrategy::HideWhenNotTracking;
  auto* content = GameObject::Create("content", hiding->transform());
  auto* keeping = AddTarget("keeping", dir_ / "flower.etd", GameObject::Create("other"));
  auto* kept = GameObject::Create("kept", keeping->transform());
  tracker->simultaneousTargets = 2;
  hiding->gameObject()->SetActive(false);  // the strategy takes effect when the target is enabled
  hiding->gameObject()->SetActive(true);
  EXPECT_FALSE(content->activeSelf());
  EXPECT_TRUE(kept->activeSelf());

  CameraFeed::SetPicture(Picture(kFlower));
  Frames(3);
  ASSERT_TRUE(hiding->tracked());
  EXPECT_TRUE(content->activeSelf());
  CameraFeed::SetPicture(MakeNoise(1));
  Frames(2);
  EXPECT_FALSE(hiding->tracked());
  EXPECT_FALSE(content->activeSelf());
  EXPECT_TRUE(kept->activeSelf());
}

TEST_F(TrackerTest, TrackerProcessNowDeliversEventsWithoutFrames) {
  AddTarget("flower", dir_ / "flower.etd");
  Frames(2);
  CameraFeed::SetPicture(Picture(kFlower));
  events.clear();
  tracker->ProcessNowForTests();
  EXPECT_EQ(events, Events{"flower.found"});
  EXPECT_EQ(Frames(3), Events{});  // the same picture is not reported again
}

TEST_F(TrackerTest, TrackerEventHandlerMayDestroyTheRig) {
  auto* flower = AddTarget("flower", dir_ / "flower.etd");
  flower->TargetFound.AddListener([this] { Object::DestroyImmediate(rig); });
  CameraFeed::SetPicture(Picture(kFlower));
  EXPECT_EQ(Frames(3), (Events{"flower.load:flower:true", "flower.found"}));
  EXPECT_FALSE(flower->tracker());
  EXPECT_FALSE(flower->loaded());
  EXPECT_EQ(ARWorker::LiveCount(), 0);
  EXPECT_EQ(Frames(3), Events{});
}

// --- Disposal -----------------------------------------------------------------------------------------

TEST_F(TrackerTest, TrackerDisposalStopsEveryWorkerThread) {
  auto* flower = AddTarget("flower", dir_ / "flower.etd");
  CameraFeed::SetPicture(Picture(kFlower));
  Frames(3);
  ASSERT_TRUE(flower->tracked());
  ASSERT_EQ(tracker->worker(), &controller->worker());  // the rig's worker serves its trackers
  EXPECT_EQ(ARWorker::LiveCount(), 1);

  // As the flow controller unloads the rig: display, worker, frame assembly, then the rig itself.
  controller->display().Dispose();
  controller->worker().Dispose();
  session->assembly().Dispose();
  EXPECT_TRUE(controller->display().disposed());
  EXPECT_EQ(ARWorker::LiveCount(), 0);
  EXPECT_EQ(Frames(1), Events{"flower.lost"});
  CameraFeed::SetPicture(Picture(kDna));
  EXPECT_EQ(Frames(3), Events{});
  EXPECT_FALSE(controller->worker().Post([] {}));  // a disposed worker takes no job

  rig->SetActive(false);
  Object::Destroy(rig);
  Frames(2);
  EXPECT_EQ(ARWorker::LiveCount(), 0);
}

TEST_F(TrackerTest, TrackerWithoutRigControllerOwnsItsWorkerUntilDestroyed) {
  // A second session with its tracker and no controller, as a page may carry its own.
  auto* s = GameObject::Create("page session")->AddComponent<ARSession>();
  GameObject::Create("camera", s->transform())->AddComponent<CameraDevice>();
  auto* own = GameObject::Create("tracker", s->transform())->AddComponent<ImageTracker>();
  auto* t = AddTarget("flower", dir_ / "flower.etd");
  t->setTracker(own);
  CameraFeed::SetPicture(Picture(kFlower));
  Frames(3);
  ASSERT_TRUE(t->tracked());
  ASSERT_NE(own->worker(), nullptr);
  EXPECT_NE(own->worker(), &controller->worker());
  EXPECT_EQ(ARWorker::LiveCount(), 2);
  Object::Destroy(s->gameObject());
  Frames(1);
  EXPECT_EQ(ARWorker::LiveCount(), 1);  // the rig's is left
  Object::Destroy(rig);
  Frames(1);
  EXPECT_EQ(ARWorker::LiveCount(), 0);
}

TEST(TrackerWorker, DisposeJoinsAfterTheRunningJobAndDropsTheQueue) {
  std::atomic<int> ran{0};
  {
    ARWorker w("w");
    std::atomic<bool> started{false};
    w.Post([&] {
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ++ran;
    });
    for (int i = 0; i < 5; ++i) w.Post([&] { ++ran; });
    while (!started) std::this_thread::yield();
    w.Dispose();
    EXPECT_EQ(ran.load(), 1);  // the running job finished, the queued ones were dropped
    EXPECT_EQ(ARWorker::LiveCount(), 0);
    EXPECT_TRUE(w.disposed());
    w.Dispose();
  }
  EXPECT_EQ(ran.load(), 1);

  // A job may dispose its own worker: the worker ends after that job and takes no more.
  auto self = std::make_unique<ARWorker>("self");
  std::atomic<bool> done{false};
  self->Post([&] {
    self->Dispose();
    done = self->disposed() && !self->Post([] {});
  });
  while (!done) std::this_thread::yield();
  self.reset();  // joins
  EXPECT_EQ(ARWorker::LiveCount(), 0);
}

TEST(TrackerWorker, TrackerOutsideASessionWarnsAndFindsNothing) {
  Player player;
  fs::path etd = fs::temp_directory_path() / ("tracker-lonely-" + std::to_string(::getpid()) + ".etd");
  ASSERT_TRUE(WriteTargetData(*MakeTargetData(Picture(kFlower), "flower"), etd));
  auto* tracker = GameObject::Create("lonely")->AddComponent<ImageTracker>();
  auto* t = GameObject::Create("target")->AddComponent<ImageTargetController>();
  t->sourceType = TargetSourceType::TargetDataFile;
  t->targetDataFileSource.path = etd.string();
  t->setTracker(tracker);
  int found = 0;
  t->TargetFound.AddListener([&] { ++found; });
  CameraFeed::SetPicture(Picture(kFlower));
  player.StepFrames(5);
  fs::remove(etd);
  EXPECT_TRUE(t->loaded());
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(Debug::Contains("ImageTracker 'lonely' is not under an ARSession: it gets no camera frames"));
}

}  // namespace
}  // namespace engine::ar
