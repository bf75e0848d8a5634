/*
 * Answers permission requests in later frames. A request joins a waiting list in process-wide
 * state; a system registered with the current player takes out the requests that are due and hands
 * each one its outcome. Grants and don't-ask-again choices stay in that state and take precedence
 * over the answer set beforehand.
 */
#include "engine/device/Permission.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine::device {

namespace {

struct Request {
  std::string name;
  PermissionCallbacks callbacks;
  std::int64_t frame;  // asked in this frame; answered in a later one
};

struct State {
  std::map<std::string, bool> granted;
  std::map<std::string, Permission::Answer> answers;
  std::map<std::string, bool> neverAsk;
  std::map<std::string, int> dialogs;
  std::vector<Request> waiting;
  Player* registeredWith = nullptr;
};

State& S() {
  static State s;
  return s;
}

// A grant wins over a don't-ask-again choice, and both win over the set answer; a name without a
// set answer is granted.
Permission::Answer AnswerFor(const std::string& name) {
  auto& s = S();
  if (s.granted[name]) return Permission::Answer::Granted;
  if (s.neverAsk[name]) return Permission::Answer::DeniedAndDontAskAgain;
  auto it = s.answers.find(name);
  return it == s.answers.end() ? Permission::Answer::Granted : it->second;
}

void Deliver(Request& r, Permission::Answer a) {
  auto& s = S();
  const std::function<void(const std::string&)>* cb = nullptr;
  switch (a) {
    case Permission::Answer::Granted:
      s.granted[r.name] = true;
      cb = &r.callbacks.PermissionGranted;
      break;
    case Permission::Answer::Denied:
      cb = &r.callbacks.PermissionDenied;
      break;
    case Permission::Answer::DeniedAndDontAskAgain:
      s.neverAsk[r.name] = true;
      cb = &r.callbacks.PermissionDeniedAndDontAskAgain;
      break;
    case Permission::Answer::Pending:
      return;
  }
  if (*cb) Guarded([&] { return fmt::format("permission callback ({})", r.name); }, [&] { (*cb)(r.name); });
}

void AnswerWaiting() {
  auto& s = S();
  const auto now = Time::frameCount();
  // Callbacks may request again: take the due ones out first, answer them after.
  std::vector<std::pair<Request, Permission::Answer>> due;
  std::vector<Request> keep;
  // All answers are fixed here, before the first callback runs. A request made in frame 10 is due
  // from frame 11.
  for (auto& r : s.waiting) {
    auto a = AnswerFor(r.name);
    if (r.frame < now && a != Permission::Answer::Pending) due.emplace_back(std::move(r), a);
    else keep.push_back(std::move(r));
  }
  // Stored before any callback runs, so a request made inside one joins the new list and waits for
  // a later frame.
  s.waiting = std::move(keep);
  for (auto& [r, a] : due) Deliver(r, a);
}

void EnsureSystem() {
  auto& s = S();
  auto* p = Player::TryCurrent();
  // Without a player nothing is registered, and the next request tries again.
  if (!p || s.registeredWith == p) return;
  s.registeredWith = p;
  p->AddSystem(FramePhase::Input, "permissions", AnswerWaiting, -100);
  p->OnShutdown([] {
    S().waiting.clear();  // their callbacks belong to the world that goes
    // Forgotten so that a later player registers anew, even one at the same address.
    S().registeredWith = nullptr;
  });
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& name) {
  auto& s = S();
  auto it = s.granted.find(name);
  return it != s.granted.end() && it->second;
}

void Permission::RequestUserPermission(const std::string& name, PermissionCallbacks callbacks) {
  auto& s = S();
  EnsureSystem();
  // Counted when asked, not when answered, so a dialog left pending counts too.
  if (!HasUserAuthorizedPermission(name) && !s.neverAsk[name]) ++s.dialogs[name];
  s.waiting.push_back(Request{name, std::move(callbacks), Time::frameCount()});
}

void Permission::SetAnswer(const std::string& name, Answer answer) {
  S().answers[name] = answer;
  // Waiting requests are answered by the next frame's pass; nothing runs from inside this call.
}

void Permission::SetGranted(const std::string& name, bool granted) {
  auto& s = S();
  s.granted[name] = granted;
  // Revoking also lifts don't-ask-again, so the next request shows a dialog again.
  if (!granted) s.neverAsk[name] = false;
}

int Permission::DialogCount(const std::string& name) {
  auto& s = S();
  auto it = s.dialogs.find(name);
  return it == s.dialogs.end() ? 0 : it->second;
}

// The registration is kept: the system is still on the player, and forgetting it would add a
// second one.
void Permission::Reset() {
  auto& s = S();
  s.granted.clear();
  s.answers.clear();
  s.neverAsk.clear();
  s.dialogs.clear();
  s.waiting.clear();
}

}  // namespace engine::device
