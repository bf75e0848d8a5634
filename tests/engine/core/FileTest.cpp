// Whole-file writes: a relative name lands in the persistent-data folder and replaces the earlier file; a
// write that cannot complete says so and leaves the earlier file and no partial one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/File.h"
#include "tests/Scratch.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool Write(const std::string& name, const std::string& text) {
  return File::WriteAllBytes(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Application::s;
    Application::s.persistentDataPath = (scratch / "data").string();
    fs::create_directories(scratch / "data");
    Debug::Clear();
  }
  void TearDown() override { Application::s = saved; }

  testing_scratch::ScratchDir scratch{"file-write"};
  Application::Settings saved;
};

TEST_F(FileWrite, ARelativeNameLandsInTheDataFolderAndReplacesTheEarlierFile) {
  ASSERT_TRUE(Write("photo", "first, and longer than the second"));
  ASSERT_TRUE(Write("photo", "second"));
  EXPECT_EQ(Read(scratch / "data" / "photo"), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "data"), fs::directory_iterator{}), 1)
      << "nothing left beside it";
  EXPECT_FALSE(Debug::Contains("could not write"));
}

TEST_F(FileWrite, AFailedWriteIsLoggedAndLeavesTheEarlierFileAndNoPartOfTheNewOne) {
  ASSERT_TRUE(Write("photo", "earlier"));
  // The name is taken by a folder that holds something: the new file cannot be put in its place.
  fs::create_directories(scratch / "data" / "busy" / "inside");
  EXPECT_FALSE(Write("busy", "new"));
  EXPECT_TRUE(fs::is_directory(scratch / "data" / "busy" / "inside"));
  EXPECT_FALSE(fs::exists(scratch / "data" / "busy.part"));
  // A data folder that is not there: nothing can be created.
  Application::s.persistentDataPath = (scratch / "missing").string();
  EXPECT_FALSE(Write("photo", "new"));
  EXPECT_FALSE(fs::exists(scratch / "missing"));
  EXPECT_EQ(Debug::CountOf("File: could not write", LogLevel::Error), 2u);
  EXPECT_EQ(Read(scratch / "data" / "photo"), "earlier");
}

}  // namespace
