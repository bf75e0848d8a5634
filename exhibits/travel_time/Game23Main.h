#pragma once
// The travel-time game: three means of transport over the same trip. The visitor picks one; its picture and
// speed are shown, an hours counter runs up while a progress bar fills, and once all three have been tried
// a further background is revealed.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "exhibits/common/MiniGameFrame.h"

class Game23Main : public exhibit::MiniGameFrame {
 public:
  std::string TypeName() const override { return "Game23Main"; }

  engine::Handle<engine::TextMeshLabel> Needtimes;  // the hours counter
  engine::Handle<engine::Image> JinDu;              // the progress bar (filled)
  engine::Handle<engine::TextMeshLabel> Speed;
  std::vector<engine::Handle<engine::Transform>> ToolGroup;  // entry k-1: transport k
  engine::Handle<engine::GameObject> NextBg;
  std::vector<int> ClickTool;  // transports tried, each once, in the order first tried
  engine::Handle<engine::Transform> LookTool;  // carries a canvas group
  engine::Handle<engine::Transform> ThredBG;

  // Transport 1, 2 or 3; another number only resets the displays.
  void ShowTool(int toolnum);
  void ShowLookToolPanel();

  void Start() override;

 private:
  // The running transport's counter and bar: a newer transport stops them, so that an older run cannot
  // write the counter or reveal the background after the newer one has begun.
  engine::tw::Tweener counter_, bar_;
};
