#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Visits the enabled groups from `go` upward, stopping after the object whose group ignores its parents.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
  for (const GameObject* g = go; g; g = g->parent()) {
    bool stop = false;
    for (auto* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      f(*cg);
      stop = stop || cg->ignoreParentGroups();
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject* go) {
  float a = 1;
  ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool CanvasGroup::InteractableFor(const GameObject* go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
  return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
  return ok;
}

}  // namespace engine
