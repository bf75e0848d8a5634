/*
 * Checks that a picture is still recognised by its fingerprint after camera-like changes, and that
 * target files keep their data and refuse damage. The matching tests alter a generated picture,
 * pass it to ComputeFingerprint and compare the result with the 41 targets that AllExhibits builds
 * once and shares. The file tests encode a sample target, then damage its bytes or its path and
 * look for the reason in the error text. The last test covers the picture generators that the
 * others depend on.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/ar/ImageIO.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"

namespace engine::ar {
namespace {

namespace fs = std::filesystem;

constexpr int kExhibits = 41;  // ids 0..40

// --- Camera-side alterations of a picture ---------------------------------------------------------

Image Resized(const Image& src, int w, int h) {
  Image out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  // The zero strides tell stb that rows are tightly packed, which matches the layout of Image; 4
  // is the channel count.
  EXPECT_TRUE(stbir_resize_uint8(src.rgba.data(), src.width, src.height, 0, out.rgba.data(), w, h, 0, 4));
  return out;
}

// Encodes to JPEG in memory and decodes again, so the copy carries real compression artefacts. On
// failure it records the error and returns an empty image, which lets the calling test go on
// without dereferencing nothing.
Image JpegCopy(const Image& src, int quality) {
  std::vector<std::uint8_t> bytes;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + n);
      },
      &bytes, src.width, src.height, 4, src.rgba.data(), quality);
  std::string error;
  auto img = LoadImageMemory(bytes, &error);
  EXPECT_TRUE(img) << error;
  return img ? *img : Image{};
}

// Applies `f` to every colour channel, leaving alpha alone.
Image MapChannels(Image img, const std::function<float(float)>& f) {
  // Every fourth byte is alpha and is skipped. Clamping comes before the 0.5 is added, so the cast
  // rounds to nearest and cannot overflow: 255 * 0.7 = 178.5 becomes 179, and 300 becomes 255.5,
  // cut to 255.
  for (std::size_t i = 0; i < img.rgba.size(); ++i)
    if (i % 4 != 3) img.rgba[i] = static_cast<std::uint8_t>(std::clamp(f(img.rgba[i]), 0.0f, 255.0f) + 0.5f);
  return img;
}

// Sensor noise: independent per channel, uniform in [-amplitude, amplitude], from a fixed seed.
Image Noisy(const Image& img, float amplitude) {
  std::uint32_t state = 12345;
  return MapChannels(img, [&](float v) {
    // The unsigned product wraps modulo 2^32, which is well defined, so the sequence is the same
    // on each run. The upper 24 bits fit a float exactly; divided by 2^23 they span 0 to just
    // under 2, and subtracting 1 centres them on 0.
    state = state * 1664525u + 1013904223u;
    return v + amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
  });
}

// --- Shared pictures and targets of one test process ----------------------------------------------

struct Exhibits {
  // Both vectors are indexed by exhibit id, so pictures[i] is the source of targets[i].
  std::vector<Image> pictures;
  std::vector<TargetData> targets;
};

const Exhibits& AllExhibits() {
  // A function-local static runs this once, on first use, and later calls return the same object.
  // Generating 41 pictures and targets again for each test would be wasted work.
  static const Exhibits e = [] {
    Exhibits out;
    for (int id = 0; id < kExhibits; ++id) {
      out.pictures.push_back(MakeExhibitPicture(id, "Exhibit " + std::to_string(id)));
      std::string error;
      auto t = MakeTargetData(out.pictures.back(), "exhibit" + std::to_string(id), &error);
      EXPECT_TRUE(t) << error;
      // A failed target is replaced by an empty one, not skipped, so that later targets keep the
      // index equal to their id.
      out.targets.push_back(t ? *t : TargetData{});
    }
    return out;
  }();
  return e;
}

// Ids of every target that `frame` matches.
std::vector<int> MatchingIds(const Image& frame) {
  // The frame's fingerprint is computed once and then compared with all targets.
  const Fingerprint fp = ComputeFingerprint(frame);
  std::vector<int> ids;
  for (int id = 0; id < kExhibits; ++id)
    if (Matches(fp, AllExhibits().targets[id].fingerprint)) ids.push_back(id);
  return ids;
}

// Looks for NaN or infinity, which a fingerprint of a flat or invalid picture could produce if it
// were normalised by zero.
bool AllFinite(const Fingerprint& fp) {
  const auto finite = [](float v) { return std::isfinite(v); };
  return std::all_of(fp.thumb.begin(), fp.thumb.end(), finite) &&
         std::all_of(fp.histogram.begin(), fp.histogram.end(), finite);
}

// --- Matching -----------------------------------------------------------------------------------

TEST(TargetDataMatch, AlteredCopiesMatchTheirOwnTargetOnly) {
  // Each case mimics one change between the printed picture and a camera frame; the last one
  // combines noise, compression and scaling. The noise has a fixed seed, so a failure can be
  // reproduced.
  const struct {
    const char* what;
    std::function<Image(const Image&)> alter;
  } cases[] = {
      {"same picture", [](const Image& p) { return p; }},
      {"noise +-24", [](const Image& p) { return Noisy(p, 24.0f); }},
      {"brighter +40", [](const Image& p) { return MapChannels(p, [](float v) { return v + 40.0f; }); }},
      {"darker x0.7", [](const Image& p) { return MapChannels(p, [](float v) { return v * 0.7f; }); }},
      {"JPEG quality 50", [](const Image& p) { return JpegCopy(p, 50); }},
      {"resized 640x480", [](const Image& p) { return Resized(p, 640, 480); }},
      {"resized 96x96", [](const Image& p) { return Resized(p, 96, 96); }},
      {"noisy JPEG, resized",
       [](const Image& p) { return Resized(JpegCopy(Noisy(p, 10.0f), 70), 320, 320); }},
  };
  for (int id = 0; id < kExhibits; ++id) {
    const Image& picture = AllExhibits().pictures[id];
    const Fingerprint& target = AllExhibits().targets[id].fingerprint;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "exhibit " << id << ", " << c.what);
      const Image frame = c.alter(picture);
      // Two separate demands: the score against the right target must be high, and the list of
      // matches must hold that id and no other.
      EXPECT_GE(Similarity(ComputeFingerprint(frame), target), 0.9f);
      EXPECT_EQ(MatchingIds(frame), std::vector<int>{id});
    }
  }
}

// Every exhibit's picture against every other exhibit's target: no two generated pictures may be taken
// for one another.
TEST(TargetDataMatch, ExhibitPicturesArePairwiseDistinct) {
  const auto& ex = AllExhibits();
  // Both directions of each pair are tried, 41 * 40 = 1640 comparisons, because the frame and the
  // target play different roles.
  for (int a = 0; a < kExhibits; ++a) {
    const Fingerprint frame = ComputeFingerprint(ex.pictures[a]);
    for (int b = 0; b < kExhibits; ++b) {
      if (a == b) continue;
      const float s = Similarity(frame, ex.targets[b].fingerprint);
      EXPECT_LT(s, kMatchThreshold) << "picture " << a << " vs target " << b;
      EXPECT_FALSE(Matches(frame, ex.targets[b].fingerprint)) << "picture " << a << " vs target " << b;
    }
  }
}

TEST(TargetDataMatch, BlankFramesAreBlankAndMatchNothing) {
  Image transparent = MakeBlank(0x000000, 64, 64);
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (std::size_t i = 3; i < transparent.rgba.size(); i += 4) transparent.rgba[i] = 0;
  // Camera-like flat wall: one grey level of dither is not texture.
  Image dithered = MakeBlank(0x808080, 320, 240);
  // A step of 8 bytes touches every second pixel. Those go from 128 to 129, and since the width is
  // even the result is alternating columns one level apart.
  for (std::size_t i = 0; i < dithered.rgba.size(); i += 8)
    dithered.rgba[i] = dithered.rgba[i + 1] = dithered.rgba[i + 2] = 129;
  const struct {
    const char* what;
    Image frame;
  } cases[] = {
      {"black", MakeBlank(0x000000)},
      {"white 640x480", MakeBlank(0xFFFFFF, 640, 480)},
      {"mid grey", MakeBlank(0x808080)},
      {"red", MakeBlank(0xFF0000)},
      {"blue-grey 1x1", MakeBlank(0x3366CC, 1, 1)},
      {"JPEG of a flat colour", JpegCopy(MakeBlank(0x40A020, 200, 150), 40)},
      {"fully transparent", transparent},
      {"dithered grey", dithered},
      {"invalid image", Image{}},
  };
  // The invalid image goes through the same checks: it must yield a blank fingerprint with finite
  // values, not an error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fingerprint fp = ComputeFingerprint(c.frame);
    EXPECT_TRUE(fp.blank);
    EXPECT_TRUE(AllFinite(fp));
    EXPECT_EQ(Similarity(fp, fp), 0.0f);  // two blanks are not the same picture either
    EXPECT_EQ(MatchingIds(c.frame), std::vector<int>{});
    // The score itself must be 0, not merely below the threshold.
    for (const TargetData& t : AllExhibits().targets) EXPECT_EQ(Similarity(fp, t.fingerprint), 0.0f);
  }
}

TEST(TargetDataMatch, NoiseFramesMatchNothing) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{64, 64}}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << w << "x" << h);
      const Image frame = MakeNoise(seed, w, h);
      const Fingerprint fp = ComputeFingerprint(frame);
      // Noise has texture, so it must not be classed as blank; its rejection has to come from the
      // comparison with the targets.
      EXPECT_FALSE(fp.blank);
      EXPECT_TRUE(AllFinite(fp));
      EXPECT_EQ(MatchingIds(frame), std::vector<int>{});
    }
  }
}

TEST(TargetDataMatch, TargetsAreNotMadeFromUnusablePictures) {
  std::string error;
  // A flat picture would give a target that nothing can match, so it is refused when made. The
  // message carries both the reason and the target's name.
  EXPECT_FALSE(MakeTargetData(MakeBlank(0x7F7F7F), "wall", &error));
  EXPECT_NE(error.find("no texture"), std::string::npos) << error;
  EXPECT_NE(error.find("wall"), std::string::npos) << error;
  // Says 3x3 but has no bytes, where 36 are needed.
  EXPECT_FALSE(MakeTargetData(Image{3, 3, {}}, "broken", &error));
  EXPECT_NE(error.find("not a valid image"), std::string::npos) << error;
}

// --- File format ----------------------------------------------------------------------------------

class TargetDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("etd-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static TargetData Sample() {
    // The name is 14 bytes long, and the damage test computes its payload offset from that same
    // name. Keep the two in step.
    auto t = MakeTargetData(MakeExhibitPicture(3, "Flower Clock", 200), "flower-clock-a");
    EXPECT_TRUE(t);
    return t ? *t : TargetData{};
  }

  fs::path dir_;
};

TEST_F(TargetDataFile, RoundTripThroughFileKeepsEverything) {
  const Image picture = MakeExhibitPicture(3, "Flower Clock", 200);
  // The second name has 2 characters but takes 6 bytes in UTF-8, so it shows whether the length is
  // stored in bytes. All rounds write to one path, so each write must fully replace the file
  // before it.
  for (const std::string name : {"flower-clock-a", "花钟", ""}) {
    SCOPED_TRACE(name);
    std::string error;
    auto made = MakeTargetData(picture, name, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->width, 200);
    EXPECT_EQ(made->height, 200);
    const fs::path path = dir_ / "t.etd";
    ASSERT_TRUE(WriteTargetData(*made, path, &error)) << error;
    const auto read = ReadTargetData(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, *made);
    // Beyond equal fields, the target read from disk must still do its job and recognise a
    // rescaled frame.
    EXPECT_TRUE(Matches(ComputeFingerprint(Resized(picture, 640, 480)), read->fingerprint));
  }
}

TEST_F(TargetDataFile, DamagedDataIsRejectedWithReason) {
  const std::vector<std::uint8_t> good = EncodeTargetData(Sample());
  ASSERT_FALSE(good.empty());
  const std::size_t nameLen = std::string("flower-clock-a").size();
  // The header takes 24 bytes and the name follows it, so with 14 bytes of name the payload starts
  // at 24 + 14 = 38.
  const std::size_t payload = 24 + nameLen;  // first thumbnail value
  // Recomputes the checksum after an edit. Without it, a case meant for a later check could be
  // turned away for its checksum and never reach the rule it is there to test.
  const auto resealed = [](std::vector<std::uint8_t> b) {
    // The checksum covers everything except the last four bytes, where it is stored itself.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), b.data(), static_cast<uInt>(b.size() - 4));
    // Stored with the lowest byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return b;
  };
  // Works on a copy of the good bytes, so the cases cannot affect one another.
  const auto edited = [&](std::function<void(std::vector<std::uint8_t>&)> f) {
    std::vector<std::uint8_t> b = good;
    f(b);
    return b;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The expected reasons also fix the order of the checks. Three bytes report bad magic, not
  // truncation; the newer version is not resealed yet must be reported as a version; a missing
  // last byte counts as truncated, not as a checksum error. The cut at 30 falls inside the name,
  // which occupies bytes 24 to 37. The NaN is written with memcpy because offset 38 is not a
  // multiple of four.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "empty"},
      {"other magic", edited([](auto& b) { b[0] = 'X'; }), "bad magic"},
      {"a PNG file", EncodePng(MakeBlank(0, 2, 2)), "bad magic"},
      {"three bytes", {'E', 'T', 'D'}, "bad magic"},
      {"header cut short", {good.begin(), good.begin() + 12}, "truncated"},
      {"cut inside the name", {good.begin(), good.begin() + 30}, "truncated"},
      {"last byte missing", {good.begin(), good.end() - 1}, "truncated"},
      {"newer version", edited([](auto& b) { b[4] = 2; }), "unsupported version 2"},
      {"other thumbnail size", resealed(edited([](auto& b) { b[16] = 16; })), "layout"},
      {"trailing byte", edited([](auto& b) { b.push_back(0); }), "unexpected bytes"},
      {"flipped payload bit", edited([&](auto& b) { b[payload + 100] ^= 0x10; }), "checksum"},
      {"name changed", edited([&](auto& b) { b[24] = 'F'; }), "checksum"},
      {"NaN, resealed", resealed(edited([&](auto& b) { std::memcpy(&b[payload], &nan, 4); })), "not finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // Decoding must fail by returning nothing, with no crash or exception, however short the input
    // is.
    EXPECT_FALSE(DecodeTargetData(c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The untouched bytes still decode: the cases fail for the damage, not for the fixture.
  EXPECT_TRUE(DecodeTargetData(good));
}

TEST_F(TargetDataFile, FileErrorsNameTheFile) {
  const std::vector<std::uint8_t> good = EncodeTargetData(Sample());
  {
    // The inner block closes the stream, so the half file is fully on disk before it is read.
    std::ofstream out(dir_ / "cut.etd", std::ios::binary);
    out.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size() / 2));
  }
  std::string error;
  EXPECT_FALSE(ReadTargetData(dir_ / "cut.etd", &error));
  EXPECT_NE(error.find("cut.etd"), std::string::npos) << error;
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;

  EXPECT_FALSE(ReadTargetData(dir_ / "missing.etd", &error));
  EXPECT_NE(error.find("missing.etd"), std::string::npos) << error;
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  // As with saving a PNG, the parent folder is not created.
  EXPECT_FALSE(WriteTargetData(Sample(), dir_ / "no-folder" / "a.etd", &error));
  EXPECT_NE(error.find("a.etd"), std::string::npos) << error;

  TargetData longName = Sample();
  // 70000 is above 65535, the largest length a 16-bit field can hold. Cutting the name short
  // silently would lose data, so the write must be refused.
  longName.name.assign(70000, 'n');
  EXPECT_FALSE(WriteTargetData(longName, dir_ / "long.etd", &error));
  EXPECT_NE(error.find("65535"), std::string::npos) << error;
  // The refusal comes before the file is opened, so nothing is left behind.
  EXPECT_FALSE(fs::exists(dir_ / "long.etd"));
}

// A folder, a device that never ends and an oversized file are refused from what they are, never read:
// reading /dev/zero would never finish, and a folder made the stream throw.
TEST_F(TargetDataFile, OnlyRegularFilesOfAPlausibleSizeAreRead) {
  fs::create_directories(dir_ / "folder.etd");
  {
    std::ofstream big(dir_ / "big.etd", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(kMaxTargetFileBytes));  // sparse: one byte past the limit
    big.put('x');
  }
  // The link's own name looks like a normal target file, so the type check has to follow the link
  // to the device behind it.
  fs::create_symlink("/dev/zero", dir_ / "zero.etd");
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir_ / "folder.etd", "is a folder"},
      {"/dev/zero", "not a regular file"},
      {dir_ / "zero.etd", "not a regular file"},
      {dir_ / "big.etd", "larger than any target data file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_FALSE(ReadTargetData(c.path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The error names the path as it was given, so for the link it must show zero.etd and not the
    // device.
    EXPECT_NE(error.find(c.path.filename().string()), std::string::npos) << error;
  }
}

// --- Generated pictures ----------------------------------------------------------------------------

TEST(TargetDataPictures, GeneratorsAreDeterministicAndSized) {
  const Image a = MakeExhibitPicture(7, "Seven");
  EXPECT_EQ(a.width, 256);
  EXPECT_EQ(a.height, 256);
  ASSERT_TRUE(a.IsValid());
  // The same id, label and size must give identical bytes. Stored targets and the shared exhibits
  // are comparable with fresh pictures just because of this.
  EXPECT_EQ(MakeExhibitPicture(7, "Seven").rgba, a.rgba);
  EXPECT_NE(MakeExhibitPicture(7, "Other").rgba, a.rgba);  // the caption shows the label
  for (std::size_t i = 3; i < a.rgba.size(); i += 4) ASSERT_EQ(a.rgba[i], 255);

  // A caption that does not fit must not spoil the picture: the size stays 40 and the buffer stays
  // valid.
  const Image small = MakeExhibitPicture(7, "A very long label that cannot fit in the caption band", 40);
  EXPECT_TRUE(small.IsValid());
  EXPECT_EQ(small.width, 40);

  // Zero, negative and one above the limit. The bad value goes in as the side, the width and the
  // height in turn, and each generator answers with an invalid image.
  for (int bad : {0, -5, kMaxGeneratedSide + 1}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(MakeExhibitPicture(1, "x", bad).IsValid());
    EXPECT_FALSE(MakeNoise(1, bad, 10).IsValid());
    EXPECT_FALSE(MakeBlank(0, 10, bad).IsValid());
  }

  // The seed alone decides the noise: equal seeds repeat it and different seeds change it.
  EXPECT_EQ(MakeNoise(3).rgba, MakeNoise(3).rgba);
  EXPECT_NE(MakeNoise(3).rgba, MakeNoise(4).rgba);
  const Image blank = MakeBlank(0x102030, 3, 2);
  ASSERT_TRUE(blank.IsValid());
  // The colour is read as 0xRRGGBB, so 0x102030 gives red 0x10, green 0x20 and blue 0x30. The
  // three bytes differ, so a swapped order would show.
  for (std::size_t i = 0; i < blank.rgba.size(); i += 4) {
    EXPECT_EQ(blank.rgba[i], 0x10);
    EXPECT_EQ(blank.rgba[i + 1], 0x20);
    EXPECT_EQ(blank.rgba[i + 2], 0x30);
    EXPECT_EQ(blank.rgba[i + 3], 0xFF);
  }
}

}  // namespace
}  // namespace engine::ar
