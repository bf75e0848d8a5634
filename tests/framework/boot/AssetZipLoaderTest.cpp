/*
 * Boots the asset loader in a sandbox with its own content and data folders, then checks the files
 * on disk, the log and the loading screen. A test publishes a version text, an archive and preload
 * assets, may put an earlier installation in place, and then calls StartBoot and BootToInit, which
 * run the player until the first scene's Init has begun. The installation tests hold the loader to
 * one rule: the image folder is replaced as a whole or left as it was. InitStarted keeps its value
 * between boots, so a test that boots twice resets it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "framework/boot/BootTestKit.h"

namespace {

namespace fs = std::filesystem;
using boottest::Files;

// Both clock texts are 23 bytes long, so a file of the wrong version cannot be told by its size.
// The repair test quotes the 23 in an expected log line; a change to this text has to change that
// line too.
const std::string kNewClock = "new flower clock target";
const std::string kOldClock = "old flower clock target";

// Names ending in a slash are folder entries. 17-GeneticSculpture has none of its own, so
// unpacking must create the folder from the file's path.
const Files kNewArchive{{"RecognitionImage/", ""},
                        {"RecognitionImage/3-FlowerClock/", ""},
                        {"RecognitionImage/3-FlowerClock/clock.etd", kNewClock},
                        {"RecognitionImage/17-GeneticSculpture/dna0.etd", "dna 0"}};

class AssetZipLoaderTest : public boottest::BootFixture {
 protected:
  fs::path Data(const std::string& rel) const { return box.data / rel; }
  std::string DataText(const std::string& rel) const { return boottest::Sandbox::Read(Data(rel)); }
  // Log lines of the preloaded assets, in order.
  static std::vector<std::string> PreloadLines() {
    // Picks entries by their 'Preload-' prefix, so an asset has to be named that way to appear in
    // this list.
    std::vector<std::string> out;
    for (auto& e : engine::Debug::Entries())
      if (e.text.rfind("Preload-", 0) == 0) out.push_back(e.text);
    return out;
  }
  // Blank tips are dropped, so front() and back() give the first and last text a player could
  // read.
  std::vector<std::string> ShownTips() const {
    std::vector<std::string> out;
    for (auto& t : tips)
      if (!t.empty()) out.push_back(t);
    return out;
  }
  // The archive, the staging folder and the set-aside old images belong to a running installation.
  // After a boot, successful or failed, none of them may remain.
  void ExpectNoLeftovers() const {
    EXPECT_FALSE(fs::exists(Data("RecognitionImage.zip")));
    EXPECT_FALSE(fs::exists(Data("RecognitionImage.staging")));
    EXPECT_FALSE(fs::exists(Data("RecognitionImage.old")));
  }

  // A member of the derived fixture: built after BootFixture and destroyed before it.
  boottest::Sandbox box;
};

// --- version check -----------------------------------------------------------------------------------

struct VersionCase {
  const char* name;
  std::optional<std::string> installed;  // none: first start
  std::string remote;
  bool installs;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class AssetZipLoaderVersionTest : public AssetZipLoaderTest, public ::testing::WithParamInterface<VersionCase> {};

// The comparison is of raw text: any difference installs, whichever version looks newer, and equal
// text leaves the files alone. The archive is published in each case, so its presence alone must
// not cause an installation.
TEST_P(AssetZipLoaderVersionTest, InstallsExactlyWhenTheVersionTextsDiffer) {
  const VersionCase& c = GetParam();
  box.SetRemoteVersion(c.remote);
  box.SetArchive(kNewArchive);
  box.AddPreloadAssets(3);
  // Skipped for a first start, which leaves the data folder without a version file and without
  // images.
  if (c.installed) box.Install(*c.installed, {{"RecognitionImage/3-FlowerClock/clock.etd", kOldClock}});
  StartBoot();
  ASSERT_TRUE(BootToInit());

  // The remote text is stored as received, line end included, so that the next boot compares
  // equal.
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), c.installs ? c.remote : *c.installed);
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), c.installs ? kNewClock : kOldClock);
  // This file exists in the new archive but not in the earlier installation, so it shows whether
  // unpacking took place.
  EXPECT_EQ(fs::exists(Data("RecognitionImage/17-GeneticSculpture/dna0.etd")), c.installs);
  EXPECT_EQ(SawTipStartingWith("正在下载识别图..."), c.installs);
  EXPECT_EQ(SawTipStartingWith("正在解压..."), c.installs);
  const auto shown = ShownTips();
  ASSERT_FALSE(shown.empty());
  // Without an installation the first tip is the one for music or the one for loading. Both are
  // accepted because a quick music load can end before its tip is shown. The music tip is compared
  // by its beginning, as more text may follow the dots.
  if (!c.installs) {
    EXPECT_TRUE(shown.front().rfind("正在下载音乐...", 0) == 0 || shown.front() == "正在加载...") << shown.front();
  }
  EXPECT_EQ(shown.back(), "正在加载...");
  EXPECT_EQ(lastPercent, "100.00%");
  ExpectNoLeftovers();
}

// TrailingLineEnd and CaseDiffers hold pairs that a trimmed or case-blind comparison would call
// equal. EmptyInstalledText has a version file with nothing in it, which counts as different from
// "1" and installs.
INSTANTIATE_TEST_SUITE_P(
    Versions, AssetZipLoaderVersionTest,
    ::testing::Values(VersionCase{"FirstStart", std::nullopt, "1.0.0", true},
                      VersionCase{"EqualVersions", "1.0.0", "1.0.0", false},
                      VersionCase{"TrailingLineEnd", "1.0.0", "1.0.0\n", true},
                      VersionCase{"CaseDiffers", "v1", "V1", true},
                      VersionCase{"EmptyInstalledText", "", "1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The version written by a first start makes the next boot skip the download.
TEST_F(AssetZipLoaderTest, AssetZipLoaderASecondBootAfterInstallingDownloadsNothing) {
  // The line end is deliberate: if it were trimmed when stored but not when compared, the texts
  // would differ at each boot and the download would repeat.
  box.SetRemoteVersion("2024.1\r\n");
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "2024.1\r\n");

  // Left true, the flag would end the wait for the second boot at once. The tips are cleared so
  // that the checks below see the second boot alone.
  boottest::InitStarted() = false;
  tips.clear();
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_FALSE(SawTipStartingWith("正在下载识别图..."));
  EXPECT_FALSE(SawTipStartingWith("正在解压..."));
  // The check of the installed files has to accept what the first boot wrote; a false alarm here
  // would lead to a needless repair.
  EXPECT_EQ(engine::Debug::FindFrom(0, "are damaged"), engine::Debug::npos);
}

// Images damaged or gone while the version file says they are installed come back at the next boot, from
// the catalogue's cached archive: nothing is downloaded again.
TEST_F(AssetZipLoaderTest, AssetZipLoaderRepairsDamagedImagesFromTheCachedArchive) {
  // The cases run one after another on the same installation, so each starts from the files that
  // the previous repair restored. The reason is the part of the warning that tells which check
  // noticed the damage.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;  // given the persistent-data folder
    const char* reason;
  } cases[] = {
      {"a file removed", [](const fs::path& d) { fs::remove(d / "RecognitionImage/17-GeneticSculpture/dna0.etd"); },
       "'RecognitionImage/17-GeneticSculpture/dna0.etd' is missing"},
      {"a file cut short",
       [](const fs::path& d) { boottest::Sandbox::Write(d / "RecognitionImage/3-FlowerClock/clock.etd", "new"); },
       "'RecognitionImage/3-FlowerClock/clock.etd' has 3 bytes, 23 were installed"},
      {"same size, other bytes",
       [](const fs::path& d) {
         // 23 bytes of 'x' keep the size as installed, so only a check of the content can notice
         // the change.
         boottest::Sandbox::Write(d / "RecognitionImage/3-FlowerClock/clock.etd", std::string(kNewClock.size(), 'x'));
       },
       "'RecognitionImage/3-FlowerClock/clock.etd' is not what was installed"},
      {"a file turned into a folder",
       [](const fs::path& d) {
         // The file has to go first, since a folder cannot be created under a name that a file
         // holds. The loader reports the path as missing because what it finds there is not a
         // file.
         fs::remove(d / "RecognitionImage/3-FlowerClock/clock.etd");
         fs::create_directories(d / "RecognitionImage/3-FlowerClock/clock.etd");
       },
       "'RecognitionImage/3-FlowerClock/clock.etd' is missing"},
      {"the folder gone", [](const fs::path& d) { fs::remove_all(d / "RecognitionImage"); },
       "the folder 'RecognitionImage/' is missing"},
  };
  // The remote version stays "7" for the whole test, so the version check sees no difference and
  // each repair has to come from the check of the installed files.
  box.SetRemoteVersion("7");
  box.SetArchive(kNewArchive);
  box.AddPreloadAssets(1);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  ASSERT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kNewClock);
  // The content folder's archive gone: a repair can only come from the cache.
  fs::remove(box.content / "RecognitionImage.zip");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(box.data);
    // The log goes on across boots; searching from this mark keeps the warnings of earlier cases
    // out.
    const auto mark = engine::Debug::Count();
    boottest::InitStarted() = false;
    StartBoot();
    ASSERT_TRUE(BootToInit());
    const auto line = engine::Debug::FindFrom(mark, "the installed recognition images '7' are damaged",
                                              engine::LogLevel::Warning);
    ASSERT_NE(line, engine::Debug::npos);
    EXPECT_NE(engine::Debug::At(line).text.find(c.reason), std::string::npos) << engine::Debug::At(line).text;
    EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kNewClock);
    EXPECT_EQ(DataText("RecognitionImage/17-GeneticSculpture/dna0.etd"), "dna 0");
    EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "7");
    // The streamed text is evaluated only when the check fails, so At(error) is not called with
    // npos.
    const auto error = engine::Debug::FindFrom(mark, "", engine::LogLevel::Error);
    EXPECT_EQ(error, engine::Debug::npos) << engine::Debug::At(error).text;
    ExpectNoLeftovers();
  }
}

// Links in place of the image folders are removed as links: what they point at is not emptied.
TEST_F(AssetZipLoaderTest, AssetZipLoaderNeverEmptiesWhatALinkedImageFolderPointsAt) {
  const fs::path outside = box.root / "outside";
  for (const char* name : {"RecognitionImage", "RecognitionImage.staging", "RecognitionImage.old"}) {
    boottest::Sandbox::Write(outside / name / "keep.txt", "keep");
    fs::create_directory_symlink(outside / name, Data(name));
  }
  // Installed version 1 against remote version 2 forces an installation, which has to deal with
  // all three names while they are links.
  box.Install("1", {});
  box.SetRemoteVersion("2");
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "2");
  // DataText reads through links, so this check is needed to show that a real folder has replaced
  // the link.
  EXPECT_FALSE(fs::is_symlink(Data("RecognitionImage")));
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kNewClock);
  for (const char* name : {"RecognitionImage", "RecognitionImage.staging", "RecognitionImage.old"})
    EXPECT_EQ(boottest::Sandbox::Read(outside / name / "keep.txt"), "keep") << name;
  ExpectNoLeftovers();
}

// A disk that fills up while the archive is written: the partial archive is removed and the installed
// images stay. The file size limit stands in for the full disk (writes past it fail with EFBIG).
TEST_F(AssetZipLoaderTest, AssetZipLoaderAFailedArchiveWriteRemovesThePartialFile) {
  // Random bytes hardly compress, which keeps the archive near 400000 bytes, well above the
  // 100000-byte limit set below. The fixed seed makes each run use the same data.
  std::string noise(400000, '\0');
  std::mt19937 rng(5);
  for (auto& ch : noise) ch = static_cast<char>(rng());
  Files files = kNewArchive;
  files.emplace_back("RecognitionImage/5-Big/big.etd", noise);
  box.SetRemoteVersion("2");
  box.SetArchive(files);
  StartBoot();
  // This boot fills the cache without a limit. The later one can then take the archive from there,
  // and the limit strikes when the loader writes its own copy.
  ASSERT_TRUE(BootToInit());  // the archive is in the cache now
  box.Install("1", {{"RecognitionImage/3-FlowerClock/clock.etd", kOldClock}});
  fs::remove(Data("RecognitionImageFiles.json"));

  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
  // loader can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again without special rights.
  rlimit small = saved;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto mark = engine::Debug::Count();
  boottest::InitStarted() = false;
  StartBoot();
  // The result is kept and the limit restored before anything is asserted: a failing ASSERT
  // returns at once and would leave the limit in force for the tests that follow.
  const bool booted = BootToInit();
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(booted);

  const auto line = engine::Debug::FindFrom(mark, "the installed images are kept", engine::LogLevel::Error);
  ASSERT_NE(line, engine::Debug::npos);
  EXPECT_NE(engine::Debug::At(line).text.find("the archive could not be written"), std::string::npos)
      << engine::Debug::At(line).text;
  EXPECT_FALSE(fs::exists(Data("RecognitionImage.zip")));
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "1");
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kOldClock);
}

// The new archive has no 99-Retired folder. Unpacking over the old images would leave it behind,
// so its absence shows that the image folder is swapped and not merged, nested files included.
TEST_F(AssetZipLoaderTest, AssetZipLoaderAnOldFolderMissingFromTheNewArchiveIsGone) {
  box.Install("1", {{"RecognitionImage/3-FlowerClock/clock.etd", kOldClock},
                    {"RecognitionImage/99-Retired/retired.etd", "retired"},
                    {"RecognitionImage/99-Retired/deep/more.etd", "more"}});
  box.SetRemoteVersion("2");
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_FALSE(fs::exists(Data("RecognitionImage/99-Retired")));
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kNewClock);
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "2");
  ExpectNoLeftovers();
}

// --- failures keep the installed images --------------------------------------------------------------

struct FailureCase {
  const char* name;
  // Called after the old images and the new version text are in place, so that the version check
  // asks for an installation and the failure comes from the archive.
  std::function<void(boottest::Sandbox&)> publish;  // puts the bad archive into the catalogue
  const char* reason;                               // part of the logged reason
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AssetZipLoaderFailureTest : public AssetZipLoaderTest, public ::testing::WithParamInterface<FailureCase> {};

// The version file must still read "old" after the failure; with "new" in it, the next boot would
// find equal texts and not try the installation again.
TEST_P(AssetZipLoaderFailureTest, AFailedInstallationLeavesTheInstalledImagesAndGoesOn) {
  const FailureCase& c = GetParam();
  box.Install("old", {{"RecognitionImage/3-FlowerClock/clock.etd", kOldClock},
                      {"RecognitionImage/12-SoundLevel/level.etd", "level"}});
  box.SetRemoteVersion("new");
  c.publish(box);
  box.AddPreloadAssets(2);
  StartBoot();
  ASSERT_TRUE(BootToInit());

  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "old");
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kOldClock);
  EXPECT_EQ(DataText("RecognitionImage/12-SoundLevel/level.etd"), "level");
  // Some archives fail after entries like this one could be unpacked. Its absence shows that
  // nothing reaches the image folder before the whole archive has passed.
  EXPECT_FALSE(fs::exists(Data("RecognitionImage/17-GeneticSculpture")));
  const auto line = engine::Debug::FindFrom(0, "the installed images are kept", engine::LogLevel::Error);
  ASSERT_NE(line, engine::Debug::npos);
  EXPECT_NE(engine::Debug::At(line).text.find(c.reason), std::string::npos) << engine::Debug::At(line).text;
  EXPECT_EQ(lastPercent, "100.00%");
  ExpectNoLeftovers();
}

// The cases fail at different stages: fetching the archive, reading it, unpacking part of it, the
// limit on compression, the check for repeated names and the check for the expected folder.
// CorruptArchive begins with the four bytes of a zip entry header, so a look at the first bytes is
// not enough to reject it.
INSTANTIATE_TEST_SUITE_P(
    Failures, AssetZipLoaderFailureTest,
    ::testing::Values(
        FailureCase{"CorruptArchive",
                    [](boottest::Sandbox& b) { b.SetArchiveBytes("PK\x03\x04 no archive after all, only text"); },
                    "could not be unpacked"},
        FailureCase{"DownloadFails",
                    [](boottest::Sandbox& b) { b.SetArchiveBytes(b.Zip(kNewArchive), /*writeFile=*/false); },
                    "could not be downloaded"},
        FailureCase{"DamagedMidway",
                    [](boottest::Sandbox& b) {
                      // The first entries unpack; the big one's data is damaged.
                      std::string noise(300000, '\0');
                      std::mt19937 rng(3);
                      for (auto& ch : noise) ch = static_cast<char>(rng());
                      Files files = kNewArchive;
                      files.emplace_back("RecognitionImage/5-Big/big.etd", noise);
                      std::string bytes = b.Zip(files);
                      // Nearly all of the archive is the 300000 random bytes, so the middle lies
                      // inside that entry. Zeroing 5000 bytes there spoils its data and leaves the
                      // small entries before it and the directory at the end intact.
                      for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 5000; ++i) bytes[i] = 0;
                      b.SetArchiveBytes(bytes);
                    },
                    "could not be unpacked"},
        FailureCase{"ZipBomb",
                    [](boottest::Sandbox& b) {
                      Files files = kNewArchive;
                      // 8 << 20 is 8 MiB of zeros, which deflate shrinks to a few kilobytes; the
                      // ratio is far beyond what image data reaches.
                      files.emplace_back("RecognitionImage/5-Big/zeros.etd", std::string(8 << 20, '\0'));
                      b.SetArchive(files);
                    },
                    "compression ratio"},
        FailureCase{"OneFileTwice",
                    [](boottest::Sandbox& b) {
                      // Entry names patched in place, so that two entries name the flower clock's target.
                      std::string bytes = b.Zip({{"RecognitionImage/3-FlowerClock/clock.etd", kNewClock},
                                                 {"RecognitionImage/3-FlowerClock/other.etd", "evil"}});
                      // A zip stores each name twice, in the entry's own header and in the central
                      // directory, so both places are patched. The two names are nine characters
                      // long, which keeps all offsets valid. A replaced name no longer matches, so
                      // searching again from the same position finds the next one and the loop
                      // ends.
                      for (auto at = bytes.find("other.etd"); at != std::string::npos; at = bytes.find("other.etd", at))
                        bytes.replace(at, 9, "clock.etd");
                      b.SetArchiveBytes(bytes);
                    },
                    "two entries for 'RecognitionImage/3-FlowerClock/clock.etd'"},
        FailureCase{"NoImageFolder",
                    [](boottest::Sandbox& b) { b.SetArchive({{"Elsewhere/3-FlowerClock/clock.etd", kNewClock}}); },
                    "holds no folder 'RecognitionImage/'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The version asset itself missing: nothing is installed and the boot still reaches the first scene.
TEST_F(AssetZipLoaderTest, AssetZipLoaderAMissingVersionAssetKeepsTheImagesAndGoesOn) {
  // No remote version is published, though an archive is. With nothing to compare, the loader must
  // leave the images and the version file as they are.
  box.Install("old", {{"RecognitionImage/3-FlowerClock/clock.etd", kOldClock}});
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kOldClock);
  EXPECT_EQ(DataText("RecognitionImageVersion.txt"), "old");
  EXPECT_TRUE(engine::Debug::Contains("the version of the recognition images could not be loaded"));
}

// An installation cut short between its two renames: the set-aside images are taken back at the next boot.
TEST_F(AssetZipLoaderTest, AssetZipLoaderTakesBackImagesSetAsideByAnUnfinishedSwap) {
  // The images lie under RecognitionImage.old alone, the state after the first rename and before
  // the second. Equal versions give no cause for a new installation.
  box.Install("1", {{"RecognitionImage.old/3-FlowerClock/clock.etd", kOldClock}});
  box.SetRemoteVersion("1");
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  // The old text tells the two ways of recovery apart: unpacking the published archive would have
  // put kNewClock here.
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kOldClock);
  EXPECT_FALSE(fs::exists(Data("RecognitionImage.old")));
}

// --- phases, tips and progress ------------------------------------------------------------------------

TEST_F(AssetZipLoaderTest, AssetZipLoaderShowsEachPhaseWithItsTipAndPercent) {
  // Incompressible data again, so that the size of the archive, and with it the download time and
  // the size in the tip, can be predicted.
  std::string noise(150000, '\0');
  std::mt19937 rng(11);
  for (auto& ch : noise) ch = static_cast<char>(rng());
  Files files = kNewArchive;
  files.emplace_back("RecognitionImage/5-Big/big.etd", noise);
  const std::string archive = box.Zip(files);
  // The bounds keep the size within the range that the tip shows as 0.15M; outside them the tip
  // check below would fail for a reason that has nothing to do with the loader.
  ASSERT_GT(archive.size(), 150000u);
  ASSERT_LT(archive.size(), 155000u);
  box.SetRemoteVersion("1");
  box.SetArchiveBytes(archive);
  box.AddPreloadAssets(4);
  engine::Addressables::SetBandwidth(300000);  // the archive takes about half a second
  StartBoot();

  // Slider values sampled once per step while the download tip is showing. At 300000 bytes a
  // second about 150000 bytes take half a second, enough steps for the ten samples asked for
  // below.
  std::vector<float> downloadValues;
  // One to three digits, a point, exactly two digits and a percent sign, as in "0.00%" or
  // "100.00%".
  const std::regex percentForm(R"(\d{1,3}\.\d\d%)");
  bool percentsWellFormed = true;
  ASSERT_TRUE(player.StepUntil(
      [&] {
        // This test steps the player itself, so it has to call Watch() to refresh the tips and the
        // percent before reading them.
        Watch();
        // The loader can be absent in some steps, so it is tested before its members are read.
        // Checking the last tip as well keeps slider values of other phases out of the list.
        if (auto* loader = Loader(); loader && loader->download && !tips.empty() &&
                                     tips.back().rfind("正在下载识别图", 0) == 0)
          downloadValues.push_back(loader->slider->value());
        if (!lastPercent.empty() && !std::regex_match(lastPercent, percentForm)) percentsWellFormed = false;
        return boottest::InitStarted();
      },
      60.0f));

  // One phase after the other; the download's size shows once the catalogue has answered.
  std::vector<std::string> phases;
  // Cuts a tip after its three dots, so "正在下载识别图...0.15M" counts as "正在下载识别图...". Repeats in a row
  // are merged, but a phase that came back later would appear a second time and fail the
  // comparison.
  for (const auto& t : ShownTips()) {
    const std::string phase = t.substr(0, t.find("...") + 3);
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
  }
  // A small audio database may load within the frame that asked for it, before its tip could show.
  std::erase(phases, "正在下载音乐...");
  EXPECT_EQ(phases, (std::vector<std::string>{"正在下载识别图...", "正在解压...", "正在加载..."}));
  const auto shown = ShownTips();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "正在下载识别图...0.15M"), shown.end());
  // The samples must not fall: is_sorted accepts equal neighbours, as when a step brings no new
  // data, and rejects a slider that jumps back.
  EXPECT_GE(downloadValues.size(), 10u);
  EXPECT_TRUE(std::is_sorted(downloadValues.begin(), downloadValues.end()));
  EXPECT_TRUE(percentsWellFormed) << lastPercent;
  EXPECT_EQ(lastPercent, "100.00%");
  EXPECT_EQ(DataText("RecognitionImage/5-Big/big.etd"), noise);
}

struct PreloadCase {
  const char* name;
  int assets;
  std::vector<std::pair<int, std::string>> valueAfter;  // (asset number from 1, slider value logged)
};
void PrintTo(const PreloadCase& c, std::ostream* os) { *os << c.name; }

class AssetZipLoaderPreloadTest : public AssetZipLoaderTest, public ::testing::WithParamInterface<PreloadCase> {};

// The slider shows n/43 after the n-th asset and stops at 1, whatever the real number of assets
// is. The percent must still end at 100.00%, also when fewer than 43 assets were loaded.
TEST_P(AssetZipLoaderPreloadTest, TheSliderFollowsThePreloadedAssetsOutOf43) {
  const PreloadCase& c = GetParam();
  box.SetRemoteVersion("1");
  box.SetArchive(kNewArchive);
  box.AddPreloadAssets(c.assets);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  const auto lines = PreloadLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.assets));
  for (auto& [n, value] : c.valueAfter) {
    // valueAfter counts assets from 1 and the list from 0. The size check above is fatal, so this
    // index stays within the list.
    const std::string& line = lines[static_cast<std::size_t>(n - 1)];
    // A line ends with the slider value, as in "Preload-both (TextAsset) 0.02325581", so the text
    // after the last space is compared.
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), value) << line;
  }
  EXPECT_EQ(lastPercent, "100.00%");
}

// 1/43 is 0.02325581, 10/43 is 0.2325581 and 42/43 is 0.9767442, printed with seven significant
// digits. With 50 assets the 44th would give more than 1, and the expected "1" shows the cap.
INSTANTIATE_TEST_SUITE_P(Preload, AssetZipLoaderPreloadTest,
                         ::testing::Values(PreloadCase{"Exactly43", 43, {{1, "0.02325581"}, {42, "0.9767442"}, {43, "1"}}},
                                           PreloadCase{"Fewer", 10, {{10, "0.2325581"}}},
                                           PreloadCase{"More", 50, {{43, "1"}, {44, "1"}, {50, "1"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each preloaded asset's line names it; an asset under both labels is loaded (and counted) once.
TEST_F(AssetZipLoaderTest, AssetZipLoaderPreloadsTheUnionOfBothLabels) {
  box.SetRemoteVersion("1");
  box.SetArchive(kNewArchive);
  box.AddFile("Preload-both", "text", "both.txt", "both", {"StartScreen", "Common"});
  box.AddFile("Preload-start", "text", "start.txt", "start", {"StartScreen"});
  box.AddFile("Unlabelled", "text", "other.txt", "other");
  StartBoot();
  ASSERT_TRUE(BootToInit());
  // The values are 1/43 and 2/43. If the asset with both labels were counted twice, the second
  // line would show 3/43 and a further line would appear.
  EXPECT_EQ(PreloadLines(), (std::vector<std::string>{"Preload-both (TextAsset) 0.02325581",
                                                       "Preload-start (TextAsset) 0.04651163"}));
}

TEST_F(AssetZipLoaderTest, AssetZipLoaderAppliesCatalogueUpdatesBeforeTheVersionCheck) {
  // The cached manifest predates the recognition archive: only the update brings its entry in.
  box.SetRemoteVersion("1");
  const fs::path cache = box.data / "catalogue-cache" / "catalogue.json";
  // The copy has to be taken between the two publishing calls: after SetRemoteVersion, so that the
  // version entry is in it, and before SetArchive, so that the archive entry is not.
  boottest::Sandbox::Write(cache, boottest::Sandbox::Read(box.content / "catalogue.json"));
  box.SetArchive(kNewArchive);
  StartBoot();
  ASSERT_TRUE(BootToInit());
  EXPECT_TRUE(engine::Debug::Contains("_catalogsToUpdate 1"));
  EXPECT_EQ(DataText("RecognitionImage/3-FlowerClock/clock.etd"), kNewClock);
}

// --- host connection ----------------------------------------------------------------------------------

TEST_F(AssetZipLoaderTest, AssetZipLoaderAnOpenArDuringBootLandsInPreSetARKey) {
  box.SetRemoteVersion("1");
  box.SetArchive(kNewArchive);
  box.AddPreloadAssets(2);
  // The low bandwidth stretches the download so that the message below arrives while the boot is
  // still running.
  engine::Addressables::SetBandwidth(20000);  // a boot long enough to talk in
  StartBoot();
  // The host can deliver only once a receiver is registered, so the test waits for that and not
  // for a fixed number of frames.
  ASSERT_TRUE(player.StepUntil([] { return SimulatedHost::HasReceiver(); }, 1.0f));
  EXPECT_EQ(hostLines, std::vector<std::string>{"host <- OnInit"});
  player.StepFrames(3);
  // Checked before and after the delivery: if Init had already started, the test would no longer
  // show what happens to a message that arrives during the boot.
  ASSERT_FALSE(boottest::InitStarted());
  std::string error;
  ASSERT_TRUE(SimulatedHost::Deliver("OpenAr", "3-FlowerClock", error)) << error;
  player.StepFrames(2);
  EXPECT_EQ(GameMain::PreSetARKey.get(), "3-FlowerClock");
  ASSERT_FALSE(boottest::InitStarted());

  ASSERT_TRUE(BootToInit());
  // The key must last until Init reads it, not just appear in PreSetARKey for a moment.
  EXPECT_EQ(boottest::InitSawKey(), "3-FlowerClock");

  // The registration outlives the boot scene.
  ASSERT_TRUE(player.StepUntil([] { return !engine::SceneManager::GetSceneByName("Boot").IsValid(); }, 5.0f));
  ASSERT_TRUE(SimulatedHost::Deliver("OpenAr", "6-WaterLifter", error)) << error;
  player.StepFrames(2);
  EXPECT_EQ(GameMain::PreSetARKey.get(), "6-WaterLifter");
}

// --- folder deletion ----------------------------------------------------------------------------------

TEST_F(AssetZipLoaderTest, AssetZipLoaderDeleteDirectoryRemovesTheTreeButNotWhatLinksPointAt) {
  // Lies beside the tree, reached from it through a link. Its file must outlast each deletion
  // below, which a walk that followed links would not allow.
  const fs::path outside = box.root / "outside";
  boottest::Sandbox::Write(outside / "keep.txt", "keep");
  const fs::path tree = box.root / "tree";
  boottest::Sandbox::Write(tree / "a" / "b" / "c.txt", "c");
  boottest::Sandbox::Write(tree / "top.txt", "top");
  fs::create_directory_symlink(outside, tree / "a" / "link");
  // Removing c.txt needs write permission on the folder that holds it, so the deletion has to
  // restore that permission before it can empty the folder.
  fs::permissions(tree / "a" / "b", fs::perms::owner_read | fs::perms::owner_exec);  // read-only folder

  AssetZipLoader::DeleteDirectory(tree.string() + "/");
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(boottest::Sandbox::Read(outside / "keep.txt"), "keep");

  // A link given as the folder itself, with or without a trailing slash, is removed as a link.
  for (const std::string suffix : {"", "/"}) {
    // Created anew in each pass, as the previous pass removed it. The trailing slash matters
    // because path lookup then follows the link to the folder behind it, so the slash has to be
    // dropped before the path is examined.
    fs::create_directory_symlink(outside, box.root / "top-link");
    AssetZipLoader::DeleteDirectory((box.root / "top-link").string() + suffix);
    // symlink_status looks at the link itself; a plain exists() would follow it and report on the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(box.root / "top-link")));
    EXPECT_EQ(boottest::Sandbox::Read(outside / "keep.txt"), "keep");
  }

  const auto before = engine::Debug::Count();
  // A folder that does not exist is no reason to throw: the call returns and leaves a log entry
  // naming the path.
  AssetZipLoader::DeleteDirectory((box.root / "absent").string());
  EXPECT_NE(engine::Debug::FindFrom(before, "absent"), engine::Debug::npos);
}

}  // namespace
