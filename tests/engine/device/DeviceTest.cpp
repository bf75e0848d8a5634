#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/PictureGen.h"
#include "engine/device/CameraFeed.h"
#include "engine/device/Permission.h"
#include "engine/device/WebCamTexture.h"

namespace engine::device {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Permission::Reset();
    CameraFeed::Clear();
  }
  void Frame(int n = 1) { player.StepFrames(n); }

  // Records which callback of a request ran, as "<answer>:<name>".
  PermissionCallbacks Record() {
    return {[this](const std::string& n) { answers.push_back("granted:" + n); },
            [this](const std::string& n) { answers.push_back("denied:" + n); },
            [this](const std::string& n) { answers.push_back("never:" + n); }};
  }

  Player player;
  std::vector<std::string> answers;
};

// --- Permissions ------------------------------------------------------------------------------------

TEST_F(DeviceTest, DevicePermissionAnswersReachTheMatchingCallbackInALaterFrame) {
  const struct {
    Permission::Answer answer;
    const char* callback;
    bool grantedAfter;
  } cases[] = {
      {Permission::Answer::Granted, "granted", true},
      {Permission::Answer::Denied, "denied", false},
      {Permission::Answer::DeniedAndDontAskAgain, "never", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callback);
    Permission::Reset();
    answers.clear();
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Camera));
    Permission::SetAnswer(Permission::Camera, c.answer);
    Permission::RequestUserPermission(Permission::Camera, Record());
    EXPECT_TRUE(answers.empty());  // a dialog answers later
    Frame();
    EXPECT_EQ(answers, std::vector<std::string>{std::string(c.callback) + ":" + Permission::Camera});
    EXPECT_EQ(Permission::HasUserAuthorizedPermission(Permission::Camera), c.grantedAfter);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Microphone));  // permissions are separate
    EXPECT_EQ(Permission::DialogCount(Permission::Camera), 1);
  }
}

TEST_F(DeviceTest, DevicePermissionDialogsFollowTheVisitorsEarlierChoices) {
  // An open dialog waits for the visitor.
  Permission::SetAnswer(Permission::Microphone, Permission::Answer::Pending);
  Permission::RequestUserPermission(Permission::Microphone, Record());
  Frame(10);
  EXPECT_TRUE(answers.empty());
  Permission::SetAnswer(Permission::Microphone, Permission::Answer::Granted);
  Frame();
  EXPECT_EQ(answers, std::vector<std::string>{"granted:android.permission.RECORD_AUDIO"});

  // Granted: asking again shows no dialog and reports it granted.
  answers.clear();
  Permission::SetAnswer(Permission::Microphone, Permission::Answer::Denied);
  Permission::RequestUserPermission(Permission::Microphone, Record());
  Frame();
  EXPECT_EQ(answers, std::vector<std::string>{"granted:android.permission.RECORD_AUDIO"});
  EXPECT_EQ(Permission::DialogCount(Permission::Microphone), 1);

  // "Don't ask again" sticks even if the dialog would now say yes; the settings screen lifts it.
  answers.clear();
  Permission::SetAnswer(Permission::Camera, Permission::Answer::DeniedAndDontAskAgain);
  Permission::RequestUserPermission(Permission::Camera, Record());
  Frame();
  Permission::SetAnswer(Permission::Camera, Permission::Answer::Granted);
  Permission::RequestUserPermission(Permission::Camera, Record());
  Frame();
  EXPECT_EQ(answers, (std::vector<std::string>{"never:android.permission.CAMERA", "never:android.permission.CAMERA"}));
  EXPECT_EQ(Permission::DialogCount(Permission::Camera), 1);
  Permission::SetGranted(Permission::Camera, true);
  EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Camera));

  // A callback that throws is logged; a request made from a callback is answered in a later frame.
  answers.clear();
  Permission::SetGranted(Permission::Camera, false);
  PermissionCallbacks failing;
  failing.PermissionGranted = [this](const std::string&) {
    Permission::RequestUserPermission(Permission::Camera, Record());
    throw std::runtime_error("callback failed");
  };
  Permission::RequestUserPermission(Permission::Camera, failing);
  Frame();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Debug::Contains("callback failed"));
  Frame();
  EXPECT_EQ(answers, std::vector<std::string>{"granted:android.permission.CAMERA"});
}

// --- Camera feed and camera texture --------------------------------------------------------------

TEST_F(DeviceTest, DeviceCameraTextureDeliversFramesAtItsRateWhilePlaying) {
  CameraFeed::SetPicture(ar::MakeExhibitPicture(3, "Flower"));
  auto tex = std::make_shared<WebCamTexture>("", 1280, 2340, 30);
  EXPECT_EQ(tex->filterMode, FilterMode::Bilinear);
  EXPECT_FALSE(tex->isPlaying());
  EXPECT_TRUE(tex->GetPixels32().empty());
  Frame(3);
  EXPECT_EQ(tex->updateCount(), 0);  // nothing before Play

  tex->Play();
  EXPECT_TRUE(tex->isPlaying());
  EXPECT_EQ(tex->width, 1280);  // the offered resolution nearest to the request
  EXPECT_EQ(tex->height, 720);
  EXPECT_FALSE(tex->didUpdateThisFrame());
  // At 60 frames per second a 30 fps camera brings a frame every other frame, the first one at once.
  std::vector<bool> updated;
  for (int i = 0; i < 6; ++i) {
    Frame();
    updated.push_back(tex->didUpdateThisFrame());
  }
  EXPECT_EQ(updated, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(tex->updateCount(), 3);
  ASSERT_TRUE(tex->currentFrame());
  EXPECT_EQ(tex->currentFrame()->width, 256);

  tex->Pause();
  Frame(4);
  EXPECT_EQ(tex->updateCount(), 3);
  EXPECT_FALSE(tex->didUpdateThisFrame());
  tex->Play();
  Frame(2);
  EXPECT_EQ(tex->updateCount(), 4);

  tex->Stop();
  EXPECT_FALSE(tex->isPlaying());
  Frame(4);
  EXPECT_EQ(tex->updateCount(), 4);
  EXPECT_EQ(tex->GetPixels32().size(), 1280u * 720u);  // the last frame stays readable
}

TEST_F(DeviceTest, DeviceCameraTexturePixelsShowTheFeedPicture) {
  // A 2x2 picture: red, green on top; blue, white below.
  ar::Image pic{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  ASSERT_TRUE(CameraFeed::SetPicture(pic, "quad"));
  WebCamDevice cam{"back", false, {Resolution{4, 4, 30}}};
  WebCamTexture::SetDevices({cam, WebCamDevice{"front", true, {}}});
  WebCamTexture tex("back", 4, 4, 60);
  tex.Play();
  Frame();
  auto px = tex.GetPixels32();
  ASSERT_EQ(px.size(), 16u);
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // Rows bottom to top, each picture pixel covering 2x2 texture pixels.
  EXPECT_EQ(px[0], blue);
  EXPECT_EQ(px[3], white);
  EXPECT_EQ(px[15 - 3], red);
  EXPECT_EQ(px[15], green);

  // The camera seeing nothing gives black frames.
  CameraFeed::Clear();
  Frame();
  px = tex.GetPixels32();
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(px[5], (Color32{0, 0, 0, 255}));
  EXPECT_EQ(tex.currentFrame(), nullptr);

  // A camera without listed resolutions gives the requested size.
  WebCamTexture front("front", 320, 200, 30);
  front.Play();
  EXPECT_EQ(front.width, 320);
  EXPECT_EQ(front.height, 200);
  EXPECT_EQ(WebCamTexture::devices().size(), 2u);
  EXPECT_TRUE(WebCamTexture::devices()[1].isFrontFacing);
}

TEST_F(DeviceTest, DeviceCameraErrorsLeaveStateAsItWas) {
  // Unknown camera, and no camera at all.
  WebCamTexture named("Camera 7");
  named.Play();
  EXPECT_FALSE(named.isPlaying());
  EXPECT_TRUE(Debug::Contains("WebCamTexture: cannot play: no camera named 'Camera 7'"));
  WebCamTexture::SetDevices({});
  WebCamTexture first;
  first.Play();
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(Debug::Contains("WebCamTexture: cannot play: the device has no camera"));

  // A picture that cannot be read keeps the one the camera sees.
  const auto dir = fs::temp_directory_path() / ("device-tests-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto png = dir / "flower.png";
  ASSERT_TRUE(ar::SavePng(ar::MakeExhibitPicture(3, "Flower", 64), png));
  ASSERT_TRUE(CameraFeed::SetPicture(png));
  const auto version = CameraFeed::Version();
  EXPECT_EQ(CameraFeed::Label(), png.string());
  EXPECT_FALSE(CameraFeed::SetPicture(dir / "missing.png"));
  EXPECT_FALSE(CameraFeed::SetPicture(ar::Image{3, 3, {}}));
  EXPECT_EQ(CameraFeed::Version(), version);
  ASSERT_TRUE(CameraFeed::Current());
  EXPECT_EQ(CameraFeed::Current()->width, 64);
  EXPECT_TRUE(Debug::Contains("Camera: cannot show picture: cannot open"));
  EXPECT_TRUE(Debug::Contains("Camera: cannot show picture '<image>': not a valid image"));
  fs::remove_all(dir);
}

TEST_F(DeviceTest, PicturesLargerThanTheDevicesLargestCameraSizeAreRefused) {
  // The default device offers 640x480 and 1280x720, in either orientation.
  struct Case {
    int w, h;
    bool fits;
  } cases[] = {{1280, 720, true}, {720, 1280, true}, {256, 256, true}, {1281, 720, false}, {1280, 721, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CameraFeed::FitsTheCamera(c.w, c.h), c.fits) << c.w << "x" << c.h;
    ar::Image img{c.w, c.h, std::vector<std::uint8_t>(std::size_t(c.w) * c.h * 4, 128)};
    EXPECT_EQ(CameraFeed::SetPicture(std::move(img), "frame"), c.fits) << c.w << "x" << c.h;
  }
  EXPECT_TRUE(Debug::Contains("Camera: cannot show picture 'frame': 1281x720 is larger than the device camera's "
                              "largest size 1280x720"));

  // A 16384 x 16384 file is refused from its header, before a pixel is decoded (it has none here).
  const auto dir = fs::temp_directory_path() / ("device-big-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto big = dir / "big.png";
  {
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',                // signature
                                    0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x40, 0, 0, 0, 0x40, 0,  // 16384 x 16384
                                    8, 6, 0, 0, 0, 0, 0, 0, 0};                                   // RGBA8, no CRC check
    std::ofstream out(big, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  const auto version = CameraFeed::Version();
  EXPECT_FALSE(CameraFeed::SetPicture(big));
  EXPECT_EQ(CameraFeed::Version(), version);
  EXPECT_TRUE(Debug::Contains("16384x16384 is larger than the device camera's largest size 1280x720"));
  // A bigger camera makes room.
  WebCamTexture::SetDevices({{"Wide", false, {{1920, 1080}}}});
  EXPECT_TRUE(CameraFeed::FitsTheCamera(1920, 1080));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::device
