#pragma once
// The shapes every exhibit page is built from, each with the values its page gives: the title pop, the step
// tips, the knowledge pop, the slide-in panel and the screen-space hot point. They hold weak handles to
// their scene objects only; a piece whose objects have gone does nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "framework/audio/AudioPlayer.h"

namespace pagekit {

using Action = std::function<void()>;

// Child i of t; none when t is gone or has no such child.
inline engine::Transform* Child(engine::Transform* t, int i) { return t ? t->GetChild(i) : nullptr; }
// Activates or deactivates t's object; nothing when t is gone.
void SetActive(engine::Transform* t, bool on);

// A backdrop image over the screen and a scaled object (usually the card, backdrop child 0).
struct TitlePop {
  engine::Handle<engine::Image> backdrop;
  engine::Handle<engine::Transform> scaled;
  float openDelay = 0;
  float openDuration = 0.5f;
  engine::tw::Ease openEase = engine::tw::Ease::Unset;
  float openScale = 1;
  float backdropAlpha = 0.5f;
  float fadeDuration = 0.2f;
  engine::tw::Ease fadeEase = engine::tw::Ease::Unset;
  bool fadeToBlack = false;  // false: only the alpha moves
  float closeDuration = 0.35f;
  engine::tw::Ease closeEase = engine::tw::Ease::Unset;

  // The pages' usual title: bounces open in 0.5 s, its backdrop fades in to `alpha` in 0.2 s, it shrinks
  // away in 0.35 s.
  static TitlePop Bouncing(engine::Image* backdrop, engine::Transform* scaled, float alpha);

  // Backdrop transparent at once, the object grown from 0, then the backdrop faded in.
  void Open();
  // Backdrop cleared at once, the object shrunk to 0, then `closed`; an opening still running is killed.
  void Close(Action closed = {});
};

// One node's children are the tips; a hidden tip is one at scale 0 (all stay active).
struct StepTips {
  std::vector<engine::Handle<engine::Transform>> pops;
  float scale = 1;
  float duration = 0.35f;
  engine::tw::Ease ease = engine::tw::Ease::Unset;
  engine::Handle<AudioPlayer> tipPlayer;  // "提示" on show; none: silent
  int current = -1;
  engine::tw::Tweener showing;

  // Takes the node's children in order, activated and at scale 0.
  void FillFromChildren(engine::Transform* node);
  // Every other tip at scale 0 at once; tip i grows after `delay`; `grown` when it has.
  void Show(int i, float delay = 0, Action grown = {});
  void Hide(int i);
  void HideCurrent();
};

// A pop object with the backdrop, its card and one page object per topic on the card.
struct KnowledgePop {
  engine::Handle<engine::GameObject> pop;
  engine::Handle<engine::Image> backdrop;
  engine::Handle<engine::Transform> card;
  engine::Handle<engine::Transform> exitButton;  // scaled with the card where the page says so
  std::vector<engine::Handle<engine::GameObject>> pages;
  float duration = 0.35f;
  engine::tw::Ease ease = engine::tw::Ease::Unset;
  float backdropAlpha = 0.5f;
  float fadeDuration = 0.35f;  // after the card has grown; 0: at once
  int current = -1;

  void Open(int i);
  // The card shrinks, then the pop is deactivated; `closed` gets the page that was open.
  void Close(std::function<void(int)> closed = {});
};

// A rect moved along one axis of its anchored position between a hidden and a shown coordinate.
struct SlidePanel {
  enum class Axis { X, Y };
  engine::Handle<engine::RectTransform> panel;
  Axis axis = Axis::Y;
  float shown = 0;
  float hidden = 0;
  float showDuration = 0.35f;
  float hideDuration = 0.35f;
  engine::tw::Ease showEase = engine::tw::Ease::Unset;
  engine::tw::Ease hideEase = engine::tw::Ease::Unset;
  float delay = 0;

  void Jump(float coordinate);
  void Reset() { Jump(hidden); }
  void Show(Action done = {});
  void Hide(bool animated = true, Action done = {});

 private:
  void MoveTo(float coordinate, float duration, engine::tw::Ease ease, float delay, Action done);
};

// A world point in canvas units: its viewport point through `cam` times the canvas rect's size.
engine::Vector2 WorldToCanvas(const engine::RectTransform* canvas, const engine::Camera* cam, engine::Vector3 world);

// Marker i follows anchor i on a canvas drawn over the screen (pixels are positions).
struct HotPoints {
  std::vector<engine::Handle<engine::Transform>> anchors;
  std::vector<engine::Handle<engine::Transform>> markers;
  engine::Handle<engine::Camera> camera;  // none: the main camera
  float growRate = 30;

  // The lists pair by index: unequal lengths are logged (as `who`'s) and only the shorter length follows.
  bool CheckLengths(std::string_view who) const;
  // Every marker to scale 0 (on enable, for pages that grow them in).
  void StartGrow();
  void Follow(float dt, bool grow = false);
};

}  // namespace pagekit
