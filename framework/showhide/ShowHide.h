#pragma once
// ShowHide drives one target object through one kind of show/hide transition; ShowHideGroup keeps at most
// one of its members shown.
//
// A timed Show()/Hide() plays one tween sequence:
//   [delay] -> begin step -> tween of the kind's property -> onComplete -> complete step
// begin step:    show: activate the target (activating kinds), open its canvas group, onShowBegin
//                hide: onHideBegion
// complete step: show: clear isShow, onShowComplete
//                hide: close the canvas group, clear isShow, onHideComplete, deactivate (activating kinds)
// The immediate forms set the end value at once and run the same steps (without tween and delay) in the
// tween system's next update. Any later transition of the component kills the running sequence, so the
// remaining steps of the earlier one never run. The Active kind switches the target at once: no sequence,
// no events.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Format.h"

namespace Tavo::Game {

class ShowHideGroup;

class ShowHide : public engine::Behaviour {
 public:
  enum class ShowHideType {
    Active = 0,
    ImageFade = 1,
    RawImageFade = 2,
    CanvasFade = 3,
    Transform = 4,
    RectTransform = 5,
    Scale = 6,
    ActiveImageFade = 7,
    ActiveRawImageFade = 8,
    ActiveCanvasFade = 9,
    ActiveScale = 10,
    Skelvar = 11,
    CanvasRendererFade = 12,
    RotationLocal = 13,
    SizeDelta = 14,
    ImageFill = 15,
    ScrollRect = 16,
  };

  // --- configuration ---
  engine::Handle<engine::GameObject> target;  // none: the component's own object
  ShowHideType showHideType = ShowHideType::Active;
  float showDelay = 0, hideDelay = 0;
  float showDuration = 0.3f, hideDuration = 0.3f;
  float showFade = 1, hideFade = 0;
  engine::Vector3 showPosition{1, 1, 1}, hidePosition{0, 0, 0};
  bool playOnAwake = true;
  bool defaultShow = false;
  bool hideOnDisable = true;
  bool doDefaultStart = false;
  bool setInverse = true;
  bool changeCanvasGroupBlock = true;
  // The state last requested (true shown). Also configuration: a component placed as shown starts true.
  bool currentState = false;
  engine::tw::Ease ease = engine::tw::Ease::Linear;
  int loop = 1;  // -1: the whole sequence repeats endlessly
  engine::tw::LoopType loopType = engine::tw::LoopType::Restart;
  engine::tw::RotateMode rotateMode = engine::tw::RotateMode::Fast;

  engine::UnityEvent onComplete;
  engine::UnityEvent onShowBegin, onHideBegion;
  engine::UnityEvent onShowComplete, onHideComplete;

  // --- run-time state ---
  engine::Handle<ShowHideGroup> showHideGroup;
  engine::Handle<ShowHideGroup> OldshowHideGroup;
  bool isAwake = false;  // the target is resolved
  bool isStart = false;  // the initial-state step ran
  bool isShow = false;   // a timed transition runs (not "the target is shown")

  // --- operations ---
  void Show();
  void Hide();
  void ShowImmediately();
  void HideImmediately();
  void ShowContinue();
  void HideContinue();
  void Change(bool isShow);
  void InverseChange(bool isShow);
  void DoInverse();

  // On the current sequence, when there is one.
  void Kill();
  void Pause();
  void Play();
  void Restart();

  void OnShowBegion(std::function<void()> action);
  void OnHideBegion(std::function<void()> action);
  void OnShowComplete(std::function<void()> action);
  void OnHideComplete(std::function<void()> action);

  // Leaves the previous group and joins `newGroup` (none unlinks).
  void SetShowHideGroup(ShowHideGroup* newGroup);

  // The sequence of the last transition (empty after an Active change or an ignored request).
  const engine::tw::Sequence& sequence() const { return sequence_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "ShowHide"; }

 private:
  void ResolveTarget();
  void InitialState();
  void DoShow(bool show, float duration, bool inverse);
  // Appends the kind's change to `seq` (or applies it at once); false when the target lacks the part.
  bool BuildChange(engine::tw::Sequence& seq, bool show, float duration, bool inverse);
  void BeginStep(bool show);
  void CompleteStep(bool show);
  bool IsActivatingKind() const;
  void KillSequence();

  engine::tw::Sequence sequence_;
  engine::Handle<engine::Image> image_;
  engine::Handle<engine::RawImage> rawImage_;
  engine::Handle<engine::CanvasGroup> canvasGroup_;
  engine::Handle<engine::RectTransform> rectTransform_;
  engine::Handle<engine::CanvasRenderer> canvasRenderer_;
  engine::Handle<engine::ScrollRect> scrollRect_;
};

// Keeps at most one member shown: a member that shows tells the group, which hides the others.
class ShowHideGroup : public engine::Behaviour {
 public:
  std::vector<engine::Handle<ShowHide>> showHides;
  bool isAllHide = false;
  engine::Handle<ShowHide> oldShow;

  // Called by a member before it shows.
  void Show(ShowHide* show);
  void AllHide();
  void Add(ShowHide* show);
  void dale(ShowHide* showHide);

  std::string TypeName() const override { return "ShowHideGroup"; }
};

ENGINE_ENUM_NAMES(Tavo::Game::ShowHide::ShowHideType, "Active", "ImageFade", "RawImageFade", "CanvasFade",
                  "Transform", "RectTransform", "Scale", "ActiveImageFade", "ActiveRawImageFade",
                  "ActiveCanvasFade", "ActiveScale", "Skelvar", "CanvasRendererFade", "RotationLocal", "SizeDelta",
                  "ImageFill", "ScrollRect")

}  // namespace Tavo::Game
