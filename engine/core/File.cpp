/*
 * Writes a whole file through a temporary neighbour and a rename; every failure goes through one
 * lambda that removes the temporary and logs.
 */
#include "engine/core/File.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

bool File::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  const fs::path target = Application::MapDevicePath(path);
  fs::path part = target;
  // Appended to the full name, "save.dat.part", in the same folder, so the rename need not cross
  // file systems.
  part += ".part";
  std::error_code ec;
  auto fail = [&](const std::string& why) {
    fs::remove(part, ec);
    Debug::LogError("File: could not write '" + target.string() + "': " + why);
    return false;
  };
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot create '" + part.filename().string() + "' there");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a full disk may show only in the check after it.
    out.close();
    if (!out) return fail("the write did not complete (no room?)");
  }
  fs::rename(part, target, ec);
  if (ec) return fail(ec.message());
  return true;
}

}  // namespace engine
