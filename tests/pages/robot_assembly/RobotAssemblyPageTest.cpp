// The robot assembly page on its own scene: the snap distance, the lock before the title closes, the fourth
// part in any order, the steps, and the photo: a PNG of the whole screen (24-bit RGB, the screen's size)
// that replaces an earlier file, never shows its own button, and whose failed write leaves the page going.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/ImageIO.h"
#include "engine/input/Screen.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Textures.h"
#include "pages/robot_assembly/RobotAssembly.h"
#include "pages/robot_assembly/RobotAssemblyPage.h"
#include "tests/Scratch.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1 / 60.f;

// Reads the raw bytes, unchanged by any newline translation. A file that is not there gives an
// empty vector, so callers check the size before they index into it.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// PNG stores its numbers with the highest byte first: 00 00 07 80 gives 7 * 256 + 128 = 1920. The
// caller must make sure that four bytes exist from the given place on.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

class RobotAssemblyPage : public ::testing::Test {
 protected:
  // The settings are static and shared by the whole test program. They are copied here and put
  // back in TearDown, so the scratch folder does not leak into later tests.
  void SetUp() override {
    saved = Application::s;
    Application::s.persistentDataPath = (scratch / "data").string();
    fs::create_directories(scratch / "data");
  }
  void TearDown() override { Application::s = saved; }
  // Kept apart from SetUp so that a test can first leave old static state, set the screen size or
  // place a file, and then see how the page starts on top of it.
  void Load() {
    RegisterRobotAssemblyPage();
    SceneManager::LoadSceneAsync(robot_assembly::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return FindObjectOfType<AR_24_Contro>() != nullptr; }, 2));
    c = FindObjectOfType<AR_24_Contro>();
    player.StepSeconds(1);
  }
  void Click(Button* b) {
    ASSERT_NE(b, nullptr);
    b->Press();
    player.Step(kDt);
  }
  void CloseTitle() {
    Click(c->pop_title->GetChild(0)->GetChild(1)->GetComponent<Button>());
    player.StepSeconds(0.5f);
  }
  AR_24_Drag* Part(int i) { return c->elements->GetChild(i)->GetComponent<AR_24_Drag>(); }
  Vector2 SlotOf(int i) {
    const Vector3 p = Part(i)->checkRects[0]->position();
    return {p.x, p.y};
  }
  bool Installed(int i) { return AR_24_RobotShow::Instance()->transform()->GetChild(i)->gameObject()->activeSelf(); }
  // Presses on the part's centre, drags it to `to` (screen pixels) and lets go.
  void DropAt(int i, Vector2 to) {
    // Calls the drag handlers directly, in the order a finger would. Pressing on the very centre
    // leaves no offset between finger and part, so the part's centre ends up at the target and
    // distances to the slot are exact.
    AR_24_Drag* d = Part(i);
    const Vector3 p = d->transform()->position();
    PointerEventData e;
    e.position = {p.x, p.y};
    d->OnPointerDown(e);
    e.position = to;
    d->OnDrag(e);
    d->OnPointerUp(e);
    player.Step(kDt);
  }
  // The title has to be closed first, since parts are locked until then. The last wait covers the
  // change from the assembled robot to the dancing one, after which the first button appears.
  void Assemble() {
    CloseTitle();
    for (int i = 0; i < AR_24_Contro::kParts; ++i) DropAt(i, SlotOf(i));
    player.StepSeconds(1);
    ASSERT_TRUE(c->buttons[0]->gameObject()->activeSelf());
  }
  // Start, Dance, Photo: the take-photo button is offered.
  void Pose() {
    for (int i = 0; i < 3; ++i) Click(c->buttons[i].get());
    player.StepSeconds(0.5f);
    ASSERT_TRUE(c->buttons[3]->gameObject()->activeSelf());
  }
  void TakePhoto() {
    Click(c->buttons[3].get());
    player.Step(kDt);
  }

  // Members are destroyed in reverse order, so the player goes first and the folder it may still
  // use goes last.
  testing_scratch::ScratchDir scratch{"robot-photo"};
  Application::Settings saved;
  AR_24_Contro* c = nullptr;
  Player player;
};

TEST_F(RobotAssemblyPage, APartSnapsInsideFiftyUnitsAndSlidesBackFromFifty) {
  Load();
  CloseTitle();
  const Vector2 home = c->elements->GetChild(0)->gameObject()->rectTransform()->anchoredPosition();
  // Exactly 50 units away must not snap, while 49 further down does; together they pin the limit
  // to strictly less than 50.
  DropAt(0, SlotOf(0) + Vector2(50, 0));
  EXPECT_FALSE(Installed(0));
  EXPECT_TRUE(Part(0)->gameObject()->activeSelf());
  player.StepSeconds(0.25f);
  // The slide back has to end on the exact starting position, so that a part missed several times
  // does not drift.
  EXPECT_EQ(c->elements->GetChild(0)->gameObject()->rectTransform()->anchoredPosition(), home);
  DropAt(0, SlotOf(0) + Vector2(0, -49));
  EXPECT_TRUE(Installed(0));
  EXPECT_FALSE(Part(0)->gameObject()->activeSelf());
  EXPECT_EQ(AR_24_Contro::num, 1);
}

TEST_F(RobotAssemblyPage, NothingMovesBeforeTheTitleClosesAndEveryVisitStartsLockedAndEmpty) {
  AR_24_Contro::CanDrag = true;  // left so by an earlier visit
  AR_24_Contro::num = 3;
  // Both values are static and outlive a scene, so loading the page has to reset them. Without
  // that a second visit could drag under the open title and finish after a single part.
  Load();
  EXPECT_FALSE(AR_24_Contro::CanDrag);
  EXPECT_EQ(AR_24_Contro::num, 0);
  const Vector3 before = Part(1)->transform()->position();
  DropAt(1, SlotOf(1));
  EXPECT_EQ(Part(1)->transform()->position(), before);
  EXPECT_FALSE(Installed(1));
  EXPECT_TRUE(c->elements->gameObject()->activeSelf());
}

class RobotOrder : public RobotAssemblyPage, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(RobotOrder, TheFourthPartFinishesTheRobotWhateverTheOrder) {
  Load();
  CloseTitle();
  const std::vector<int>& order = GetParam();
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The parts' parent stays visible until the last drop, so the robot cannot be finished by one
    // particular part, only by the number installed.
    EXPECT_TRUE(c->elements->gameObject()->activeSelf()) << "before part " << k;
    DropAt(order[k], SlotOf(order[k]));
  }
  EXPECT_FALSE(c->elements->gameObject()->activeSelf());
  player.StepSeconds(1);
  // Two separate objects are used: the assembled robot is hidden and the dancing one takes its
  // place, already moved forward to kForwardZ.
  EXPECT_FALSE(c->robot->activeSelf());
  EXPECT_TRUE(c->danceRobot->activeSelf());
  EXPECT_FLOAT_EQ(c->danceRobot->transform()->position().z, AR_24_Contro::kForwardZ);
  EXPECT_TRUE(c->buttons[0]->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Orders, RobotOrder,
                         ::testing::Values(std::vector<int>{0, 1, 2, 3}, std::vector<int>{3, 1, 0, 2},
                                           std::vector<int>{2, 3, 1, 0}));

TEST_F(RobotAssemblyPage, TheStepsFollowOneAnotherToTheEndPanel) {
  Load();
  Assemble();
  // In the order of the buttons: each press hides its own button and switches the animator to the
  // state of the same index within that frame.
  const char* states[] = {"Idle", "Dance", "Photo"};
  for (int i = 0; i < 3; ++i) {
    Click(c->buttons[i].get());
    EXPECT_FALSE(c->buttons[i]->gameObject()->activeSelf());
    EXPECT_TRUE(c->animator->GetCurrentAnimatorStateInfo(0).IsName(states[i]));
  }
  EXPECT_FALSE(c->buttons[3]->gameObject()->activeSelf()) << "offered once the robot is in place";
  player.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(c->danceRobot->transform()->localScale().x, AR_24_Contro::kPhotoScale);
  TakePhoto();
  ASSERT_TRUE(c->buttons[4]->gameObject()->activeSelf());
  Click(c->buttons[4].get());
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
}

class RobotPhoto : public RobotAssemblyPage, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RobotPhoto, ThePhotoIsAPngOfTheWholeScreenWithoutItsButtonReplacingAnEarlierOne) {
  const auto [w, h] = GetParam();
  // Set before the scene loads, so the page lays itself out and takes its photo at this size.
  Screen::SetSize(w, h);
  {
    std::ofstream old(scratch / "data" / "photo");
    old << "an earlier photo";
  }
  Load();
  Assemble();
  Pose();
  const Vector3 b = c->buttons[3]->transform()->position();
  // The colour under the centre of the take-photo button while it is still drawn. The same pixel
  // in the photo must differ, which shows the button was gone before the capture.
  const Color shown = ScreenPainter::frame().GetPixel(int(b.x), int(b.y));
  TakePhoto();

  const auto bytes = ReadFile(scratch / "data" / "photo");
  // The fixed start of a PNG is 33 bytes: 8 of signature and 25 for the header chunk, made of
  // length, type, 13 bytes of data and a checksum. The reads below stay inside it.
  ASSERT_GT(bytes.size(), 33u);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  // The width starts at byte 16, after the 8-byte signature, the chunk's length and its type;
  // height, bit depth and colour type follow directly.
  EXPECT_EQ(Be32(bytes, 16), std::uint32_t(w));
  EXPECT_EQ(Be32(bytes, 20), std::uint32_t(h));
  EXPECT_EQ(bytes[24], 8) << "8 bits a channel";
  EXPECT_EQ(bytes[25], 2) << "RGB, no alpha";
  std::string why;
  const auto decoded = ar::LoadImageMemory(bytes, &why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->width, w);
  EXPECT_EQ(decoded->height, h);

  // The photo shows the screen of that frame, the take-photo button already gone (and gone for good).
  auto photo = std::dynamic_pointer_cast<Texture2D>(c->photoArea->texture());
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->format(), TextureFormat::RGB24);
  EXPECT_NE(photo->GetPixel(int(b.x), int(b.y)), shown);
  // The decoded file starts at the top row while GetPixel counts from the bottom, so the row is
  // turned over: with a height of 1080 and y at 100 it is row 979. Each pixel takes four bytes.
  const std::uint8_t* top = &decoded->rgba[((std::size_t(h - 1 - int(b.y))) * w + int(b.x)) * 4];
  const Color p = photo->GetPixel(int(b.x), int(b.y));
  EXPECT_NEAR(top[0] / 255.f, p.r, 1 / 255.f) << "the file holds the picture shown";
  EXPECT_FALSE(c->buttons[3]->gameObject()->activeSelf());
  // The photo fades in on the page, so its alpha is full only after this wait.
  player.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(c->photoArea->color().a, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, RobotPhoto, ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 800}));

TEST_F(RobotAssemblyPage, APhotoThatCannotBeWrittenIsLoggedAndThePageGoesOn) {
  Load();
  Assemble();
  Pose();
  // The data folder is gone from under the page (a full or removed card).
  Application::s.persistentDataPath = (scratch / "gone").string();
  // The write fails because the folder does not exist, and the page must not create it.
  TakePhoto();
  EXPECT_TRUE(Debug::Contains("File: could not write"));
  EXPECT_FALSE(fs::exists(scratch / "gone"));
  // The picture on the page comes from the captured texture and not from the file, so it is shown
  // although nothing was saved, and the next button still leads to the end.
  EXPECT_TRUE(c->photoArea->texture());
  ASSERT_TRUE(c->buttons[4]->gameObject()->activeSelf());
  Click(c->buttons[4].get());
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
}

}  // namespace
