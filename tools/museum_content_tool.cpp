// museum-content-tool: produces content files at build time.
//
//   museum-content-tool picture ID LABEL OUT.png   generate the picture of exhibit ID, captioned LABEL
//   museum-content-tool etd IN.png NAME OUT.etd     make the target data file NAME from a picture
//   museum-content-tool zip OUT.zip BASEDIR         archive every file below BASEDIR, names relative to it,
//                                                   with fixed entry times (the same files give the same bytes)
//
// Missing folders of an output path are created. Exit status: 0 done, 1 failed, 2 wrong usage.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/ar/ImageIO.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"
#include "engine/zip/ZipArchive.h"

namespace {

namespace ar = engine::ar;
namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage:\n"
    "  museum-content-tool picture ID LABEL OUT.png   generate the picture of exhibit ID, captioned LABEL\n"
    "  museum-content-tool etd IN.png NAME OUT.etd     make the target data file NAME from a picture\n"
    "  museum-content-tool zip OUT.zip BASEDIR         archive every file below BASEDIR, names relative to it\n";

int Fail(std::string_view message) {
  fmt::print(stderr, "museum-content-tool: {}\n", message);
  return 1;
}

int Usage(std::string_view message) {
  fmt::print(stderr, "museum-content-tool: {}\n{}", message, kUsage);
  return 2;
}

bool MakeParent(const fs::path& out, std::string* error) {
  const fs::path parent = out.parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) {
    *error = fmt::format("cannot create folder '{}': {}", parent.string(), ec.message());
    return false;
  }
  return true;
}

int Picture(std::string_view idText, std::string_view label, const fs::path& out) {
  int id = 0;
  const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  if (ec != std::errc() || end != idText.data() + idText.size())
    return Usage(fmt::format("exhibit id '{}' is not an integer", idText));
  const ar::Image picture = ar::MakeExhibitPicture(id, label);
  if (!picture.IsValid()) return Fail(fmt::format("could not generate the picture of exhibit {}", id));
  std::string error;
  if (!MakeParent(out, &error) || !ar::SavePng(picture, out, &error)) return Fail(error);
  return 0;
}

int Etd(const fs::path& in, std::string_view name, const fs::path& out) {
  std::string error;
  const auto picture = ar::LoadImageFile(in, &error);
  if (!picture) return Fail(error);
  const auto target = ar::MakeTargetData(*picture, name, &error);
  if (!target) return Fail(fmt::format("'{}': {}", in.string(), error));
  if (!MakeParent(out, &error) || !ar::WriteTargetData(*target, out, &error)) return Fail(error);
  return 0;
}

// Folders get their own entries ("RecognitionImage/", "RecognitionImage/3-FlowerClock/"), as unpackers that
// create folders from entries expect. Entries are sorted so that the same files give the same entry order.
int Zip(const fs::path& out, const fs::path& base) {
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return Fail(fmt::format("'{}' is not a folder", base.string()));
  std::vector<std::pair<std::string, fs::path>> entries;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = fs::relative(it->path(), base, ec).generic_string();
    if (ec) break;
    if (it->is_directory(ec)) entries.emplace_back(name + "/", fs::path());
    else if (it->is_regular_file(ec)) entries.emplace_back(name, it->path());
  }
  if (ec) return Fail(fmt::format("cannot list '{}': {}", base.string(), ec.message()));
  std::sort(entries.begin(), entries.end());

  std::string error;
  if (!MakeParent(out, &error)) return Fail(error);
  engine::zip::ZipWriter writer;
  if (!writer.Create(out)) return Fail(writer.Error());
  // The same content gives the same bytes, so an unchanged rebuild offers no new archive.
  writer.SetReproducible(true);
  for (auto& [name, source] : entries) {
    if (!engine::zip::IsSafeEntryName(name)) return Fail(fmt::format("unsafe entry name '{}'", name));
    bool ok = source.empty() ? writer.AddDirectory(name) : writer.AddFileFromDisk(name, source);
    if (!ok) return Fail(writer.Error());
  }
  if (!writer.Close()) return Fail(writer.Error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command given");
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    fmt::print("{}", kUsage);
    return 0;
  }
  if (command == "picture") {
    if (argc != 5) return Usage("'picture' takes ID LABEL OUT.png");
    return Picture(argv[2], argv[3], argv[4]);
  }
  if (command == "etd") {
    if (argc != 5) return Usage("'etd' takes IN.png NAME OUT.etd");
    return Etd(argv[2], argv[3], argv[4]);
  }
  if (command == "zip") {
    if (argc != 4) return Usage("'zip' takes OUT.zip BASEDIR");
    return Zip(argv[2], argv[3]);
  }
  return Usage(fmt::format("unknown command '{}'", command));
}
