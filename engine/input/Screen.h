#pragma once
// The device screen: size in pixels, density, orientation and the safe area (the part not covered by
// notches or system bars). Tests and the player set it; content reads it. A new player starts with a
// 1920 x 1080 landscape screen whose safe area is the whole screen.
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static bool fullScreen();
  static ScreenOrientation orientation();
  // Until SetSafeArea is called the safe area is the whole screen and follows its size.
  static Rect safeArea();

  // Content-side calls.
  static void SetResolution(int width, int height, bool fullScreen);
  // Turning between a portrait and a landscape orientation swaps width and height (and the safe area).
  static void setOrientation(ScreenOrientation o);

  // Device-side settings (tests, the player).
  static void SetSize(int width, int height);
  static void SetSafeArea(const Rect& area);
  static void ResetSafeArea();  // back to "whole screen"
  static void SetDpi(float dpi);

  // Raised with the new safe area whenever it changes (a size, orientation or safe-area change).
  static EventList<Rect>& safeAreaChanged();

 private:
  static void Mutate(int w, int h, bool explicitSafe, const Rect& safe);
};

}  // namespace engine
