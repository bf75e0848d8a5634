#pragma once

// A small wrapper of libzip: an entry-by-entry archive reader, an archive writer and the check that decides
// whether an entry name may be unpacked below a folder.
//
// Errors never throw. Every operation reports failure through its return value (false, -1 or nullopt) and
// leaves a readable message in Error(); every call first clears the previous message, so after a call
// Error() is empty exactly when that call succeeded. The classes are not thread-safe; one object per thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::zip {

// What the archive's central directory says about one entry.
struct EntryInfo {
  std::string name;                 // as stored, UTF-8 (legacy CP437 names are converted)
  std::uint64_t index = 0;          // position in the archive
  std::uint64_t size = 0;           // uncompressed bytes
  std::uint64_t compressedSize = 0; // stored bytes, encryption header included
  std::uint32_t crc = 0;            // CRC-32 of the uncompressed data, as the directory records it
  bool isDirectory = false;         // the name ends with '/' (or '\\')
  bool isSymlink = false;           // unix mode S_IFLNK in the external attributes
  bool encrypted = false;
  std::uint32_t unixMode = 0;       // st_mode from the external attributes; 0 when the archive records none
};

// Reads an archive one entry after the other:
//
//   ZipReader r;
//   if (!r.Open(path)) log(r.Error());
//   while (r.NextEntry()) { ... r.Read(buf, n) until it returns 0 ... }
//   if (!r.Error().empty()) log(r.Error());
class ZipReader {
public:
  ZipReader();
  ~ZipReader();
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens an archive file (closing any archive open before). The password, when not empty, is used for
  // every encrypted entry: traditional PKWARE and WinZip AES (128/192/256) are read.
  // A missing file, a file that is no zip archive (an empty file included) and a damaged central
  // directory fail here.
  bool Open(const std::filesystem::path& file, std::string_view password = {});
  // Same over bytes in memory; the reader keeps them.
  bool OpenMemory(std::vector<std::uint8_t> bytes, std::string_view password = {});
  void Close();
  bool IsOpen() const;

  std::uint64_t EntryCount() const;
  // The archive comment; empty when there is none.
  std::string Comment() const;

  // Moves to the next entry (the first one after Open). False at the end, or on error with Error() set.
  bool NextEntry();
  // The current entry; only meaningful after NextEntry() returned true.
  const EntryInfo& Entry() const;

  // Reads up to n bytes of the current entry's uncompressed data into buf. Returns the count read, which
  // is less than n only at the end of the entry (0 once it is all read, and always for a directory), or
  // -1 on error (no current entry, wrong or missing password, corrupt data, checksum mismatch).
  // Once a read failed, the entry keeps failing; NextEntry() moves on.
  std::int64_t Read(void* buf, std::size_t n);

  const std::string& Error() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a new archive. Entries are collected and the file is written by Close() (or, without a way to
// see errors, by the destructor).
class ZipWriter {
public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts an archive at `file`; an existing file there is replaced when Close() succeeds.
  bool Create(const std::filesystem::path& file);
  bool IsOpen() const;

  // Deflate level 1-9 for the entries added from now on; 0 stores them uncompressed. Default 6.
  bool SetCompressionLevel(int level);
  // Entries added from now on are encrypted with WinZip AES-256 under this password; empty turns it off.
  void SetPassword(std::string_view password);
  // At most 65,535 bytes; the last one set before Close() is written.
  bool SetComment(std::string_view comment);
  // Entries added from now on get a fixed time (1980-01-01 00:00, the earliest a zip stores) and plain
  // permissions (files 0644, folders 0755) instead of the clock's time and the source file's mode, so the
  // same entries always give the same bytes.
  void SetReproducible(bool on);

  // A file entry holding `data` (copied). Entry names are stored as given; an existing name fails.
  bool AddFile(std::string_view name, std::span<const std::uint8_t> data);
  bool AddFile(std::string_view name, std::string_view data);
  // A file entry with the content of a file on disk, read when the archive is written.
  bool AddFileFromDisk(std::string_view name, const std::filesystem::path& source);
  // A directory entry; a missing trailing '/' is added.
  bool AddDirectory(std::string_view name);

  // Writes the archive. On failure no archive is left at the path (a file that was there stays).
  bool Close();

  const std::string& Error() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when `name` is a relative path that stays below the folder it is unpacked into. Backslashes count
// as separators. Rejected: an empty name, an absolute path ("/x", "\\x"), a drive letter ("C:x", "C:\\x"),
// any ".." segment (even one that would come back inside), a NUL byte, and a name that names the folder
// itself ("", ".", "./"). "." segments and repeated separators are accepted and dropped: "./a" is "a".
bool IsSafeEntryName(std::string_view name);
// Same; on success `normalised` receives the path with '/' separators, "." and empty segments dropped and
// a trailing '/' kept for a directory name ("a\\.\\b//" -> "a/b/").
bool IsSafeEntryName(std::string_view name, std::string& normalised);
// An entry is safe when its name is and it is no symbolic link.
bool IsSafeEntry(const EntryInfo& entry);
// Where a safe entry lands below `base`; nullopt for an unsafe name.
std::optional<std::filesystem::path> SafeDestination(const std::filesystem::path& base, std::string_view name);

} // namespace engine::zip
