/*
 * Runs the catalogue loader end to end on real files. A test writes a manifest and content into
 * its own temporary folder, starts an operation, steps player frames until the handle is done,
 * then checks the result, the cache folder and the log. The player starts before any manifest
 * exists, so these tests depend on the catalogue being read when an operation needs it, not at
 * start-up. Replacing the player while both folders stay on disk stands for an app restart, which
 * is how the cache and update tests work. The last suite needs neither player nor files and passes
 * manifest text straight to the parser.
 */
#include "engine/assets/Addressables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "engine/Engine.h"
#include "engine/ar/ImageIO.h"
#include "engine/ar/PictureGen.h"
#include "engine/assets/FileHash.h"
#include "engine/util/Json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing cache file shows up as a failed comparison with the payload.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A content folder and a persistent-data folder of the test's own, and a player that can be restarted
// over them as the app would be.
class CatalogueFixture : public ::testing::Test {
 public:
  // The test name and process id in the folder name keep tests that run in parallel processes
  // apart. Leftovers of an earlier run are removed first, because a filled cache would change what
  // a test downloads. Both folders exist before the player is given their paths.
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("catalogue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(content());
    fs::create_directories(data());
    Start();
  }
  // The player ends first, so nothing it owns can still be using the folders when they are
  // deleted.
  void TearDown() override {
    player.reset();
    fs::remove_all(root);
  }

  fs::path content() const { return root / "content"; }
  fs::path data() const { return root / "data"; }
  // This must stay the same path that the loader uses below the persistent-data folder. Tests
  // read, damage and delete files here to control what counts as cached.
  fs::path cache() const { return data() / "catalogue-cache"; }

  // The paths are static state of Application, so they are set again for each new player, and
  // before a test starts its first operation.
  void Start() {
    player.emplace();
    Application::s.persistentDataPath = data().string();
    Application::s.streamingAssetsPath = content().string();
  }
  // The old player is gone before the new one is built, and the files of both folders stay. What
  // an operation finds after this call therefore comes from disk. Bandwidth limits are set after a
  // restart, not before it.
  void Restart() {
    player.reset();
    Start();
  }

  // Makes missing parent folders, so `rel` may name a file in a subfolder such as
  // pictures/flower.png. An existing file is replaced whole, which the update and damage tests
  // rely on. The explicit length lets PNG data with zero bytes through uncut.
  void Write(const std::string& rel, std::string_view bytes) {
    fs::create_directories((content() / rel).parent_path());
    std::ofstream out(content() / rel, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A file entry whose size and hash follow the file written.
  Json FileEntry(const std::string& key, const std::string& kind, const std::string& rel, std::string_view bytes,
                 std::vector<std::string> labels = {}) {
    Write(rel, bytes);
    // The hash is a std::hash value in decimal: it changes with the bytes, which is enough to mark
    // an entry as updated, but it is not an MD5. The MD5 test replaces this field with a real
    // digest.
    return {{"key", key}, {"kind", kind},  {"file", rel}, {"size", bytes.size()},
            {"hash", std::to_string(std::hash<std::string_view>{}(bytes))}, {"labels", labels}};
  }
  // The id "museum" is the name that update checks return and error messages quote. With the
  // default version, a rewritten manifest differs from the one before only in its entries.
  void Manifest(const std::vector<Json>& entries, const std::string& version = "1") {
    Json j = {{"id", "museum"}, {"version", version}, {"entries", entries}};
    Write(Addressables::kManifestName, j.dump(2));
  }

  // Handles complete from the frame loop, so waiting means stepping frames. A false return means
  // the time ran out first; callers assert on it before they read the result.
  template <class H>
  bool Await(const H& h, float seconds = 5) {
    return player->StepUntil([&] { return h.IsDone(); }, seconds);
  }
  // The fixed step of 1/60 second makes download progress exact: at 60000 bytes per second each
  // frame brings 1000 bytes.
  void Frame(int n = 1) { player->StepFrames(n, 1.0f / 60.0f); }

  fs::path root;
  // Optional, so that one test can destroy the player and build another.
  std::optional<Player> player;
};

using CatalogueLoadTest = CatalogueFixture;

// All six loads start in the same frame and a single Frame() must finish them, as no bandwidth is
// set. Blank and Card name no file: the texture comes from its width and height, the template from
// its registered builder.
TEST_F(CatalogueLoadTest, LoadsEveryKindByKeyOnALaterFrame) {
  auto png = ar::EncodePng(ar::MakeExhibitPicture(3, "3-FlowerClock", 48));
  Templates::Register("CardBuilder", [](Transform* parent) { return GameObject::Create("Card", parent); });
  Manifest({FileEntry("Version", "text", "RecognitionImageVersion.txt", "1.0.0"),
            FileEntry("AudioDB", "data", "AudioDB.json", R"({"database":{"_keys":[],"_values":[]}})"),
            FileEntry("Flower", "sprite", "pictures/flower.png", std::string(png.begin(), png.end())),
            Json{{"key", "Blank"}, {"kind", "texture"}, {"width", 64}, {"height", 32}},
            Json{{"key", "Card"}, {"kind", "template"}, {"builder", "CardBuilder"}}});

  auto text = Addressables::LoadAssetAsync<TextAsset>("Version");
  bool called = false;
  // The flag records the status seen inside the callback, so it turns true only if the handle had
  // already succeeded when the callback ran.
  text.Completed([&](auto h) { called = h.Status() == AsyncStatus::Succeeded; });
  EXPECT_EQ(text.Status(), AsyncStatus::None);
  EXPECT_FALSE(called) << "a completion must come from the frame loop, not from the call";
  auto data = Addressables::LoadAssetAsync<DataAsset>("AudioDB");
  auto dataAsText = Addressables::LoadAssetAsync<TextAsset>("AudioDB");
  auto sprite = Addressables::LoadAssetAsync<Sprite>("Flower");
  auto blank = Addressables::LoadAssetAsync<Texture>("Blank");
  auto card = Addressables::LoadAssetAsync<ObjectTemplate>("Card");
  Frame();

  ASSERT_TRUE(called);
  EXPECT_EQ(text.Result()->text, "1.0.0");
  EXPECT_EQ(text.Result()->bytes, (std::vector<std::uint8_t>{'1', '.', '0', '.', '0'}));
  ASSERT_EQ(data.Status(), AsyncStatus::Succeeded) << data.OperationException();
  EXPECT_TRUE(Json::parse(data.Result()->json).contains("database"));
  // One data entry may be loaded as either type, and both give the same text.
  EXPECT_EQ(dataAsText.Result()->text, data.Result()->json);
  ASSERT_EQ(sprite.Status(), AsyncStatus::Succeeded) << sprite.OperationException();
  EXPECT_EQ(sprite.Result()->size(), Vector2(48, 48));
  EXPECT_EQ(sprite.Result()->texture->width, 48);
  ASSERT_TRUE(blank.Result());
  EXPECT_EQ(blank.Result()->width, 64);
  EXPECT_EQ(blank.Result()->height, 32);
  ASSERT_TRUE(card.Result());
  GameObject* go = card.Result()->Instantiate();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Card(Clone)");
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

// The boot flow waits for its loads inside routines.
class VersionReader : public Behaviour {
 public:
  std::string text;
  // Stays at -1 if the routine never resumes, which fails the check on the number of frames.
  int framesWaited = -1;
  void Start() override { StartCoroutine(Read()); }
  Routine Read() {
    auto start = Time::frameCount();
    auto h = Addressables::LoadAssetAsync<TextAsset>("Version");
    // Suspends the routine until the handle is done. The frame counts taken before and after give
    // the length of the wait.
    co_await h;
    framesWaited = static_cast<int>(Time::frameCount() - start);
    // A failed load also sets a non-empty text, so the test's wait ends either way and the
    // comparison shows which it was.
    text = h.Result() ? h.Result()->text : "(failed)";
  }
  std::string TypeName() const override { return "VersionReader"; }
};

TEST_F(CatalogueLoadTest, RoutineAwaitsALoadUntilItsDownloadIsDone) {
  Manifest({FileEntry("Version", "text", "v.txt", std::string(500, '7'))});
  Addressables::SetBandwidth(6000);  // 100 bytes per frame
  Handle<VersionReader> reader = GameObject::Create("Boot")->AddComponent<VersionReader>();
  ASSERT_TRUE(player->StepUntil([&] { return !reader->text.empty(); }, 2));
  EXPECT_EQ(reader->text, std::string(500, '7'));
  // 500 bytes at 100 per frame need five frames; a smaller count would mean that the routine
  // resumed before the download was complete.
  EXPECT_GE(reader->framesWaited, 5);
}

TEST_F(CatalogueLoadTest, LabelsUnionCallsBackOncePerAssetInManifestOrder) {
  Manifest({FileEntry("a", "text", "a.txt", "A", {"StartScreen"}),
            FileEntry("b", "text", "b.txt", "B", {"Common"}),
            FileEntry("c", "text", "c.txt", "C", {"StartScreen", "Common"}),
            FileEntry("d", "text", "d.txt", "D", {"Other"}),
            FileEntry("e", "data", "e.json", "{}", {"Common"}),
            Json{{"key", "Page"}, {"kind", "scene"}, {"labels", {"Common"}}}});

  struct Case {
    std::vector<std::string> keys;
    MergeMode mode;
    std::vector<std::string> expected;
  };
  // StartScreen marks a and c, Common marks b, c, e and the scene Page. Their union is a, b, c, e,
  // with c once although it carries both labels; their intersection is c alone. The third case
  // mixes a label with a plain key, and the result follows the manifest (a before d), not the
  // order of the request.
  for (const Case& c : {Case{{"StartScreen", "Common"}, MergeMode::Union, {"a", "b", "c", "e"}},
                        Case{{"StartScreen", "Common"}, MergeMode::Intersection, {"c"}},
                        Case{{"Other", "a"}, MergeMode::Union, {"a", "d"}}}) {
    std::vector<std::string> seen;
    auto h = Addressables::LoadAssetsAsync<CatalogueAsset>(
        c.keys, [&](const std::shared_ptr<CatalogueAsset>& a) { seen.push_back(a->key); }, c.mode);
    // The callback writes to `seen` by reference, so the load has to finish before this pass of
    // the loop ends.
    ASSERT_TRUE(Await(h));
    ASSERT_EQ(h.Status(), AsyncStatus::Succeeded) << h.OperationException();
    EXPECT_EQ(seen, c.expected) << "scenes are never loaded as assets";
    ASSERT_EQ(h.Result().size(), c.expected.size());
    // Loading as the base type still builds the concrete asset of the entry's kind. The first
    // match is a text entry in all three cases, hence TextAsset.
    EXPECT_EQ(h.Result().front()->ToString(), c.expected.front() + " (TextAsset)");
  }

  // A typed load takes only the entries of its kinds.
  std::vector<std::string> data;
  auto h = Addressables::LoadAssetsAsync<DataAsset>(
      {"Common"}, [&](const std::shared_ptr<DataAsset>& a) { data.push_back(a->name); });
  ASSERT_TRUE(Await(h));
  // b and c carry the label too, but they are text entries, so only e is left.
  EXPECT_EQ(data, std::vector<std::string>{"e"});
}

TEST_F(CatalogueLoadTest, FailingEntryFailsTheLoadButKeepsTheAssetsThatLoaded) {
  // The middle entry is written by hand because FileEntry would also create its file. Entry c
  // stands after it to show that loading goes on past the fault.
  Manifest({FileEntry("a", "text", "a.txt", "A", {"Common"}),
            Json{{"key", "gone"}, {"kind", "text"}, {"file", "gone.txt"}, {"size", 4}, {"labels", {"Common"}}},
            FileEntry("c", "text", "c.txt", "C", {"Common"})});
  int calls = 0;
  auto h = Addressables::LoadAssetsAsync<TextAsset>({"Common"}, [&](auto&) { ++calls; });
  ASSERT_TRUE(Await(h));
  EXPECT_EQ(h.Status(), AsyncStatus::Failed);
  EXPECT_NE(h.OperationException().find("gone.txt"), std::string::npos) << h.OperationException();
  EXPECT_EQ(calls, 2);
  // The failed entry leaves no gap in the result: a is at index 0 and c at index 1.
  ASSERT_EQ(h.Result().size(), 2u);
  EXPECT_EQ(h.Result()[1]->text, "C");
}

TEST_F(CatalogueLoadTest, DownloadProgressRunsOverFramesAtTheSetBandwidth) {
  const std::string payload(6000, 'x');
  Manifest({FileEntry("Archive", "text", "RecognitionImage.zip", payload)});
  Addressables::SetBandwidth(60000);  // 1000 bytes per frame at 60 frames per second

  // The size is asked before the load, because once the file is cached the answer would be 0.
  auto size = Addressables::GetDownloadSizeAsync("Archive");
  ASSERT_TRUE(Await(size));
  EXPECT_EQ(size.Result(), 6000);

  auto h = Addressables::LoadAssetAsync<TextAsset>("Archive");
  std::vector<std::int64_t> downloaded;
  std::vector<float> percents;
  // The limit of 20 frames ends the loop if the download stalls; the expected run takes six.
  while (!h.IsDone() && downloaded.size() < 20) {
    Frame();
    auto s = h.GetDownloadStatus();
    EXPECT_EQ(s.totalBytes, 6000);
    downloaded.push_back(s.downloadedBytes);
    percents.push_back(s.percent);
  }
  // Exactly six values: the handle is done in the same frame that brings the last 1000 bytes, with
  // no extra frame for finishing.
  EXPECT_EQ(downloaded, (std::vector<std::int64_t>{1000, 2000, 3000, 4000, 5000, 6000}));
  // The third frame has 3000 of 6000 bytes, so `percent` is a fraction from 0 to 1.
  EXPECT_FLOAT_EQ(percents[2], 0.5f);
  ASSERT_EQ(h.Status(), AsyncStatus::Succeeded) << h.OperationException();
  EXPECT_EQ(h.Result()->text, payload);
  // The cache keeps a file under the same relative name that the manifest gives it.
  EXPECT_EQ(ReadFile(cache() / "files" / "RecognitionImage.zip"), payload);
}

TEST_F(CatalogueLoadTest, CachedFileIsNotDownloadedAgainAfterARestart) {
  const std::string payload(3000, 'y');
  Manifest({FileEntry("Archive", "text", "RecognitionImage.zip", payload)});
  auto first = Addressables::LoadAssetAsync<TextAsset>("Archive");
  ASSERT_TRUE(Await(first));
  Addressables::Release(first);

  Restart();
  // At this rate 3000 bytes would take 30 seconds, or 1800 frames, while the test steps only one.
  Addressables::SetBandwidth(100);  // so slow that a second download could not finish in time
  auto size = Addressables::GetDownloadSizeAsync("Archive");
  auto second = Addressables::LoadAssetAsync<TextAsset>("Archive");
  Frame();
  ASSERT_TRUE(size.IsDone());
  EXPECT_EQ(size.Result(), 0);
  ASSERT_EQ(second.Status(), AsyncStatus::Succeeded) << second.OperationException();
  // The total counts bytes to download, not the size of the asset, so a load served from the cache
  // reports 0.
  EXPECT_EQ(second.GetDownloadStatus().totalBytes, 0);
  EXPECT_EQ(second.Result()->text, payload);

  // A cached file that went missing is fetched again rather than failing.
  fs::remove(cache() / "files" / "RecognitionImage.zip");
  // `second` still holds the loaded asset here, so the answer has to follow the file on disk and
  // not what is in memory.
  auto again = Addressables::GetDownloadSizeAsync("Archive");
  ASSERT_TRUE(Await(again));
  EXPECT_EQ(again.Result(), 3000);
}

TEST_F(CatalogueLoadTest, UpdatedManifestDownloadsOnlyTheChangedEntry) {
  Manifest({FileEntry("Version", "text", "v.txt", "1.0.0"), FileEntry("Audio", "data", "a.json", "{}")});
  // Fills the cache with both files and the first manifest, so that the run after the restart has
  // an old state to compare with.
  auto dl = Addressables::DownloadDependenciesAsync({"Version", "Audio"});
  ASSERT_TRUE(Await(dl));
  ASSERT_EQ(dl.Status(), AsyncStatus::Succeeded) << dl.OperationException();

  // Same catalogue version: the changed entry alone must be noticed.
  Manifest({FileEntry("Version", "text", "v.txt", "1.0.1\n"), FileEntry("Audio", "data", "a.json", "{}")}, "1");
  Restart();
  // Until the update is applied, the cached manifest (and so the cached file) stays in use.
  auto before = Addressables::LoadAssetAsync<TextAsset>("Version");
  ASSERT_TRUE(Await(before));
  EXPECT_EQ(before.Result()->text, "1.0.0");

  // Only looks for a newer manifest and returns the ids of the catalogues that have one. Nothing
  // changes until those ids are passed to UpdateCatalogs.
  auto check = Addressables::CheckForCatalogUpdates();
  ASSERT_TRUE(Await(check));
  EXPECT_EQ(check.Result(), std::vector<std::string>{"museum"});
  auto update = Addressables::UpdateCatalogs(check.Result());
  ASSERT_TRUE(Await(update));
  ASSERT_EQ(update.Status(), AsyncStatus::Succeeded) << update.OperationException();
  EXPECT_EQ(update.Result(), std::vector<std::string>{"museum"});

  auto sizeVersion = Addressables::GetDownloadSizeAsync("Version");
  auto sizeAudio = Addressables::GetDownloadSizeAsync("Audio");
  auto recheck = Addressables::CheckForCatalogUpdates();
  // Only the last of the three operations is awaited. The two size queries started before it, and
  // their results are read on the understanding that they are done by then.
  ASSERT_TRUE(Await(recheck));
  // "1.0.1" and its line break make 6 bytes. Audio kept its size and hash, so its cached file
  // still counts and adds nothing.
  EXPECT_EQ(sizeVersion.Result(), 6);
  EXPECT_EQ(sizeAudio.Result(), 0);
  EXPECT_TRUE(recheck.Result().empty());

  // Loads of one key share the asset while a handle holds it, so the handle on the 1.0.0 text is
  // let go before the key is loaded again.
  Addressables::Release(before);
  auto after = Addressables::LoadAssetAsync<TextAsset>("Version");
  ASSERT_TRUE(Await(after));
  EXPECT_EQ(after.Result()->text, "1.0.1\n");
  EXPECT_EQ(after.GetDownloadStatus().totalBytes, 6);
}

TEST_F(CatalogueLoadTest, LoadsOfOneKeyShareTheAssetUntilReleased) {
  Manifest({FileEntry("a", "text", "a.txt", "A")});
  auto h1 = Addressables::LoadAssetAsync<TextAsset>("a");
  auto h2 = Addressables::LoadAssetAsync<TextAsset>("a");
  ASSERT_TRUE(Await(h1) && Await(h2));
  // Compares pointers: both handles give the very same object, not two equal copies.
  EXPECT_EQ(h1.Result(), h2.Result());

  Addressables::Release(h1);
  // A release ends only the handle passed in; another handle on the same asset stays valid.
  EXPECT_FALSE(h1.IsValid());
  EXPECT_TRUE(h2.IsValid());
  // Reading a released handle gives null and a log line, so a late reader gets a message and not a
  // stale asset.
  EXPECT_EQ(h1.Result(), nullptr);
  EXPECT_TRUE(Debug::Contains("released operation handle"));
  // The second release must not take away the hold that h2 has. The comparison of h3 with h2 below
  // would show it if it did.
  Addressables::Release(h1);
  EXPECT_TRUE(Debug::Contains("released twice"));

  auto h3 = Addressables::LoadAssetAsync<TextAsset>("a");
  ASSERT_TRUE(Await(h3));
  EXPECT_EQ(h3.Result(), h2.Result()) << "still held by h2";
  Addressables::Release(h2);
  Addressables::Release(h3);
  // No handle holds the asset any more, so this load starts afresh. Comparing addresses would
  // prove nothing here, because a new object may be given the freed address.
  auto h4 = Addressables::LoadAssetAsync<TextAsset>("a");
  ASSERT_TRUE(Await(h4));
  EXPECT_EQ(h4.Result()->text, "A");
}

TEST_F(CatalogueLoadTest, SceneLoadsThroughTheSceneManagerWithOrWithoutActivation) {
  // The scene is registered under the manifest's builder name, which differs from the key. That is
  // why the loaded scene is called FlowerClockScene although it is requested as FlowerClock.
  SceneManager::RegisterScene("FlowerClockScene", [](Scene) { GameObject::Create("Controller"); });
  Manifest({Json{{"key", "FlowerClock"}, {"kind", "scene"}, {"builder", "FlowerClockScene"}},
            FileEntry("Bundled", "scene", "bundle.bin", std::string(2000, 'b'))});

  auto h = Addressables::LoadSceneAsync("FlowerClock");
  std::vector<float> progress;
  while (!h.IsDone() && progress.size() < 30) {
    Frame();
    progress.push_back(h.PercentComplete());
  }
  ASSERT_EQ(h.Status(), AsyncStatus::Succeeded) << h.OperationException();
  // Progress may stand still between frames but must not go back; equal neighbours count as
  // sorted.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(SceneManager::GetActiveScene(), h.Result().scene());
  EXPECT_EQ(h.Result().scene().name(), "FlowerClockScene");
  EXPECT_NE(h.Result().scene().FindPath("Controller"), nullptr);

  // With the last argument false the operation succeeds once the scene is ready, but the scene
  // itself stays unloaded until ActivateAsync is called.
  auto held = Addressables::LoadSceneAsync("FlowerClock", LoadSceneMode::Additive, false);
  ASSERT_TRUE(Await(held));
  ASSERT_EQ(held.Status(), AsyncStatus::Succeeded);
  EXPECT_FALSE(held.Result().scene().isLoaded()) << "waits for activation";
  // Passing time alone must not activate the held scene, so the count is still 1 after five more
  // frames.
  Frame(5);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  auto activation = held.Result().ActivateAsync();
  ASSERT_TRUE(player->StepUntil([&] { return activation->isDone(); }, 2));
  EXPECT_TRUE(held.Result().scene().isLoaded());
  // Additive mode keeps the first scene, which makes two.
  EXPECT_EQ(SceneManager::sceneCount(), 2);

  // A scene entry whose builder nobody registered is reported as such once its file is in.
  auto bundled = Addressables::LoadSceneAsync("Bundled");
  ASSERT_TRUE(Await(bundled));
  EXPECT_EQ(bundled.Status(), AsyncStatus::Failed);
  // The entry gives no builder, so its key is used as the scene name, and the message shows
  // 'Bundled' in both places. Its file does exist, so the failure comes from the missing
  // registration and not from the download.
  EXPECT_NE(bundled.OperationException().find("scene 'Bundled' of key 'Bundled' is not registered"),
            std::string::npos);
}

TEST_F(CatalogueLoadTest, InstantiatesTemplatesAndReleasesOnlyItsOwnInstances) {
  Templates::Register("StartScreen-3", [](Transform* parent) {
    auto* root = GameObject::Create("StartScreen", parent);
    GameObject::Create("arButton", root->transform());
    return root;
  });
  // The template entry has no builder either: the key has to equal the name passed to
  // Templates::Register.
  Manifest({Json{{"key", "StartScreen-3"}, {"kind", "template"}, {"labels", {"StartScreen"}}}});
  auto* pad = GameObject::Create("MainPad");

  auto h = Addressables::InstantiateAsync("StartScreen-3", pad->transform());
  ASSERT_TRUE(Await(h));
  ASSERT_EQ(h.Status(), AsyncStatus::Succeeded) << h.OperationException();
  // A Handle and not a plain pointer, because the object is destroyed further down and the handle
  // then tests false instead of dangling.
  Handle<GameObject> screen = h.Result();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->transform()->parent(), pad->transform());
  EXPECT_NE(screen->transform()->Find("arButton"), nullptr);

  auto* other = GameObject::Create("Other");
  // This object was not made by InstantiateAsync, so it is refused and left alone.
  EXPECT_FALSE(Addressables::ReleaseInstance(other));
  EXPECT_TRUE(Addressables::ReleaseInstance(screen.get()));
  // The handle is checked only after a frame has passed, so the test does not depend on the object
  // going away within the call.
  Frame();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(Addressables::ReleaseInstance(screen.get()));

  // The parent goes away while the instantiation waits for the frame loop.
  auto orphan = Addressables::InstantiateAsync("StartScreen-3", pad->transform());
  Object::DestroyImmediate(pad);
  ASSERT_TRUE(Await(orphan));
  EXPECT_EQ(orphan.Status(), AsyncStatus::Failed);
  EXPECT_NE(orphan.OperationException().find("parent"), std::string::npos);
}

// Every fault ends in a failed operation with a message that names the fault, and an error line.
TEST_F(CatalogueLoadTest, FaultsFailTheOperationWithAClearMessage) {
  // `content` fills the emptied folder, then `start` begins the operation that must fail.
  // `message` is a part of the expected text, and it has to appear both in the operation's error
  // and in an error line of the log.
  struct Case {
    const char* name;
    std::function<void(CatalogueFixture&)> content;
    std::function<AsyncOp()> start;
    std::string message;
  };
  auto one = [](const std::string& key, const std::string& kind, const std::string& file, std::string bytes) {
    // The returned function runs long after `one` has returned, so it copies the arguments;
    // references to them would dangle.
    return [=](CatalogueFixture& f) { f.Manifest({f.FileEntry(key, kind, file, bytes)}); };
  };
  auto manifestText = [](std::string text) {
    return [=](CatalogueFixture& f) { f.Write(Addressables::kManifestName, text); };
  };
  // Handles of different asset types are wrapped as AsyncOp, so all cases fit in one list and are
  // checked by the same code.
  auto loadText = [](std::string key) { return [=] { return AsyncOp(Addressables::LoadAssetAsync<TextAsset>(key)); }; };
  const std::vector<Case> cases = {
      {"missing key", one("a", "text", "a.txt", "A"), loadText("Nope"), "no asset with key 'Nope' in catalogue 'museum'"},
      {"missing file",
       [](CatalogueFixture& f) { f.Manifest({Json{{"key", "a"}, {"kind", "text"}, {"file", "gone.txt"}}}); },
       loadText("a"), "cannot read 'gone.txt' from the content folder"},
      {"no manifest", [](CatalogueFixture&) {}, [] { return AsyncOp(Addressables::InitializeAsync()); },
       "cannot read the catalogue"},
      {"manifest not JSON", manifestText("{\"entries\": [ oops"), [] { return AsyncOp(Addressables::InitializeAsync()); },
       "not valid JSON"},
      {"unknown kind", manifestText(R"({"version":"1","entries":[{"key":"a","kind":"movie","file":"a"}]})"),
       loadText("a"), "entry 'a': unknown kind 'movie'"},
      {"file outside the folder", manifestText(R"({"version":"1","entries":[{"key":"a","kind":"text","file":"../a"}]})"),
       loadText("a"), "file '../a' is not a path inside the content folder"},
      {"wrong asset type", one("a", "text", "a.txt", "A"),
       [] { return AsyncOp(Addressables::LoadAssetAsync<Sprite>("a")); }, "'a' is a text entry and cannot load as Sprite"},
      {"data not JSON", one("db", "data", "db.json", "{nope"),
       [] { return AsyncOp(Addressables::LoadAssetAsync<DataAsset>("db")); }, "data asset 'db' (db.json) is not valid JSON"},
      {"image not decodable", one("pic", "sprite", "pic.png", "not a png"),
       [] { return AsyncOp(Addressables::LoadAssetAsync<Sprite>("pic")); }, "image 'pic' (pic.png) cannot be decoded"},
      {"unregistered template",
       [](CatalogueFixture& f) { f.Manifest({Json{{"key", "StartScreen-99"}, {"kind", "template"}}}); },
       [] { return AsyncOp(Addressables::InstantiateAsync("StartScreen-99")); },
       "template 'StartScreen-99' of key 'StartScreen-99' is not registered"},
      {"scene as asset", [](CatalogueFixture& f) { f.Manifest({Json{{"key", "Empty"}, {"kind", "scene"}}}); },
       loadText("Empty"), "'Empty' is a scene: load it with LoadSceneAsync"},
      {"unknown label", one("a", "text", "a.txt", "A"),
       [] { return AsyncOp(Addressables::GetDownloadSizeAsync({"Nothing", "Neither"})); },
       "no asset with key or label 'Nothing', 'Neither'"},
      {"unknown catalogue", one("a", "text", "a.txt", "A"),
       [] { return AsyncOp(Addressables::UpdateCatalogs({"elsewhere"})); }, "there is no catalogue 'elsewhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new player comes first, so no catalogue read by the case before is still in use. The
    // folders are then emptied before the operation starts, since a cached manifest would
    // otherwise be used in place of the faulty one.
    Restart();
    fs::remove_all(content());
    fs::remove_all(cache());
    // The folder is made again even for the case that writes nothing, so "no manifest" means an
    // empty folder, not a missing one.
    fs::create_directories(content());
    c.content(*this);
    AsyncOp op = c.start();
    ASSERT_TRUE(player->StepUntil([&] { return op->isDone(); }, 2));
    EXPECT_EQ(op->status(), AsyncStatus::Failed);
    EXPECT_NE(op->error().find(c.message), std::string::npos) << op->error();
    EXPECT_NE(Debug::FindFrom(0, c.message, LogLevel::Error), Debug::npos);
  }
}

// Two sizes that sum past 2^63 - 1 used to overflow the download totals (signed overflow); within the cap
// they sum exactly, and the totals of a load add up the same way.
TEST_F(CatalogueLoadTest, DownloadSizesOfLargeEntriesSumWithoutOverflow) {
  const std::int64_t big = CatalogueEntry::kMaxSize;
  // Neither file is created: the sizes come from the manifest alone, so the query must answer
  // without opening the content.
  Manifest({Json{{"key", "a"}, {"kind", "text"}, {"file", "a.bin"}, {"size", big}, {"labels", {"Big"}}},
            Json{{"key", "b"}, {"kind", "text"}, {"file", "b.bin"}, {"size", big}, {"labels", {"Big"}}}});
  auto size = Addressables::GetDownloadSizeAsync("Big");
  ASSERT_TRUE(Await(size));
  ASSERT_EQ(size.Status(), AsyncStatus::Succeeded) << size.OperationException();
  // The expected value is worked out in 64 bits as well, so this line holds only while the cap is
  // below 2^62.
  EXPECT_EQ(size.Result(), 2 * big);
}

// A deep data asset is refused when it loads, with the file named: the audio database's reader would
// otherwise copy it recursively and overflow the stack.
TEST_F(CatalogueLoadTest, DeeplyNestedDataAssetFailsNamingItsFile) {
  // The outer object and 10000 inner ones open 10001 braces, and as many close them. The text is
  // therefore well-formed JSON, and its depth is the only reason to refuse it.
  std::string deep = "{\"database\": ";
  for (int i = 0; i < 10000; ++i) deep += "{\"x\": ";
  deep += "1" + std::string(10001, '}');
  Manifest({FileEntry("AudioDB", "data", "AudioDB.json", deep)});
  auto db = Addressables::LoadAssetAsync<DataAsset>("AudioDB");
  ASSERT_TRUE(Await(db));
  EXPECT_EQ(db.Status(), AsyncStatus::Failed);
  EXPECT_NE(db.OperationException().find("data asset 'AudioDB' (AudioDB.json) is not valid JSON: "),
            std::string::npos) << db.OperationException();
  EXPECT_NE(db.OperationException().find("nested deeper than 64 levels"), std::string::npos);
}

// Where the manifest gives an MD5, a cached copy of the right size but the wrong bytes is fetched again,
// and a content file that does not match its MD5 never enters the cache.
TEST_F(CatalogueLoadTest, CachedCopiesAreCheckedAgainstTheirMd5) {
  const std::string payload(3000, 'y');
  // Uses a fresh Md5 for each call, so no bytes of an earlier call run into the digest.
  auto md5Of = [](std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.HexDigest();
  };
  Json entry = FileEntry("Archive", "text", "RecognitionImage.zip", payload);
  // A real digest turns on the check of the bytes. The decimal values from FileEntry do not: other
  // tests load files with them and no mismatch is reported.
  entry["hash"] = md5Of(payload);
  Manifest({entry});
  auto first = Addressables::LoadAssetAsync<TextAsset>("Archive");
  ASSERT_TRUE(Await(first));
  ASSERT_EQ(first.Status(), AsyncStatus::Succeeded) << first.OperationException();
  Addressables::Release(first);

  // Same size, other bytes: the next run notices and downloads it again.
  { std::ofstream(cache() / "files" / "RecognitionImage.zip", std::ios::binary) << std::string(3000, 'z'); }
  Restart();
  auto size = Addressables::GetDownloadSizeAsync("Archive");
  ASSERT_TRUE(Await(size));
  // The altered copy has the right size, so only its digest gives it away. An answer of 3000 and
  // not 0 shows that it already stopped counting as cached before any load asked for it.
  EXPECT_EQ(size.Result(), 3000);
  EXPECT_NE(Debug::FindFrom(0, "the cached copy of 'Archive' (RecognitionImage.zip) does not match its MD5",
                            LogLevel::Warning),
            Debug::npos);
  auto again = Addressables::LoadAssetAsync<TextAsset>("Archive");
  ASSERT_TRUE(Await(again));
  ASSERT_EQ(again.Status(), AsyncStatus::Succeeded) << again.OperationException();
  EXPECT_EQ(again.Result()->text, payload);
  Addressables::Release(again);

  // The content folder's copy damaged: the download fails with the reason and caches nothing.
  Write("RecognitionImage.zip", std::string(3000, 'q'));
  // The good cached copy has to go, or the load would be served from it and never read the damaged
  // content file.
  fs::remove(cache() / "files" / "RecognitionImage.zip");
  Restart();
  auto bad = Addressables::LoadAssetAsync<TextAsset>("Archive");
  ASSERT_TRUE(Await(bad));
  EXPECT_EQ(bad.Status(), AsyncStatus::Failed);
  EXPECT_NE(bad.OperationException().find("'RecognitionImage.zip' in the content folder does not match its MD5"),
            std::string::npos) << bad.OperationException();
  EXPECT_FALSE(fs::exists(cache() / "files" / "RecognitionImage.zip"));
  // Neither the finished file nor a .part file beside it may remain, so a later run finds nothing
  // of the damaged copy.
  EXPECT_FALSE(fs::exists(cache() / "files" / "RecognitionImage.zip.part"));
}

TEST(CatalogueManifestTest, RejectsMalformedEntriesNamingTheEntry) {
  std::string error;
  struct Case {
    const char* manifest;
    const char* message;
  };
  // Each manifest breaks one rule, so the message must be the one for that rule. An entry without
  // a key is named by its index, the others by their key. 9223372036854775807 is the largest
  // int64, so it can be read as a number and fails only at the size cap; the width 4294967296 is
  // 2^32, one more than 32 bits can hold.
  const Case cases[] = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"entries": []})", "no \"version\""},
      {R"({"version": "1"})", "no \"entries\" array"},
      {R"({"version": "1", "entries": [{"kind": "text", "file": "a"}]})", "entry 0 has no key"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text"}]})", "entry 'a' (text) names no file"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "sprite"}]})", "names neither a file nor a width"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "a", "size": -1}]})", "negative size"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "a", "labels": [3]}]})",
       "\"labels\" must be an array of strings"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "/etc/a"}]})", "not a path inside"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "scene"}, {"key": "a", "kind": "scene"}]})",
       "key 'a' is listed twice"},
      // Sizes: a number no int64 holds, one past the cap, one that is not whole; the reason is never "negative".
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "a", "size": 1e30}]})",
       "entry 'a': \"size\" must be a whole number ([json.exception.out_of_range.406] (/entries/0/size) 1e+30 is out of range"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "a", "size": 9223372036854775807}]})",
       "entry 'a': size 9223372036854775807 is larger than any file the catalogue delivers"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "text", "file": "a", "size": 12.5}]})",
       "\"size\" must be a whole number"},
      {R"({"version": "1", "entries": [{"key": "a", "kind": "sprite", "width": 4294967296, "height": 2}]})",
       "\"width\" must be a whole number ([json.exception.out_of_range.406] (/entries/0/width)"},
  };
  for (const Case& c : cases) {
    // A separate string for each case, so a message left by the case before cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(Catalogue::Parse(c.manifest, &error)) << c.manifest;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.manifest << " -> " << error;
  }
  // A manifest nested 30,000 levels deep is refused before anything recurses over it.
  error.clear();
  // The array of entries and the 30000 brackets inside it are closed by 30001 brackets, so the
  // text is well-formed and only its depth can fail it.
  EXPECT_FALSE(Catalogue::Parse("{\"version\": \"1\", \"entries\": [" + std::string(30000, '[') +
                                    std::string(30001, ']') + "}",
                                &error));
  EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;

  // Shows what a manifest may leave out: this one has no id, and its scene names neither file nor
  // builder.
  auto ok = Catalogue::Parse(
      R"({"version": "2", "entries": [{"key": "Loading", "kind": "scene"},
          {"key": "v", "kind": "text", "file": "./sub//v.txt", "labels": ["Common"]}]})",
      &error);
  ASSERT_TRUE(ok) << error;
  // A manifest without an id gets this one.
  EXPECT_EQ(ok->id, "main");
  EXPECT_EQ(ok->Find("Loading")->builder, "Loading") << "a builder defaults to its key";
  // The path is stored in its shortest form: the leading "./" and the doubled slash are gone.
  EXPECT_EQ(ok->Find("v")->file, "sub/v.txt");
}

}  // namespace
}  // namespace engine
