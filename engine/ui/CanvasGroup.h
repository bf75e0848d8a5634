#pragma once
// A canvas group fades and gates everything below it. Groups nest: alphas multiply and the
// interactable/blocksRaycasts flags AND together, up to (and including) a group that ignores its parents.
// Disabled groups do not count.
#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // Effective values for an object from the groups on it and above it.
  static float AlphaFor(const GameObject* go);
  static bool InteractableFor(const GameObject* go);
  static bool BlocksRaycastsFor(const GameObject* go);

  std::string TypeName() const override { return "CanvasGroup"; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
