#pragma once
// Zip archives for the content updater: unpacking an archive file into a folder as a task that runs over
// frames and reports its progress, packing a folder into an archive, and packing a byte range into a stream.
// The zip format itself is the engine's reader and writer (engine/zip/ZipArchive.h).
//
//   auto task = ZipHelper::UnZipFiles(zip, folder + "/", "", this);   // this: an IProgress<float>
//   task->OnCompleted([](engine::AsyncOperation& op) { if (!op.succeeded()) log(op.error()); });
//   ... or co_await task in a routine.
//
// The tasks run on the main loop: the player ticks them once per frame in its scene-load phase, each tick
// copying up to kBytesPerFrame, so progress reports arrive on the main thread and the frame stays short.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

// The standard progress-report interface. A receiver that is a scene object (an engine::Object) is held
// weakly by a task and no longer called once destroyed; any other receiver must outlive the task.
template <class T>
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void Report(T value) = 0;
};

// A cancellation request shared by whoever asks for it and the tasks that watch it.
class CancellationToken {
 public:
  // A token that is never cancelled.
  CancellationToken() = default;
  bool IsCancellationRequested() const { return flag_ && flag_->load(); }
  static CancellationToken None() { return {}; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() { flag_->store(true); }
  bool IsCancellationRequested() const { return flag_->load(); }
  CancellationToken Token() const { return CancellationToken(flag_); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

// What an archive may unpack to, so that a small archive cannot fill the device (a "zip bomb"): the total
// of its files, as the entries declare it and as their data actually reaches, and that total's ratio to the
// archive file's size once it passes ratioFloor bytes (below that, a file of zeros may compress 1000:1).
struct UnzipLimits {
  std::uint64_t maxUnpackedBytes = 512ull * 1024 * 1024;
  double maxRatio = 100;  // real recognition images compress less than 2:1
  std::uint64_t ratioFloor = 1024 * 1024;
};

class ZipHelper {
 public:
  static constexpr std::size_t kChunkSize = 65536;
  // What one task copies in one frame at most (whole chunks; a file opened counts as a small write).
  static constexpr std::size_t kBytesPerFrame = 16 * kChunkSize;
  // Written over bytes 4 to 7 of Compress's output.
  static constexpr std::array<std::uint8_t, 4> kCompressMarker{'Q', 'R', 'N', 'Z'};

  // The limits every unpacking checks (settings of the process; see UnzipLimits for the defaults).
  static void SetLimits(const UnzipLimits& limits);
  static const UnzipLimits& Limits();

  // Unpacks every entry of the archive file below the folder part of `unZipDirectory` (a path ending in "/"
  // names that folder itself), entries keeping their folders; a missing archive file is created empty and
  // has no entries. Entries with an absolute name, a ".." part or a link are skipped with a warning. Files
  // are copied in chunks of up to kChunkSize bytes; after each chunk the receiver gets how far through the
  // archive the reading is (0 to 1), and 1 after the last entry. The task fails with the first error
  // (archive unreadable, folder or file not writable, cancelled), whose message keeps the reader's reason;
  // what was written by then stays. Before anything is written, an archive is refused whose entries
  // declare more than the limits allow, or that names one file twice (two entries of one path are
  // ambiguous: unzip tools disagree on which wins, so neither is trusted); one whose data goes past the
  // limits while unpacking fails there.
  static std::shared_ptr<engine::AsyncOperation> UnZipFiles(const std::string& zipedFileName,
                                                            const std::string& unZipDirectory,
                                                            const std::string& password = {},
                                                            IProgress<float>* OnProgress = nullptr,
                                                            CancellationToken cancellationToken = {});

  // Starts packing every file below `topDirectoryName` (entry names relative to it, with "/") into a new
  // archive and returns at once. A level of 0 keeps the writer's default; an empty password or comment sets
  // none. The receiver gets the share of files packed so far. A failure is logged and ends the packing.
  static void ZipFiles(const std::string& topDirectoryName, const std::string& zipedFileName,
                       int compresssionLevel, const std::string& password, const std::string& comment,
                       IProgress<float>* OnProgress = nullptr, CancellationToken cancellationToken = {});

  // Writes bytes [offset, offset + length) as a one-entry archive to the stream at its position, then
  // stamps kCompressMarker over bytes 4 to 7 of what it wrote. False on bad arguments or any failure.
  bool Compress(const std::vector<std::uint8_t>* bytes, int offset, int length, std::iostream* compressedStream);
  // Reads bytes [offset, offset + length) as an archive and writes the data of all its entries to the
  // stream, in chunks through m_BytesCache. False on bad arguments or any failure.
  bool Decompress(const std::vector<std::uint8_t>* bytes, int offset, int length, std::ostream* decompressedStream);

 private:
  std::vector<std::uint8_t> m_BytesCache = std::vector<std::uint8_t>(kChunkSize);
};
