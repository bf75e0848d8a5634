/*
 * Tests the zip reader and writer against each other, against archives built with libzip directly,
 * and against the Info-ZIP command line tools. A writer goes through Create, settings, adds and
 * Close, and the file is read only after Close. A reader goes through Open or OpenMemory, then
 * NextEntry, then Read until it returns 0 at the end or a negative number on failure. Errors are
 * kept as text in Error(), which the tests search for key words. The fixture gives each test a
 * scratch folder, and the last groups cover damaged input and entry names that would leave the
 * target folder.
 */
#include "engine/zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace engine::zip {
namespace {

namespace fs = std::filesystem;

// Data that hardly compresses. The generator's sequence is fixed by the C++ standard, so the same
// seed gives the same bytes on each run and a failure can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// Data that compresses very well. The 58-character phrase is appended until the text is long
// enough and then cut: for n = 100 two copies make 116 characters, of which 100 remain.
std::string TextBytes(std::size_t n) {
  static const std::string words = "flower clock exhibit recognition target museum petal hour ";
  std::string s;
  while (s.size() < n) s += words;
  s.resize(n);
  return s;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an error of its own.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the rest of the current entry; nullopt when a read fails.
std::optional<std::string> ReadEntry(ZipReader& r, std::size_t chunk = 65536) {
  std::string out;
  std::vector<char> buf(chunk);
  for (;;) {
    std::int64_t got = r.Read(buf.data(), buf.size());
    // The bytes gathered so far are dropped, so a caller cannot mistake part of an entry for the
    // whole.
    if (got < 0) return std::nullopt;
    if (got == 0) return out;
    out.append(buf.data(), static_cast<std::size_t>(got));
  }
}

struct ReadBack {
  EntryInfo info;
  std::optional<std::string> data;
};

// An entry that fails to read is recorded with no data and the loop goes on to the next. The loop
// also ends when NextEntry() fails, so callers check Error() or the number of entries afterwards.
std::vector<ReadBack> ReadAllEntries(ZipReader& r) {
  std::vector<ReadBack> all;
  while (r.NextEntry()) all.push_back({r.Entry(), ReadEntry(r)});
  return all;
}

// Gives each test its own empty folder, so archives with the same name in different tests do not
// collide.
class ZipFiles : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "-" + info->name();
    // Names of parameterised tests contain slashes, as in ZipLevels/ZipRoundTrip, which would
    // otherwise turn into nested folders.
    for (auto& c : leaf)
      if (c == '/') c = '_';
    // The process id keeps test runs that go on at the same time apart.
    dir_ = fs::temp_directory_path() / ("zip-tests-" + std::to_string(::getpid()) + "-" + leaf);
    // Process ids are reused, so a folder left by a run that was killed may still be here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Path(const std::string& leaf) const { return dir_ / leaf; }

  fs::path dir_;
};

// ---------------------------------------------------------------------------------------------------------
// Round trips through our writer and reader.

struct Content {
  std::string name;
  std::string data;
  bool directory = false;
};

// The order matters: the round trip checks indexes and later picks the text file as entry 2. The
// accented name is written as two adjacent literals because the "e" after \xa9 would otherwise be
// read as another hex digit.
std::vector<Content> SampleEntries() {
  return {
      {"RecognitionImage/", "", true},
      {"RecognitionImage/3-FlowerClock/target.etd", RandomBytes(150000, 1)},
      {"RecognitionImage/3-FlowerClock/notes.txt", TextBytes(200000)},
      {"empty.bin", ""},
      {"donn\xc3\xa9" "es/\xc3\xa9t\xc3\xa9.txt", "utf-8 name"},
  };
}

struct RoundTripCase {
  int level;
  std::string password;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failure messages.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << "level " << c.level << " password '" << c.password << "'"; }

class ZipRoundTrip : public ZipFiles, public ::testing::WithParamInterface<RoundTripCase> {};

// Writes the sample entries with one level and one password, then checks that names, order, sizes,
// data and the archive comment come back unchanged.
TEST_P(ZipRoundTrip, EveryEntryCommentAndLevelSurvive) {
  const auto& param = GetParam();
  const auto entries = SampleEntries();
  const std::string comment = "catalogue 2024-05 \xe2\x9c\x93";
  {
    ZipWriter w;
    ASSERT_TRUE(w.Create(Path("a.zip"))) << w.Error();
    ASSERT_TRUE(w.SetCompressionLevel(param.level)) << w.Error();
    // An empty password means no encryption; the check of info.encrypted below relies on that.
    w.SetPassword(param.password);
    ASSERT_TRUE(w.SetComment(comment));
    for (const auto& e : entries) {
      if (e.directory) ASSERT_TRUE(w.AddDirectory(e.name)) << w.Error();
      else ASSERT_TRUE(w.AddFile(e.name, e.data)) << w.Error();
    }
    ASSERT_TRUE(w.Close()) << w.Error();
  }

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("a.zip"), param.password)) << r.Error();
  EXPECT_EQ(r.Comment(), comment);
  ASSERT_EQ(r.EntryCount(), entries.size());
  const auto back = ReadAllEntries(r);
  // NextEntry() returns false both at the end and on failure; an empty message shows that the loop
  // really reached the end.
  EXPECT_TRUE(r.Error().empty()) << r.Error();
  ASSERT_EQ(back.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    const auto& info = back[i].info;
    EXPECT_EQ(info.name, entries[i].name);
    EXPECT_EQ(info.index, i);
    EXPECT_EQ(info.isDirectory, entries[i].directory);
    EXPECT_FALSE(info.isSymlink);
    EXPECT_EQ(info.size, entries[i].data.size());
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(back[i].data.has_value()) << r.Error();
    EXPECT_EQ(*back[i].data, entries[i].data);
    // Folders and empty files hold no data to protect, so the flag is not checked for them.
    if (!entries[i].directory && !entries[i].data.empty()) {
      EXPECT_EQ(info.encrypted, !param.password.empty());
    }
  }
  // The level really reached the entries: stored text keeps its size, level 9 shrinks it a lot.
  const auto& text = back[2].info;
  // For AES-256 these are 16 + 2 + 10 = 28 bytes.
  const std::uint64_t aesOverhead = param.password.empty() ? 0 : 28; // salt, verifier, MAC
  // With 200000 bytes of text, level 0 must give exactly 200000, or 200028 with a password. Level
  // 9 must stay below 200000 / 20 = 10000.
  if (param.level == 0) EXPECT_EQ(text.compressedSize, text.size + aesOverhead);
  else EXPECT_LT(text.compressedSize, text.size / 20);
}

INSTANTIATE_TEST_SUITE_P(ZipLevels, ZipRoundTrip,
                         ::testing::Values(RoundTripCase{0, ""}, RoundTripCase{9, ""},
                                           RoundTripCase{0, "s3cret"}, RoundTripCase{9, "s3cret"}),
                         [](const auto& info) {
                           // The password itself stays out of the name; GoogleTest needs the
                           // suffixes to be unique and made of plain letters and digits.
                           return "Level" + std::to_string(info.param.level) +
                                  (info.param.password.empty() ? "" : "Password");
                         });

TEST_F(ZipFiles, ChunkedReadsReturnFullChunksThenTheRest) {
  const std::string data = RandomBytes(150000, 7);
  {
    ZipWriter w;
    ASSERT_TRUE(w.Create(Path("c.zip")));
    ASSERT_TRUE(w.AddFile("stored.bin", data));
    ASSERT_TRUE(w.SetCompressionLevel(6));
    ASSERT_TRUE(w.AddFile("deflated.bin", data));
    ASSERT_TRUE(w.Close()) << w.Error();
  }
  ZipReader r;
  ASSERT_TRUE(r.Open(Path("c.zip")));
  while (r.NextEntry()) {
    SCOPED_TRACE(r.Entry().name);
    std::vector<char> buf(65536);
    std::vector<std::int64_t> sizes;
    std::string got;
    // Stops at 0 and at a negative result alike; comparing the sizes and the data afterwards tells
    // the two apart.
    for (std::int64_t n; (n = r.Read(buf.data(), buf.size())) > 0;) {
      sizes.push_back(n);
      got.append(buf.data(), static_cast<std::size_t>(n));
    }
    // 2 * 65536 + 18928 = 150000. Read() must fill the buffer whenever enough data is left, even
    // if the decompressor delivers smaller pieces.
    EXPECT_EQ(sizes, (std::vector<std::int64_t>{65536, 65536, 18928}));
    EXPECT_EQ(got, data);
    EXPECT_EQ(r.Read(buf.data(), buf.size()), 0) << "an entry read to its end stays at its end";
  }
  EXPECT_TRUE(r.Error().empty()) << r.Error();

  // From a single byte up to 1 MiB, which is more than the whole entry, so the last size needs
  // just one read that returns data.
  for (std::size_t chunk : {1u, 7u, 4096u, 1u << 20}) {
    SCOPED_TRACE(chunk);
    // Opening again on the same reader starts over before the first entry.
    ASSERT_TRUE(r.Open(Path("c.zip")));
    while (r.NextEntry()) EXPECT_EQ(ReadEntry(r, chunk), data);
  }
}

TEST_F(ZipFiles, MemoryArchiveReadsLikeTheFile) {
  {
    ZipWriter w;
    ASSERT_TRUE(w.Create(Path("m.zip")));
    w.SetPassword("pw");
    ASSERT_TRUE(w.SetComment("in memory"));
    ASSERT_TRUE(w.AddDirectory("dir"));
    ASSERT_TRUE(w.AddFile("dir/a.txt", TextBytes(5000)));
    ASSERT_TRUE(w.Close()) << w.Error();
  }
  const std::string bytes = ReadFile(Path("m.zip"));
  ZipReader r;
  // The reader is handed a temporary vector, so the bytes cannot depend on the string they were
  // copied from.
  ASSERT_TRUE(r.OpenMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "pw")) << r.Error();
  EXPECT_EQ(r.Comment(), "in memory");
  const auto back = ReadAllEntries(r);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].info.name, "dir/") << "a folder entry gets its trailing slash";
  EXPECT_TRUE(back[0].info.isDirectory);
  // Comparing an optional with a string is false when the optional is empty, so a failed read
  // fails here too.
  EXPECT_EQ(back[1].data, TextBytes(5000));
}

TEST_F(ZipFiles, FileFromDiskIsReadWhenTheArchiveIsWritten) {
  const std::string data = RandomBytes(70000, 3) + TextBytes(70000);
  WriteFile(Path("source.bin"), data);
  ZipWriter w;
  ASSERT_TRUE(w.Create(Path("d.zip")));
  ASSERT_TRUE(w.AddFileFromDisk("copy/source.bin", Path("source.bin"))) << w.Error();
  // A missing source is refused at the add and not at Close(). The entry name and the disk name
  // differ, so the next check shows that the message names the file on disk.
  EXPECT_FALSE(w.AddFileFromDisk("missing.bin", Path("nope.bin")));
  EXPECT_NE(w.Error().find("nope.bin"), std::string::npos) << w.Error();
  ASSERT_TRUE(w.Close()) << w.Error();

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("d.zip")));
  const auto back = ReadAllEntries(r);
  ASSERT_EQ(back.size(), 1u) << "the failed add left no entry behind";
  EXPECT_EQ(back[0].info.name, "copy/source.bin");
  EXPECT_EQ(back[0].data, data);
}

// The same files give the same bytes however old they are, whatever their mode and whenever they are packed.
TEST_F(ZipFiles, ReproducibleArchivesIgnoreTheClockAndTheFileModes) {
  WriteFile(Path("a.etd"), TextBytes(5000));
  // Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which does not
  // compile in a lambda that returns a string.
  auto pack = [&](const std::string& out) {
    ZipWriter w;
    EXPECT_TRUE(w.Create(Path(out))) << w.Error();
    w.SetReproducible(true);
    EXPECT_TRUE(w.AddDirectory("RecognitionImage/"));
    EXPECT_TRUE(w.AddFileFromDisk("RecognitionImage/a.etd", Path("a.etd")));
    EXPECT_TRUE(w.AddFile("RecognitionImage/b.txt", "b"));
    EXPECT_TRUE(w.Close()) << w.Error();
    return ReadFile(Path(out));
  };
  const std::string first = pack("1.zip");
  // Makes the source 400 days older, and the next line sets its mode to 0600. Neither change may
  // reach the second archive.
  fs::last_write_time(Path("a.etd"), fs::last_write_time(Path("a.etd")) - std::chrono::hours(24 * 400));
  fs::permissions(Path("a.etd"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(pack("2.zip"), first);
  // The first local header's DOS time and date: 00:00, 1980-01-01.
  ASSERT_GT(first.size(), 14u);
  // The length is given because the string holds NUL bytes and would otherwise end at once. The
  // date bytes 21 00 are little-endian 0x0021: year 0 counted from 1980, month 1, day 1.
  EXPECT_EQ(first.substr(10, 4), std::string("\x00\x00\x21\x00", 4));

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("2.zip"))) << r.Error();
  ASSERT_TRUE(r.NextEntry());
  EXPECT_TRUE(r.Entry().isDirectory);
  ASSERT_TRUE(r.NextEntry());
  // The file on disk has mode 0600 by now, so 0644 shows that the writer put in a fixed mode.
  EXPECT_EQ(r.Entry().unixMode, static_cast<std::uint32_t>(S_IFREG | 0644));
}

// libzip on its own leaves no file behind when an archive without entries is closed, so this case
// can break while the others still pass.
TEST_F(ZipFiles, EmptyArchiveIsStillWrittenWithItsComment) {
  ZipWriter w;
  ASSERT_TRUE(w.Create(Path("e.zip")));
  ASSERT_TRUE(w.SetComment("nothing yet"));
  ASSERT_TRUE(w.Close()) << w.Error();
  ZipReader r;
  ASSERT_TRUE(r.Open(Path("e.zip"))) << r.Error();
  EXPECT_EQ(r.EntryCount(), 0u);
  EXPECT_EQ(r.Comment(), "nothing yet");
  EXPECT_FALSE(r.NextEntry());
  EXPECT_TRUE(r.Error().empty());
}

// One writer goes through a series of refused calls. Each must return false without spoiling the
// archive, which in the end holds just the one entry that was accepted.
TEST_F(ZipFiles, WriterRejectsBadCallsWithAMessage) {
  ZipWriter w;
  EXPECT_FALSE(w.AddFile("a", "x"));
  EXPECT_NE(w.Error().find("Create"), std::string::npos) << w.Error();

  // The writer does not create missing parent folders.
  EXPECT_FALSE(w.Create(Path("no/such/folder/x.zip")));
  EXPECT_NE(w.Error().find("does not exist"), std::string::npos) << w.Error();

  ASSERT_TRUE(w.Create(Path("w.zip")));
  // The values just outside both ends of the range.
  for (int level : {-1, 10}) {
    EXPECT_FALSE(w.SetCompressionLevel(level));
    EXPECT_NE(w.Error().find("0-9"), std::string::npos) << w.Error();
  }
  // The zip format stores the comment length in 16 bits, so 65535 bytes is the most it can hold.
  EXPECT_FALSE(w.SetComment(std::string(70000, 'c')));
  EXPECT_FALSE(w.AddFile("", "x"));
  // The explicit length keeps the NUL inside the name; built from the bare literal, the view would
  // end after "a".
  EXPECT_FALSE(w.AddFile(std::string_view("a\0b", 3), "x"));
  ASSERT_TRUE(w.AddFile("a.txt", "first"));
  // A repeated name is refused and does not replace the entry; the read at the end still finds
  // "first".
  EXPECT_FALSE(w.AddFile("a.txt", "second"));
  EXPECT_NE(w.Error().find("already"), std::string::npos) << w.Error();
  ASSERT_TRUE(w.Close()) << w.Error();
  EXPECT_FALSE(w.Close()) << "closing twice";

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("w.zip")));
  const auto back = ReadAllEntries(r);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].data, "first");
}

// The old content is not a zip archive, so Create() must discard it without trying to open it as
// one.
TEST_F(ZipFiles, CreateReplacesAnExistingArchive) {
  WriteFile(Path("r.zip"), "old junk that is no archive");
  ZipWriter w;
  ASSERT_TRUE(w.Create(Path("r.zip"))) << w.Error();
  ASSERT_TRUE(w.AddFile("new.txt", "new"));
  ASSERT_TRUE(w.Close()) << w.Error();
  ZipReader r;
  ASSERT_TRUE(r.Open(Path("r.zip"))) << r.Error();
  ASSERT_TRUE(r.NextEntry());
  EXPECT_EQ(r.Entry().name, "new.txt");
}

// ---------------------------------------------------------------------------------------------------------
// Passwords.

// An archive with one entry encrypted by `method` and one plain entry, built with libzip directly (our
// writer only makes AES-256).
void WriteEncryptedWithLibzip(const fs::path& path, zip_uint16_t method, const std::string& secret) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close(), so it has
  // to stay alive until then.
  zip_source_t* s1 = zip_source_buffer(za, secret.data(), secret.size(), 0);
  zip_int64_t i1 = zip_file_add(za, "secret.txt", s1, 0);
  // A fatal assertion here leaves only this helper. The calling test goes on and then fails when
  // it opens or reads the archive.
  ASSERT_GE(i1, 0);
  ASSERT_EQ(zip_file_set_encryption(za, static_cast<zip_uint64_t>(i1), method, "right"), 0) << zip_strerror(za);
  zip_source_t* s2 = zip_source_buffer(za, "plain", 5, 0);
  ASSERT_GE(zip_file_add(za, "plain.txt", s2, 0), 0);
  ASSERT_EQ(zip_close(za), 0);
}

struct PasswordCase {
  const char* label;
  zip_uint16_t method;
};
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.label; }

class ZipPassword : public ZipFiles, public ::testing::WithParamInterface<PasswordCase> {};

// The reader is reopened for each password. Opening succeeds even with a bad one, since the
// password matters only once the encrypted entry is read.
TEST_P(ZipPassword, RightPasswordReadsWrongOrMissingOneFailsClearly) {
  const std::string secret = TextBytes(30000) + RandomBytes(30000, 11);
  WriteEncryptedWithLibzip(Path("p.zip"), GetParam().method, secret);

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("p.zip"), "right"));
  ASSERT_TRUE(r.NextEntry());
  EXPECT_TRUE(r.Entry().encrypted);
  EXPECT_EQ(ReadEntry(r), secret) << r.Error();

  struct Bad {
    std::string password;
    // For the empty password the message must say that none was given, which is more precise than
    // calling it wrong.
    std::string expected; // a word the message must hold
  };
  for (const Bad& bad : {Bad{"wrong", "password"}, Bad{"", "no password"}}) {
    SCOPED_TRACE("password '" + bad.password + "'");
    ASSERT_TRUE(r.Open(Path("p.zip"), bad.password));
    ASSERT_TRUE(r.NextEntry());
    EXPECT_EQ(ReadEntry(r), std::nullopt);
    EXPECT_NE(r.Error().find("secret.txt"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find(bad.expected), std::string::npos) << r.Error();
    char c;
    EXPECT_EQ(r.Read(&c, 1), -1) << "a failed entry keeps failing";
    // The next entry is not encrypted and reads normally.
    ASSERT_TRUE(r.NextEntry()) << r.Error();
    EXPECT_EQ(ReadEntry(r), "plain");
  }
}

TEST_F(ZipFiles, EveryWrongTraditionalPasswordFailsNamingThePassword) {
  // The traditional cipher's header check passes about one wrong password in 256; those fail later in
  // the data, and must still say the password may be the cause.
  const std::string secret = TextBytes(3000) + RandomBytes(3000, 5);
  WriteEncryptedWithLibzip(Path("t.zip"), ZIP_EM_TRAD_PKWARE, secret);
  ZipReader r;
  // At about one in 256, 1500 attempts should give around six passwords that pass the header check
  // and reach the later failure.
  for (int i = 0; i < 1500; ++i) {
    const std::string pw = "wrong" + std::to_string(i);
    ASSERT_TRUE(r.Open(Path("t.zip"), pw));
    ASSERT_TRUE(r.NextEntry());
    const auto read = ReadEntry(r);
    // An empty optional also differs from the secret, so this holds for a failed read as well as
    // for one that yields other bytes.
    EXPECT_NE(read, secret) << pw;
    if (!read) EXPECT_NE(r.Error().find("password"), std::string::npos) << pw << ": " << r.Error();
  }
}

INSTANTIATE_TEST_SUITE_P(ZipMethods, ZipPassword,
                         ::testing::Values(PasswordCase{"TraditionalPkware", ZIP_EM_TRAD_PKWARE},
                                           PasswordCase{"Aes128", ZIP_EM_AES_128},
                                           PasswordCase{"Aes256", ZIP_EM_AES_256}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Broken input.

TEST_F(ZipFiles, UnreadableArchivesFailToOpenWithAMessage) {
  WriteFile(Path("text.zip"), "this is a plain text file, no archive at all");
  WriteFile(Path("empty.zip"), "");
  fs::create_directories(Path("folder.zip"));
  {
    ZipWriter w;
    ASSERT_TRUE(w.Create(Path("whole.zip")));
    ASSERT_TRUE(w.AddFile("a.txt", RandomBytes(5000, 5)));
    ASSERT_TRUE(w.Close());
  }
  std::string whole = ReadFile(Path("whole.zip"));
  // The central directory of a zip file lies at its end, so cutting off the second half removes it
  // while the start still looks like an archive.
  WriteFile(Path("truncated.zip"), whole.substr(0, whole.size() / 2));

  struct Case {
    std::string file;
    std::string expected;
  };
  for (const Case& c : {Case{"missing.zip", "no such file"}, Case{"text.zip", "not a zip archive"},
                        Case{"empty.zip", "not a zip archive"}, Case{"folder.zip", "folder"},
                        Case{"truncated.zip", "not a zip archive"}}) {
    SCOPED_TRACE(c.file);
    ZipReader r;
    EXPECT_FALSE(r.Open(Path(c.file)));
    EXPECT_FALSE(r.IsOpen());
    EXPECT_NE(r.Error().find(c.file), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find(c.expected), std::string::npos) << r.Error();
    EXPECT_FALSE(r.NextEntry());
    char buf[4];
    EXPECT_EQ(r.Read(buf, sizeof buf), -1);
    EXPECT_FALSE(r.Error().empty());
  }

  ZipReader r;
  // 0x50 is the letter P, the first byte of a zip signature, but the signature never follows.
  EXPECT_FALSE(r.OpenMemory(std::vector<std::uint8_t>(100, 0x50)));
  EXPECT_NE(r.Error().find("not a zip archive"), std::string::npos) << r.Error();
}

TEST_F(ZipFiles, CorruptEntryDataFailsTheReadNotTheProcess) {
  const std::string name = "data.bin";
  const std::string data = TextBytes(100000) + RandomBytes(20000, 9);
  // With stored data nothing but the checksum can reveal the damage. With deflated data the
  // decompressor may stumble first, so either message is accepted below.
  for (int level : {0, 6}) {
    SCOPED_TRACE(level);
    {
      ZipWriter w;
      ASSERT_TRUE(w.Create(Path("x.zip")));
      ASSERT_TRUE(w.SetCompressionLevel(level));
      ASSERT_TRUE(w.AddFile(name, data));
      ASSERT_TRUE(w.AddFile("after.txt", "still fine"));
      ASSERT_TRUE(w.Close());
    }
    // Damage bytes inside the first entry's data: the local header is 30 bytes, the name, the extra field.
    std::string bytes = ReadFile(Path("x.zip"));
    // The length of the extra field is a little-endian 16-bit number at offset 28, so the bytes 1c
    // 00 would mean 28. The casts keep values above 127 from turning negative.
    const auto extra = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
    const std::size_t dataStart = 30 + name.size() + extra;
    // Inverting guarantees that each of the 300 bytes changes. The 20000 random bytes in the entry
    // keep its data long enough for this range at level 6 too.
    for (std::size_t i = dataStart + 100; i < dataStart + 400; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    // The file keeps its length, so the offsets in the central directory still hold and the second
    // entry can be found.
    WriteFile(Path("x.zip"), bytes);

    ZipReader r;
    ASSERT_TRUE(r.Open(Path("x.zip"))) << "the central directory is intact";
    ASSERT_TRUE(r.NextEntry());
    EXPECT_EQ(ReadEntry(r), std::nullopt);
    EXPECT_NE(r.Error().find(name), std::string::npos) << r.Error();
    EXPECT_TRUE(r.Error().find("corrupt") != std::string::npos ||
                r.Error().find("checksum") != std::string::npos)
        << r.Error();
    ASSERT_TRUE(r.NextEntry());
    EXPECT_EQ(ReadEntry(r), "still fine");
  }
}

// Takes one reader through its states: not open, open but before the first entry, on an entry, and
// past the last one.
TEST_F(ZipFiles, ReadWithoutCurrentEntryIsAnError) {
  ZipReader r;
  char buf[8];
  EXPECT_EQ(r.Read(buf, sizeof buf), -1);
  EXPECT_NE(r.Error().find("no archive"), std::string::npos) << r.Error();
  {
    ZipWriter w;
    ASSERT_TRUE(w.Create(Path("n.zip")));
    ASSERT_TRUE(w.AddFile("a", "abc"));
    ASSERT_TRUE(w.Close());
  }
  ASSERT_TRUE(r.Open(Path("n.zip")));
  EXPECT_EQ(r.Read(buf, sizeof buf), -1);
  EXPECT_NE(r.Error().find("NextEntry"), std::string::npos) << r.Error();
  ASSERT_TRUE(r.NextEntry());
  // The buffer is larger than the entry, so Read() returns the 3 bytes there are.
  EXPECT_EQ(r.Read(buf, sizeof buf), 3);
  EXPECT_TRUE(r.Error().empty()) << "a successful call clears the previous message";
  EXPECT_FALSE(r.NextEntry());
  EXPECT_TRUE(r.Error().empty()) << "the end of the entries is no error";
  EXPECT_EQ(r.Read(buf, sizeof buf), -1) << "past the last entry there is none to read";
}

// ---------------------------------------------------------------------------------------------------------
// Entry names.

TEST(ZipSafeName, RejectsNamesThatLeaveTheFolder) {
  struct Case {
    std::string_view name;
    const char* why;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the whole literal including embedded NULs; a plain const char* would cut
  // "a\0/b" down to "a". A parent segment is refused wherever it stands, even in a/../b, which
  // would end up inside the folder. "./n:x" shows that the drive check has to hold for the name
  // left after the dot is dropped.
  const Case cases[] = {
      {""sv, "empty"},
      {"/etc/passwd"sv, "absolute"},
      {"/"sv, "root"},
      {"\\windows\\x"sv, "absolute with backslash"},
      {"\\\\server\\share\\x"sv, "network path"},
      {"C:x"sv, "drive letter, relative"},
      {"c:\\x"sv, "drive letter, absolute"},
      {"Z:/x"sv, "drive letter with slash"},
      {"./n:x"sv, "drive letter once the leading dot is dropped (found by fuzzing)"},
      {".."sv, "parent alone"},
      {"../x"sv, "leading parent"},
      {"a/../../x"sv, "parent that escapes"},
      {"a/../b"sv, "parent that comes back inside"},
      {"a/.."sv, "trailing parent"},
      {"a\\..\\..\\x"sv, "parent with backslashes"},
      {"a/..\\x"sv, "mixed separators"},
      {"a\0/b"sv, "NUL inside"},
      {"evil\0../../x"sv, "NUL hiding a parent"},
      {"."sv, "the folder itself"},
      {"./"sv, "the folder itself, as a folder"},
      {".//./"sv, "only separators and dots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(IsSafeEntryName(c.name));
    // Starts with old text to show that a refusal clears the output, so a caller that ignores the
    // result gets no leftover name.
    std::string normalised = "stale";
    EXPECT_FALSE(IsSafeEntryName(c.name, normalised));
    EXPECT_TRUE(normalised.empty());
    EXPECT_EQ(SafeDestination("/base", c.name), std::nullopt);
  }
}

TEST(ZipSafeName, AcceptsRelativeNamesAndNormalisesThem) {
  struct Case {
    std::string_view name;
    std::string_view normalised;
  };
  // Backslashes become slashes, and empty and "." segments disappear. A trailing separator is
  // kept, because it marks a folder.
  const Case cases[] = {
      {"a/b/c.etd", "a/b/c.etd"},
      {"dir/", "dir/"},
      {"./a", "a"}, // "." segments are harmless: accepted and dropped
      {"a/./b", "a/b"},
      {"a//b", "a/b"},
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"dir\\", "dir/"},
      {"...", "..."},      // a name of three dots is no parent
      {"a..b/..c", "a..b/..c"},
      {"1:x", "1:x"},      // only a letter before ':' makes a drive
      {"RecognitionImage/3-FlowerClock/x.etd", "RecognitionImage/3-FlowerClock/x.etd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_TRUE(IsSafeEntryName(c.name));
    std::string normalised;
    ASSERT_TRUE(IsSafeEntryName(c.name, normalised));
    EXPECT_EQ(normalised, c.normalised);
  }
  // The name is normalised before it is joined to the base, so the backslash and the "." do not
  // appear in the path.
  EXPECT_EQ(SafeDestination("/data/base", "a\\b/./c.etd"), fs::path("/data/base/a/b/c.etd"));
}

TEST_F(ZipFiles, ReaderMarksSymlinksAndUnsafeNamesInRealArchives) {
  int err = 0;
  zip_t* za = zip_open(Path("s.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  struct Stored {
    const char* name;
    std::uint32_t mode; // 0: leave the attributes libzip picks
  };
  // The names go to libzip directly, which takes them as given. The X in the sixth name holds a
  // place for a NUL, which cannot be passed in a C string.
  const Stored stored[] = {{"ok/file.etd", S_IFREG | 0644}, {"ok/link", S_IFLNK | 0777}, {"../escape", 0},
                           {"/abs", 0}, {"C:\\drive", 0}, {"evilX../../x", 0}, {"fine.txt", 0}};
  for (const Stored& s : stored) {
    zip_source_t* src = zip_source_buffer(za, "target", 6, 0);
    zip_int64_t i = zip_file_add(za, s.name, src, 0);
    ASSERT_GE(i, 0) << s.name;
    if (s.mode) {
      // Unix modes sit in the upper 16 bits of the external attributes, hence the shift.
      ASSERT_EQ(zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, s.mode << 16), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0);
  // Turn the X into a NUL in both the local and the central header.
  std::string bytes = ReadFile(Path("s.zip"));
  // Overwrites one byte without changing any length, so all offsets stay valid. The checksum
  // covers the entry's data and not its name, so it still matches.
  for (std::size_t at = 0; (at = bytes.find("evilX", at)) != std::string::npos; ++at) bytes[at + 4] = '\0';
  WriteFile(Path("s.zip"), bytes);

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("s.zip"))) << r.Error();
  std::vector<std::pair<std::string, bool>> seen;
  while (r.NextEntry()) seen.emplace_back(r.Entry().name, IsSafeEntry(r.Entry()));
  // Entries with unsafe names are listed and not skipped; it is up to the caller to ask
  // IsSafeEntry() before using one.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("ok/file.etd"), true));
  EXPECT_EQ(seen[1], std::make_pair(std::string("ok/link"), false)) << "a symbolic link is never safe";
  EXPECT_FALSE(seen[2].second);
  EXPECT_FALSE(seen[3].second);
  EXPECT_FALSE(seen[4].second);
  EXPECT_FALSE(seen[5].second) << "a NUL must not shorten '" << seen[5].first << "' into a safe name";
  EXPECT_TRUE(seen[6].second);

  // A second pass looks at the first two entries in detail, since the first pass kept only names
  // and verdicts.
  ASSERT_TRUE(r.Open(Path("s.zip")));
  ASSERT_TRUE(r.NextEntry());
  EXPECT_FALSE(r.Entry().isSymlink);
  EXPECT_EQ(r.Entry().unixMode, static_cast<std::uint32_t>(S_IFREG | 0644));
  ASSERT_TRUE(r.NextEntry());
  EXPECT_TRUE(r.Entry().isSymlink);
  EXPECT_TRUE(IsSafeEntryName(r.Entry().name)) << "the name alone is fine; the link makes it unsafe";
}

// ---------------------------------------------------------------------------------------------------------
// The Info-ZIP tools read what we write and we read what they write (traditional password, symlinks).

bool HaveTool(const char* tool) {
  // The shell's command -v exits with 0 only when it finds the tool; its output is discarded.
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(ZipFiles, InfoZipToolsAndWeAgree) {
  if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip/unzip are not installed";
  const std::string big = TextBytes(90000) + RandomBytes(90000, 21);
  fs::create_directories(Path("src/sub"));
  WriteFile(Path("src/sub/big.bin"), big);
  WriteFile(Path("src/small.txt"), "small");
  fs::create_symlink("small.txt", Path("src/link"));
  // The quotes protect spaces in the temporary path, and the shell joins the quoted part with
  // whatever follows it.
  const std::string q = "'" + dir_.string() + "'";
  // Packing from inside src keeps the stored names relative. The -y option stores the link itself
  // and not the file it points to, and -P uses the traditional cipher.
  ASSERT_EQ(std::system(("cd " + q + "/src && zip -q -r -y -P tool-pw ../tool.zip sub small.txt link").c_str()), 0);

  ZipReader r;
  ASSERT_TRUE(r.Open(Path("tool.zip"), "tool-pw")) << r.Error();
  // Looked up by name, so the test does not depend on the order in which the tool stores its
  // entries.
  std::map<std::string, ReadBack> byName;
  for (auto& e : ReadAllEntries(r)) byName[e.info.name] = e;
  // Checked first because operator[] would silently insert an empty record for a missing name.
  ASSERT_TRUE(byName.count("sub/") && byName.count("sub/big.bin") && byName.count("link"));
  EXPECT_TRUE(byName["sub/"].info.isDirectory);
  EXPECT_TRUE(byName["sub/big.bin"].info.encrypted);
  EXPECT_EQ(byName["sub/big.bin"].data, big);
  EXPECT_TRUE(byName["link"].info.isSymlink);
  EXPECT_FALSE(IsSafeEntry(byName["link"].info));

  // Written without a password, since Info-ZIP's unzip cannot decrypt the AES entries our writer
  // makes.
  ZipWriter w;
  ASSERT_TRUE(w.Create(Path("ours.zip")));
  ASSERT_TRUE(w.SetComment("ours"));
  ASSERT_TRUE(w.AddDirectory("out"));
  ASSERT_TRUE(w.AddFile("out/big.bin", big));
  ASSERT_TRUE(w.SetCompressionLevel(0));
  ASSERT_TRUE(w.AddFile("out/stored.txt", "stored"));
  ASSERT_TRUE(w.Close()) << w.Error();
  // With -o the tool overwrites without asking; a prompt would leave the test waiting for input.
  ASSERT_EQ(std::system(("unzip -q -o " + q + "/ours.zip -d " + q + "/unpacked").c_str()), 0);
  EXPECT_EQ(ReadFile(Path("unpacked/out/big.bin")), big);
  EXPECT_EQ(ReadFile(Path("unpacked/out/stored.txt")), "stored");
}

} // namespace
} // namespace engine::zip
