#pragma once
// The AR image-tracking stand-in: a session with a camera device and image trackers under it, image-target
// components fed from target data files (TargetData.h) or picture files, and the rig's controller that owns
// the display and the worker thread.
//
// A rig looks like this (the trackers and the camera device are found under the session):
//   rig            ARController (display, worker thread)
//     session      ARSession
//       camera     CameraDevice
//       tracker    ImageTracker
//   targets...     ImageTargetController (tracker := the ImageTracker above), anywhere in the scene
//
// Life of a target: its data loads when its component becomes active and enabled with a tracker set, and
// unloads when it is deactivated or disabled; both happen in a later frame and are announced by TargetLoad /
// TargetUnload (target, status). The source is read when the load happens, so it may be set after the
// component woke. A missing or bad file announces status false with an error line.
//
// Recognition: while its session runs (and its frame assembly is not disposed), its camera device is open
// and the tracker is active and enabled, the tracker hands each new camera picture (device::CameraFeed),
// with the fingerprints of its loaded targets, to the worker thread; the worker compares the frame with every
// target (ar::Matches) and queues the result. The frame system drains the result in the next frame: it runs
// the comparison itself if the worker has not started it by then, and otherwise waits for the worker to
// finish it (up to 2 s), so events arrive a fixed number of frames after a picture
// changes: TargetFound when a target starts matching, TargetLost when it stops or the feed stops. At most
// `simultaneousTargets` targets are tracked at once: the best matching ones.
//
// Frame system "ar tracking" (Input phase), per tracker: pending loads and unloads, then the worker's
// result, then the next job. Everything but the worker's comparison runs on the main thread; events run
// there too.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ar/TargetData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine::ar {

class ImageTracker;
class ImageTargetController;

// A worker thread with a job queue. Dispose() stops it: the job running finishes, queued jobs are dropped,
// the thread is joined; later jobs are dropped. The destructor disposes. Called from one of its own jobs,
// Dispose only stops it (a thread cannot join itself): the thread ends after that job.
class ARWorker {
 public:
  explicit ARWorker(std::string name);
  ~ARWorker();
  ARWorker(const ARWorker&) = delete;
  ARWorker& operator=(const ARWorker&) = delete;

  // False when disposed (the job is dropped).
  bool Post(std::function<void()> job);
  void Dispose();
  bool disposed() const;
  const std::string& name() const;

  // Worker threads alive in the process.
  static int LiveCount();

 private:
  void Stop();
  struct State;
  std::shared_ptr<State> s_;
};

// Where the camera picture is drawn behind the scene: while it is not disposed and its rig's session feeds
// frames, the screen picture shows the camera's picture behind the main camera's content.
class ARDisplay {
 public:
  void Dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

 private:
  bool disposed_ = false;
};

// The rig's controller: owns the display and the worker thread that the rig's image trackers use. Its
// worker starts with the first job and is disposed with the component at the latest.
class ARController : public Behaviour {
 public:
  ~ARController() override;
  std::string TypeName() const override { return "ARController"; }
  void OnDestroy() override;

  ARDisplay& display() { return display_; }
  ARWorker& worker();
  std::shared_ptr<ARWorker> sharedWorker();

 private:
  ARDisplay display_;
  std::shared_ptr<ARWorker> worker_;
};

// The session's frame assembly: the path of camera frames to the trackers. Once disposed, the session feeds
// no frame any more.
class FrameAssembly {
 public:
  void Dispose() { disposed_ = true; }
  bool disposed() const { return disposed_; }

 private:
  bool disposed_ = false;
};

class CameraDevice;

// Runs while started: it starts when enabled and stops when disabled; StartSession / StopSession do it
// explicitly.
class ARSession : public Behaviour {
 public:
  std::string TypeName() const override { return "ARSession"; }
  void OnEnable() override { StartSession(); }
  void OnDisable() override { StopSession(); }

  void StartSession();
  void StopSession();
  bool running() const { return running_; }
  FrameAssembly& assembly() { return assembly_; }

  // The first active camera device and the active image trackers among the session's descendants.
  CameraDevice* cameraDevice() const;
  std::vector<ImageTracker*> imageTrackers() const;
  // Running, assembly intact, active and enabled, with an open, active and enabled camera device.
  bool FeedsFrames() const;

 private:
  bool running_ = false;
  FrameAssembly assembly_;
};

// The device camera as the session sees it. Opens on its first frame when `openOnStart` is set.
class CameraDevice : public Behaviour {
 public:
  std::string TypeName() const override { return "CameraDevice"; }
  void Start() override {
    if (openOnStart) Open();
  }

  bool openOnStart = true;
  void Open() { opened_ = true; }
  void Close() { opened_ = false; }
  bool opened() const { return opened_; }

 private:
  bool opened_ = false;
};

// A target as loaded by a tracker.
struct ImageTarget {
  int runtimeId = 0;  // unique per load, from 1
  std::string name;
  Vector2 size{0, 0};  // world size: (scale, scale * height / width) of the picture
  int width = 0;       // picture size in pixels
  int height = 0;
};

class ImageTracker : public Behaviour {
 public:
  ImageTracker();
  ~ImageTracker() override;
  std::string TypeName() const override { return "ImageTracker"; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  int simultaneousTargets = 1;

  // The session above the tracker, if any.
  ARSession* session() const;
  // Whether the tracker gets frames now (see ARSession::FeedsFrames; the tracker active and enabled too).
  bool fed() const;
  // Controllers whose data is loaded, in load order.
  std::vector<ImageTargetController*> loadedTargets() const;
  // The worker thread in use: the rig controller's when the tracker sits under an ARController, else its
  // own; null before the first job.
  ARWorker* worker() const { return worker_.get(); }
  // Stops the tracker's own worker (the rig's is disposed through ARController::worker()).
  void DisposeWorker();

  // Sends the current picture to the worker now, waits for the answer and delivers the events before
  // returning (pending loads are left to the frame system). For tests that want no frame stepping.
  void ProcessNowForTests();

  // The longest time the main thread has waited for a worker's answer since the last call (benchmarks).
  static std::chrono::nanoseconds TakeLongestWait();

  // --- frame system ---
  void Tick();
  // Called by ImageTargetController when it may need loading or unloading.
  void Notice(ImageTargetController* c);

 private:
  struct Loaded;
  struct Results;
  struct Job;
  void Reconcile();
  void Drain(bool wait);
  void Submit(bool force);
  void LoseAll();
  void Apply(const std::vector<std::pair<int, float>>& matches);
  std::shared_ptr<ARWorker> EnsureWorker();

  std::vector<Handle<ImageTargetController>> members_;
  std::vector<std::unique_ptr<Loaded>> loaded_;
  std::shared_ptr<Results> results_;
  std::shared_ptr<Job> pending_;  // the last comparison posted, until its answer is drained
  std::shared_ptr<ARWorker> worker_;
  bool ownWorker_ = false;
  bool warnedNoSession_ = false;
  std::uint64_t submittedVersion_ = 0;
  bool submittedAny_ = false;
  bool targetsChanged_ = false;
  std::uint64_t epoch_ = 0;  // results of an older epoch are stale
};

enum class TargetSourceType { ImageFile, TargetDataFile };

// HideWhenNotTracking: the children of the target's object are active only while the target is tracked.
// None: the stand-in never touches active states.
enum class ActiveControlStrategy { HideWhenNotTracking, None };

struct ImageFileSource {
  std::string path;  // a PNG or JPEG; absolute, or relative to the working folder
  std::string name;
  float scale = 0.1f;
};

struct TargetDataFileSource {
  std::string path;  // an ".etd" file; absolute, or relative to the working folder
};

class ImageTargetController : public Behaviour {
 public:
  std::string TypeName() const override { return "ImageTargetController"; }
  void OnEnable() override;
  void OnDisable() override;
  // The stand-in has no per-frame work of its own; subclasses call it first anyway.
  void Update() override {}

  ImageTracker* tracker() const { return tracker_.get(); }
  // Moves the target to another tracker (unloaded from the old one, loaded by the new one).
  void setTracker(ImageTracker* t);

  TargetSourceType sourceType = TargetSourceType::ImageFile;
  ImageFileSource imageFileSource;
  TargetDataFileSource targetDataFileSource;
  ActiveControlStrategy activeControl = ActiveControlStrategy::HideWhenNotTracking;

  EventList<> TargetFound;
  EventList<> TargetLost;
  EventList<const ImageTarget&, bool> TargetLoad;
  EventList<const ImageTarget&, bool> TargetUnload;

  bool loaded() const { return target_.runtimeId != 0; }
  bool tracked() const { return tracked_; }
  // The loaded target (runtime id 0 and empty when none).
  const ImageTarget& target() const { return target_; }
  int runtimeId() const { return target_.runtimeId; }
  const std::string& targetName() const { return target_.name; }
  Vector2 size() const { return target_.size; }

 private:
  friend class ImageTracker;
  void SetTracked(bool tracked);
  void ApplyActiveControl();

  Handle<ImageTracker> tracker_;
  ImageTarget target_;
  bool tracked_ = false;
  bool loadFailed_ = false;  // not retried until enabled again or moved to another tracker
  std::int64_t changedInFrame_ = -1;  // loads and unloads wait for a later frame
};

}  // namespace engine::ar
