#pragma once
// The assemble-and-spin lesson of exhibit 8: the visitor drags the parts of a model from a tray onto their
// places on the 3D model, in any order; each placed part gives its place the placed look (material `after`)
// and opens its description. Two summary descriptions follow, then the model enters, spins up, and after an
// information page spins down and exits; two more pages lead to the end pad.
//
// Each part item and each drop zone carries a marker sync naming a 3D marker of the model: the item's marker
// is the 3D part that follows the dragged item, the zone's marker is the place whose renderers turn `after`.
// A marker missing from the registry is reported and its part simply goes without it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/showhide/ShowHide.h"
#include "toolkit/drag/MoveToRect.h"

class Logic_AR_8 : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Logic_AR_8"; }

  // --- scene references ---
  std::vector<engine::Handle<MoveToRect>> MoveToRects;
  std::shared_ptr<engine::Material> after;
  engine::Handle<engine::GameObject> zhuanquan;
  engine::Handle<engine::Animator> enter, exit;
  engine::Handle<Tavo::Game::ShowHide> Despop;
  engine::Handle<engine::GameObject> OpTip;
  engine::Handle<engine::Button> OpTipClose;
  engine::Handle<engine::GameObject> pop;
  engine::Handle<engine::Button> popExitButton;
  engine::Handle<engine::Image> desPopNpc, desPopSign, desPopLine;
  engine::Handle<engine::Text> desPopTitle, desPopDes;
  // The description rows: one per part, then the two summary rows (5 and 6).
  std::vector<std::shared_ptr<engine::Sprite>> despopNpcImages, despopSignImages;
  std::vector<std::string> despopTitleStrings, despopDesStrings;
  engine::Handle<engine::Button> step5, step55, step6, step7, step8;
  engine::Handle<engine::GameObject> page7;
  engine::Handle<engine::Button> closestep7;
  engine::Handle<engine::GameObject> page8;
  engine::Handle<engine::Button> closestep8;
  engine::Handle<engine::GameObject> page9;
  engine::Handle<engine::Button> close, retry;

  // --- tables built on the first frame, keyed by part index ---
  std::map<int, std::vector<engine::Handle<engine::MeshRenderer>>> _renders;
  std::map<int, engine::Handle<engine::GameObject>> markObjs;
  std::map<int, bool> sets;

  // --- operations ---
  void SetMoveRight();
  void ClosePop();
  void CloseOpTip();
  void OnChooseRight(int k);
  void ShowDes(int i);
  void HideDes();
  void Check();
  void ClickStep5();
  void Step55();
  void ClickStep6();
  void UpSpeed();
  void OpenPage7();
  void CloseStep7();
  void DoStopAndExit();
  void OpenPage8();
  void ClosePage8();

  void ClickSound();
  void Close();
  void Retry();

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetMarker(int k, bool on);
  // This lesson's listeners on the screen's safe-area notification: only these are removed with it.
  std::vector<engine::ListenerId> _safeAreaListeners;
};
