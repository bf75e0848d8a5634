/*
 * Matches camera pictures against loaded image targets and raises load, unload, found and lost
 * events. TickTrackers calls Tick on registered trackers once a frame: Reconcile brings loaded_ in
 * line with the target components, Drain delivers the answer to the last comparison, and Submit
 * posts the next one. Comparisons run as jobs on an ARWorker thread, or on the main thread when
 * the worker is late, and meet the tracker again in Results under its mutex. Events can destroy
 * the tracker or a target, so code that raises them holds Handles and checks them before going on.
 */
#include "engine/ar/Tracking.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/CameraFeed.h"

namespace engine::ar {

namespace {

std::atomic<int> gLiveWorkers{0};
std::atomic<std::int64_t> gLongestWait{0};  // main thread only writes it; steady_clock ticks

// How long the frame system waits for the worker's answer about the previous picture. The answer normally
// takes milliseconds; waiting keeps the frame at which events arrive independent of the machine's speed.
constexpr auto kResultWait = std::chrono::seconds(2);

// Process-wide tracker list, bound to one player at a time. registeredWith records the player that
// already has the frame system, so TickTrackers is added once per player.
struct Global {
  std::vector<Handle<ImageTracker>> trackers;
  Player* registeredWith = nullptr;
  int nextRuntimeId = 0;
};

Global& G() {
  static Global g;
  return g;
}

void TickTrackers() {
  auto& g = G();
  // Dead trackers are pruned before the copy is taken; one that dies during the loop is caught by
  // the get() check instead.
  std::erase_if(g.trackers, [](const Handle<ImageTracker>& h) { return !h; });
  auto list = g.trackers;  // events may create or destroy trackers
  for (auto& h : list)
    if (auto* t = h.get()) t->Tick();
}

// Called from Awake and again from Notice. With no current player the tracker is just listed; the
// first call under a new player clears that list, and trackers dropped by this come back through
// their next Notice.
void Register(ImageTracker* t) {
  auto& g = G();
  if (auto* p = Player::TryCurrent(); p && g.registeredWith != p) {
    g.registeredWith = p;
    g.trackers.clear();
    p->AddSystem(FramePhase::Input, "ar tracking", TickTrackers, -80);
    // Resetting the id counter makes the next player's runtime ids start from 1 again.
    p->OnShutdown([] {
      G().registeredWith = nullptr;
      G().trackers.clear();
      G().nextRuntimeId = 0;
    });
  }
  // A second entry for the same tracker would make it tick twice a frame.
  for (auto& h : g.trackers)
    if (h.get() == t) return;
  g.trackers.emplace_back(t);
}

std::string ObjectName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : "?"; }

}  // namespace

// --- ARWorker ---

struct ARWorker::State {
  // Shared by the ARWorker and its thread. The mutex guards queue and disposed; joinMutex is
  // separate because join() blocks until Run ends, and Run needs the mutex to see that it is
  // disposed.
  std::string name;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool disposed = false;
  std::mutex joinMutex;  // two threads disposing at once join once
  std::thread thread;
  std::thread::id id;

  void Run() {
    for (;;) {
      // Declared inside the loop so that the job and its captures are destroyed before the next
      // wait, with the mutex free.
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wake-ups and jobs posted before the thread got as far as
        // waiting.
        wake.wait(lock, [&] { return disposed || !queue.empty(); });
        // Tested before the queue is touched, so disposal wins over waiting jobs.
        if (disposed) break;
        job = std::move(queue.front());
        queue.pop_front();
      }
      Guarded([&] { return fmt::format("AR worker '{}'", name); }, [&] { job(); });
    }
    gLiveWorkers.fetch_sub(1);
  }
};

ARWorker::ARWorker(std::string name) : s_(std::make_shared<State>()) {
  s_->name = std::move(name);
  // Counted before the thread exists, so the decrement at the end of Run cannot come first.
  gLiveWorkers.fetch_add(1);
  std::lock_guard lock(s_->joinMutex);
  s_->thread = std::thread([st = s_] { st->Run(); });  // the thread keeps the state alive
  s_->id = s_->thread.get_id();
}

ARWorker::~ARWorker() {
  if (std::this_thread::get_id() == s_->id) {
    // Destroyed by one of its own jobs: it cannot join itself; it ends after this job on its own.
    Stop();
    // The thread's own copy of the shared state keeps the mutex and queue valid after this object
    // is gone. Without detach, the State would later be destroyed with a joinable std::thread in
    // it, which calls std::terminate.
    s_->thread.detach();
    return;
  }
  Dispose();
}

bool ARWorker::Post(std::function<void()> job) {
  {
    std::lock_guard lock(s_->mutex);
    // Checked under the same lock that Stop takes, so no job can slip into the queue after it has
    // been emptied.
    if (s_->disposed) return false;
    s_->queue.push_back(std::move(job));
  }
  s_->wake.notify_one();
  return true;
}

// Marks the worker disposed and empties its queue without waiting for the running job. Repeated
// calls do no harm: the queue is empty by then.
void ARWorker::Stop() {
  std::deque<std::function<void()>> dropped;  // their captures die outside the lock
  {
    std::lock_guard lock(s_->mutex);
    s_->disposed = true;
    dropped.swap(s_->queue);
  }
  s_->wake.notify_all();
}

void ARWorker::Dispose() {
  Stop();
  // From one of its own jobs the thread ends after the job, and the owner joins it later.
  if (std::this_thread::get_id() == s_->id) return;
  std::lock_guard lock(s_->joinMutex);
  // A second caller blocks on joinMutex until the first join is over, then finds the thread no
  // longer joinable. So Dispose has returned to either of them only after the last job ended.
  if (s_->thread.joinable()) s_->thread.join();
}

bool ARWorker::disposed() const {
  std::lock_guard lock(s_->mutex);
  return s_->disposed;
}

const std::string& ARWorker::name() const { return s_->name; }

int ARWorker::LiveCount() { return gLiveWorkers.load(); }

// exchange(0) reads and resets in one step, so consecutive calls report separate periods. The
// stored count is in steady_clock ticks and is converted to nanoseconds here.
std::chrono::nanoseconds ImageTracker::TakeLongestWait() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::duration(gLongestWait.exchange(0)));
}

// --- ARController ---

ARController::~ARController() {
  if (worker_) worker_->Dispose();
}

void ARController::OnDestroy() {
  // worker_ stays set after disposal, so a later sharedWorker() returns the stopped worker and
  // does not start a new thread.
  if (worker_) worker_->Dispose();
}

std::shared_ptr<ARWorker> ARController::sharedWorker() {
  if (!worker_) worker_ = std::make_shared<ARWorker>("ARController " + ObjectName(this));
  return worker_;
}

ARWorker& ARController::worker() { return *sharedWorker(); }

// --- ARSession ---

void ARSession::StartSession() {
  if (assembly_.disposed())
    Debug::LogWarning(fmt::format("ARSession '{}': its frame assembly is disposed: no frames will come",
                                  ObjectName(this)));
  // Set even when the assembly is disposed; FeedsFrames tests the assembly separately.
  running_ = true;
}

void ARSession::StopSession() { running_ = false; }

CameraDevice* ARSession::cameraDevice() const {
  return gameObject() ? gameObject()->GetComponentInChildren<CameraDevice>(false) : nullptr;
}

std::vector<ImageTracker*> ARSession::imageTrackers() const {
  if (!gameObject()) return {};
  return gameObject()->GetComponentsInChildren<ImageTracker>(false);
}

bool ARSession::FeedsFrames() const {
  if (!running_ || assembly_.disposed() || !isActiveAndEnabled()) return false;
  auto* cam = cameraDevice();
  return cam && cam->opened() && cam->isActiveAndEnabled();
}

// --- ImageTracker ---

struct ImageTracker::Loaded {
  // One loaded target. The handle tells whether the component still lives, while raw lets
  // Reconcile look the entry up by address.
  Handle<ImageTargetController> controller;
  ImageTargetController* raw;  // identity only, never dereferenced without the handle
  // New for each load, so an answer about an earlier load of the same component finds no entry in
  // Apply.
  int runtimeId;
  // Immutable and shared with the jobs, so a target can be unloaded while a comparison still reads
  // its fingerprint.
  std::shared_ptr<const Fingerprint> fingerprint;
};

// Held by shared_ptr from the tracker and from its jobs, so a job that outlives the tracker still
// has somewhere to put its answer.
struct ImageTracker::Results {
  struct Result {
    // The tracker's epoch when the job was made; Drain drops the answer if the epoch has moved on
    // since.
    std::uint64_t epoch;
    std::vector<std::pair<int, float>> matches;  // runtime id, similarity
  };
  std::mutex mutex;
  std::condition_variable done;
  std::deque<Result> ready;
  // Comparisons posted and not yet answered. Submit posts nothing while this is above zero, so
  // answers come back in the order of the pictures.
  int inFlight = 0;
};

// A comparison handed to the worker. Its answer is the same whoever works it out, so the main thread, when
// the answer is due, works it out itself if the worker has not started it, or has not finished it within
// kHelpAfter (a busy machine can keep a worker waiting for a core far longer than the comparison takes).
// The first answer counts; the other is dropped. Either way it arrives in the same frame.
struct ImageTracker::Job {
  // Whoever turns this from false to true runs the job first; exchange makes that decision atomic
  // between the two threads.
  std::atomic<bool> started{false};
  // Keeps a comparison that was worked out twice from queueing two results and lowering inFlight
  // twice.
  bool published = false;  // under the results' mutex
  std::function<void(Job&)> run;
};

namespace {
constexpr auto kHelpAfter = std::chrono::microseconds(300);
}

ImageTracker::ImageTracker() : results_(std::make_shared<Results>()) {}

ImageTracker::~ImageTracker() {
  // A worker borrowed from the ARController may serve other trackers, so it is left for its owner
  // to dispose.
  if (worker_ && ownWorker_) worker_->Dispose();
}

void ImageTracker::Awake() { Register(this); }

void ImageTracker::Start() {
  if (!session() && !warnedNoSession_) {
    warnedNoSession_ = true;
    Debug::LogWarning(fmt::format("ImageTracker '{}' is not under an ARSession: it gets no camera frames",
                                  ObjectName(this)));
  }
}

void ImageTracker::OnDestroy() {
  // The world is going or the rig is: targets are forgotten without events.
  for (auto& l : loaded_)
    if (auto* c = l->controller.get()) {
      c->target_ = {};
      c->tracked_ = false;
    }
  loaded_.clear();
  members_.clear();
  if (worker_ && ownWorker_) worker_->Dispose();
  worker_.reset();
}

ARSession* ImageTracker::session() const {
  return gameObject() ? gameObject()->GetComponentInParent<ARSession>(true) : nullptr;
}

// False once the worker in use is disposed. Submit then takes its no-feed path, so a stopped
// worker also means that the tracked targets are lost.
bool ImageTracker::fed() const {
  if (!isActiveAndEnabled()) return false;
  if (worker_ && worker_->disposed()) return false;
  auto* s = session();
  return s && s->FeedsFrames();
}

std::vector<ImageTargetController*> ImageTracker::loadedTargets() const {
  std::vector<ImageTargetController*> out;
  for (auto& l : loaded_)
    if (auto* c = l->controller.get()) out.push_back(c);
  return out;
}

void ImageTracker::DisposeWorker() {
  // worker_ is kept, so fed() stays false from here on and EnsureWorker does not replace the
  // stopped worker.
  if (worker_) worker_->Dispose();
}

// The choice is made at the first job and kept until OnDestroy: moving the tracker under another
// ARController later does not switch workers.
std::shared_ptr<ARWorker> ImageTracker::EnsureWorker() {
  if (worker_) return worker_;
  if (auto* ctl = gameObject() ? gameObject()->GetComponentInParent<ARController>(true) : nullptr) {
    worker_ = ctl->sharedWorker();
    ownWorker_ = false;
  } else {
    worker_ = std::make_shared<ARWorker>("ImageTracker " + ObjectName(this));
    ownWorker_ = true;
  }
  return worker_;
}

void ImageTracker::Notice(ImageTargetController* c) {
  // Brings the tracker back into the list if a change of player has cleared it.
  Register(this);
  for (auto& m : members_)
    if (m.get() == c) return;
  members_.emplace_back(c);
}

namespace {

std::optional<TargetData> ReadSource(const ImageTargetController& c, std::string* error) {
  if (c.sourceType == TargetSourceType::TargetDataFile) {
    if (c.targetDataFileSource.path.empty()) {
      *error = "no target data file is set";
      return std::nullopt;
    }
    return ReadTargetData(c.targetDataFileSource.path, error);
  }
  if (c.imageFileSource.path.empty()) {
    *error = "no image file is set";
    return std::nullopt;
  }
  // The same bounds as for target data files: only a regular file of a plausible size is decoded.
  std::error_code ec;
  const auto& file = c.imageFileSource.path;
  if (!std::filesystem::is_regular_file(file, ec)) {
    *error = fmt::format("'{}' is not a readable picture file", file);
    return std::nullopt;
  }
  // If the size cannot be read, the check is skipped and LoadImageFile gets to report the trouble.
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxTargetFileBytes) {
    *error = fmt::format("'{}' has {} bytes, more than a target picture may have ({})", file, size,
                         kMaxTargetFileBytes);
    return std::nullopt;
  }
  auto picture = LoadImageFile(c.imageFileSource.path, error);
  if (!picture) return std::nullopt;
  std::string name = c.imageFileSource.name;
  // Without a given name the file name is used minus folder and extension: "pics/poster.png" gives
  // "poster".
  if (name.empty()) name = std::filesystem::path(c.imageFileSource.path).stem().string();
  return MakeTargetData(*picture, name, error);
}

}  // namespace

// Compares what each member component wants with what is loaded, then loads, unloads or forgets
// it. At most one of these happens to a component per pass.
void ImageTracker::Reconcile() {
  Handle<ImageTracker> self(this);
  const auto now = Time::frameCount();

  // Targets whose component is gone leave without events: there is nobody to tell.
  const auto before = loaded_.size();
  std::erase_if(loaded_, [](const std::unique_ptr<Loaded>& l) { return !l->controller; });
  // Makes Submit post a new comparison even if the camera picture has not changed.
  if (loaded_.size() != before) targetsChanged_ = true;
  std::erase_if(members_, [](const Handle<ImageTargetController>& h) { return !h; });

  // A copy, because event handlers can reach Notice and grow members_ while this loop runs.
  auto members = members_;
  for (auto& h : members) {
    auto* c = h.get();
    // A component that changed in this frame waits for the next one, as does one changed by a
    // handler earlier in this loop.
    if (!c || c->changedInFrame_ >= now) continue;
    const bool want = c->isActiveAndEnabled() && c->tracker() == this;
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [c](auto& l) { return l->raw == c; });
    const bool isLoaded = it != loaded_.end();

    if (want && !isLoaded && !c->loadFailed_) {
      std::string error;
      std::optional<TargetData> data;
      // One bad source fails its own target, once; it never stops the others from loading.
      try {
        data = ReadSource(*c, &error);
      } catch (const std::exception& e) {
        error = e.what();
      }
      ImageTarget t;
      // Failed loads use up an id too. Handlers get it in the ImageTarget they receive, but
      // target_ keeps id 0, so loaded() stays false.
      t.runtimeId = ++G().nextRuntimeId;
      if (data) {
        const float scale = c->imageFileSource.scale;
        t.name = data->name.empty() ? c->imageFileSource.name : data->name;
        t.width = data->width;
        t.height = data->height;
        // The width equals the scale and the height follows the picture: scale 0.1 with 400 x 300
        // pixels gives 0.1 x 0.075. A width of zero falls back to a square instead of dividing by
        // zero.
        t.size = {scale, data->width > 0 ? scale * data->height / data->width : scale};
        auto l = std::make_unique<Loaded>();
        l->controller = Handle<ImageTargetController>(c);
        l->raw = c;
        l->runtimeId = t.runtimeId;
        l->fingerprint = std::make_shared<const Fingerprint>(data->fingerprint);
        loaded_.push_back(std::move(l));
        // Stored before TargetLoad is raised, so handlers already see loaded() as true.
        c->target_ = t;
        targetsChanged_ = true;
      } else {
        t.name = c->imageFileSource.name;
        // Without this flag a bad source would be read, and its error logged, again in the next
        // frame.
        c->loadFailed_ = true;
        Debug::LogError(
            fmt::format("ImageTargetController '{}': cannot load target: {}", ObjectName(c), error));
      }
      c->TargetLoad.Invoke(t, data.has_value());
    } else if (!want && isLoaded) {
      // Erased before any event, so handlers see loadedTargets() without it. The iterator is
      // invalid from here on.
      loaded_.erase(it);
      targetsChanged_ = true;
      // TargetLost comes before TargetUnload, and target() still holds the data while it is
      // raised.
      if (c->tracked_) c->SetTracked(false);
      if (!self) return;
      if (!h) continue;
      // The handlers get a copy, because the component's own target_ is emptied first.
      ImageTarget t = c->target_;
      c->target_ = {};
      c->TargetUnload.Invoke(t, true);
    } else if (!want && !isLoaded && c->tracker() != this) {
      // A disabled component that still points here stays a member, so enabling it again loads it.
      // One that moved to another tracker is dropped once it is unloaded.
      std::erase_if(members_, [c](const Handle<ImageTargetController>& m) { return m.get() == c; });
    }
    if (!self) return;
  }
}

void ImageTracker::Drain(bool wait) {
  std::deque<Results::Result> ready;
  // pending_ is emptied whether or not the job is waited for, so a job is considered for running
  // here at most once.
  if (auto job = std::move(pending_); job && wait && worker_ && !worker_->disposed()) {
    auto runHere = [&] { Guarded([&] { return fmt::format("AR tracker '{}'", ObjectName(this)); }, [&] { job->run(*job); }); };
    // The worker had not begun, so this thread claims the job; when the worker reaches it, it
    // finds started set and skips it.
    if (!job->started.exchange(true)) {
      runHere();
    } else {
      bool answered;
      {
        const auto from = std::chrono::steady_clock::now();
        std::unique_lock lock(results_->mutex);
        // The worker is already computing, so it gets a short grace period. If that runs out the
        // same comparison is repeated here, and whichever answer is published first counts.
        answered = results_->done.wait_for(lock, kHelpAfter, [&] { return results_->inFlight == 0; });
        const auto waited = std::chrono::steady_clock::now() - from;
        gLongestWait.store(std::max<std::int64_t>(gLongestWait.load(), waited.count()));
      }
      if (!answered) runHere();
    }
  }
  {
    std::unique_lock lock(results_->mutex);
    // A disposed worker runs nothing more: what it had not started will never answer.
    if (worker_ && worker_->disposed()) results_->inFlight = 0;
    if (wait && results_->inFlight > 0) {
      const auto from = std::chrono::steady_clock::now();
      // Returns at once in the normal case, since the steps above have brought an answer. It still
      // matters when a job ended without publishing, and the time limit then keeps the main thread
      // from hanging.
      results_->done.wait_for(lock, kResultWait, [&] { return results_->inFlight == 0; });
      const auto waited = std::chrono::steady_clock::now() - from;
      gLongestWait.store(std::max<std::int64_t>(gLongestWait.load(), waited.count()));
    }
    // Taken out under the lock and applied without it, so event handlers do not run with the mutex
    // held.
    ready.swap(results_->ready);
  }
  Handle<ImageTracker> self(this);
  for (auto& r : ready) {
    if (r.epoch != epoch_) continue;
    Apply(r.matches);
    if (!self) return;
  }
}

void ImageTracker::Apply(const std::vector<std::pair<int, float>>& matches) {
  Handle<ImageTracker> self(this);
  // The best matches among targets still loaded and live, up to the simultaneous limit.
  std::vector<std::pair<int, float>> best;
  for (auto& m : matches) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& l) { return l->runtimeId == m.first; });
    if (it != loaded_.end() && (*it)->controller && (*it)->controller->isActiveAndEnabled()) best.push_back(m);
  }
  // Highest similarity first, and the lower runtime id on a tie, so the choice does not depend on
  // input order. With a limit of 2, the matches (4, 0.8), (2, 0.8) and (3, 0.9) leave ids 3 and 2.
  std::sort(best.begin(), best.end(), [](auto& a, auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  // A negative limit counts as zero, which makes every tracked target lost.
  if (best.size() > static_cast<std::size_t>(std::max(0, simultaneousTargets)))
    best.resize(static_cast<std::size_t>(std::max(0, simultaneousTargets)));
  auto isBest = [&](int id) {
    return std::any_of(best.begin(), best.end(), [id](auto& b) { return b.first == id; });
  };

  // Lost before found, each in load order.
  std::vector<Handle<ImageTargetController>> lost, found;
  // The changes are collected before any event is raised, so no handler can alter loaded_ during
  // this walk.
  for (auto& l : loaded_) {
    auto* c = l->controller.get();
    if (!c) continue;
    if (c->tracked_ && !isBest(l->runtimeId)) lost.push_back(l->controller);
    else if (!c->tracked_ && isBest(l->runtimeId)) found.push_back(l->controller);
  }
  for (auto& h : lost) {
    if (auto* c = h.get(); c && c->tracked_) c->SetTracked(false);
    if (!self) return;
  }
  for (auto& h : found) {
    // An earlier event may have disabled or unloaded it.
    auto* c = h.get();
    if (c && !c->tracked_ && c->loaded() && c->isActiveAndEnabled()) c->SetTracked(true);
    if (!self) return;
  }
}

void ImageTracker::LoseAll() {
  Handle<ImageTracker> self(this);
  std::vector<Handle<ImageTargetController>> lost;
  for (auto& l : loaded_)
    if (l->controller && l->controller->tracked_) lost.push_back(l->controller);
  for (auto& h : lost) {
    if (auto* c = h.get(); c && c->tracked_) c->SetTracked(false);
    if (!self) return;
  }
}

void ImageTracker::Submit(bool force) {
  if (!fed()) {
    // Raised once per interruption, and only if something was submitted since the last one; a long
    // pause does not keep counting.
    if (submittedAny_) ++epoch_;  // answers about earlier pictures no longer count
    // Lets the same picture be submitted again when the feed comes back, even if its version has
    // not changed.
    submittedAny_ = false;
    LoseAll();
    return;
  }
  std::uint64_t version = 0;
  auto frame = device::CameraFeed::Current(&version);
  if (!force && submittedAny_ && version == submittedVersion_ && !targetsChanged_) return;
  {
    std::lock_guard lock(results_->mutex);
    // Returns before the version is recorded, so this picture, or a newer one, is tried again in
    // the next frame.
    if (results_->inFlight > 0) return;  // the answer about the previous picture comes first
  }
  submittedVersion_ = version;
  submittedAny_ = true;
  targetsChanged_ = false;
  // With no targets the picture counts as handled. A later load sets targetsChanged_, which gets
  // it submitted after all.
  if (loaded_.empty()) return;

  std::vector<std::pair<int, std::shared_ptr<const Fingerprint>>> targets;
  targets.reserve(loaded_.size());
  for (auto& l : loaded_) targets.emplace_back(l->runtimeId, l->fingerprint);
  auto worker = EnsureWorker();
  {
    std::lock_guard lock(results_->mutex);
    // Counted before Post, because the worker may finish and decrement before Post even returns.
    ++results_->inFlight;
  }
  auto job = std::make_shared<Job>();
  // Captures values and shared pointers but not the tracker itself, which may be destroyed while
  // the worker runs this.
  job->run = [frame, targets = std::move(targets), results = results_, epoch = epoch_](Job& self) {
    std::vector<std::pair<int, float>> matches;
    // Without a valid picture an empty match list is still published, so the tracked targets
    // become lost in Apply.
    if (frame && frame->IsValid()) {
      const Fingerprint fp = ComputeFingerprint(*frame);
      for (auto& [id, target] : targets)
        if (Matches(fp, *target)) matches.emplace_back(id, Similarity(fp, *target));
    }
    {
      std::lock_guard lock(results->mutex);
      if (self.published) return;
      self.published = true;
      results->ready.push_back({epoch, std::move(matches)});
      --results->inFlight;
    }
    results->done.notify_all();
  };
  const bool posted = worker->Post([job] {
    if (!job->started.exchange(true)) job->run(*job);
  });
  if (posted) pending_ = std::move(job);
  // The worker refused the job, for example because the rig's worker was disposed before this
  // tracker first asked for it. Taking the count back keeps Submit from waiting for an answer that
  // cannot come.
  if (!posted) {
    std::lock_guard lock(results_->mutex);
    --results_->inFlight;
  }
}

// Reconcile goes first, so an answer that names a target unloaded in this frame is ignored when
// Drain applies it.
void ImageTracker::Tick() {
  Handle<ImageTracker> self(this);
  Reconcile();
  if (!self) return;
  Drain(true);
  if (!self) return;
  Submit(false);
}

// The first Drain clears any earlier comparison, which would otherwise make Submit return early.
// The second waits for the one just posted.
void ImageTracker::ProcessNowForTests() {
  Handle<ImageTracker> self(this);
  Drain(true);
  if (!self) return;
  Submit(true);
  if (!self) return;
  Drain(true);
}

// --- ImageTargetController ---

void ImageTargetController::OnEnable() {
  changedInFrame_ = Time::frameCount();
  // Enabling the component again is the way to retry a source that failed.
  loadFailed_ = false;
  ApplyActiveControl();
  if (auto* t = tracker()) t->Notice(this);
}

void ImageTargetController::OnDisable() {
  changedInFrame_ = Time::frameCount();
  if (auto* t = tracker()) t->Notice(this);
}

void ImageTargetController::setTracker(ImageTracker* t) {
  auto* old = tracker();
  if (old == t) return;
  // The pointer changes before either tracker is told, so the old one finds tracker() != this and
  // unloads, and the new one finds itself and loads.
  tracker_.reset(t);
  changedInFrame_ = Time::frameCount();
  loadFailed_ = false;
  if (old) old->Notice(this);  // it unloads the target in a later frame
  if (t) t->Notice(this);
}

// The state and the children are updated before the event, so handlers see the new situation.
void ImageTargetController::SetTracked(bool tracked) {
  tracked_ = tracked;
  ApplyActiveControl();
  if (tracked) TargetFound.Invoke();
  else TargetLost.Invoke();
}

void ImageTargetController::ApplyActiveControl() {
  if (activeControl != ActiveControlStrategy::HideWhenNotTracking || !gameObject()) return;
  auto* tr = transform();
  // Only the children are switched. The object itself must stay active, or Reconcile would unload
  // the target and it could never be found again.
  for (int i = 0; i < tr->childCount(); ++i)
    if (auto* child = tr->GetChild(i)) child->gameObject()->SetActive(tracked_);
}

}  // namespace engine::ar
