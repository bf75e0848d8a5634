// Asset-reference loader: instantiation in list order, typed collection, failures, and the component.
#include "framework/assets/AssetRefLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "engine/util/Json.h"
#include "framework/assets/AssetRefObjectData.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds a small content folder with a manifest and three templates for each test, so that loads
// take the same path as published content, with a known download time.
class AssetRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep test processes that run side by side out of each other's
    // folders.
    root = fs::temp_directory_path() /
           ("assetref-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    // A run that was cut short may have left a folder of the same name, as process ids come round
    // again.
    fs::remove_all(root);
    fs::create_directories(root / "content");
    fs::create_directories(root / "data");
    Application::s.persistentDataPath = (root / "data").string();
    Application::s.streamingAssetsPath = (root / "content").string();

    for (const char* name : {"Slow", "Quick", "Plain"})
      Templates::Register(name, [name](Transform* parent) {
        auto* go = GameObject::CreateUI(name, parent);
        // Plain goes without an Image on purpose: collecting it as Image gives an empty entry,
        // while collecting it as GameObject works.
        if (std::string(name) != "Plain") go->AddComponent<Image>();
        return go;
      });
    // "Slow" carries a big bundle: at the bandwidth below it takes many frames to download.
    const std::string bundle(200000, 'x');
    {
      std::ofstream out(root / "content" / "slow.bundle", std::ios::binary);
      out << bundle;
    }
    Json entries = Json::array();
    // Only Slow names a file, so it alone has to download anything before it can be instantiated.
    entries.push_back({{"key", "Slow"}, {"kind", "template"}, {"file", "slow.bundle"}, {"size", bundle.size()},
                       {"hash", "1"}});
    entries.push_back({{"key", "Quick"}, {"kind", "template"}});
    entries.push_back({{"key", "Plain"}, {"kind", "template"}});
    std::ofstream(root / "content" / Addressables::kManifestName) << Json{{"id", "museum"}, {"version", "1"}, {"entries", entries}}.dump();
    // 200,000 bytes at 1,000,000 per second take about 0.2 s, many frames longer than the
    // templates that have no file.
    Addressables::SetBandwidth(1'000'000);
  }
  void TearDown() override { fs::remove_all(root); }

  template <class T>
  static std::vector<std::string> Names(const AssetRefList<T>& list) {
    std::vector<std::string> out;
    // Empty handles get a visible placeholder, so a comparison shows that the entry is there and
    // where it stands.
    for (auto& h : *list) out.push_back(h ? h->gameObject()->name() : "(none)");
    return out;
  }

  Player player;
  fs::path root;
};

using Strings = std::vector<std::string>;

TEST_F(AssetRefTest, ObjectsArriveInReferenceOrderEvenWhenALaterOneIsFaster) {
  // The list is shared with the running task, which fills it over several frames while the test
  // looks on.
  auto list = std::make_shared<std::vector<Handle<Image>>>();
  // A quick one alone finishes long before the slow one would.
  auto alone = AssetRefLoader::CreateAssetAddToList<Image>(AssetReference("Quick"), list);
  ASSERT_TRUE(player.StepUntil([&] { return alone->isDone(); }, 1));
  ASSERT_TRUE(alone->succeeded()) << alone->error();
  const int quickFrames = static_cast<int>(Time::frameCount());
  // The timing run left its own Quick in the list; without clearing it the order check below would
  // see four entries.
  list->clear();

  auto task = AssetRefLoader::CreateAssetsAddToList<Image>(
      {AssetReference("Slow"), AssetReference("Quick"), AssetReference("Plain")}, list);
  std::vector<std::size_t> sizes;
  ASSERT_TRUE(player.StepUntil(
      [&] {
        // The condition runs again and again while stepping, so the number of samples measures how
        // long the task took, and each sample shows how full the list was.
        sizes.push_back(list->size());
        return task->isDone();
      },
      10));
  // An object without the wanted component does not fail the task; its place is kept by an empty
  // handle, so list positions still match the references.
  EXPECT_EQ(task->status(), AsyncStatus::Succeeded) << task->error();
  EXPECT_EQ(Names(list), (Strings{"Slow(Clone)", "Quick(Clone)", "(none)"})) << "Plain has no Image: an empty entry";
  ASSERT_EQ(list->size(), 3u);
  EXPECT_GT(sizes.size(), static_cast<std::size_t>(quickFrames) * 3) << "the slow one took its time";
  EXPECT_EQ(sizes.front(), 0u) << "nothing before the first one is made";
  ASSERT_TRUE((*list)[0]);
  EXPECT_EQ((*list)[0]->transform()->parent(), nullptr);
}

TEST_F(AssetRefTest, FailureEndsTheTaskAndKeepsWhatWasMade) {
  auto list = std::make_shared<std::vector<Handle<GameObject>>>();
  // The missing key stands in the middle so that the test can tell what was made before the
  // failure from what would have come after it.
  auto task = AssetRefLoader::CreateAssetsAddToList<GameObject>(
      {AssetReference("Quick"), AssetReference("Missing"), AssetReference("Plain")}, list);
  ASSERT_TRUE(player.StepUntil([&] { return task->isDone(); }, 5));
  EXPECT_EQ(task->status(), AsyncStatus::Failed);
  EXPECT_NE(task->error().find("instantiating 'Missing' failed"), std::string::npos) << task->error();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]->name(), "Quick(Clone)");
  // If Plain had been started alongside the others, this extra second would give it time to
  // appear.
  player.StepSeconds(1);
  EXPECT_EQ(GameObject::Find("Plain(Clone)"), nullptr) << "nothing after the failure is started";
}

TEST_F(AssetRefTest, ComponentInstantiatesItsReferencesOnItsFirstFrame) {
  AssetRefObjectData* data = nullptr;
  {
    // The references must be set before the component wakes, so it is created and filled inside
    // the scope.
    StagingScope staging;
    data = GameObject::Create("Loader")->AddComponent<AssetRefObjectData>();
    data->_references = {AssetReference("Plain")};
    data->_sqrARef = AssetReference("Quick");
  }
  // Closing the scope does not load anything yet; the work begins with the first stepped frame.
  EXPECT_TRUE(data->_completedObj->empty());
  ASSERT_TRUE(player.StepUntil([&] { return data->_completedObj->size() == 2; }, 5));
  // The single reference goes behind the listed one before loading, hence Plain first and Quick
  // second in the completed list.
  EXPECT_EQ(data->_references.size(), 2u) << "the single reference is appended to the list";
  EXPECT_EQ((*data->_completedObj)[0]->name(), "Plain(Clone)");
  EXPECT_EQ((*data->_completedObj)[1]->name(), "Quick(Clone)");
}

}  // namespace
