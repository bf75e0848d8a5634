/*
 * Drives ImageTrackingMultiTargetControl from its JSON configuration to the signal that names a
 * recognized exhibit, in a sandbox folder and with a simulated camera. Configuration entries
 * become groups of image targets, each tied to a template that carries an ARRecogNode. A picture
 * put on CameraFeed is found by a target of an active group, whose node then sends
 * RecognizeArSignal, and the fixture writes that into `recognized`. Loading and tracking take
 * frames, so tests step the player until a condition holds or a time limit passes. Configuration
 * text and target files must be in place before the rig is made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/Tracking.h"
#include "engine/device/CameraFeed.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/FlowTestKit.h"
#include "framework/recognition/ARRecogNode.h"
#include "framework/recognition/ImageTrackingMultiTargetControl.h"

namespace {

using namespace engine;
using engine::ar::ImageTargetController;
using engine::device::CameraFeed;
using flowtest::Sandbox;
namespace fs = std::filesystem;

// Groups 0 and 1, one target each, made from the pictures of exhibits 0 and 1.
const char* kTwoGroups = R"({"groups": [
  {"id": 0, "images": [{"pathType": 1, "fullPath": ["RecognitionImage/0-A/A.etd"], "name": "A", "scale": 0.1,
                        "prefab": "ARRecog-0"}]},
  {"id": 1, "images": [{"pathType": 1, "fullPath": ["RecognitionImage/1-B/B.etd"], "name": "B", "scale": 0.1,
                        "prefab": "ARRecog-1"}]}]})";

// Registers the template that a configuration names as "prefab". The factory runs later, when the
// template is instantiated, so it holds `id` by value.
void RegisterRecogTemplate(int id) {
  Templates::Register("ARRecog-" + std::to_string(id), [id](Transform* parent) {
    auto* go = GameObject::Create("ARRecog-" + std::to_string(id), parent);
    auto* node = go->AddComponent<ARRecogNode>();
    node->arId = id;
    node->arScene = "AR_" + std::to_string(id);
    // Leads from the found event to the signal: FoundAR sends the arId and arScene set above,
    // which arrive as "1 AR_1" for id 1.
    node->TargetFound.AddPersistentListener([node] { node->FoundAR(); }, node);
    return go;
  });
}

class ImageTrackingMultiTargetControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picture is shared by all tests; one left over from an earlier test could be recognized
    // here.
    CameraFeed::Clear();
    box.WriteTarget(0, "0-A", "A");
    box.WriteTarget(1, "1-B", "B");
    for (int id : {0, 1}) {
      RegisterRecogTemplate(id);
      box.AddBuilt("ARRecog-" + std::to_string(id));
    }
    Signals::Get<RecognizeArSignal>().AddListener(
        SignalKey{this, "recognized"},
        [this](int id, const std::string& scene) { recognized.push_back(std::to_string(id) + " " + scene); });
  }

  // A rig as the AR rig template lays it out; `configure` sets the recognition fields before anything wakes.
  ImageTrackingMultiTargetControl* MakeRig(const std::function<void(ImageTrackingMultiTargetControl&)>& configure = {}) {
    // Lasts until the function returns, so the components wake only after Session and the
    // configured fields are set.
    StagingScope staging;
    rig = GameObject::Create("rig");
    rig->AddComponent<ar::ARController>();
    auto* session = GameObject::Create("ARSession", rig->transform());
    auto* s = session->AddComponent<ar::ARSession>();
    GameObject::Create("CameraDevice", session->transform())->AddComponent<ar::CameraDevice>();
    GameObject::Create("ImageTracker", session->transform())->AddComponent<ar::ImageTracker>();
    auto* multi = GameObject::Create("MultiTarget", rig->transform());
    auto* control = multi->AddComponent<ImageTrackingMultiTargetControl>();
    control->Session = s;
    if (configure) configure(*control);
    return control;
  }

  // Puts the configuration into the catalogue before the rig asks for it, then waits up to 2
  // seconds for the groups. EXPECT is used because a gtest ASSERT cannot stand in a function that
  // returns a value.
  ImageTrackingMultiTargetControl* ReadyRig(const std::string& config = kTwoGroups) {
    box.AddText("ArConfig", config);
    auto* c = MakeRig();
    EXPECT_TRUE(player.StepUntil([c] { return c->CreateDone; }, 2));
    return c;
  }

  // False for a group that does not exist, and for one whose own flag is on but whose parent is
  // off.
  bool Active(ImageTrackingMultiTargetControl* c, int id) {
    auto* g = c->GroupObject(id);
    return g && g->activeInHierarchy();
  }

  Player player;
  // Named after the running test, so that tests do not share files.
  Sandbox box{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  // The rig made last, not owned. Tests that build several destroy it before making the next one.
  GameObject* rig = nullptr;
  std::vector<std::string> recognized;
};

TEST_F(ImageTrackingMultiTargetControlTest, GroupsAreBuiltInactiveAndFollowTheChoice) {
  auto* c = ReadyRig();
  ASSERT_TRUE(c->HasGroup(0) && c->HasGroup(1));
  EXPECT_FALSE(c->HasGroup(2));
  EXPECT_EQ(c->GroupObject(1)->name(), "group_1");
  EXPECT_EQ(c->GroupObject(1)->transform()->parent(), c->transform());
  EXPECT_FALSE(Active(c, 0) || Active(c, 1));
  EXPECT_TRUE(Debug::Contains("totalLoad 2"));

  // Choosing one group also switches the others off, which the last choice below proves: group 1
  // is on after OnChooseAllGroup and off again after OnChooseGroup(0).
  c->OnChooseGroup(1);
  EXPECT_TRUE(Active(c, 1));
  EXPECT_FALSE(Active(c, 0));
  c->OnChooseAllGroup();
  EXPECT_TRUE(Active(c, 0) && Active(c, 1));
  c->OnChooseGroup(0);
  EXPECT_TRUE(Active(c, 0));
  EXPECT_FALSE(Active(c, 1));
}

TEST_F(ImageTrackingMultiTargetControlTest, PictureOfTheActiveGroupDispatchesItsExhibitAndScene) {
  auto* c = ReadyRig();
  c->OnChooseGroup(1);
  // Log position from which the lines are compared later, so that entries written while the rig
  // was built stay out.
  const auto mark = Debug::Count();
  // Targets load only once their group is active: group 1 brings one of the two, hence "Loaded
  // Count 1/2" below.
  ASSERT_TRUE(player.StepUntil([c] { return c->loadedCount == 1; }, 1));

  CameraFeed::SetPicture(flowtest::Picture(0), "exhibit 0");  // its group is off
  // Gives the tracker time for a wrong find; checking at once would pass even if the inactive
  // group reacted.
  player.StepSeconds(0.3f);
  EXPECT_TRUE(recognized.empty());

  CameraFeed::SetPicture(flowtest::Picture(1), "exhibit 1");
  ASSERT_TRUE(player.StepUntil([this] { return !recognized.empty(); }, 2));
  EXPECT_EQ(recognized, (std::vector<std::string>{"1 AR_1"}));
  EXPECT_EQ(flowtest::LinesWith(mark, {"target", "Loaded Count"}),
            (std::vector<std::string>{"Load target {id = 1, name = B, size = (0.10, 0.10)} into ImageTracker => True",
                                      "Loaded Count 1/2", "Found target {id = 1, name = B}"}));

  // Taking the picture away makes the target lost, which is logged but sends no second signal.
  CameraFeed::Clear();
  ASSERT_TRUE(player.StepUntil([] { return Debug::Contains("Lost target {id = 1, name = B}"); }, 2));
  EXPECT_EQ(recognized.size(), 1u);

  // Leaving the group unloads its target.
  auto* target = c->GroupObject(1)->GetComponentInChildren<ImageTargetController>(true);
  EXPECT_EQ(c->TargetLoaded(target), true);
  c->OnChooseGroup(0);
  ASSERT_TRUE(player.StepUntil([] { return Debug::Contains("Unload target {id = 1, name = B} => True"); }, 1));
  EXPECT_EQ(c->TargetLoaded(target), false);
}

TEST_F(ImageTrackingMultiTargetControlTest, EveryPathEntryIsATargetAndTargetsShareOneTemplate) {
  auto* c = ReadyRig(R"({"groups": [{"id": 0, "images": [
      {"pathType": 1, "fullPath": ["RecognitionImage/0-A/A.etd", "RecognitionImage/0-A/A.etd",
                                   "RecognitionImage/0-A/A.etd"], "name": "A", "prefab": "ARRecog-0"},
      {"pathType": 1, "fullPath": ["RecognitionImage/1-B/B.etd"], "name": "B", "prefab": "ARRecog-0"}]}]})");
  // Three path entries for A and one for B make 4 targets. Repeated paths are not merged.
  EXPECT_TRUE(Debug::Contains("totalLoad 4"));
  auto targets = c->GroupObject(0)->GetComponentsInChildren<ImageTargetController>(true);
  ASSERT_EQ(targets.size(), 4u);
  // Targets stand in the order of the configuration: 0 to 2 are A and 3 is B.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(targets[i]->gameObject()->name(), "ImageTarget-A");
  EXPECT_EQ(targets[3]->gameObject()->name(), "ImageTarget-B");
  for (auto* t : targets) {
    EXPECT_EQ(t->imageFileSource.name, "ARRecog-0");
    EXPECT_FLOAT_EQ(t->imageFileSource.scale, 0.1f);  // the default
    EXPECT_EQ(t->activeControl, ar::ActiveControlStrategy::None);
  }
  ASSERT_TRUE(player.StepUntil([c] { return c->RecogNode("ARRecog-0") != nullptr; }, 1));
  // Waits a little longer once the node exists, so that a second copy of the template would also
  // have appeared.
  player.StepFrames(2);
  EXPECT_EQ(c->GetComponentsInChildren<ARRecogNode>(true).size(), 1u);
  EXPECT_FALSE(c->RecogNode("ARRecog-0")->gameObject()->activeSelf());

  // Any of the four opens the one exhibit.
  c->OnChooseGroup(0);
  // Picture 1 belongs to target B, but B uses the template "ARRecog-0" here. Id and scene come
  // from the template, so the result is "0 AR_0".
  CameraFeed::SetPicture(flowtest::Picture(1), "exhibit 1");
  ASSERT_TRUE(player.StepUntil([this] { return !recognized.empty(); }, 2));
  EXPECT_EQ(recognized.front(), "0 AR_0");
}

TEST_F(ImageTrackingMultiTargetControlTest, TargetPathsJoinTheBaseFolderWithSlashesOnly) {
  auto* c = ReadyRig(R"({"groups": [{"id": 0, "images": [
      {"pathType": 1, "fullPath": ["RecognitionImage\\3-FlowerClock\\a.etd"], "name": "a", "prefab": ""},
      {"pathType": 0, "fullPath": ["targets/b.etd"], "name": "b", "prefab": ""}]}]})");
  auto targets = c->GroupObject(0)->GetComponentsInChildren<ImageTargetController>(true);
  ASSERT_EQ(targets.size(), 2u);
  // pathType 1 is resolved against the persistent-data folder and pathType 0 against the content
  // folder. Backslashes in the entry turn into slashes.
  const std::string persistent = box.data.string() + "/RecognitionImage/3-FlowerClock/a.etd";
  EXPECT_EQ(targets[0]->targetDataFileSource.path, persistent);
  EXPECT_EQ(targets[0]->imageFileSource.path, persistent);
  EXPECT_EQ(targets[0]->sourceType, ar::TargetSourceType::TargetDataFile);
  EXPECT_EQ(targets[1]->targetDataFileSource.path, box.content.string() + "/targets/b.etd");
  EXPECT_EQ(targets[0]->tracker(), c->imageTracker.get());
  EXPECT_FALSE(c->HasRecogEntry(""));  // no template to load
}

// Entries that name no target file below the images folder are logged once each and make no target; in the
// all-exhibits mode the good targets of every group still load.
TEST_F(ImageTrackingMultiTargetControlTest, BadTargetPathsAreSkippedOnceAndTheOthersLoad) {
  fs::create_directories(box.data / "RecognitionImage" / "folder.etd");
  // Looks like a target file but leads to a device that never reaches its end, so an attempt to
  // read it whole would not finish.
  fs::create_symlink("/dev/zero", box.data / "RecognitionImage" / "zero.etd");
  {
    // Seeking to the limit and writing one byte gives a file one byte over it, without writing the
    // rest. The block closes the stream before the rig looks at the file.
    std::ofstream big(box.data / "RecognitionImage" / "big.etd", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(ar::kMaxTargetFileBytes));
    big.put('x');
  }
  // This file exists, so the entries that point to it are refused for their path and not because
  // nothing is there.
  Sandbox::Write(box.root / "outside.etd", "");
  // Each bad entry with the words its log line must contain. The first three name something below
  // the images folder that is unfit; the others fail on the form of the path, before any question
  // of what lies there.
  const struct {
    const char* entry;
    const char* reason;
  } bad[] = {
      {"RecognitionImage/folder.etd", "it is a folder"},
      {"RecognitionImage/zero.etd", "it is not a regular file"},
      {"RecognitionImage/big.etd", "more than any target data file"},
      {"/etc/passwd", "not a file path below the images folder"},
      {"../outside.etd", "not a file path below the images folder"},
      {"RecognitionImage\\..\\..\\outside.etd", "not a file path below the images folder"},
      {"RecognitionImage/0-A/", "not a file path below the images folder"},
  };
  std::string entries;
  // dump adds the quotes and escapes the backslashes, so the entry comes out of the JSON exactly
  // as written in the table.
  for (const auto& b : bad) entries += std::string(entries.empty() ? "" : ", ") + Json(b.entry).dump();
  // The bad entries stand before the good one in the same list, which shows that a skipped entry
  // does not end the loop.
  const std::string config = R"({"groups": [
      {"id": 0, "images": [{"pathType": 1, "fullPath": [)" + entries + R"(, "RecognitionImage/0-A/A.etd"],
                            "name": "A", "prefab": "ARRecog-0"}]},
      {"id": 1, "images": [{"pathType": 1, "fullPath": ["RecognitionImage/1-B/B.etd"], "name": "B",
                            "prefab": "ARRecog-1"}]}]})";
  auto* c = ReadyRig(config);
  // Nine entries are configured, seven are skipped and two remain.
  EXPECT_TRUE(Debug::Contains("totalLoad 2"));
  EXPECT_EQ(c->TargetCount(), 2u);
  c->OnChooseAllGroup();
  ASSERT_TRUE(player.StepUntil([c] { return c->loadedCount == 2; }, 1));
  // A retry of the skipped entries in these frames would raise the count or repeat a log line, and
  // both are checked below.
  player.StepFrames(60);
  EXPECT_EQ(c->loadedCount, 2);
  for (const auto& b : bad) {
    SCOPED_TRACE(b.entry);
    const auto lines = flowtest::LinesWith(0, {"the target path '" + std::string(b.entry) + "' is skipped"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(b.reason), std::string::npos) << lines[0];
  }
  CameraFeed::SetPicture(flowtest::Picture(1), "exhibit 1");
  ASSERT_TRUE(player.StepUntil([this] { return !recognized.empty(); }, 2));
  EXPECT_EQ(recognized.front(), "1 AR_1");
}

TEST_F(ImageTrackingMultiTargetControlTest, FoundEventOfADisabledTargetOpensNothing) {
  auto* c = ReadyRig();
  ASSERT_TRUE(player.StepUntil([c] { return c->RecogNode("ARRecog-1") != nullptr; }, 1));
  c->OnChooseGroup(1);
  // This search passes no argument for inactive objects, so the group is chosen first.
  auto* target = c->GroupObject(1)->GetComponentInChildren<ImageTargetController>();
  // Only the component is disabled and its object stays active. The event is then raised by hand:
  // the find is still logged, but the node is not told.
  target->setEnabled(false);
  target->TargetFound.Invoke();
  EXPECT_TRUE(recognized.empty());
  EXPECT_TRUE(Debug::Contains("Found target"));
  // With nothing else changed the same event now opens the exhibit, so the enabled flag alone made
  // the difference.
  target->setEnabled(true);
  target->TargetFound.Invoke();
  EXPECT_EQ(recognized, (std::vector<std::string>{"1 AR_1"}));
}

TEST_F(ImageTrackingMultiTargetControlTest, ChoosingAGroupThatIsNotConfiguredLogsAndKeepsTheCurrentOne) {
  auto* c = ReadyRig();
  c->OnChooseGroup(1);
  // Taken after the valid choice, so the two expected lines can only come from the choice of group
  // 7.
  const auto mark = Debug::Count();
  c->OnChooseGroup(7);
  EXPECT_EQ(flowtest::LinesWith(mark, {"group", "该展项还未开放"}),
            (std::vector<std::string>{"group 7", "该展项还未开放"}));
  EXPECT_TRUE(Active(c, 1));
}

TEST_F(ImageTrackingMultiTargetControlTest, TemplateThatFailsToLoadLeavesItsTargetsTrackedButOpeningNothing) {
  auto* c = ReadyRig(R"({"groups": [{"id": 0, "images": [
      {"pathType": 1, "fullPath": ["RecognitionImage/0-A/A.etd"], "name": "A", "prefab": "ARRecog-9"}]}]})");
  ASSERT_TRUE(player.StepUntil([] { return Debug::Contains("recognition template 'ARRecog-9' did not load"); }, 1));
  // The fixture registers templates 0 and 1 only. The entry for "ARRecog-9" is kept, with no node
  // behind it.
  EXPECT_TRUE(c->HasRecogEntry("ARRecog-9"));
  EXPECT_EQ(c->RecogNode("ARRecog-9"), nullptr);
  c->OnChooseGroup(0);
  CameraFeed::SetPicture(flowtest::Picture(0), "exhibit 0");
  // The id in this line is not the group's: the target belongs to group 0 and is reported as 1.
  ASSERT_TRUE(player.StepUntil([] { return Debug::Contains("Found target {id = 1, name = A}"); }, 2));
  EXPECT_TRUE(recognized.empty());
}

TEST_F(ImageTrackingMultiTargetControlTest, ConfigurationThatCannotBeReadBuildsNoGroup) {
  struct Case {
    const char* key;
    const char* text;  // nullptr: no such catalogue entry
    const char* error;
  };
  // 30000 nested arrays could exhaust the stack of a recursive reader; the expected error shows
  // that reading stops at a depth of 64.
  static const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  const Case cases[] = {
      {"Missing", nullptr, "remote加载ar配置文件失败"},
      {"Blank", "  \n", "加载ar配置文件失败"},
      {"Broken", "{\"groups\": [", "加载ar配置文件失败: 'Broken': [json.exception.parse_error"},
      {"Deep", deep.c_str(), "加载ar配置文件失败: 'Deep': [json.exception.out_of_range.409] nested deeper than 64"},
      {"List", "[1, 2]", "加载ar配置文件失败"},
  };
  // The catalogue is read once: every entry is there before the first load.
  for (const auto& k : cases)
    if (k.text) box.AddText(k.key, k.text);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    // Each case reads the log from here on, so the error of an earlier case cannot pass for its
    // own.
    const auto mark = Debug::Count();
    auto* c = MakeRig([&](ImageTrackingMultiTargetControl& m) { m.bundleName = k.key; });
    player.StepFrames(10);
    bool logged = false;
    const auto lines = Debug::Entries();
    // rfind with position 0 matches only at the start of the text. The table can therefore give
    // just the beginning of a message and leave out the details that the JSON library adds.
    for (std::size_t i = mark; i < lines.size(); ++i)
      logged |= lines[i].level == LogLevel::Error && lines[i].text.rfind(k.error, 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(c->Setting(), nullptr);
    EXPECT_FALSE(c->CreateDone);
    // The rig is removed before the next case makes its own.
    Object::DestroyImmediate(rig);
  }
}

TEST_F(ImageTrackingMultiTargetControlTest, ConfigurationFromATextResourceOrAFile) {
  auto text = std::make_shared<TextAsset>(TextAsset{"ArConfig", {}, kTwoGroups});
  auto* fromText = MakeRig([&](ImageTrackingMultiTargetControl& m) {
    m.useBundle = false;
    m.jsonTextAsset = text;
  });
  // No frame is stepped here, unlike with the catalogue, where ReadyRig has to wait.
  EXPECT_TRUE(fromText->CreateDone);  // read at once: the groups are built when it wakes
  EXPECT_TRUE(fromText->HasGroup(1));
  Object::DestroyImmediate(rig);

  // A file: the streaming-assets copy is read once and copied to the persistent-data folder, which then wins.
  Sandbox::Write(box.content / "cfg" / "ar.json", kTwoGroups);
  auto fileRig = [&] {
    return MakeRig([&](ImageTrackingMultiTargetControl& m) {
      m.useBundle = false;
      // The text resource is used by default once the bundle is off, as the rig above shows, so
      // both flags must be off before jsonPath is read.
      m.useTextAsset = false;
      m.jsonPath = "cfg/ar.json";
    });
  };
  auto* fromFile = fileRig();
  EXPECT_EQ(fromFile->Setting()->groups.size(), 2u);
  ASSERT_TRUE(fs::exists(box.data / "cfg" / "ar.json"));
  Object::DestroyImmediate(rig);
  // The copy now has one group while the original still has two, so a size of 1 below proves which
  // file was read.
  Sandbox::Write(box.data / "cfg" / "ar.json", R"({"groups": [{"id": 0, "images": []}]})");
  EXPECT_EQ(fileRig()->Setting()->groups.size(), 1u);
  Object::DestroyImmediate(rig);

  auto* none = MakeRig([&](ImageTrackingMultiTargetControl& m) {
    m.useBundle = false;
    m.useTextAsset = false;
    m.jsonPath = "cfg/none.json";
  });
  // With the file in neither folder there is no setting, and the error names the path as
  // configured.
  EXPECT_EQ(none->Setting(), nullptr);
  EXPECT_TRUE(Debug::Contains("加载ar配置文件失败: no file 'cfg/none.json'"));
}

TEST_F(ImageTrackingMultiTargetControlTest, DisablingTheComponentSwitchesGroupsOffAndClosesTheCamera) {
  auto* c = ReadyRig();
  c->OnChooseAllGroup();
  // A raw pointer into the rig, used only before the rig is destroyed below.
  auto* device = c->cameraDevice.get();
  ASSERT_TRUE(device && device->opened());
  // Disabling the component acts at once, on the groups and on the camera, and enabling it opens
  // the camera again; no frame is needed for either.
  c->setEnabled(false);
  EXPECT_FALSE(Active(c, 0) || Active(c, 1));
  EXPECT_FALSE(device->opened());
  c->setEnabled(true);
  EXPECT_TRUE(device->opened());

  // A handle, because the group is asked about after its destruction. Destroying the rig takes its
  // children along, and the group is checked one frame later.
  Handle<GameObject> group = c->GroupObject(0);
  Object::Destroy(rig);
  player.StepFrames(1);
  EXPECT_FALSE(group.alive());
}

}  // namespace
