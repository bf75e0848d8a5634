/*
 * Keeps the screen's settings in one shared ScreenState and tells listeners when the safe area
 * changes. Size and safe-area changes go through Mutate, which compares the effective area before
 * and after. EnsureReset arranges for settings and listeners to be reset when the current player
 * shuts down.
 */
#include "engine/input/Screen.h"

#include "engine/core/Player.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 1920;
  int height = 1080;
  float dpi = 320.0f;
  bool fullScreen = true;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool explicitSafe = false;
  Rect safe;
  EventList<Rect> changed;
};

ScreenState& S() {
  static ScreenState s;
  return s;
}

// The screen is per world: the first use with a player arranges its reset when that player goes.
void EnsureReset() {
  // Cleared at shutdown, so the next player is recognised even at the same address.
  static Player* registered = nullptr;
  Player* p = Player::TryCurrent();
  if (!p || p == registered) return;
  registered = p;
  p->OnShutdown([] {
    S().changed.Clear();
    S() = ScreenState{};
    registered = nullptr;
  });
}

bool IsPortrait(ScreenOrientation o) {
  return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

Rect CurrentSafe() {
  auto& s = S();
  return s.explicitSafe ? s.safe : Rect{0, 0, float(s.width), float(s.height)};
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
bool Screen::fullScreen() { return S().fullScreen; }
ScreenOrientation Screen::orientation() { return S().orientation; }
Rect Screen::safeArea() { return CurrentSafe(); }

void Screen::Mutate(int w, int h, bool explicitSafe, const Rect& safe) {
  EnsureReset();
  auto& s = S();
  Rect before = CurrentSafe();
  s.width = w;
  s.height = h;
  s.explicitSafe = explicitSafe;
  s.safe = safe;
  Rect after = CurrentSafe();
  // With an explicit safe area, a plain size change leaves the area equal and raises nothing.
  // Listeners run after the new values are stored.
  if (!(after == before)) s.changed.Invoke(after);
}

void Screen::SetSize(int w, int h) {
  if (w <= 0 || h <= 0) {
    Debug::LogError(fmt::format("Screen size {}x{} is not valid", w, h));
    return;
  }
  Mutate(w, h, S().explicitSafe, S().safe);
}

void Screen::SetResolution(int w, int h, bool full) {
  // Checked before anything is written, so a rejected call leaves fullScreen as it was.
  if (w <= 0 || h <= 0) {
    Debug::LogError(fmt::format("Screen.SetResolution {}x{} is not valid", w, h));
    return;
  }
  S().fullScreen = full;
  Mutate(w, h, S().explicitSafe, S().safe);
}

void Screen::setOrientation(ScreenOrientation o) {
  EnsureReset();
  auto& s = S();
  ScreenOrientation old = s.orientation;
  s.orientation = o;
  // Going to or from AutoRotation only records the value, with no swap.
  if (o == ScreenOrientation::AutoRotation || old == ScreenOrientation::AutoRotation) return;
  if (IsPortrait(o) == IsPortrait(old)) return;
  // Swaps the axes of the area: 1920 x 1080 with safe area (100, 0, 1720, 1080) turns into 1080 x
  // 1920 with (0, 100, 1080, 1720).
  Rect r = s.safe;
  Mutate(s.height, s.width, s.explicitSafe, Rect{r.y, r.x, r.height, r.width});
}

void Screen::SetSafeArea(const Rect& area) { Mutate(S().width, S().height, true, area); }
void Screen::ResetSafeArea() { Mutate(S().width, S().height, false, Rect{}); }

void Screen::SetDpi(float d) {
  EnsureReset();
  S().dpi = d;
}

EventList<Rect>& Screen::safeAreaChanged() {
  EnsureReset();
  return S().changed;
}

}  // namespace engine
