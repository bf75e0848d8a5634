#pragma once
// Process settings that the player sets from its options: where content lives, where the module may write,
// and what kind of build this is. Nothing writes outside these folders.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Application {
 public:
  static const std::string& persistentDataPath() { return s.persistentDataPath; }
  static const std::string& streamingAssetsPath() { return s.streamingAssetsPath; }
  // Where the device has "/sdcard/".
  static const std::string& sharedStorageRoot() { return s.sharedStorageRoot; }
  static bool isDevelopmentBuild() { return s.developmentBuild; }
  static bool isEditor() { return false; }
  static const std::string& platform() { return s.platform; }
  static int targetFrameRate() { return s.targetFrameRate; }
  static void setTargetFrameRate(int fps) { s.targetFrameRate = fps; }
  static bool isPlaying() { return true; }

  // Maps a device path onto this machine's folders: "/sdcard/x" lands under the shared-storage root, and a
  // relative name lands in the persistent-data folder.
  static std::filesystem::path MapDevicePath(const std::string& path);
  // Quit requests are recorded and handed to the quit handler (the player reports them); the module runs
  // inside a host app, so nothing here ends the process.
  static void Quit() {
    s.quitRequested = true;
    ++s.quitRequests;
    if (s.onQuit) s.onQuit();
  }
  static bool quitRequested() { return s.quitRequested; }
  static int quitRequests() { return s.quitRequests; }

  struct Settings {
    std::string persistentDataPath = "data";
    std::string streamingAssetsPath = "content";
    std::string sharedStorageRoot = "storage";
    std::string platform = "Android";
    bool developmentBuild = false;
    int targetFrameRate = 60;
    bool quitRequested = false;
    int quitRequests = 0;
    std::function<void()> onQuit;
  };
  static Settings s;
};

}  // namespace engine
