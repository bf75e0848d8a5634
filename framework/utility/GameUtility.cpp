/*
 * Stateless helpers: one reads a clip's length off an animator's controller, and the other two
 * edit the entries of an object's event trigger, which pile up from call to call until they are
 * cleared.
 */
#include "framework/utility/GameUtility.h"

#include "engine/core/Log.h"

namespace GameUtility {

float GetAnimatorLength(engine::Animator* animator, std::string_view name) {
  if (!animator || !animator->runtimeAnimatorController()) {
    engine::Debug::LogError(fmt::format("GameUtility.GetAnimatorLength('{}'): {}", name,
                                        animator ? "the animator has no controller" : "no animator"));
    return 1.0f;
  }
  // The name must match exactly; a 2.5 second clip yields 3.5.
  for (const auto& clip : animator->runtimeAnimatorController()->animationClips())
    if (clip && clip->name == name) return clip->length + 1.0f;
  return 1.0f;
}

void OnEventTrigger(engine::GameObject* go, engine::EventTriggerType type,
                    std::function<void(engine::PointerEventData&)> action) {
  if (!go) {
    engine::Debug::LogError("GameUtility.OnEventTrigger: the object is null");
    return;
  }
  auto* trigger = go->GetOrAddComponent<engine::EventTrigger>();
  trigger->AddEntry(type).callback.AddListener(std::move(action));
}

void ClearEventTrigger(engine::GameObject* go) {
  if (!go) return;
  // Only the entries go; the component stays on the object for later calls to reuse.
  if (auto* trigger = go->GetComponent<engine::EventTrigger>()) trigger->triggers.clear();
}

}  // namespace GameUtility
