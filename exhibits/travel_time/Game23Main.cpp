/*
 * Plays one transport's trip at a time: ShowTool clears the displays, starts the hour counter and
 * the progress bar over the same duration, then shows the matching picture. When the bar
 * completes, its callback checks the list of choices and may open the next background.
 * ShowLookToolPanel separately fades in a panel and then hides the old background.
 */
#include "exhibits/travel_time/Game23Main.h"

#include <algorithm>
#include <string>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/tween/UiTweens.h"

namespace {
struct Transport {
  float hours;
  float seconds;
  const char* speed;
  const char* animation;  // played once on the display; none for the car
};
// Indexed by toolnum - 1. Run time is not proportional to the hours: 25 hours count up in 15 s, 6
// hours in 6 s.
constexpr Transport kTransports[] = {
    {25, 15, "80km/h", nullptr},
    {17, 9, "120km/h", "huoche"},
    {6, 6, "350km/h", "gaotie"},
};
}  // namespace

void Game23Main::Start() {
  MiniGameFrame::Start();
  for (auto& t : ToolGroup)
    if (t) t->gameObject()->SetActive(false);
}

void Game23Main::ShowTool(int toolnum) {
  for (auto& t : ToolGroup)
    if (t) t->gameObject()->SetActive(false);
  if (JinDu) JinDu->setFillAmount(0);
  // A choice counts when pressed, not when its run ends. After quick presses on three different
  // transports just the last bar completes, and that one opens NextBg.
  if (std::find(ClickTool.begin(), ClickTool.end(), toolnum) == ClickTool.end()) ClickTool.push_back(toolnum);
  if (toolnum < 1 || toolnum > 3) return;
  const Transport& tr = kTransports[toolnum - 1];

  if (counter_.IsActive()) counter_.Kill();
  if (bar_.IsActive()) bar_.Kill();
  if (Needtimes) Needtimes->setText("0Hours");
  engine::Handle<engine::TextMeshLabel> label = Needtimes;
  counter_ = engine::tw::Virtual(0, tr.hours, tr.seconds, [label](float v) {
               // The cast drops the fraction: halfway through the 15 s car run v is 12.5 and the
               // label reads 12Hours.
               if (label) label->setText(std::to_string(static_cast<int>(v)) + "Hours");
             })
                 .SetEase(engine::tw::Ease::Linear)
                 .SetTarget(this);
  if (JinDu) {
    engine::Handle<Game23Main> self(this);
    bar_ = engine::tw::DOFillAmount(JinDu.get(), 1, tr.seconds)
               .SetEase(engine::tw::Ease::Linear)
               .OnComplete([self] {
                 if (self && self->NextBg && self->ClickTool.size() > 2) self->NextBg->SetActive(true);
               });
  }
  if (Speed) Speed->setText(tr.speed);
  // Checked after the tweens start, so a missing picture still leaves the counter and bar running.
  if (static_cast<int>(ToolGroup.size()) < toolnum || !ToolGroup[toolnum - 1]) {
    engine::Debug::LogError("Game23Main: no display for transport " + std::to_string(toolnum));
    return;
  }
  engine::Transform* display = ToolGroup[toolnum - 1].get();
  display->gameObject()->SetActive(true);
  if (tr.animation) {
    if (auto* arm = display->GetComponent<engine::Armature>()) arm->Play(tr.animation, 1);
    else engine::Debug::LogError("Game23Main: the display of transport " + std::to_string(toolnum) +
                                 " has no skeletal animation");
  }
}

void Game23Main::ShowLookToolPanel() {
  if (!LookTool) return;
  LookTool->gameObject()->SetActive(true);
  auto* group = LookTool->GetComponent<engine::CanvasGroup>();
  if (!group) {
    engine::Debug::LogError("Game23Main: LookTool has no canvas group");
    return;
  }
  group->setAlpha(0);
  engine::Handle<Game23Main> self(this);
  // ThredBG stays until the fade ends, because it shows through the half-transparent panel.
  engine::tw::DOFade(group, 1, 1).OnComplete([self] {
    if (self && self->ThredBG) self->ThredBG->gameObject()->SetActive(false);
  });
}
