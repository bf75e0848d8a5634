#include "toolkit/drag/MoveToRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Geometry.h"
#include "engine/ui/RectTransformUtility.h"
#include "toolkit/drag/RectBounds.h"
#include "toolkit/drag/SmoothDamp.h"

using namespace engine;

// ---------------------------------------------------------------------------------------------------- item

void MoveToRect::Awake() {
  _moveRect = dynamic_cast<RectTransform*>(transform());
  _rootCanvas.reset();
  auto canvases = GetComponentsInParent<Canvas>(true);
  if (!canvases.empty()) _rootCanvas = canvases.front()->rootCanvas();
  isComplete = false;
  _orignalPos = transform()->position();
}

void MoveToRect::Start() { RecordPosition(); }

void MoveToRect::RecordPosition() {
  if (_moveRect) _orignalPos = _moveRect->position();
}

void MoveToRect::ResetState() {
  _lerp = false;
  _dragBack = false;
  velocity = Vector3(0);
  if (auto* rt = _moveRect.get()) rt->setPosition(_orignalPos);
  isComplete = false;
}

void MoveToRect::StartGlide(const Vector3& to, bool back) {
  _targetPos = to;
  _lerp = true;
  _dragBack = back;
  velocity = Vector3(0);
}

void MoveToRect::MoveTo(int target) {
  if (TargetRects.empty() || target < 0 || target >= static_cast<int>(TargetRects.size())) return;
  MoveToRectReceiver* zone = TargetRects[target].get();
  if (!zone) return;
  StartGlide(zone->transform()->position(), false);
}

void MoveToRect::MoveTo(Transform* target) {
  if (!target) return;
  StartGlide(target->position(), false);
}

void MoveToRect::OnBeginDrag(PointerEventData&) {
  if (!interactable) return;
  _lerp = false;
  onSelected.Invoke();
}

Vector3 MoveToRect::ScreenToWorld(Vector2 screen) const {
  Canvas* root = _rootCanvas.get();
  Behaviour* cam = root ? root->eventCamera() : nullptr;
  if (root && cam && root->renderMode() != RenderMode::ScreenSpaceOverlay) {
    Vector3 world;
    if (RectTransformUtility::ScreenPointToWorldPointInRectangle(_moveRect.get(), screen, cam, world)) return world;
    // The ray runs parallel to (or away from) the item's plane: the item stays where it is.
    return _moveRect->position();
  }
  return Vector3(screen.x, screen.y, 0);
}

void MoveToRect::OnDrag(PointerEventData&) {
  if (!interactable) return;
  // The input system's pointer, not the event's: the item follows the finger as the frame sees it.
  Vector3 mouse = Input::mousePosition();
  Vector2 screen(Mathf::Clamp(mouse.x, 0.0f, static_cast<float>(Screen::width())),
                 Mathf::Clamp(mouse.y, 0.0f, static_cast<float>(Screen::height())));
  if (RectTransform* rt = _moveRect.get()) {
    _targetPos = ScreenToWorld(screen);
    if (RectTransform* zone = moveZone.get()) {
      Vector3 corners[4];
      zone->GetWorldCorners(corners);
      const Vector3& a = corners[0];
      const Vector3& b = corners[2];
      _targetPos.x = Mathf::Clamp(_targetPos.x, std::min(a.x, b.x), std::max(a.x, b.x));
      _targetPos.y = Mathf::Clamp(_targetPos.y, std::min(a.y, b.y), std::max(a.y, b.y));
    }
    rt->setPosition(_targetPos);
  }
  onDragging.Invoke();
  _lerp = false;
}

void MoveToRect::OnEndDrag(PointerEventData&) {
  if (!interactable) return;
  ReleaseCheck();
  onUnSelected.Invoke();
}

void MoveToRect::ReleaseCheck() {
  // A copy: a listener may change the zone list while the check runs.
  auto zones = TargetRects;
  for (auto& handle : zones) {
    MoveToRectReceiver* zone = handle.get();
    if (!zone || !zone->gameObject()->activeSelf()) continue;
    if (HitTest(zone)) {
      _dragBack = false;
      onComplete.Invoke();
      isComplete = true;
      return;
    }
  }
  if (!freeMove) StartGlide(_orignalPos, true);
  onWrong.Invoke();
  isComplete = false;
}

bool MoveToRect::HitTest(MoveToRectReceiver* zone) {
  Handle<MoveToRectReceiver> keep(zone);
  Canvas* root = _rootCanvas.get();
  const Transform* space = root ? root->transform() : nullptr;
  Bounds mine, theirs;
  if (!toolkit::RelativeRectBounds(space, gameObject(), mine) ||
      !toolkit::RelativeRectBounds(space, zone->gameObject(), theirs))
    return false;
  if (!toolkit::RectBoundsOverlap(mine, theirs)) return false;
  if (!zone->IsRight(uniqueId)) return false;
  zone->CheckFull();
  // A zone listener may have destroyed the zone; the glide target is then where the item is.
  _targetPos = keep ? keep->transform()->position() : transform()->position();
  return true;
}

void MoveToRect::LateUpdate() {
  if (!_lerp) return;
  Transform* t = transform();
  const float dt = Time::deltaTime();
  Vector3 current = t->position();
  Vector3 next = useLerp ? current + (_targetPos - current) * Mathf::Clamp01(lerpSpeed * dt)
                         : toolkit::SmoothDamp(current, _targetPos, velocity, lerpSpeed, dt);
  t->setPosition(next);
  if (Distance(next, _targetPos) < 0.01f) {
    _lerp = false;
    if (_dragBack) {
      // Cleared first: a listener may start the next glide.
      _dragBack = false;
      onMoveAtBack.Invoke();
    }
  }
}

// ---------------------------------------------------------------------------------------------------- zone

// On the first frame, when the scene (or the code that made the zone) has set its ids.
void MoveToRectReceiver::Start() {
  if (receiveIds.empty())
    Debug::LogError("MoveToRectReceiver on '" + gameObject()->path() + "': no receiveIds set; it accepts nothing");
  if (_hasReceiveIds.size() < receiveIds.size()) _hasReceiveIds.assign(receiveIds.size(), 0);
}

void MoveToRectReceiver::SetReceiveIds(std::vector<int> ids) {
  receiveIds = std::move(ids);
  _hasReceiveIds.assign(receiveIds.size(), 0);
}

RectTransform* MoveToRectReceiver::GetRectTransform() {
  if (!_rectTransform) _rectTransform = dynamic_cast<RectTransform*>(transform());
  return _rectTransform.get();
}

bool MoveToRectReceiver::IsRight(int id) {
  if (_hasReceiveIds.size() < receiveIds.size()) _hasReceiveIds.assign(receiveIds.size(), 0);
  int first = -1;
  for (std::size_t i = 0; i < receiveIds.size(); ++i) {
    if (receiveIds[i] != id) continue;
    if (first < 0) first = static_cast<int>(i);
    // A list that names one id twice wants that many items: each drop fills the next free place.
    if (_hasReceiveIds[i] == 0) {
      _hasReceiveIds[i] = 1;
      return true;
    }
  }
  if (first < 0) return false;
  _hasReceiveIds[first] = 1;
  return true;
}

void MoveToRectReceiver::ResetState() { std::fill(_hasReceiveIds.begin(), _hasReceiveIds.end(), 0); }

bool MoveToRectReceiver::CheckFull() {
  if (receiveIds.empty() || _hasReceiveIds.size() < receiveIds.size()) return false;
  for (std::size_t i = 0; i < receiveIds.size(); ++i)
    if (_hasReceiveIds[i] != 1) return false;
  onComplete.Invoke();
  return true;
}
