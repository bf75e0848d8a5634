/*
 * Checks how the camera singleton picks its texture size, asks for permission, announces its
 * texture and stops, and how a raw image shows the feed. Each test first sets up the simulated
 * screen, devices and permission, then opens the camera and steps the player, because the texture
 * appears only once frames have run. The fixture listens to WebCamSignal throughout, so the list
 * of announced textures shows how often the camera reported and with what.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/device/Permission.h"
#include "engine/device/WebCamTexture.h"
#include "engine/input/Screen.h"
#include "engine/ui/UI.h"
#include "framework/camera/WebCam.h"

namespace {

using namespace engine;
using device::Permission;
using device::WebCamTexture;

class WebCamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Signals::Get<WebCamSignal>().AddListener(SignalKey{this, "seen"},
                                             [this](std::shared_ptr<Texture> t) { announced.push_back(t); });
  }
  // OpenCam does not hand back a texture, so this steps frames for up to one second until one is
  // set. On a timeout it returns null, which is why the caller asserts the result before using it.
  std::shared_ptr<WebCamTexture> OpenAndWait() {
    WebCam::Instance()->OpenCam();
    player.StepUntil([] { return WebCam::Instance()->cameraTexture != nullptr; }, 1);
    return WebCam::Instance()->cameraTexture;
  }

  Player player;
  // Holds one entry per dispatch, null textures included, so its size counts announcements.
  std::vector<std::shared_ptr<Texture>> announced;
};

TEST_F(WebCamTest, TextureTakesTheLargerOfScreenAndCameraOnEachSide) {
  Screen::SetSize(1080, 2340);
  // Each side is decided separately: the width is max(1080, 1280) = 1280 from the camera, the
  // height max(2340, 720) = 2340 from the screen.
  WebCamTexture::SetDevices({{"Rear", false, {{640, 480}, {1280, 720}}}, {"Front", true, {{1920, 1080}}}});
  Permission::SetGranted(Permission::Camera, true);
  auto texture = OpenAndWait();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->deviceName, "Rear");  // the first camera
  EXPECT_EQ(texture->requestedWidth, 1280);
  EXPECT_EQ(texture->requestedHeight, 2340);
  EXPECT_FLOAT_EQ(texture->requestedFPS, 30);
  EXPECT_EQ(texture->filterMode, device::FilterMode::Bilinear);
  EXPECT_TRUE(texture->isPlaying());
  EXPECT_TRUE(Debug::Contains("w 1280 h 2340"));
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], texture);

  // Asked again, the same texture is announced.
  Signals::Get<AskWebCamSignal>().Dispatch();
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1], texture);

  WebCam::Instance()->StopCam();
  EXPECT_FALSE(texture->isPlaying());
  EXPECT_EQ(Debug::CountOf("关闭"), 1u);
}

TEST_F(WebCamTest, StoppingOrAskingBeforeTheCameraWasOpenedDoesNothingVisible) {
  WebCam::Instance()->StopCam();
  EXPECT_FALSE(Debug::Contains("关闭"));
  Signals::Get<AskWebCamSignal>().Dispatch();
  // Asking still dispatches before any opening; the one announcement carries a null texture, so
  // listeners must accept null.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], nullptr);
}

TEST_F(WebCamTest, PermissionIsAskedForAndTheCameraTriedWhateverTheAnswer) {
  Permission::SetAnswer(Permission::Camera, Permission::Answer::Pending);
  WebCam::Instance()->OpenCam();
  player.StepFrames(5);
  EXPECT_EQ(Permission::DialogCount(Permission::Camera), 1);
  EXPECT_EQ(WebCam::Instance()->cameraTexture, nullptr);  // waits for the visitor
  // The pending request ends in a refusal, yet a texture is still created and announced once.
  Permission::SetAnswer(Permission::Camera, Permission::Answer::Denied);
  ASSERT_TRUE(player.StepUntil([] { return WebCam::Instance()->cameraTexture != nullptr; }, 1));
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(WebCamTest, DeviceWithoutCameraShowsAndLogsNothing) {
  WebCamTexture::SetDevices({});
  Permission::SetGranted(Permission::Camera, true);
  // Counted after the setup, so that only lines logged by the opening itself could change the
  // number.
  const auto lines = Debug::Count();
  WebCam::Instance()->OpenCam();
  player.StepFrames(3);
  EXPECT_EQ(WebCam::Instance()->cameraTexture, nullptr);
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(Debug::Count(), lines);
}

TEST_F(WebCamTest, RawImageOpensTheCameraAndShowsItsPicture) {
  Screen::SetSize(1920, 1080);
  Permission::SetGranted(Permission::Camera, true);
  auto* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* feed = nullptr;
  RawImage* image = nullptr;
  {
    StagingScope staging;  // fields first, then the wake-up
    feed = GameObject::CreateUI("Feed", canvas->transform());
    image = feed->AddComponent<RawImage>();
    feed->AddComponent<OpenCamTexture>()->imageColor = Color{0.5f, 0.5f, 0.5f, 1};
  }
  // No frame has been stepped yet: the colour, rotation, anchors and scale are already in place
  // when the staging scope ends.
  EXPECT_EQ(image->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_NEAR(feed->transform()->localEulerAngles().z, 270, 1e-3);
  EXPECT_EQ(feed->rectTransform()->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(feed->rectTransform()->anchorMax(), Vector2(1, 1));
  // The x scale is screen height over width, here 1080 / 1920 = 0.5625.
  EXPECT_NEAR(feed->transform()->localScale().x, 1080.0f / 1920.0f, 1e-6);
  EXPECT_FLOAT_EQ(feed->transform()->localScale().y, 0.7f);
  EXPECT_FLOAT_EQ(feed->transform()->localScale().z, -1.0f);

  ASSERT_TRUE(player.StepUntil([image] { return image->texture() != nullptr; }, 1));
  auto first = WebCam::Instance()->cameraTexture;
  EXPECT_EQ(image->texture(), first);
  EXPECT_EQ(image->uvRect().width, 1);

  // Hidden: the capture stops and the image stops listening.
  feed->SetActive(false);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(Debug::Contains("关闭"));
  // A listener that was still attached would replace the picture with null; keeping the first
  // texture proves it was removed.
  Signals::Get<WebCamSignal>().Dispatch(nullptr);
  EXPECT_EQ(image->texture(), first);

  // Shown again: a live feed again, not the stopped one.
  feed->SetActive(true);
  // The image still holds the stopped texture, so waiting for a non-null one would succeed at
  // once; the wait is for a different one.
  ASSERT_TRUE(player.StepUntil([image, first] { return image->texture() && image->texture() != first; }, 1));
  EXPECT_TRUE(WebCam::Instance()->cameraTexture->isPlaying());
}

}  // namespace
