/*
 * Runs zip unpacking and packing on real files in a temporary folder that each test gets for
 * itself. A test builds an archive with the engine's writer, or with libzip or edited bytes where
 * it needs an unusual one, starts the job and steps the player until it ends. It then compares the
 * files on disk, the task's status and error text, the reported progress and the log. The packing
 * tests hold no task, so they watch the progress values or step a few frames instead. The last
 * test covers the in-memory pair that compresses and decompresses a byte range.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/zip/ZipArchive.h"
#include "framework/ziputil/ZipHelper.h"

namespace {

namespace fs = std::filesystem;

// Keeps the reports in the order they arrive, so a test can check their number, their order and
// the last value.
struct Recorder : IProgress<float> {
  std::vector<float> values;
  void Report(float value) override { values.push_back(value); }
};

class ZipHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests out of each
    // other's folders; the removal below clears what an earlier run with the same id may have
    // left.
    root = fs::temp_directory_path() /
           ("ziphelper-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Application::s.persistentDataPath = (root / "data").string();
  }
  void TearDown() override {
    // The overload with an error code does not throw on a failed removal, so cleaning up cannot
    // raise an exception out of TearDown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Writes an archive of (name, content) entries; a name ending in "/" is a folder entry.
  fs::path MakeArchive(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries,
                       int level = 6) {
    // EXPECT is used here and in Unzip because the ASSERT macros return without a value and so
    // cannot stand in a function that returns one. After a failure the path is still handed back
    // and the calling test goes on.
    const fs::path path = root / file;
    engine::zip::ZipWriter w;
    EXPECT_TRUE(w.Create(path)) << w.Error();
    EXPECT_TRUE(w.SetCompressionLevel(level)) << w.Error();
    for (auto& [name, content] : entries) {
      const bool ok = name.ends_with("/") ? w.AddDirectory(name) : w.AddFile(name, content);
      EXPECT_TRUE(ok) << name << ": " << w.Error();
    }
    EXPECT_TRUE(w.Close()) << w.Error();
    return path;
  }

  // Starts the job and steps the player until the task is done or the limit of 30 is reached. The
  // task comes back in either case, finished or not, so callers check its status themselves.
  std::shared_ptr<engine::AsyncOperation> Unzip(const fs::path& archive, const fs::path& target,
                                                IProgress<float>* progress, const std::string& password = {},
                                                CancellationToken token = {}) {
    auto task = ZipHelper::UnZipFiles(archive.string(), target.string(), password, progress, token);
    EXPECT_TRUE(player.StepUntil([&] { return task->isDone(); }, 30.0f));
    return task;
  }

  // A file that cannot be opened reads as an empty string, so a match with non-empty content also
  // proves that the file exists.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  engine::Player player;
  fs::path root;
  // One recorder serves the whole test: several Unzip calls given the same one add to a single
  // list.
  Recorder progress;
};

TEST_F(ZipHelperTest, ZipHelperUnpacksEntriesWithTheirFoldersBelowTheTarget) {
  const auto archive = MakeArchive("images.zip", {{"RecognitionImage/", ""},
                                                  {"RecognitionImage/3-FlowerClock/", ""},
                                                  {"RecognitionImage/3-FlowerClock/clock.etd", "clock target"},
                                                  {"RecognitionImage/17-GeneticSculpture/dna0.etd", "dna"}});
  const fs::path data = root / "data";
  auto task = Unzip(archive, data.string() + "/", &progress);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(data / "RecognitionImage/3-FlowerClock/clock.etd"), "clock target");
  EXPECT_EQ(Read(data / "RecognitionImage/17-GeneticSculpture/dna0.etd"), "dna");
  ASSERT_FALSE(progress.values.empty());
  // Progress may repeat a value but must not go back. The first report is already above zero, as
  // it follows some reading, and the last is exactly 1.
  EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
  EXPECT_GT(progress.values.front(), 0.0f);
  EXPECT_EQ(progress.values.back(), 1.0f);
}

// A target without a trailing "/" names its folder part: the entries land next to it.
TEST_F(ZipHelperTest, ZipHelperATargetWithoutSlashUnpacksIntoItsFolderPart) {
  const auto archive = MakeArchive("a.zip", {{"RecognitionImage/x.etd", "x"}});
  auto task = Unzip(archive, root / "data" / "ignored", nullptr);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(root / "data" / "RecognitionImage/x.etd"), "x");
  EXPECT_FALSE(fs::exists(root / "data" / "ignored"));
}

// Stored data makes the read position exact: 65,536 + 65,536 + 18,928 bytes, a report after each chunk.
TEST_F(ZipHelperTest, ZipHelperCopiesInChunksAndReportsAfterEachChunk) {
  std::string big(150000, '\0');
  // The second term makes the chunks differ. i * 7 alone repeats every 256 bytes, so each chunk of
  // 65,536 would start the same; i / 251 grows by 261 or 262 over one chunk, which shifts the byte
  // by 5 or 6. A chunk written twice or in the wrong place therefore shows up.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  const auto archive = MakeArchive("big.zip", {{"big.bin", big}}, 0);
  const double length = static_cast<double>(fs::file_size(archive));
  auto task = Unzip(archive, root.string() + "/out/", &progress);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(root / "out" / "big.bin"), big);
  // Each value is the number of data bytes copied so far over the size of the whole archive file.
  // The third stays below 1 because the file also holds headers and the directory, hence the
  // separate closing report of 1.
  const std::vector<float> expected{static_cast<float>(65536 / length), static_cast<float>(131072 / length),
                                    static_cast<float>(150000 / length), 1.0f};
  EXPECT_EQ(progress.values, expected);
}

TEST_F(ZipHelperTest, ZipHelperReplacesAnExistingFileInsteadOfAppending) {
  fs::create_directories(root / "out" / "d");
  // The old content is longer than the new, so a write that did not truncate the file would leave
  // a visible tail.
  std::ofstream(root / "out" / "d" / "f.txt") << "an older and much longer content";
  const auto archive = MakeArchive("f.zip", {{"d/f.txt", "new"}});
  auto task = Unzip(archive, root.string() + "/out/", nullptr);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(root / "out" / "d" / "f.txt"), "new");
}

TEST_F(ZipHelperTest, ZipHelperSkipsEntriesThatWouldLeaveTheTargetAndLogsEach) {
  // The target is root/out/, so "../escaped.txt" would land at root/escaped.txt. The third name
  // would stay inside the target, yet it is refused too because it contains "..". The absolute
  // name carries the process id, so a file of another run is not mistaken for this one.
  struct Case {
    std::string name;
    fs::path wouldLand;  // relative to root
  };
  const std::vector<Case> cases{
      {"../escaped.txt", "escaped.txt"},
      {"RecognitionImage/../../up.txt", "up.txt"},
      {"a/../inside-but-dotted.txt", "out/inside-but-dotted.txt"},
      {"/abs-" + std::to_string(::getpid()) + ".txt", "/abs-" + std::to_string(::getpid()) + ".txt"},
  };
  // The good entry must still be unpacked and the task must succeed: a refused entry is skipped
  // and does not end the job.
  std::vector<std::pair<std::string, std::string>> entries{{"RecognitionImage/ok.etd", "ok"}};
  for (auto& c : cases) entries.emplace_back(c.name, "bad");
  const auto archive = MakeArchive("evil.zip", entries);
  auto task = Unzip(archive, root.string() + "/out/", &progress);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(root / "out" / "RecognitionImage" / "ok.etd"), "ok");
  for (auto& c : cases) {
    const fs::path landed = c.wouldLand.is_absolute() ? c.wouldLand : root / c.wouldLand;
    EXPECT_FALSE(fs::exists(landed)) << c.name;
    EXPECT_TRUE(engine::Debug::Contains("skipped the entry '" + c.name + "'")) << c.name;
  }
  // Skipped entries do not keep the progress from reaching its end.
  EXPECT_EQ(progress.values.back(), 1.0f);
}

// A link entry with a harmless name is skipped for being a link, and its log line says so.
TEST_F(ZipHelperTest, ZipHelperSkipsASymbolicLinkEntryAndSaysWhy) {
  const fs::path archive = root / "link.zip";
  int err = 0;
  // libzip is called directly because the entries need Unix file modes in their external
  // attributes.
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const char* name : {"RecognitionImage/ok.etd", "RecognitionImage/link"}) {
    // The last argument, 0, leaves the buffer with the caller. libzip may read it as late as
    // zip_close, which a string literal outlives; 11 is the length of that literal.
    zip_int64_t i = zip_file_add(za, name, zip_source_buffer(za, "/etc/passwd", 11, 0), 0);
    ASSERT_GE(i, 0);
    // Both entries hold the same bytes and differ only in name and mode. The Unix mode belongs in
    // the upper 16 bits of the attributes, hence the shift by 16 below.
    const std::uint32_t mode = std::string(name).ends_with("link") ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    ASSERT_EQ(zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, mode << 16), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
  auto task = Unzip(archive, root.string() + "/out/", nullptr);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_TRUE(fs::is_regular_file(root / "out" / "RecognitionImage" / "ok.etd"));
  // symlink_status looks at the link itself. A plain exists would follow it and report a link with
  // no target as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "out" / "RecognitionImage" / "link")));
  EXPECT_TRUE(engine::Debug::Contains("skipped the entry 'RecognitionImage/link' of '" + archive.string() +
                                      "': it is a symbolic link"));
  // The entry's path is fine, so the message about the landing place must not appear in place of
  // the link reason.
  EXPECT_FALSE(engine::Debug::Contains("would not land inside"));
}

TEST_F(ZipHelperTest, ZipHelperFailsOnACorruptArchiveAndOnCancellation) {
  // A damaged archive fails the task with the reader's message.
  const fs::path corrupt = root / "corrupt.zip";
  // The text begins with the signature of a zip entry, so looking at the first four bytes alone
  // would not reject it. The failure must come before the target folder is created.
  std::ofstream(corrupt, std::ios::binary) << "PK\x03\x04 this is not really an archive";
  auto task = Unzip(corrupt, root.string() + "/out/", &progress);
  EXPECT_EQ(task->status(), engine::AsyncStatus::Failed);
  EXPECT_NE(task->error().find("ZipHelper.UnZipFiles"), std::string::npos) << task->error();
  EXPECT_FALSE(fs::exists(root / "out"));

  // Truncating a good archive's data fails while copying; what was written stays.
  std::string noise(200000, '\0');
  // The fixed seed gives the same bytes on each run. Random bytes hardly compress, so the noise
  // fills nearly the whole archive, which the size check below confirms.
  std::mt19937 rng(7);
  for (auto& c : noise) c = static_cast<char>(rng());
  const auto good = MakeArchive("good.zip", {{"first.txt", "first"}, {"noise.bin", noise}});
  std::string bytes = Read(good);
  ASSERT_GT(bytes.size(), 100000u);
  // The short first entry ends before byte 100, and the directory at the end of the file stays
  // whole. The archive therefore still opens, and the fault appears only once the second entry is
  // read.
  for (std::size_t i = 100; i < bytes.size() / 2; ++i) bytes[i] = 0;  // the second entry's data is damaged
  std::ofstream(root / "damaged.zip", std::ios::binary) << bytes;
  auto damaged = Unzip(root / "damaged.zip", root.string() + "/dmg/", nullptr);
  EXPECT_EQ(damaged->status(), engine::AsyncStatus::Failed);
  EXPECT_EQ(Read(root / "dmg" / "first.txt"), "first");

  // A cancelled token stops the task before it writes anything.
  CancellationTokenSource source;
  // The token is cancelled before the task starts, and the undamaged archive is used, so
  // cancellation is the only cause left for the failure.
  source.Cancel();
  auto cancelled = Unzip(good, root.string() + "/cancel/", nullptr, "", source.Token());
  EXPECT_EQ(cancelled->status(), engine::AsyncStatus::Failed);
  EXPECT_NE(cancelled->error().find("cancelled"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "cancel"));
}

// Every failure keeps the reader's reason: the message used to be cut to "ZipHelper.UnZipFiles: ".
TEST_F(ZipHelperTest, ZipHelperFailuresKeepTheReadersReason) {
  // The noise uses only the letters a to z, so the '#' written by the checksum case is certain to
  // change a byte.
  std::string noise(20000, '\0');
  std::mt19937 rng(11);
  for (auto& c : noise) c = static_cast<char>('a' + rng() % 26);
  const std::string stored = Read(MakeArchive("stored.zip", {{"RecognitionImage/a.etd", noise}}, 0));
  const std::string deflated = Read(MakeArchive("deflated.zip", {{"RecognitionImage/a.etd", noise}}));
  // The bytes come in by value, so each case damages a copy and the two source archives stay
  // usable.
  const auto damaged = [](std::string bytes, std::size_t from, std::size_t count, char value) {
    for (std::size_t i = from; i < from + count; ++i) bytes[i] = value;
    return bytes;
  };
  const fs::path encrypted = root / "encrypted.zip";
  {
    engine::zip::ZipWriter w;
    ASSERT_TRUE(w.Create(encrypted));
    w.SetPassword("secret");
    ASSERT_TRUE(w.AddFile("RecognitionImage/a.etd", std::string_view("hidden")));
    ASSERT_TRUE(w.Close()) << w.Error();
  }
  // A local header of 30 bytes and the 22-character name put the data at about byte 52, so offsets
  // 200 and 60 both hit data, not headers. The truncated case loses the directory that a zip file
  // keeps at its end, which is why it gets the same reason as plain text.
  const struct {
    const char* what;
    std::string bytes;  // empty: the archive file above
    const char* reason;
  } cases[] = {
      {"not a zip", "just some text, no archive at all", "not a zip archive"},
      {"truncated", deflated.substr(0, deflated.size() / 2), "not a zip archive"},
      {"bad CRC", damaged(stored, 200, 1, '#'), "checksum mismatch"},
      {"corrupt data", damaged(deflated, 60, 400, '\x7f'), "corrupt"},
      {"encrypted", "", "the entry is encrypted and no password was given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path archive = encrypted;
    if (!c.bytes.empty()) {
      archive = root / "case.zip";
      // All cases with bytes share one file name, so the file is truncated to leave nothing of a
      // longer earlier case.
      std::ofstream(archive, std::ios::binary | std::ios::trunc) << c.bytes;
    }
    auto task = Unzip(archive, root.string() + "/out/", nullptr);
    ASSERT_EQ(task->status(), engine::AsyncStatus::Failed);
    // rfind with position 0 matches at the start only, so the prefix must open the message; the
    // reason is then looked for separately.
    EXPECT_EQ(task->error().rfind("ZipHelper.UnZipFiles: ", 0), 0u) << task->error();
    EXPECT_NE(task->error().find(c.reason), std::string::npos) << task->error();
  }
}

// An archive that would unpack past the limits, or that names one file twice, is refused before anything
// is written.
TEST_F(ZipHelperTest, ZipHelperRefusesBombsAndDuplicateNamesBeforeWriting) {
  // The limits belong to ZipHelper and not to a task or to this fixture, so lowered values would
  // carry over into later tests unless they are put back.
  const UnzipLimits saved = ZipHelper::Limits();
  const std::string zeros(4 * 1024 * 1024, '\0');
  const auto bomb = MakeArchive("bomb.zip", {{"RecognitionImage/ok.etd", "ok"}, {"RecognitionImage/zeros.etd", zeros}});
  // 4 MB from a few KB: past the ratio bound under the default limits.
  auto ratio = Unzip(bomb, root.string() + "/ratio/", nullptr);
  ASSERT_EQ(ratio->status(), engine::AsyncStatus::Failed);
  EXPECT_NE(ratio->error().find("its entries declare 4.0 MB or more unpacked from"), std::string::npos) << ratio->error();
  EXPECT_NE(ratio->error().find("compression ratio"), std::string::npos) << ratio->error();
  // ok.etd comes first in the archive and is harmless, yet it is absent: the declared sizes are
  // judged before the first entry is written.
  EXPECT_FALSE(fs::exists(root / "ratio" / "RecognitionImage" / "ok.etd"));

  // A lower total limit refuses it on size alone, even with the ratio bound out of the way.
  ZipHelper::SetLimits({2 * 1024 * 1024, 1e9, 0});
  auto total = Unzip(bomb, root.string() + "/total/", nullptr);
  ASSERT_EQ(total->status(), engine::AsyncStatus::Failed);
  EXPECT_NE(total->error().find("past the limit of 2.0 MB"), std::string::npos) << total->error();
  ZipHelper::SetLimits(saved);

  // Two entries for one file, the second spelled with a backslash: which one is meant cannot be told.
  std::string twice = Read(MakeArchive("two.zip", {{"RecognitionImage/a.etd", "good"}, {"RecognitionImage/b.etd", "evil"}}));
  // The name is stored twice, in the entry's own header and in the directory, so the loop replaces
  // each occurrence. Both spellings are 22 bytes long, which keeps the stored offsets and lengths
  // valid, and the checksum covers the data and not the name.
  for (std::size_t at = twice.find("RecognitionImage/b.etd"); at != std::string::npos;
       at = twice.find("RecognitionImage/b.etd", at))
    twice.replace(at, 22, "RecognitionImage\\a.etd");
  std::ofstream(root / "twice.zip", std::ios::binary) << twice;
  engine::zip::ZipReader reader;
  // Opening the archive directly shows that the reader accepts both entries, so the refusal below
  // is ZipHelper's own.
  ASSERT_TRUE(reader.Open(root / "twice.zip")) << reader.Error();  // the reader itself takes it
  EXPECT_EQ(reader.EntryCount(), 2u);
  auto dup = Unzip(root / "twice.zip", root.string() + "/dup/", nullptr);
  ASSERT_EQ(dup->status(), engine::AsyncStatus::Failed);
  // The message gives the name with a forward slash although entry 1 is spelled with a backslash:
  // names are compared after the separators are made equal.
  EXPECT_NE(dup->error().find("two entries for 'RecognitionImage/a.etd' (entries 0 and 1)"), std::string::npos)
      << dup->error();
  EXPECT_FALSE(fs::exists(root / "dup" / "RecognitionImage" / "a.etd"));
}

TEST_F(ZipHelperTest, ZipHelperAMissingArchiveIsCreatedEmptyAndHasNoEntries) {
  const fs::path missing = root / "none.zip";
  auto task = Unzip(missing, root.string() + "/out/", &progress);
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_TRUE(fs::exists(missing));
  EXPECT_EQ(fs::file_size(missing), 0u);
  // With no entries to copy there are no chunk reports, just the closing 1.
  EXPECT_EQ(progress.values, std::vector<float>{1.0f});
}

// A scene object as receiver is dropped when destroyed; the unpacking goes on.
TEST_F(ZipHelperTest, ZipHelperStopsReportingToADestroyedReceiver) {
  struct Bar : engine::Behaviour, IProgress<float> {
    // Points to a counter outside the component, so the test can still read it once the component
    // is destroyed.
    int* count = nullptr;
    void Report(float) override { ++*count; }
  };
  int count = 0;
  auto* go = engine::GameObject::Create("bar");
  auto* bar = go->AddComponent<Bar>();
  bar->count = &count;
  // At 65,536 bytes a chunk, each entry takes ten chunks, so a receiver that was still in use
  // would be called many times.
  std::string big(600000, 'x');
  const auto archive = MakeArchive("big.zip", {{"a.bin", big}, {"b.bin", big}}, 0);
  // The job is started directly and not through Unzip, because the receiver has to be destroyed
  // before the first player step. A count of 0 then means that no report was made during the call
  // itself either.
  auto task = ZipHelper::UnZipFiles(archive.string(), root.string() + "/out/", "", bar);
  engine::Object::DestroyImmediate(go);
  ASSERT_TRUE(player.StepUntil([&] { return task->isDone(); }, 30.0f));
  EXPECT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Read(root / "out" / "b.bin"), big);
}

// Packing a folder and unpacking it again, with a password and a comment.
TEST_F(ZipHelperTest, ZipHelperPackedFolderUnpacksToTheSameFiles) {
  const fs::path top = root / "top";
  fs::create_directories(top / "RecognitionImage" / "3-FlowerClock");
  std::ofstream(top / "RecognitionImage" / "3-FlowerClock" / "a.etd") << "aaa";
  std::ofstream(top / "root.txt") << "root";
  const fs::path archive = root / "packed.zip";
  ZipHelper::ZipFiles(top.string(), archive.string(), 9, "secret", "made by the test", &progress);
  // The empty check must come first, since back() on an empty vector is undefined.
  ASSERT_TRUE(player.StepUntil([&] { return !progress.values.empty() && progress.values.back() == 1.0f; }, 5.0f));
  // The final report may come before the job has fully ended, so two more frames pass before the
  // archive is opened.
  player.StepFrames(2);

  engine::zip::ZipReader reader;
  ASSERT_TRUE(reader.Open(archive, "secret")) << reader.Error();
  EXPECT_EQ(reader.Comment(), "made by the test");
  std::vector<std::string> names;
  while (reader.NextEntry()) {
    names.push_back(reader.Entry().name);
    EXPECT_TRUE(reader.Entry().encrypted);
  }
  // Sorting makes the check independent of the order in which the folder was walked. The names are
  // relative to top, use forward slashes and include no entries for the folders themselves.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"RecognitionImage/3-FlowerClock/a.etd", "root.txt"}));

  // The same archive must fail without the password; otherwise the success below would say nothing
  // about encryption.
  auto withoutPassword = Unzip(archive, root.string() + "/nopass/", nullptr);
  EXPECT_EQ(withoutPassword->status(), engine::AsyncStatus::Failed);
  auto task = Unzip(archive, root.string() + "/out/", nullptr, "secret");
  ASSERT_TRUE(task->succeeded()) << task->error();
  EXPECT_EQ(Read(root / "out" / "RecognitionImage" / "3-FlowerClock" / "a.etd"), "aaa");
  EXPECT_EQ(Read(root / "out" / "root.txt"), "root");
}

TEST_F(ZipHelperTest, ZipHelperPackingAMissingFolderLogsAndWritesNothing) {
  ZipHelper::ZipFiles((root / "absent").string(), (root / "x.zip").string(), 0, "", "", nullptr);
  player.StepFrames(3);
  EXPECT_TRUE(engine::Debug::Contains("ZipHelper.ZipFiles: packing"));
  EXPECT_FALSE(fs::exists(root / "x.zip"));

  // The writer's own reason survives the writer being dropped (it was read after it was freed).
  fs::create_directories(root / "in");
  std::ofstream(root / "in" / "a.txt") << "a";
  // A folder standing at the archive's path makes creating the file fail, which gives a known
  // reason to look for in the log.
  fs::create_directories(root / "taken.zip");
  ZipHelper::ZipFiles((root / "in").string(), (root / "taken.zip").string(), 0, "", "", nullptr);
  player.StepFrames(3);
  EXPECT_TRUE(engine::Debug::Contains("stopped: cannot create archive '" + (root / "taken.zip").string() + "': it is a folder"));
}

TEST_F(ZipHelperTest, ZipHelperCompressedRangeCarriesTheMarkerAndDecompressesBack) {
  std::vector<std::uint8_t> bytes;
  // The i / 1000 term ties the content to its position, so a range taken from the wrong offset
  // does not match. The largest value is 12 + 99 = 111, which fits a byte.
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 13 + (i / 1000)));
  ZipHelper helper;
  std::stringstream packed;
  packed << "head";  // the archive is written at the stream's position
  ASSERT_TRUE(helper.Compress(&bytes, 1000, 50000, &packed));
  std::string out = packed.str();
  ASSERT_GT(out.size(), 12u);
  // "head" fills bytes 0 to 3 and the zip signature bytes 4 to 7; the marker takes the four bytes
  // right after it.
  EXPECT_EQ(out.substr(0, 8), "headPK\x03\x04");
  EXPECT_EQ(out.substr(8, 4), std::string(ZipHelper::kCompressMarker.begin(), ZipHelper::kCompressMarker.end()));
  // The stream is left at its end, so whatever is written next follows the archive.
  EXPECT_EQ(packed.tellp(), static_cast<std::streamoff>(out.size()));

  const std::vector<std::uint8_t> archive(out.begin(), out.end());
  std::ostringstream unpacked;
  // The range skips the four bytes of "head" and so begins exactly at the archive's signature.
  ASSERT_TRUE(helper.Decompress(&archive, 4, static_cast<int>(archive.size()) - 4, &unpacked));
  EXPECT_EQ(unpacked.str(), std::string(bytes.begin() + 1000, bytes.begin() + 51000));

  // Bad arguments and data that is no archive give false, never a crash.
  std::stringstream s;
  std::ostringstream o;
  EXPECT_FALSE(helper.Compress(nullptr, 0, 1, &s));
  EXPECT_FALSE(helper.Compress(&bytes, -1, 1, &s));
  EXPECT_FALSE(helper.Compress(&bytes, 0, 1, nullptr));
  // The range is checked as offset plus count against 100,000 bytes: 0 + 100,001 is one too many,
  // and 99,990 + 20 ends at 100,010.
  EXPECT_FALSE(helper.Compress(&bytes, 0, 100001, &s));
  EXPECT_FALSE(helper.Compress(&bytes, 99990, 20, &s));
  EXPECT_FALSE(helper.Decompress(&bytes, 0, 100, &o));
  EXPECT_FALSE(helper.Decompress(&archive, 0, 5, &o));
  // Offset 4 with the full size runs four bytes past the end, so it is refused even though a whole
  // archive starts there.
  EXPECT_FALSE(helper.Decompress(&archive, 4, static_cast<int>(archive.size()), &o));
}

}  // namespace
