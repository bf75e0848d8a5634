// The flow from "Init" on, over the built content (exhibit table, map, AR configuration, pictures): start-up
// exhibit, scanning in "Empty", a recognised picture opening its scene, guide screens, exits.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/Tracking.h"
#include "engine/audio/AudioSource.h"
#include "engine/device/CameraFeed.h"
#include "engine/device/Permission.h"
#include "engine/zip/ZipArchive.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/camera/WebCam.h"
#include "framework/flow/FlowContent.h"
#include "framework/flow/FlowTestKit.h"
#include "framework/flow/GameMain.h"
#include "framework/mainpad/MainPad.h"
#include "framework/mainpad/UIRoot.h"
#include "framework/platform/PlatformMsgCom.h"
#include "framework/scenes/SceneMgr.h"
#include "framework/scenes/SceneSwitchingContent.h"

namespace {

using namespace engine;
using flowtest::LinesWith;
using flowtest::Sandbox;
namespace fs = std::filesystem;

const fs::path kContent = MUSEUM_BUILD_CONTENT;

// What the boot updater leaves in the persistent-data folder: the recognition archive unpacked.
void Unpack(const fs::path& archive, const fs::path& into) {
  zip::ZipReader r;
  // A fatal assertion leaves only this function, not its caller; the test goes on, already marked
  // as failed.
  ASSERT_TRUE(r.Open(archive)) << r.Error();
  while (r.NextEntry()) {
    const auto& e = r.Entry();
    const fs::path out = into / e.name;
    // A name that ends in a slash is a folder entry and has no bytes to read, so only the folder
    // is made.
    if (e.name.back() == '/') {
      fs::create_directories(out);
      continue;
    }
    std::string bytes;
    char buf[4096];
    // The count is signed, so the loop can end on zero or on a negative result, and the cast to an
    // unsigned size is reached only for positive counts.
    for (std::int64_t n; (n = r.Read(buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    Sandbox::Write(out, bytes);
  }
}

// Runs the real start-up over the built content, with persistent data and shared storage in a
// sandbox of the test's own. Signal listeners record the scan switches and recognised pictures,
// and the static helpers look up the live objects afresh on each call, since scene changes and rig
// reloads replace them.
class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sandbox's constructor has set this path to its own empty content folder, so it is
    // overwritten here. The data and storage paths stay in the sandbox.
    Application::s.streamingAssetsPath = kContent.string();
    // box.data is the persistent-data path, from which the AR configuration's RecognitionImage
    // paths are resolved.
    Unpack(kContent / "RecognitionImage.zip", box.data);
    // With no picture before the camera, nothing can be recognised until a test shows one.
    device::CameraFeed::Clear();
    RegisterSceneSwitchingContent();
    RegisterFlowContent();
    // Stand-ins for the page and game scenes, each with one root named after it.
    for (const char* scene : {"AR_3", "AR_5", "Game_20"})
      SceneManager::RegisterScene(scene, [name = std::string(scene)](Scene) { GameObject::Create(name + " root"); });
    Signals::Get<ARScanSignal>().AddListener(SignalKey{this, "scan"}, [this](bool on) { scans.push_back(on); });
    Signals::Get<RecognizeArSignal>().AddListener(SignalKey{this, "recog"}, [this](int id, const std::string& s) {
      recognized.push_back(std::to_string(id) + " " + s);
    });
  }

  // A failed road is easier to follow with the module's log.
  void TearDown() override {
    // A passing test prints nothing.
    if (!HasFailure()) return;
    for (const auto& e : Debug::Entries()) std::cout << "  log: " << e.text << "\n";
  }

  // Boots as the boot scene does: the scene switcher is asked for "Init".
  void Boot(bool dev, std::optional<std::string> startUpKey) {
    // The build kind and the key file must be in place before "Init" loads, because start-up
    // chooses the first exhibit from them.
    Application::s.developmentBuild = dev;
    // An empty string still writes a file, while nullopt writes none, so "empty key file" and "no
    // key file" are different cases.
    if (startUpKey) Sandbox::Write(box.storage / "quarn.txt", *startUpKey);
    SceneMgr::Instance()->LoadAddressableScene("Init", LoadSceneMode::Single);
  }

  static std::string Active() { return SceneManager::GetActiveScene().name(); }
  // Asks HasInstance first, so the polling helpers can run before "Init" has made the controller
  // and simply get null.
  static GameMain* Flow() { return GameMain::HasInstance() ? GameMain::Instance() : nullptr; }
  // Gives null while no rig exists. The rig object is tested before its control is read, because
  // the rig comes and goes with scanning.
  static ImageTrackingMultiTargetControl* Control() {
    auto* f = Flow();
    return f && f->_arObj ? f->imageTrackingMultiTargetControl.get() : nullptr;
  }
  // False at each missing step: no controller, no rig, no such group. That makes it fit for
  // polling while things load. It asks activeInHierarchy, so a group under an inactive parent does
  // not count.
  static bool GroupActive(int id) {
    auto* c = Control();
    auto* g = c ? c->GroupObject(id) : nullptr;
    return g && g->activeInHierarchy();
  }
  static MainPad* Pad() { return FindObjectOfType<MainPad>(true); }
  static std::string Title() { return Pad()->Title->text(); }
  static bool CameraOn() { return Flow()->mainCamera->gameObject()->activeSelf(); }
  // Counts the direct children of the controller that carry an ARController; each comparison adds
  // 0 or 1. A rig placed deeper or elsewhere would not be counted.
  static int Rigs() {
    int n = 0;
    for (auto& c : Flow()->gameObject()->children()) n += c->GetComponent<ar::ARController>() != nullptr;
    return n;
  }
  // Waits for both conditions at once: "Empty" becomes active before the rig's group is
  // necessarily up.
  bool ScanningFor(int id, float seconds = 5) {
    return player.StepUntil([id] { return Active() == "Empty" && GroupActive(id); }, seconds);
  }
  // Enters through the same handler as a message from the host application.
  static void HostSends(const std::string& msg, const std::string& param) {
    PlatformMsgCom::PlatformCallQuarnMsgHandle(msg, param);
  }

  // Members are built in this order and destroyed in reverse, so the player outlives the sandbox,
  // which needs a live player when it is made. The sandbox takes the test's name, which gives each
  // test its own folder.
  Player player;
  Sandbox box{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::vector<bool> scans;
  std::vector<std::string> recognized;
};

TEST_F(GameMainTest, ReleaseStartReadsTheKeyFileAndScansForItsExhibit) {
  Boot(false, "ironmaking");
  ASSERT_TRUE(ScanningFor(5));
  // LinesWith keeps the order of the log, so the comparisons below check the sequence of start-up
  // and not just the presence of the lines.
  const auto lines = LinesWith(0, {"读取到", "GameMain OnEnable", "当前序号", "OnSceneLoaded", "CurrentArID"});
  // Asserted, because the checks below index the first line and take iterators up to the sixth.
  ASSERT_GE(lines.size(), 6u);
  // Only the beginning is compared, since the line goes on with the text of the whole map.
  EXPECT_EQ(lines[0].rfind("读取到 streaming mapjson 文本内容：{\"_keys\": [\"lanternjet\"", 0), 0u) << lines[0];
  // The end iterator is exclusive, so this takes the five lines after the map line, at positions 1
  // to 5. The key "ironmaking" leads to number 5 and from there to exhibit id 5.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
            (std::vector<std::string>{"GameMain OnEnable", "读取到 Text 文本内容：ironmaking", "当前序号：5",
                                      "OnSceneLoaded Init", "CurrentArID 5"}));
  // Then the scene changes to "Empty", on the way through "Loading".
  EXPECT_LT(Debug::FindFrom(0, "CurrentArID 5"), Debug::FindFrom(0, "OnSceneLoaded Loading"));
  // Together with the comparison above, this fixes the order: id announced, then "Loading", then
  // "Empty".
  EXPECT_LT(Debug::FindFrom(0, "OnSceneLoaded Loading"), Debug::FindFrom(0, "OnSceneLoaded Empty"));
  EXPECT_TRUE(Debug::Contains("OnSceneUnLoaded Init"));

  EXPECT_EQ(GameMain::CurrentArID.get(), 5);
  EXPECT_FALSE(GroupActive(3));
  EXPECT_TRUE(CameraOn());
  EXPECT_EQ(Title(), "古法炼铁");
  EXPECT_TRUE(Pad()->ScanPad->activeSelf() && Pad()->TitlePad->activeSelf() && Pad()->BgPad->activeSelf());
  // The three LoadAR calls on the arrival of "Empty" made one rig.
  EXPECT_EQ(Rigs(), 1);
  // Release builds hide the chooser.
  EXPECT_FALSE(Pad()->Slider->gameObject()->activeSelf());
  EXPECT_FALSE(Pad()->last->gameObject()->activeSelf());
}

// One player per case, each from a clean start.
TEST(GameMainStartTest, StartUpKeysThatNameNoExhibitStartAtExhibitZero) {
  struct Case {
    bool dev;
    std::optional<std::string> key;
  };
  // Development builds ignore the key file; an unknown key, an empty file, a key with a line break and no
  // file at all give id 0.
  const Case cases[] = {{true, "flowerclock"}, {false, "nosuchkey"}, {false, ""}, {false, "flowerclock\n"},
                        {false, std::nullopt}};
  // This test has no fixture, because every case needs its own player and start-up; the body
  // repeats what SetUp and Boot do.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key.value_or("(no file)") + (k.dev ? " dev" : " release"));
    Player p;
    // The same name can be used in each round, since the sandbox deletes its folder at the end and
    // clears any leftover when it is made.
    Sandbox sandbox("zero");
    // Has to follow the sandbox, whose constructor sets this path to its own content folder.
    Application::s.streamingAssetsPath = kContent.string();
    Unpack(kContent / "RecognitionImage.zip", sandbox.data);
    RegisterSceneSwitchingContent();
    RegisterFlowContent();
    Application::s.developmentBuild = k.dev;
    if (k.key) Sandbox::Write(sandbox.storage / "quarn.txt", *k.key);
    SceneMgr::Instance()->LoadAddressableScene("Init", LoadSceneMode::Single);
    // The same probe as ScanningFor(0), written out because the fixture's helpers are not
    // available here. Scene, rig and group must all be ready in the same step.
    auto groupZero = [] {
      auto* flow = GameMain::HasInstance() ? GameMain::Instance() : nullptr;
      auto* c = flow && flow->_arObj ? flow->imageTrackingMultiTargetControl.get() : nullptr;
      auto* g = c ? c->GroupObject(0) : nullptr;
      return SceneManager::GetActiveScene().name() == "Empty" && g && g->activeInHierarchy();
    };
    ASSERT_TRUE(p.StepUntil(groupZero, 5));
    EXPECT_EQ(GameMain::CurrentArID.get(), 0);
    EXPECT_EQ(FindObjectOfType<MainPad>(true)->Title->text(), "走马灯与喷气发动机");
  }
}

TEST_F(GameMainTest, RecognisedPictureOpensItsPageAndScanningGoesOff) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  player.StepSeconds(0.2f);  // the recognition template has loaded

  // Another exhibit's picture is not in the active group.
  ASSERT_TRUE(device::CameraFeed::SetPicture(kContent / "pictures/5-IronMaking.png"));
  // Nothing is expected to happen, so there is no condition to wait for. Half a second gives a
  // wrong recognition time to show itself.
  player.StepSeconds(0.5f);
  EXPECT_TRUE(recognized.empty());
  EXPECT_EQ(Active(), "Empty");

  ASSERT_TRUE(device::CameraFeed::SetPicture(kContent / "pictures/3-FlowerClock.png"));
  ASSERT_TRUE(player.StepUntil([] { return Active() == "AR_3"; }, 5));
  // Exactly one entry: the picture stays before the camera, yet it is announced only once.
  EXPECT_EQ(recognized, (std::vector<std::string>{"3 AR_3"}));
  EXPECT_EQ(Title(), "花钟");
  EXPECT_TRUE(Pad()->TitlePad->activeSelf());
  EXPECT_FALSE(Pad()->ScanPad->activeSelf());
  EXPECT_EQ(Rigs(), 0);
  // Counts live workers as well as the rig object, so a worker that outlasted its rig would be
  // noticed.
  EXPECT_EQ(ar::ARWorker::LiveCount(), 0);
  EXPECT_FALSE(CameraOn());
  EXPECT_TRUE(Debug::Contains("OnSceneUnLoaded Empty"));
}

TEST_F(GameMainTest, AllExhibitsModeLastsForTheRestOfTheRun) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  HostSends("OpenAr", "all");
  // Exhibit 3 was already active, so 0 and 33 show the change. Exhibit 33 opens by a guide screen
  // and its group has no images, but the group is activated all the same.
  ASSERT_TRUE(player.StepUntil([] { return GroupActive(0) && GroupActive(3) && GroupActive(33); }, 2));
  EXPECT_EQ(Title(), "AR扫描");
  EXPECT_TRUE(Debug::Contains("OnChooseAllGroup"));

  // In "Empty", another key is announced and the rig reloaded with every group: no guide screen.
  HostSends("OpenAr", "ironmaking");
  // Groups 3 and 5 are active before the message too, so waiting for them would end at once; a
  // fixed time lets the reload finish.
  player.StepSeconds(0.3f);
  EXPECT_EQ(Title(), "古法炼铁");
  EXPECT_TRUE(GroupActive(3) && GroupActive(5));
  EXPECT_FALSE(Pad()->StartUpScreen.alive());

  // Any picture opens its page; back in "Empty" the id is -100 again.
  ASSERT_TRUE(device::CameraFeed::SetPicture(kContent / "pictures/5-IronMaking.png"));
  ASSERT_TRUE(player.StepUntil([] { return Active() == "AR_5"; }, 5));
  // The picture must be taken away before the return to "Empty". All groups are active there, and
  // picture 5 could open its page again.
  device::CameraFeed::Clear();
  HostSends("OpenAr", "flowerclock");
  // The host asked for exhibit 3 alone, so it is group 5 being active that proves the mode has
  // lasted.
  ASSERT_TRUE(player.StepUntil([] { return Active() == "Empty" && GroupActive(3) && GroupActive(5); }, 5));
  EXPECT_EQ(GameMain::CurrentArID.get(), -100);
  EXPECT_EQ(Title(), "AR扫描");
}

TEST_F(GameMainTest, GuideScreenGameChoiceSwitchesScanningOffOnceAndOpensTheGame) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  HostSends("OpenAr", "calorie");
  ASSERT_TRUE(player.StepUntil([] { return Pad()->StartUpScreen.alive(); }, 2));
  auto* screen = Pad()->StartUpScreen.get();
  EXPECT_EQ(screen->name(), "StartScreen-20(Clone)");
  EXPECT_TRUE(screen->activeInHierarchy());
  // The last sibling is drawn on top of the others, so the guide screen covers the pads.
  EXPECT_EQ(screen->transform()->GetSiblingIndex(), Pad()->transform()->childCount() - 1);
  // Scanning goes on behind the guide screen until the visitor chooses.
  EXPECT_EQ(Rigs(), 1);

  // Start-up has already switched scanning; clearing the list leaves only what the button causes.
  scans.clear();
  auto* button = screen->GetComponent<StartScreen>()->gameButton.get();
  ASSERT_NE(button, nullptr);
  button->Press();
  // Comparing the whole list shows that scanning is switched off once and not repeated. The list
  // is filled during Press, with no frame between.
  EXPECT_EQ(scans, (std::vector<bool>{false}));
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_EQ(Title(), "卡路里燃烧");
  // The rig is checked a frame after the choice, when its destruction has taken effect.
  player.StepFrames(1);
  EXPECT_EQ(Rigs(), 0);
  ASSERT_TRUE(player.StepUntil([] { return Active() == "Game_20"; }, 5));
}

TEST_F(GameMainTest, GuideScreenForAnExhibitStartsScanningForIt) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  HostSends("OpenAr", "ironmaking");
  ASSERT_TRUE(player.StepUntil([] { return Pad()->StartUpScreen.alive(); }, 2));
  EXPECT_TRUE(GroupActive(3));  // unchanged until the visitor chooses
  Pad()->StartUpScreen->GetComponent<StartScreen>()->arButton->Press();
  ASSERT_TRUE(player.StepUntil([] { return GroupActive(5); }, 2));
  EXPECT_FALSE(GroupActive(3));
  EXPECT_EQ(Rigs(), 1);
  // The screen is only deactivated, so the pad still holds it and it can be asked.
  EXPECT_FALSE(Pad()->StartUpScreen->activeSelf());
}

TEST_F(GameMainTest, BackHomeQuitsInReleaseAndReturnsToScanningInDevelopment) {
  Boot(true, std::nullopt);
  ASSERT_TRUE(ScanningFor(0));
  // Start-up has itself passed through "Loading", so the test compares counts. An unchanged count
  // means no scene change was begun.
  const auto loads = Debug::CountOf("OnSceneLoaded Loading");
  Flow()->BackHome();  // already in "Empty": nothing
  player.StepSeconds(0.5f);
  EXPECT_EQ(Debug::CountOf("OnSceneLoaded Loading"), loads);
  EXPECT_FALSE(Debug::Contains("SendToAndroidMsg Quit"));

  Signals::Get<RecognizeArSignal>().Dispatch(0, "AR_3");
  ASSERT_TRUE(player.StepUntil([] { return Active() == "AR_3"; }, 5));
  Flow()->BackHome();
  ASSERT_TRUE(ScanningFor(0));

  // The build kind is changed during the run, so the same call now takes the release road: a
  // message to the host instead of a scene change.
  Application::s.developmentBuild = false;
  Flow()->BackHome();
  EXPECT_TRUE(Debug::Contains("SendToAndroidMsg Quit"));
  player.StepSeconds(0.5f);
  EXPECT_EQ(Active(), "Empty");  // the module waits where it is
}

TEST_F(GameMainTest, DevelopmentChooserButtonsStepThroughTheMapWithGuideScreens) {
  Boot(true, std::nullopt);
  ASSERT_TRUE(ScanningFor(0));
  // Waits for a shown screen with the right name, for example "StartScreen-1(Clone)". The name
  // matters because the previous screen can still be held while the next one loads.
  auto guideFor = [this](int id) {
    return player.StepUntil([id] {
      auto* s = Pad()->StartUpScreen.get();
      return s && s->activeSelf() && s->name() == "StartScreen-" + std::to_string(id) + "(Clone)";
    }, 2);
  };
  // The position stays at 0 instead of going below the first entry, and the guide screen for
  // exhibit 0 is shown all the same.
  Pad()->last->Press();  // already at the first entry
  EXPECT_TRUE(guideFor(0));
  Pad()->next->Press();
  EXPECT_TRUE(guideFor(1));
  EXPECT_EQ(GameMain::CurrentArID.get(), 1);
  // Index and id agree here because in the built map each exhibit's position is its id.
  EXPECT_EQ(GameMain::CurrentArIndex.get(), 1);

  // The slider's Go opens the exhibit of the key at its position, as a host "OpenAr" would.
  Pad()->Slider->setValue(5);
  EXPECT_EQ(Pad()->number->text(), "5");
  Pad()->go->Press();
  EXPECT_TRUE(Debug::Contains("OnOpenAr PreSetARKey ironmaking"));
  EXPECT_TRUE(guideFor(5));
}

TEST_F(GameMainTest, ReTryReloadsThePageThroughLoadingWithTheSoundStopped) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  Signals::Get<RecognizeArSignal>().Dispatch(3, "AR_3");
  ASSERT_TRUE(player.StepUntil([] { return Active() == "AR_3"; }, 5));
  // The reloaded page has a root with the same name, so the page can't be told apart by its path.
  // A handle to the first root shows when that object itself is gone.
  Handle<GameObject> firstPage = SceneManager::GetActiveScene().FindPath("AR_3 root");
  auto* audio = SimpleAudioMgr::Instance();
  // PlaySfx needs a channel to play on, so the test waits until the effects track has some.
  ASSERT_TRUE(player.StepUntil([audio] { return audio->GetChannelCount(TrackType::Sfx) > 0; }, 2));
  const int channel = audio->PlaySfx("点击", 0, 1, true);
  // Asserted because the channel number is used as an index in the next step.
  ASSERT_GE(channel, 0);
  auto* source = audio->GetTrack(TrackType::Sfx)->GetTrack(channel);
  player.StepFrames(1);
  ASSERT_TRUE(source->isPlaying());

  const auto loads = Debug::CountOf("OnSceneLoaded Loading");
  Flow()->ReTry();
  // "AR_3" is already active when ReTry is called. Without the check on the first page the wait
  // would end before anything was reloaded.
  ASSERT_TRUE(player.StepUntil([firstPage] { return Active() == "AR_3" && !firstPage.alive(); }, 5));
  EXPECT_EQ(Debug::CountOf("OnSceneLoaded Loading"), loads + 1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(GameMainTest, LoadArCallsInOneFrameMakeOneRigAndUnloadingTwiceIsHarmless) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  auto* flow = Flow();
  flow->UnLoadAR();
  flow->UnLoadAR();
  // Lets the destruction of the rig take effect; the second unload must neither fail nor leave
  // anything behind.
  player.StepFrames(1);
  EXPECT_EQ(Rigs(), 0);
  // Leaves out the group entries logged by the first rig at start-up.
  const auto mark = Debug::Count();
  flow->LoadAR();
  flow->LoadAR();
  flow->ReLoad();
  // No frame has passed since the three calls, so the rig is made during a call and the later
  // calls make no second one.
  EXPECT_EQ(Rigs(), 1);
  ASSERT_TRUE(ScanningFor(3));
  // Counted again after more frames, in case one of the calls had put off its work.
  player.StepFrames(2);
  EXPECT_EQ(Rigs(), 1);
  // Checks each group entry after the mark: the new rig may enter only the group of the current
  // exhibit.
  for (const auto& line : LinesWith(mark, {"enter group"})) EXPECT_EQ(line, "enter group 3");
}

TEST_F(GameMainTest, ExhibitWithoutAGroupLeavesTheCameraAlone) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  // Switches the camera off first, so the test can tell whether the load for an unknown exhibit
  // switches it on again.
  Signals::Get<ARScanSignal>().Dispatch(false);
  EXPECT_FALSE(CameraOn());
  // The id is set directly, without a choice signal, so LoadAR alone is tested with an id that has
  // no group.
  GameMain::CurrentArID = 99;
  Flow()->LoadAR();
  ASSERT_TRUE(player.StepUntil([] { return Debug::Contains("该展项还未开放"); }, 3));
  EXPECT_FALSE(CameraOn());
  EXPECT_FALSE(GroupActive(3));

  // A guide screen that the catalogue lacks: ShowGuideSignal(false), and nothing is shown.
  std::vector<bool> guides;
  Signals::Get<ShowGuideSignal>().AddListener(SignalKey{this, "guide"}, [&](bool on) { guides.push_back(on); });
  // No template "StartScreen-77" exists, so the load fails and the listener must see a single
  // false.
  Flow()->OnChooseId(77);
  player.StepFrames(5);
  EXPECT_EQ(guides, (std::vector<bool>{false}));
  EXPECT_FALSE(Pad()->StartUpScreen.alive());
}

TEST_F(GameMainTest, ArrivalInEmptyStopsThePlayingCameraFeed) {
  // The permission is granted before the camera is opened, and the camera plays before start-up,
  // so there is a running feed to stop.
  device::Permission::SetGranted(device::Permission::Camera, true);
  WebCam::Instance()->OpenCam();
  ASSERT_TRUE(player.StepUntil([] { return WebCam::Instance()->cameraTexture != nullptr; }, 1));
  // Kept in a local, so the check after the arrival looks at the texture that was playing,
  // whatever WebCam holds by then.
  auto texture = WebCam::Instance()->cameraTexture;
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  EXPECT_FALSE(texture->isPlaying());
  EXPECT_LT(Debug::FindFrom(0, "OnSceneLoaded Empty"), Debug::FindFrom(0, "关闭"));
}

// The kept objects of "Init", after the scene changes of a visit.
using UIRootTest = GameMainTest;

TEST_F(UIRootTest, OneRootWithTheMainPadAndOneControllerOutliveEverySceneChange) {
  Boot(false, "flowerclock");
  ASSERT_TRUE(ScanningFor(3));
  Signals::Get<RecognizeArSignal>().Dispatch(3, "AR_3");
  ASSERT_TRUE(player.StepUntil([] { return Active() == "AR_3"; }, 5));
  Flow()->ReTry();
  // "AR_3" is active before and after the reload, so a wait for it would end at once; a full
  // second covers the way through "Loading".
  player.StepSeconds(1);
  ASSERT_EQ(Active(), "AR_3");

  const auto roots = FindObjectsOfType<UIRoot>(true);
  // Asserted before roots[0] is used. Start-up and two further scene loads must not have added a
  // second root.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(UIRoot::Instance(), roots[0]);
  // Being in the persistent scene is what keeps the root alive when a scene is loaded in Single
  // mode and the others are unloaded.
  EXPECT_EQ(roots[0]->gameObject()->scene(), SceneManager::PersistentScene());
  EXPECT_TRUE(Pad()->transform()->IsChildOf(roots[0]->transform()));
  EXPECT_TRUE(Pad()->isActiveAndEnabled());

  const auto controllers = FindObjectsOfType<GameMain>(true);
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0], Flow());
  EXPECT_EQ(Flow()->ArMode.builder, kArRigTemplate);
  // The camera hangs under the controller, so it is kept across scene changes along with it.
  EXPECT_EQ(Flow()->mainCamera->transform()->parent(), Flow()->transform());
}

}  // namespace
