/*
 * Reads and writes zip archives through libzip and vets entry names for extraction. A ZipReader
 * opens a file or a byte vector, steps forward with NextEntry() and streams the current entry
 * through Read(), opening its data on first use. A ZipWriter collects entries after Create(), and
 * libzip produces the archive in Close(), which also runs from the destructor. Both keep their
 * state in a heap-allocated Impl, report failure through the return value and leave the reason in
 * Error(). The name functions at the end work on text alone and turn an entry name into a relative
 * path or refuse it.
 */
#include "engine/zip/ZipArchive.h"

#include <zip.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine::zip {
namespace {

// libzip's own texts are terse ("CRC error"); the usual cases get a sentence a user can act on.
std::string Describe(zip_error_t* error) {
  switch (zip_error_code_zip(error)) {
  case ZIP_ER_NOENT: return "no such file";
  case ZIP_ER_NOZIP: return "not a zip archive";
  case ZIP_ER_INCONS: return "the archive is damaged (its directory is inconsistent)";
  case ZIP_ER_NOPASSWD: return "the entry is encrypted and no password was given";
  case ZIP_ER_WRONGPASSWD: return "wrong password";
  case ZIP_ER_CRC: return "checksum mismatch: the data is corrupt or the password is wrong";
  case ZIP_ER_ZLIB:
  case ZIP_ER_COMPRESSED_DATA: return "the compressed data is corrupt";
  case ZIP_ER_EOF: return "the archive ends early (truncated)";
  case ZIP_ER_ENCRNOTSUPP: return "unsupported encryption method";
  case ZIP_ER_COMPNOTSUPP: return "unsupported compression method";
  case ZIP_ER_MULTIDISK: return "multi-part archives are not supported";
  default: return zip_error_strerror(error);
  }
}

// zip_open reports only a number, so a temporary error object is built around it for Describe().
// The text is copied into a string before zip_error_fini, which may release the storage libzip's
// own message lives in.
std::string DescribeCode(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = Describe(&error);
  zip_error_fini(&error);
  return text;
}

bool EndsWithSeparator(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// File type bits of a Unix mode: 0120777 & 0170000 is 0120000, a symbolic link, while 0100644
// gives 0100000, a regular file.
constexpr std::uint32_t kTypeMask = 0170000;
constexpr std::uint32_t kTypeSymlink = 0120000;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Reader

struct ZipReader::Impl {
  zip_t* archive = nullptr;
  std::vector<std::uint8_t> memory; // backs a memory archive; libzip reads it in place
  std::string source;               // "archive '<path>'" or "archive in memory", for messages
  std::uint64_t count = 0;
  std::uint64_t next = 0;
  bool hasEntry = false;
  EntryInfo entry;
  zip_file_t* file = nullptr;
  // Set once libzip has reported the end of the data, so that later reads return 0 instead of
  // opening the entry again from its start.
  bool entryDone = false;
  std::string entryError; // sticky failure of the current entry
  std::string error;

  void CloseEntry() {
    if (file) zip_fclose(file);
    file = nullptr;
    hasEntry = false;
    entryDone = false;
    entryError.clear();
  }

  // The order matters: the open entry goes before its archive, and the archive before `memory`,
  // which libzip may still be reading. `error` is left alone so that a caller can set its message
  // first, as Adopt() does.
  void CloseArchive() {
    CloseEntry();
    if (archive) zip_discard(archive); // read-only: nothing to write back
    archive = nullptr;
    memory.clear();
    memory.shrink_to_fit();
    count = next = 0;
    entry = {};
  }

  // Takes ownership of a freshly opened archive. The password becomes the default for encrypted
  // entries; libzip doesn't check it here, so a wrong one shows up only in Read(). An empty
  // password means none was given.
  bool Adopt(zip_t* opened, std::string_view password) {
    archive = opened;
    if (!password.empty()) {
      std::string pw(password);
      if (zip_set_default_password(archive, pw.c_str()) != 0) {
        error = fmt::format("cannot use the password for {}: {}", source, Describe(zip_get_error(archive)));
        CloseArchive();
        return false;
      }
    }
    zip_int64_t n = zip_get_num_entries(archive, 0);
    count = n < 0 ? 0 : static_cast<std::uint64_t>(n);
    return true;
  }

  // Makes the failure stick to the current entry: `error` is cleared by the next call, but
  // `entryError` stays until CloseEntry(), and Read() repeats it meanwhile. NextEntry() can still
  // go on to the entry after it.
  std::int64_t Fail(std::string message) {
    entryError = std::move(message);
    error = entryError;
    if (file) zip_fclose(file);
    file = nullptr;
    return -1;
  }
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() {
  if (impl_) impl_->CloseArchive();
}
ZipReader::ZipReader(ZipReader&& other) noexcept : impl_(std::move(other.impl_)) {
  // The methods use impl_ without a null check, so the moved-from reader gets a fresh, closed
  // state. The moved Impl stays at its address, and so do the bytes a memory archive is read from.
  other.impl_ = std::make_unique<Impl>();
}
ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    if (impl_) impl_->CloseArchive();
    impl_ = std::move(other.impl_);
    other.impl_ = std::make_unique<Impl>();
  }
  return *this;
}

bool ZipReader::Open(const std::filesystem::path& file, std::string_view password) {
  Impl& d = *impl_;
  d.CloseArchive();
  d.error.clear();
  d.source = fmt::format("archive '{}'", file.string());
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    d.error = fmt::format("cannot open {}: it is a folder", d.source);
    return false;
  }
  int code = 0;
  zip_t* opened = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!opened) {
    d.error = fmt::format("cannot open {}: {}", d.source, DescribeCode(code));
    return false;
  }
  return d.Adopt(opened, password);
}

bool ZipReader::OpenMemory(std::vector<std::uint8_t> bytes, std::string_view password) {
  Impl& d = *impl_;
  d.CloseArchive();
  d.error.clear();
  d.source = "archive in memory";
  // The bytes must be in their final place before the source is made, because it keeps a pointer
  // to them. The 0 passed as its third argument tells libzip not to free them.
  d.memory = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(d.memory.data(), d.memory.size(), 0, &error);
  zip_t* opened = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
  if (!opened) {
    d.error = fmt::format("cannot open {}: {}", d.source, Describe(&error));
    // The archive takes over the source only when it opens; after a failure it still belongs to
    // this function.
    if (src) zip_source_free(src);
    zip_error_fini(&error);
    d.memory.clear();
    return false;
  }
  zip_error_fini(&error);
  return d.Adopt(opened, password);
}

void ZipReader::Close() {
  impl_->CloseArchive();
  impl_->error.clear();
}

bool ZipReader::IsOpen() const { return impl_->archive != nullptr; }

std::uint64_t ZipReader::EntryCount() const { return impl_->count; }

std::string ZipReader::Comment() const {
  if (!impl_->archive) return {};
  int length = 0;
  const char* text = zip_get_archive_comment(impl_->archive, &length, 0);
  return text && length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// A false result has two meanings: with an empty Error() the archive has no more entries,
// otherwise something failed.
bool ZipReader::NextEntry() {
  Impl& d = *impl_;
  d.error.clear();
  d.CloseEntry();
  if (!d.archive) {
    d.error = "no archive is open";
    return false;
  }
  if (d.next >= d.count) return false;

  // Advanced before the entry is examined, so after an unreadable one the next call moves on
  // instead of failing on it again.
  const std::uint64_t index = d.next++;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(d.archive, index, 0, &st) != 0) {
    d.error = fmt::format("cannot read entry {} of {}: {}", index, d.source, Describe(zip_get_error(d.archive)));
    return false;
  }

  EntryInfo& e = d.entry;
  e = {};
  e.index = index;
  // A NUL inside a stored name reaches us as a space (libzip replaces it), so the name is never cut short.
  e.name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
  e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
  e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  e.isDirectory = EndsWithSeparator(e.name);

  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // The upper 16 bits hold a Unix mode only for entries made on such a system; for others unixMode
  // and isSymlink keep the values they got from the reset above.
  if (zip_file_get_external_attributes(d.archive, index, 0, &opsys, &attributes) == 0 &&
      (opsys == ZIP_OPSYS_UNIX || opsys == ZIP_OPSYS_OS_X)) {
    e.unixMode = attributes >> 16;
    e.isSymlink = (e.unixMode & kTypeMask) == kTypeSymlink;
  }
  d.hasEntry = true;
  return true;
}

const EntryInfo& ZipReader::Entry() const { return impl_->entry; }

// Fills the buffer as far as the entry's data reaches and returns the number of bytes, 0 at the
// end or -1 on failure. Ten bytes read four at a time give 4, 4, 2 and then 0; read five at a
// time, 5, 5 and 0. Callers should go on until 0, since a damaged entry may fail only in the call
// that reaches its end.
std::int64_t ZipReader::Read(void* buf, std::size_t n) {
  Impl& d = *impl_;
  d.error.clear();
  if (!d.hasEntry) {
    d.error = d.archive ? "no current entry: call NextEntry() first" : "no archive is open";
    return -1;
  }
  // Tested before the shortcut for directories and n == 0, so a failed entry answers -1 whatever
  // is asked of it.
  if (!d.entryError.empty()) {
    d.error = d.entryError;
    return -1;
  }
  if (d.entry.isDirectory || d.entryDone || n == 0) return 0;
  if (!buf) return d.Fail("Read() was given no buffer");

  if (!d.file) {
    d.file = zip_fopen_index(d.archive, d.entry.index, 0);
    if (!d.file) {
      return d.Fail(fmt::format("cannot read '{}' in {}: {}", d.entry.name, d.source,
                                Describe(zip_get_error(d.archive))));
    }
  }

  auto* out = static_cast<std::uint8_t*>(buf);
  std::size_t total = 0;
  while (total < n) {
    zip_int64_t got = zip_fread(d.file, out + total, n - total);
    if (got < 0) {
      zip_error_t* err = zip_file_get_error(d.file);
      std::string why = Describe(err);
      // The traditional cipher's one-byte check lets about one wrong password in 256 through; the entry
      // then fails in its data, and the password is the likelier cause.
      const int code = zip_error_code_zip(err);
      if (d.entry.encrypted && (code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA)) why += " or the password is wrong";
      return d.Fail(fmt::format("cannot read '{}' in {}: {}", d.entry.name, d.source, why));
    }
    if (got == 0) {
      // The checksum is verified by the last read; closing only releases.
      zip_fclose(d.file);
      d.file = nullptr;
      d.entryDone = true;
      break;
    }
    total += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

const std::string& ZipReader::Error() const { return impl_->error; }

// ---------------------------------------------------------------------------------------------------------
// Writer

struct ZipWriter::Impl {
  zip_t* archive = nullptr;
  std::filesystem::path path;
  // The settings are read at different times: level, password and reproducible when an entry is
  // added, so a change affects later entries only, and comment in Close().
  int level = 6;
  std::string password;
  std::string comment;
  std::string error;
  bool reproducible = false;

  bool CheckOpen() {
    error.clear();
    if (!archive) {
      error = "no archive is being written: call Create() first";
      return false;
    }
    return true;
  }

  bool CheckName(std::string_view name) {
    if (name.empty()) {
      error = "cannot add an entry with an empty name";
      return false;
    }
    if (name.find('\0') != std::string_view::npos) {
      error = "cannot add an entry whose name contains a NUL byte";
      return false;
    }
    return true;
  }

  std::string LastError() { return Describe(zip_get_error(archive)); }

  // DOS date 1980-01-01 (day 1, month 1, year 0) at 00:00; DOS times are stored without a time zone.
  bool FixEntry(zip_uint64_t idx, bool folder) {
    if (!reproducible) return true;
    // Type bits plus permissions, 0040755 for a folder and 0100644 for a file. They go into the
    // upper 16 bits of the attributes, where the reader looks for them.
    const zip_uint32_t mode = folder ? (0040000u | 0755u) : (0100000u | 0644u);
    return zip_file_set_dostime(archive, idx, 0, (1 << 5) | 1, 0) == 0 &&
           zip_file_set_external_attributes(archive, idx, 0, ZIP_OPSYS_UNIX, mode << 16) == 0;
  }

  // Adds a file entry from `src` (taken over) with the archive's level and password.
  bool AddSource(const std::string& name, zip_source_t* src) {
    zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // Until zip_file_add succeeds the source still has to be freed here; afterwards the archive
    // owns it, so the later failure path deletes the entry instead.
    if (index < 0) {
      zip_source_free(src);
      error = zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_EXISTS
                  ? fmt::format("cannot add '{}': the archive already has an entry of that name", name)
                  : fmt::format("cannot add '{}': {}", name, LastError());
      return false;
    }
    auto idx = static_cast<zip_uint64_t>(index);
    const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive, idx, method, static_cast<zip_uint32_t>(level)) != 0 ||
        (!password.empty() && zip_file_set_encryption(archive, idx, ZIP_EM_AES_256, password.c_str()) != 0) ||
        !FixEntry(idx, false)) {
      // The reason is read before zip_delete, which can change the archive's error state. Deleting
      // keeps a half-configured entry, such as one lacking its encryption, out of the archive.
      error = fmt::format("cannot add '{}': {}", name, LastError());
      zip_delete(archive, idx);
      return false;
    }
    return true;
  }

  // libzip writes no file for an archive without entries; an empty archive is still a valid one: just the
  // end-of-central-directory record (with the comment).
  bool WriteEmptyArchive() {
    std::vector<std::uint8_t> record(22, 0);
    record[0] = 'P';
    record[1] = 'K';
    record[2] = 5;
    record[3] = 6;
    // Comment length, low byte first: 300 bytes give 44 and 1 (1 * 256 + 44). Two bytes suffice
    // because SetComment() refuses more than 65,535.
    record[20] = static_cast<std::uint8_t>(comment.size() & 0xff);
    record[21] = static_cast<std::uint8_t>(comment.size() >> 8);
    record.insert(record.end(), comment.begin(), comment.end());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(record.data(), 1, record.size(), out) == record.size();
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) error = fmt::format("cannot write archive '{}': {}", path.string(), std::strerror(errno));
    return ok;
  }
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() {
  if (impl_ && impl_->archive) Close();
}
ZipWriter::ZipWriter(ZipWriter&& other) noexcept : impl_(std::move(other.impl_)) {
  other.impl_ = std::make_unique<Impl>();
}
ZipWriter& ZipWriter::operator=(ZipWriter&& other) noexcept {
  if (this != &other) {
    if (impl_ && impl_->archive) Close();
    impl_ = std::move(other.impl_);
    other.impl_ = std::make_unique<Impl>();
  }
  return *this;
}

bool ZipWriter::Create(const std::filesystem::path& file) {
  Impl& d = *impl_;
  // An archive still being written is finished first. All settings then return to their defaults,
  // so level, password, comment and reproducible mode have to be set after Create().
  if (d.archive) Close();
  d.error.clear();
  d.level = 6;
  d.password.clear();
  d.comment.clear();
  d.reproducible = false;
  d.path = file;
  // libzip only notices a missing folder when it writes; say so now.
  std::error_code ec;
  const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
  if (!std::filesystem::is_directory(parent, ec)) {
    d.error = fmt::format("cannot create archive '{}': folder '{}' does not exist", file.string(), parent.string());
    return false;
  }
  if (std::filesystem::is_directory(file, ec)) {
    d.error = fmt::format("cannot create archive '{}': it is a folder", file.string());
    return false;
  }
  int code = 0;
  d.archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!d.archive) {
    d.error = fmt::format("cannot create archive '{}': {}", file.string(), DescribeCode(code));
    return false;
  }
  return true;
}

bool ZipWriter::IsOpen() const { return impl_->archive != nullptr; }

bool ZipWriter::SetCompressionLevel(int level) {
  impl_->error.clear();
  if (level < 0 || level > 9) {
    impl_->error = fmt::format("compression level {} is out of range 0-9", level);
    return false;
  }
  impl_->level = level;
  return true;
}

void ZipWriter::SetPassword(std::string_view password) {
  impl_->error.clear();
  impl_->password = password;
}

bool ZipWriter::SetComment(std::string_view comment) {
  impl_->error.clear();
  if (comment.size() > 0xffff) {
    impl_->error = fmt::format("archive comment of {} bytes is longer than 65,535", comment.size());
    return false;
  }
  impl_->comment = comment;
  return true;
}

void ZipWriter::SetReproducible(bool on) { impl_->reproducible = on; }

bool ZipWriter::AddFile(std::string_view name, std::span<const std::uint8_t> data) {
  Impl& d = *impl_;
  if (!d.CheckOpen() || !d.CheckName(name)) return false;
  std::string entryName(name);
  // libzip reads the bytes only when the archive is written: hand it a copy that it frees.
  void* copy = nullptr;
  if (!data.empty()) {
    copy = std::malloc(data.size());
    if (!copy) {
      d.error = fmt::format("cannot add '{}': out of memory", entryName);
      return false;
    }
    std::memcpy(copy, data.data(), data.size());
  }
  // With 1 as the last argument libzip frees the copy together with the source. Empty data passes
  // a null pointer and 0, as there is nothing to free.
  zip_source_t* src = zip_source_buffer(d.archive, copy, data.size(), copy ? 1 : 0);
  if (!src) {
    std::free(copy);
    d.error = fmt::format("cannot add '{}': {}", entryName, d.LastError());
    return false;
  }
  return d.AddSource(entryName, src);
}

bool ZipWriter::AddFile(std::string_view name, std::string_view data) {
  return AddFile(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

bool ZipWriter::AddFileFromDisk(std::string_view name, const std::filesystem::path& source) {
  Impl& d = *impl_;
  if (!d.CheckOpen() || !d.CheckName(name)) return false;
  std::string entryName(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) {
    d.error = fmt::format("cannot add '{}': '{}' is no readable file", entryName, source.string());
    return false;
  }
  // Start 0 and length -1 cover the whole file. Its content is read when the archive is written,
  // so the file must stay in place until Close().
  zip_source_t* src = zip_source_file(d.archive, source.c_str(), 0, -1);
  if (!src) {
    d.error = fmt::format("cannot add '{}' from '{}': {}", entryName, source.string(), d.LastError());
    return false;
  }
  return d.AddSource(entryName, src);
}

bool ZipWriter::AddDirectory(std::string_view name) {
  Impl& d = *impl_;
  if (!d.CheckOpen() || !d.CheckName(name)) return false;
  std::string entryName(name);
  // libzip appends '/' to a folder name that lacks one, so "a\" would otherwise become "a\/".
  if (entryName.back() == '\\') entryName.back() = '/';
  const zip_int64_t index = zip_dir_add(d.archive, entryName.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    d.error = zip_error_code_zip(zip_get_error(d.archive)) == ZIP_ER_EXISTS
                  ? fmt::format("cannot add folder '{}': the archive already has an entry of that name", entryName)
                  : fmt::format("cannot add folder '{}': {}", entryName, d.LastError());
    return false;
  }
  if (!d.FixEntry(static_cast<zip_uint64_t>(index), true)) {
    d.error = fmt::format("cannot add folder '{}': {}", entryName, d.LastError());
    zip_delete(d.archive, static_cast<zip_uint64_t>(index));
    return false;
  }
  return true;
}

bool ZipWriter::Close() {
  Impl& d = *impl_;
  if (!d.CheckOpen()) return false;
  zip_t* archive = d.archive;
  // Detached first, so the writer counts as closed on every path below, even a failed one, and the
  // archive can't be closed twice.
  d.archive = nullptr;

  if (zip_get_num_entries(archive, 0) <= 0) {
    zip_discard(archive);
    return d.WriteEmptyArchive();
  }
  if (!d.comment.empty() &&
      zip_set_archive_comment(archive, d.comment.data(), static_cast<zip_uint16_t>(d.comment.size())) != 0) {
    d.error = fmt::format("cannot set the comment of '{}': {}", d.path.string(), Describe(zip_get_error(archive)));
    zip_discard(archive);
    return false;
  }
  if (zip_close(archive) != 0) {
    d.error = fmt::format("cannot write archive '{}': {}", d.path.string(), Describe(zip_get_error(archive)));
    zip_discard(archive);
    return false;
  }
  return true;
}

const std::string& ZipWriter::Error() const { return impl_->error; }

// ---------------------------------------------------------------------------------------------------------
// Entry names

bool IsSafeEntryName(std::string_view name, std::string& normalised) {
  // Rebuilds the name from its segments, with '/' as the only separator. "a//b\./c/" becomes
  // "a/b/c/": empty and "." segments are dropped and the trailing slash, which marks a folder, is
  // put back. A ".." is refused even where it would stay inside, as in "a/../b". After a refusal
  // `normalised` is empty.
  normalised.clear();
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.size() >= 2 && isLetter(name[0]) && name[1] == ':') return false;

  std::string out;
  out.reserve(name.size());
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    if (segment == "..") return false;
    if (!segment.empty() && segment != ".") {
      if (!out.empty()) out += '/';
      out += segment;
    }
    start = end + 1;
  }
  // Names such as "." or "./" have no segment left and would denote the destination folder itself.
  if (out.empty()) return false;
  // "./C:x" must not become the drive path "C:x" once its "." is dropped.
  if (out.size() >= 2 && isLetter(out[0]) && out[1] == ':') return false;
  if (EndsWithSeparator(name)) out += '/';
  normalised = std::move(out);
  return true;
}

bool IsSafeEntryName(std::string_view name) {
  std::string ignored;
  return IsSafeEntryName(name, ignored);
}

// A link is refused whatever its name, since its target is stored in its data and isn't examined
// by the name check.
bool IsSafeEntry(const EntryInfo& entry) { return !entry.isSymlink && IsSafeEntryName(entry.name); }

std::optional<std::filesystem::path> SafeDestination(const std::filesystem::path& base, std::string_view name) {
  std::string normalised;
  if (!IsSafeEntryName(name, normalised)) return std::nullopt;
  // The normalised name never starts with a separator or a drive, which matters because `/` on
  // paths lets an absolute right side replace the base.
  return base / normalised;
}

} // namespace engine::zip
