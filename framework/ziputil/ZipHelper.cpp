/*
 * Unpacks and packs zip archives as frame-by-frame tasks, and turns byte ranges into one-entry
 * archives and back in a single call. The two static entry points build a task and hand it to the
 * current player, whose ticks do the work within a byte budget per frame. Unpacking surveys the
 * declared entries with one reader before it writes files with another, and checks the
 * process-wide limits in both passes. Packing lists the folder first, then adds one whole file at
 * a time and closes the writer at the end. Both tasks turn exceptions into a failed operation.
 */
#include "framework/ziputil/ZipHelper.h"

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Player.h"
#include "engine/zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// A file opened costs this much of a frame's budget, so an archive of many tiny files is spread over frames
// as well.
constexpr std::size_t kFileCost = 4096;

// Calls a receiver; one that is a scene object is called only while it lives.
class ProgressSink {
 public:
  // The cast crosses from the progress interface to the scene object base, so it finds an object
  // only if the receiver's class derives from both. A null receiver casts to null and leaves weak_
  // false.
  explicit ProgressSink(IProgress<float>* receiver) : receiver_(receiver) {
    if (auto* obj = dynamic_cast<engine::Object*>(receiver)) {
      object_ = obj;
      weak_ = true;
    }
  }
  // The handle is tested before receiver_ is touched, because receiver_ is a plain pointer that
  // dangles once the object is destroyed.
  void Report(float value) {
    if (!receiver_ || (weak_ && !object_)) return;
    receiver_->Report(value);
  }

 private:
  IProgress<float>* receiver_;
  engine::Handle<engine::Object> object_;
  // Tells a receiver that was not a scene object from one that has since been destroyed; object_
  // is empty in both cases.
  bool weak_ = false;
};

// A function-local static, built with the default limits on first use, so it is ready even for
// callers that run during static initialisation.
UnzipLimits& CurrentLimits() {
  static UnzipLimits limits;
  return limits;
}

// One decimal, cut off and not rounded: 1572864 bytes leave a remainder of 524288, and 524288 * 10
// / 1048576 = 5, giving "1.5 MB"; 2097151 bytes give "1.9 MB".
std::string Mb(std::uint64_t bytes) {
  return std::to_string(bytes / (1024 * 1024)) + "." + std::to_string(bytes % (1024 * 1024) * 10 / (1024 * 1024)) +
         " MB";
}

// False means that nothing will tick the operation, so a caller that returns it has to end it
// itself.
bool Track(const std::shared_ptr<engine::AsyncOperation>& op, const char* what) {
  if (auto* player = engine::Player::TryCurrent()) {
    player->TrackOperation(op);
    return true;
  }
  engine::Debug::LogError(std::string("ZipHelper.") + what + ": no player is running to carry the task");
  return false;
}

// Moves between two states: between entries (inFile_ false), where a step asks for the next entry,
// and inside a file, where a step copies one chunk. The state lives in the fields, so a tick can
// stop after any step and the next one carries on there.
class UnZipTask : public engine::AsyncOperation {
 public:
  UnZipTask(fs::path archive, fs::path base, std::string password, IProgress<float>* receiver,
            CancellationToken token)
      : archive_(std::move(archive)), base_(std::move(base)), password_(std::move(password)),
        progress_(receiver), token_(std::move(token)), buffer_(ZipHelper::kChunkSize) {}

  void Tick() override {
    try {
      Run();
    } catch (const std::exception& e) {
      Stop(e.what());
    }
  }

 private:
  void Run() {
    if (!opened_) {
      // Set before Open runs, so an Open that fails or throws is not tried a second time.
      opened_ = true;
      if (!Open()) return;
    }
    // 16 * 65536 = 1048576 bytes, which is enough for 256 entries without data at 4096 each.
    std::size_t budget = ZipHelper::kBytesPerFrame;
    while (budget > 0 && !isDone()) {
      // Looked at before every step, so a cancellation takes effect within one chunk even in a
      // large file.
      if (token_.IsCancellationRequested()) return Stop("the unpacking of '" + archive_.string() + "' was cancelled");
      if (!inFile_) {
        // False means either the end of the archive or an error; only Error() tells them apart.
        if (!reader_.NextEntry()) {
          if (!reader_.Error().empty()) return Stop(reader_.Error());
          return Finish();
        }
        if (!StartEntry()) return;
        // Charged for folders and skipped entries too. The std::min keeps the unsigned budget from
        // wrapping round to a huge value.
        budget -= std::min(budget, kFileCost);
        continue;
      }
      const std::int64_t n = reader_.Read(buffer_.data(), buffer_.size());
      if (n < 0) return Stop(reader_.Error());
      if (n == 0) {
        // Closing flushes what the stream still buffers, so a full disk may show only here; the
        // entry counts as consumed only after that.
        out_.close();
        if (out_.fail()) return Stop("cannot write '" + current_.string() + "'");
        consumed_ += reader_.Entry().compressedSize;
        inFile_ = false;
        continue;
      }
      // Counts the bytes that really came out, since the sizes an entry declares need not match
      // its data. The check comes before the write, so the chunk that passes a limit does not
      // reach the file.
      written_ += static_cast<std::uint64_t>(n);
      if (const std::string why = OverLimits(written_); !why.empty())
        return Stop("'" + reader_.Entry().name + "' takes the unpacked data past " + why);
      out_.write(reinterpret_cast<const char*>(buffer_.data()), n);
      if (!out_) return Stop("cannot write '" + current_.string() + "'");
      readInEntry_ += static_cast<std::uint64_t>(n);
      // The last chunk may overrun the budget: after one file is opened 1044480 bytes are left, 15
      // full chunks leave 61440, and the sixteenth still copies 65536 and brings the budget to 0.
      budget -= std::min(budget, static_cast<std::size_t>(n));
      progress_.Report(Position());
    }
  }

  // Returns true only when reader_ stands before its first entry and the survey has passed. On
  // false the task has already ended, as failed or, for an empty archive, as succeeded.
  bool Open() {
    std::error_code ec;
    if (base_.empty()) return Stop("no folder to unpack '" + archive_.string() + "' into"), false;
    if (!fs::exists(archive_, ec)) {
      // As the file stream would: a missing archive is created empty, and an empty archive has no entries.
      if (archive_.has_parent_path()) fs::create_directories(archive_.parent_path(), ec);
      std::ofstream create(archive_, std::ios::binary);
      if (!create) return Stop("cannot open or create the archive '" + archive_.string() + "'"), false;
    }
    total_ = fs::file_size(archive_, ec);
    if (ec) return Stop("cannot read the archive '" + archive_.string() + "': " + ec.message()), false;
    // Ending here also keeps total_ above zero for OverLimits and Position, which divide by it.
    if (total_ == 0) {
      Finish();
      return false;
    }
    if (!reader_.Open(archive_, password_)) return Stop(reader_.Error()), false;
    return Survey();
  }

  // Empty when `bytes` unpacked from this archive are within the limits; else which limit they pass.
  std::string OverLimits(std::uint64_t bytes) const {
    // With the default limits, 2 MB from a 10 KB archive is a ratio of about 204 and is refused,
    // while exactly 1 MB from it passes, because ratioFloor is not exceeded.
    const UnzipLimits& limits = ZipHelper::Limits();
    if (bytes > limits.maxUnpackedBytes) return "the limit of " + Mb(limits.maxUnpackedBytes);
    const double ratio = static_cast<double>(bytes) / static_cast<double>(total_);
    if (bytes > limits.ratioFloor && ratio > limits.maxRatio)
      return "a compression ratio of " + std::to_string(static_cast<long long>(ratio)) + ":1 (at most " +
             std::to_string(static_cast<long long>(limits.maxRatio)) + ":1 is taken)";
    return "";
  }

  // The central directory alone, before anything is written: the declared total, and every file once.
  bool Survey() {
    // A reader of its own, so that reader_ is not moved past the entries that Run has yet to
    // unpack.
    engine::zip::ZipReader survey;
    if (!survey.Open(archive_, password_)) return Stop(survey.Error()), false;
    std::uint64_t declared = 0;
    std::map<std::string, std::uint64_t> seen;  // destination -> entry index
    while (survey.NextEntry()) {
      const auto& entry = survey.Entry();
      std::string normalised;
      // Entries that fail these checks are left out of the total and of the duplicate test.
      if (!engine::zip::IsSafeEntry(entry) || !engine::zip::IsSafeEntryName(entry.name, normalised)) continue;
      // Folder names may repeat, since creating a folder that exists does no harm. Files are
      // compared by normalised name, so two spellings of one path count as the same file.
      if (!normalised.ends_with('/')) {
        auto [it, added] = seen.emplace(normalised, entry.index);
        if (!added)
          return Stop("the archive holds two entries for '" + normalised + "' (entries " + std::to_string(it->second) +
                      " and " + std::to_string(entry.index) +
                      "); which one is meant cannot be told, so nothing is unpacked"),
                 false;
      }
      // Stops at the maximum instead of wrapping: 10 plus a declared size of UINT64_MAX - 5 would
      // otherwise come out as 4 and pass the limits.
      declared = entry.size > UINT64_MAX - declared ? UINT64_MAX : declared + entry.size;
      if (const std::string why = OverLimits(declared); !why.empty())
        return Stop("its entries declare " + Mb(declared) + " or more unpacked from " + Mb(total_) + ", past " + why),
               false;
    }
    if (!survey.Error().empty()) return Stop(survey.Error()), false;
    return true;
  }

  // False means the task was stopped. True with inFile_ still false means that the entry needs no
  // copying (a folder or a skipped entry), so Run goes straight to the next one.
  bool StartEntry() {
    const engine::zip::EntryInfo& entry = reader_.Entry();
    std::error_code ec;
    fs::create_directories(base_, ec);
    if (ec) return Stop("cannot create the folder '" + base_.string() + "': " + ec.message()), false;
    std::optional<fs::path> dest;
    if (engine::zip::IsSafeEntry(entry)) dest = engine::zip::SafeDestination(base_, entry.name);
    if (!dest) {
      // A link is refused whatever its name: it could point anywhere once unpacked.
      const std::string why = entry.isSymlink ? "it is a symbolic link"
                                              : "it would not land inside '" + base_.string() + "'";
      engine::Debug::LogWarning("ZipHelper: skipped the entry '" + entry.name + "' of '" + archive_.string() +
                                "': " + why);
      consumed_ += entry.compressedSize;
      return true;
    }
    // Archives need not list a folder before its files, so the parent folder of each file is
    // created as well.
    const fs::path folder = entry.isDirectory ? *dest : dest->parent_path();
    fs::create_directories(folder, ec);
    if (ec) return Stop("cannot create the folder '" + folder.string() + "': " + ec.message()), false;
    if (entry.isDirectory) {
      consumed_ += entry.compressedSize;
      return true;
    }
    current_ = *dest;
    out_.open(current_, std::ios::binary | std::ios::trunc);
    if (!out_) return Stop("cannot create the file '" + current_.string() + "'"), false;
    inFile_ = true;
    readInEntry_ = 0;
    return true;
  }

  // How far through the archive file the reading is: the stored bytes of the entries passed, and the share of
  // the current entry's stored bytes that its data read so far stands for.
  float Position() const {
    // With 300 stored bytes passed, a current entry of 200 stored bytes, 500 of its 1000 unpacked
    // bytes read and an archive of 1000 bytes, this gives (300 + 100) / 1000 = 0.4.
    const auto& entry = reader_.Entry();
    double current = static_cast<double>(entry.compressedSize);
    if (entry.size > 0) current *= std::min(1.0, static_cast<double>(readInEntry_) / static_cast<double>(entry.size));
    const double at = (static_cast<double>(consumed_) + current) / static_cast<double>(total_);
    return static_cast<float>(std::clamp(at, 0.0, 1.0));
  }

  // The final 1 is reported explicitly because total_ also covers the archive's headers, which
  // consumed_ does not count.
  void Finish() {
    reader_.Close();
    progress_.Report(1.0f);
    Succeed();
  }

  // By value: the message is often the reader's own Error(), which closing the reader clears.
  void Stop(std::string message) {
    // Closes the file being written but does not delete it, so a partly written file can remain.
    if (out_.is_open()) out_.close();
    reader_.Close();
    Fail("ZipHelper.UnZipFiles: " + message);
  }

  fs::path archive_, base_;
  std::string password_;
  ProgressSink progress_;
  CancellationToken token_;
  engine::zip::ZipReader reader_;
  std::vector<std::uint8_t> buffer_;
  std::ofstream out_;
  fs::path current_;
  bool opened_ = false;
  bool inFile_ = false;
  // Size of the archive file in bytes, not of its contents.
  std::uint64_t total_ = 0;
  // Stored (compressed) bytes of the entries finished or skipped.
  std::uint64_t consumed_ = 0;
  // Unpacked bytes read from the current entry; reset when a file is opened.
  std::uint64_t readInEntry_ = 0;
  std::uint64_t written_ = 0;  // data bytes of all entries so far
};

// The file list is fixed in Begin and next_ walks through it over the ticks. Files are read whole,
// so one tick handles at least one file however large it is.
class ZipTask : public engine::AsyncOperation {
 public:
  ZipTask(fs::path top, fs::path archive, int level, std::string password, std::string comment,
          IProgress<float>* receiver, CancellationToken token)
      : top_(std::move(top)), archive_(std::move(archive)), level_(level), password_(std::move(password)),
        comment_(std::move(comment)), progress_(receiver), token_(std::move(token)) {}

  void Tick() override {
    try {
      Run();
    } catch (const std::exception& e) {
      Stop(e.what());
    }
  }

 private:
  void Run() {
    if (!begun_) {
      begun_ = true;
      if (!Begin()) return;
    }
    std::size_t budget = ZipHelper::kBytesPerFrame;
    while (budget > 0 && next_ < files_.size()) {
      if (token_.IsCancellationRequested()) return Stop("cancelled");
      // next_ moves on before the file is looked at, so a file that has vanished is passed over
      // and still counts in the progress share.
      const fs::path& file = files_[next_++];
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;  // gone since the listing
      std::ifstream in(file, std::ios::binary);
      std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) return Stop("cannot read '" + file.string() + "'");
      // The path below top_ with "/" separators: "top/a/b.txt" packed from "top" becomes
      // "a/b.txt".
      const std::string name = file.lexically_relative(top_).generic_string();
      if (!writer_.AddFile(name, data)) return Stop(writer_.Error());
      // A small file costs at least kFileCost; one larger than the remaining budget brings it to 0
      // and ends the tick.
      budget -= std::min(budget, std::max(kFileCost, data.size()));
      progress_.Report(static_cast<float>(next_) / static_cast<float>(files_.size()));
    }
    // The budget ran out with files left, so the next tick goes on. A folder without files falls
    // through and closes an archive with no entries.
    if (next_ < files_.size()) return;
    if (!writer_.Close()) return Stop(writer_.Error());
    Succeed();
  }

  bool Begin() {
    std::error_code ec;
    // The error_code forms report a failed open or step through ec, which ends the loop and is
    // tested after it, so an incomplete listing is not packed.
    for (fs::recursive_directory_iterator it(top_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files_.push_back(it->path());
    if (ec) return Stop("cannot list '" + top_.string() + "': " + ec.message()), false;
    if (archive_.has_parent_path()) fs::create_directories(archive_.parent_path(), ec);
    // Created after the listing, so a new archive placed below top_ is not among the files to
    // pack.
    if (!writer_.Create(archive_)) return Stop(writer_.Error()), false;
    if (level_ != 0 && !writer_.SetCompressionLevel(level_)) return Stop(writer_.Error()), false;
    if (!password_.empty()) writer_.SetPassword(password_);
    if (!comment_.empty() && !writer_.SetComment(comment_)) return Stop(writer_.Error()), false;
    return true;
  }

  // By value: the message is often the writer's own Error(), which dropping the writer frees.
  void Stop(std::string message) {
    writer_ = engine::zip::ZipWriter();  // drops the collected entries without writing an archive
    // Logged here because ZipFiles returns nothing, so its caller has no task to read the error
    // from.
    engine::Debug::LogWarning("ZipHelper.ZipFiles: packing '" + top_.string() + "' into '" + archive_.string() +
                              "' stopped: " + message);
    Fail(message);
  }

  fs::path top_, archive_;
  int level_;
  std::string password_, comment_;
  ProgressSink progress_;
  CancellationToken token_;
  engine::zip::ZipWriter writer_;
  std::vector<fs::path> files_;
  std::size_t next_ = 0;
  bool begun_ = false;
};

// The signs are checked before the casts, where -1 would become a huge size. The end is added in
// size_t, beyond the range of int: for 10 bytes, offset 8 with length 3 gives 11 and is refused,
// while offset 10 with length 0 passes.
bool ValidRange(const std::vector<std::uint8_t>* bytes, int offset, int length) {
  if (!bytes || offset < 0 || length < 0) return false;
  if (bytes->size() < static_cast<std::size_t>(length)) return false;
  return static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) <= bytes->size();
}

}  // namespace

// Also affects an unpacking already under way, since OverLimits reads the limits afresh at each
// check.
void ZipHelper::SetLimits(const UnzipLimits& limits) { CurrentLimits() = limits; }

const UnzipLimits& ZipHelper::Limits() { return CurrentLimits(); }

// Without a trailing "/" the last part is dropped: "a/b" unpacks into "a", and a bare "b" leaves
// an empty folder, which Open refuses.
std::shared_ptr<engine::AsyncOperation> ZipHelper::UnZipFiles(const std::string& zipedFileName,
                                                             const std::string& unZipDirectory,
                                                             const std::string& password,
                                                             IProgress<float>* OnProgress,
                                                             CancellationToken cancellationToken) {
  // The folder part of the target: "a/b/" is the folder "a/b" itself.
  auto task = std::make_shared<UnZipTask>(fs::path(zipedFileName), fs::path(unZipDirectory).parent_path(), password,
                                          OnProgress, std::move(cancellationToken));
  // Ends the task at once, so a caller waiting on it sees a failure instead of waiting for ticks
  // that do not come.
  if (!Track(task, "UnZipFiles")) task->Fail("ZipHelper.UnZipFiles: no player is running");
  return task;
}

void ZipHelper::ZipFiles(const std::string& topDirectoryName, const std::string& zipedFileName,
                         int compresssionLevel, const std::string& password, const std::string& comment,
                         IProgress<float>* OnProgress, CancellationToken cancellationToken) {
  auto task = std::make_shared<ZipTask>(fs::path(topDirectoryName), fs::path(zipedFileName), compresssionLevel,
                                        password, comment, OnProgress, std::move(cancellationToken));
  Track(task, "ZipFiles");
}

bool ZipHelper::Compress(const std::vector<std::uint8_t>* bytes, int offset, int length,
                         std::iostream* compressedStream) {
  if (!ValidRange(bytes, offset, length) || !compressedStream) return false;
  // The writer writes files only: the archive is made next to the module's other files and read back.
  static std::atomic<unsigned> serial{0};
  std::error_code ec;
  const fs::path folder = engine::Application::persistentDataPath();
  fs::create_directories(folder, ec);
  // The counter gives each call in this process its own file, even when calls overlap on different
  // threads.
  const fs::path temp = folder / ("ZipHelper-" + std::to_string(serial++) + ".tmp");
  std::vector<std::uint8_t> archive;
  {
    engine::zip::ZipWriter writer;
    const std::span<const std::uint8_t> range(bytes->data() + offset, static_cast<std::size_t>(length));
    const bool written = writer.Create(temp) && writer.AddFile("data", range) && writer.Close();
    if (written) {
      std::ifstream in(temp, std::ios::binary);
      archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs before the result is tested, so the temporary file is removed after a failed write too.
    fs::remove(temp, ec);
    if (!written || archive.empty()) return false;
  }
  std::iostream& out = *compressedStream;
  const auto start = out.tellp();
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  if (!out) return false;
  // The marker needs bytes 4 to 7 to exist and a stream that can tell its position. For a start of
  // 100 it lands on 104 to 107, and the position then returns to the end so that later writes
  // append.
  if (archive.size() > 7 && start != std::streampos(-1)) {
    const auto end = out.tellp();
    out.seekp(start + std::streamoff(4));
    out.write(reinterpret_cast<const char*>(kCompressMarker.data()), kCompressMarker.size());
    out.seekp(end);
  }
  return static_cast<bool>(out);
}

bool ZipHelper::Decompress(const std::vector<std::uint8_t>* bytes, int offset, int length,
                           std::ostream* decompressedStream) {
  if (!ValidRange(bytes, offset, length) || !decompressedStream) return false;
  engine::zip::ZipReader reader;
  // Works on a copy of the range, so the reader does not depend on the caller's vector.
  if (!reader.OpenMemory(std::vector<std::uint8_t>(bytes->begin() + offset, bytes->begin() + offset + length)))
    return false;
  while (reader.NextEntry()) {
    for (;;) {
      // The buffer belongs to this object, so two calls on one ZipHelper must not run at the same
      // time. Entries follow each other in the stream with nothing between them, and a failure
      // leaves what was already written.
      const std::int64_t n = reader.Read(m_BytesCache.data(), m_BytesCache.size());
      if (n < 0) return false;
      if (n == 0) break;
      decompressedStream->write(reinterpret_cast<const char*>(m_BytesCache.data()), n);
      if (!*decompressedStream) return false;
    }
  }
  // The loop also ends when the next entry cannot be read, so an empty error is what marks a
  // complete pass.
  return reader.Error().empty();
}
