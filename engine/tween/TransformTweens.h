#pragma once
// Tween shortcuts of Transform and RectTransform. Each returns a playing tweener filed under the transform
// (Kill(transform) stops it); a null transform gives an empty handle and an error line.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine::tw {

// How a rotation given as Euler angles is reached.
enum class RotateMode {
  Fast,           // the short way on each axis (never more than 180 degrees)
  FastBeyond360,  // exactly from the current angles to the given ones (full turns included)
  WorldAxisAdd,   // adds the given rotation about the world axes
  LocalAxisAdd,   // adds the given rotation about the object's own axes
};

enum class PathType { Linear, CatmullRom };

// --- position (world / local, whole or one axis) ---
Tweener DOMove(Transform* t, Vector3 end, float duration, bool snapping = false);
Tweener DOMoveX(Transform* t, float end, float duration, bool snapping = false);
Tweener DOMoveY(Transform* t, float end, float duration, bool snapping = false);
Tweener DOMoveZ(Transform* t, float end, float duration, bool snapping = false);
Tweener DOLocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
Tweener DOLocalMoveX(Transform* t, float end, float duration, bool snapping = false);
Tweener DOLocalMoveY(Transform* t, float end, float duration, bool snapping = false);
Tweener DOLocalMoveZ(Transform* t, float end, float duration, bool snapping = false);

// --- rotation ---
Tweener DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tweener DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tweener DORotateQuaternion(Transform* t, Quaternion end, float duration);
Tweener DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration);

// --- scale (local) ---
Tweener DOScale(Transform* t, float end, float duration);
Tweener DOScale(Transform* t, Vector3 end, float duration);

// --- punch: out in the punch direction and back, oscillating `vibrato` times a second, ending where it
// started. elasticity 0..1: how far each swing goes past the start (1 = as far as the punch). Local values.
Tweener DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1,
                        bool snapping = false);
Tweener DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tweener DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// --- shake: random offsets up to `strength` per axis, `vibrato` a second, each direction within
// `randomness` degrees (0..180) of the reverse of the previous one; with fadeOut the offsets shrink to 0.
// Ends where it started. Local values; random numbers from engine::Random.
Tweener DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                        bool snapping = false, bool fadeOut = true);
Tweener DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);
Tweener DOShakeRotation(Transform* t, float duration, Vector3 strength = {90, 90, 90}, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakeScale(Transform* t, float duration, Vector3 strength = {1, 1, 1}, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);

// --- paths: from the current position through the waypoints at constant speed (the ease shapes the
// progress along the path). Catmull-Rom curves pass through every point; `resolution` samples per segment
// measure the length. SetLookAt(lookAhead) on the result orients the object along the path.
Tweener DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
               int resolution = 10);
Tweener DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                    PathType type = PathType::Linear, int resolution = 10);

// --- RectTransform ---
Tweener DOAnchorPos(RectTransform* t, Vector2 end, float duration, bool snapping = false);
Tweener DOAnchorPosX(RectTransform* t, float end, float duration, bool snapping = false);
Tweener DOAnchorPosY(RectTransform* t, float end, float duration, bool snapping = false);
Tweener DOSizeDelta(RectTransform* t, Vector2 end, float duration, bool snapping = false);

}  // namespace engine::tw
