/*
 * Checks that images survive encoding to PNG and decoding to RGBA, in memory and through files,
 * and that failures return a reason. A small pattern with distinct pixels serves as the source for
 * the exact comparisons. Grey PNG and JPEG input is written with stb directly, since these tests
 * need formats other than the one EncodePng produces. The file tests work in a temporary folder
 * that the fixture creates and removes around each test.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ar/ImageIO.h"

namespace engine::ar {
namespace {

namespace fs = std::filesystem;

// Write callback for stb, which may deliver the output in several pieces; each is appended to the
// vector passed as ctx.
void AppendBytes(void* ctx, void* data, int size) {
  auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
  v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// 5x3 with every pixel different, alpha included, so a swapped channel, a dropped row or a lost alpha shows.
Image Pattern() {
  Image img{5, 3, {}};
  for (int i = 0; i < 15; ++i) {
    // The largest index is 14, and 14 * 17 = 238 still fits a byte, so no value repeats by
    // wrapping. Pixel 3 is (51, 204, 3, 103).
    const auto v = static_cast<std::uint8_t>(i * 17);
    img.rgba.insert(img.rgba.end(), {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i),
                                     static_cast<std::uint8_t>(100 + i)});
  }
  return img;
}

class ImageIOFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests running in parallel processes out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("imageio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(ImageIO, PngBytesRoundTripExactly) {
  const Image src = Pattern();
  std::string error;
  const std::vector<std::uint8_t> png = EncodePng(src, &error);
  ASSERT_FALSE(png.empty()) << error;
  const auto back = LoadImageMemory(png, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->rgba, src.rgba);
}

TEST_F(ImageIOFiles, SavedPngLoadsBackExactly) {
  const Image src = Pattern();
  std::string error;
  ASSERT_TRUE(SavePng(src, dir_ / "p.png", &error)) << error;
  const auto back = LoadImageFile(dir_ / "p.png", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->rgba, src.rgba);
}

TEST(ImageIO, GreyPngAndJpegLoadAsOpaqueRgba) {
  // Grey PNG: one channel in the file, four in memory.
  const std::vector<std::uint8_t> grey = {0, 128, 255, 7};
  std::vector<std::uint8_t> png;
  // The last argument is the row stride in bytes: 2 pixels of 1 channel.
  ASSERT_TRUE(stbi_write_png_to_func(AppendBytes, &png, 2, 2, 1, grey.data(), 2));
  auto img = LoadImageMemory(png);
  ASSERT_TRUE(img);
  ASSERT_TRUE(img->IsValid());
  // The single grey value must be copied to red, green and blue, and the absent alpha filled in as
  // 255.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(img->rgba[i * 4 + 0], grey[i]);
    EXPECT_EQ(img->rgba[i * 4 + 1], grey[i]);
    EXPECT_EQ(img->rgba[i * 4 + 2], grey[i]);
    EXPECT_EQ(img->rgba[i * 4 + 3], 255);
  }

  // JPEG of a flat colour: lossy, but the colour survives closely.
  std::vector<std::uint8_t> rgb(16 * 8 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 200;
    rgb[i + 1] = 60;
    rgb[i + 2] = 20;
  }
  std::vector<std::uint8_t> jpg;
  ASSERT_TRUE(stbi_write_jpg_to_func(AppendBytes, &jpg, 16, 8, 3, rgb.data(), 90));
  img = LoadImageMemory(jpg);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 16);
  EXPECT_EQ(img->height, 8);
  // JPEG is lossy, so the colours get a tolerance of 4 levels. Alpha is not stored in the file and
  // must be exactly 255.
  EXPECT_NEAR(img->rgba[0], 200, 4);
  EXPECT_NEAR(img->rgba[1], 60, 4);
  EXPECT_NEAR(img->rgba[2], 20, 4);
  EXPECT_EQ(img->rgba[3], 255);
}

TEST(ImageIO, UndecodableBytesFailWithReason) {
  std::vector<std::uint8_t> png = EncodePng(Pattern());
  // Guards the iterator arithmetic below, which needs at least 40 bytes. That cut keeps the PNG
  // signature and header chunk, 8 + 25 = 33 bytes, so the data looks like a PNG but holds no
  // pixels.
  ASSERT_GT(png.size(), 40u);
  const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
  const std::vector<std::uint8_t> garbage = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"empty", {}}, {"garbage", garbage}, {"truncated PNG", truncated}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(LoadImageMemory(c.bytes, &error));
    EXPECT_NE(error.find("cannot decode"), std::string::npos) << error;
  }
}

TEST_F(ImageIOFiles, FileErrorsNameThePath) {
  std::string error;
  EXPECT_FALSE(LoadImageFile(dir_ / "missing.png", &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;

  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is loaded.
  std::ofstream(dir_ / "text.png") << "not a picture";
  EXPECT_FALSE(LoadImageFile(dir_ / "text.png", &error));
  EXPECT_NE(error.find("text.png"), std::string::npos) << error;

  // Saving does not create missing parent folders; it fails and leaves the disk as it was.
  EXPECT_FALSE(SavePng(Pattern(), dir_ / "no-such-folder" / "p.png", &error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST_F(ImageIOFiles, InvalidImagesAreNotEncoded) {
  Image shortBuffer = Pattern();
  // 59 bytes remain where 5 * 3 * 4 = 60 are needed, so the dimensions look fine but the buffer is
  // too short to read.
  shortBuffer.rgba.pop_back();
  const Image cases[] = {Image{}, Image{0, 3, {}}, shortBuffer};
  for (const Image& img : cases) {
    std::string error;
    EXPECT_TRUE(EncodePng(img, &error).empty());
    EXPECT_NE(error.find("not valid"), std::string::npos) << error;
    // The image is refused before a file appears, so a failed save leaves no empty file behind.
    EXPECT_FALSE(SavePng(img, dir_ / "bad.png", &error));
    EXPECT_FALSE(fs::exists(dir_ / "bad.png"));
  }
}

}  // namespace
}  // namespace engine::ar
