#pragma once
// The iron-making lesson of exhibit 5: building a clay furnace (rub a lump into a strip, coil the strip into
// the wall, charge, fire and clean the furnace), selecting and blending the ore, smelting (blower, charcoal,
// fire, raw powder, slag hole, breaking the furnace, taking out the bloom) and forging (chisel, reheat,
// hammer), then the lesson end pad.
//
// One controller drives the whole lesson. A step strip shows the phase's numbered steps, an icon tip the
// phase, an operation hint what to do next. Gestures come from two UI handles over the 3D model (marker
// syncs); drops from drag items on the operation pads. Every step is armed by the end of the previous one
// and the lesson never goes back; a restart reloads the scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/showhide/ShowHide.h"
#include "toolkit/drag/MoveToRect.h"
#include "toolkit/markers/ObjectMarkerUISync.h"

class Logic_AR_5 : public engine::Behaviour {
 public:
  Logic_AR_5();
  std::string TypeName() const override { return "Logic_AR_5"; }

  // --- tables ---
  std::vector<std::string> _opTips1, _opTips2, _opTips3, _opTips4;
  std::vector<std::string> iconTipNames;
  std::vector<std::string> _opTipStrings;
  engine::Vector3 op0Scale{7, 0.2f, 0.2f};

  // --- scene references ---
  engine::Handle<engine::GameObject> gameDesc;
  engine::Handle<engine::Button> gameDescExitBtn;
  engine::Handle<engine::GameObject> gameEnd;
  engine::Handle<engine::Button> close, retry;

  engine::Handle<engine::GameObject> opTip;
  engine::Handle<engine::Text> opTipContent;
  // Template key of one chip of the strip: a canvas group with the step number's label among its children.
  std::string opTipStep;
  engine::Handle<engine::RectTransform> opTipBg;

  engine::Handle<engine::GameObject> iconTip;
  engine::Handle<Tavo::Game::ShowHide> IconTipShowHide;
  engine::Handle<engine::Image> iconTipImage;
  engine::Handle<engine::Text> iconTipName;
  std::vector<std::shared_ptr<engine::Sprite>> iconTipIcons;

  engine::Handle<engine::GameObject> ppTipTexBg;
  engine::Handle<engine::Text> ppTipTex;

  // 0 rub, 1 spiral, 2 furnace drops, 3 ore, 4 smelting and forging.
  std::vector<engine::Handle<engine::GameObject>> Ops;
  // Hint animations: 0 rub, 1 spiral, 2 furnace drops, 4 smelting and forging drops (3 unused).
  std::vector<engine::Handle<engine::Animation>> OpAnimations;
  engine::Handle<ObjectMarkerUISync> model0, model1;
  engine::Handle<engine::GameObject> modelCuoni;
  engine::Handle<engine::GameObject> ronglu, luoxuan;
  engine::Handle<engine::MeshRenderer> luoxuanRender;

  // 0 charcoal, 1 fire, 2 shovel.
  std::vector<engine::Handle<MoveToRect>> moveItems;
  engine::Handle<engine::GameObject> mutan;
  engine::Handle<engine::ParticleSystem> fire, smoke;
  engine::Handle<engine::GameObject> hui, tieqiao;

  engine::Handle<engine::GameObject> step30p, step31p, step32p;
  engine::Handle<engine::GameObject> step30pUp, step30pDown;
  engine::Handle<MoveToRect> step3Mag;
  engine::Handle<engine::Button> step3add0, step3sub0, step3add1, step3sub1, step3next;
  engine::Handle<engine::Text> step3num0, step3num1;
  engine::Handle<engine::Image> step3blendImage;
  engine::Handle<MoveToRect> step32Move;
  engine::Handle<engine::GameObject> knowladge;
  engine::Handle<engine::Button> knowladgeNext;

  // Smelting and forging.
  std::vector<engine::Handle<engine::GameObject>> step4pads;
  std::vector<engine::Handle<MoveToRect>> step4padmoverects;
  engine::Handle<engine::GameObject> gufengji;
  engine::Handle<engine::HighlightEffect> taoguanHighter, liuchuHighter;
  engine::Handle<engine::SpriteRenderer> liuchu;
  engine::Handle<engine::GameObject> tiechui, tieqian, tiezao;
  engine::Handle<engine::GameObject> posui, rongyan, shitou;
  engine::Handle<engine::GameObject> tiekuai, tiekuai2;
  engine::Handle<engine::GameObject> rl_lz;
  engine::Handle<engine::Transform> model;

  // --- run-time state ---
  // -1 intro; 0 rub; 1 spiral; 2 furnace drops; 3 ore; 4 smelting and forging.
  int _step = -1;
  engine::Vector2 op0dragBegin{0, 0};
  float draglen = 0;
  // Sfx channel of the running rub loop; none (-1) until one plays and again once it is stopped.
  int _soundId = -1;
  engine::MaterialPropertyBlock _block;
  int step3Num0 = 1, step3Num1 = 1;
  std::vector<engine::Handle<engine::GameObject>> _opTipSteps;
  std::vector<std::string> _currentTips;
  int _tipsCount = 0;
  int _tipIndex = 0;

  // --- operations ---
  void SetOpTips(const std::vector<std::string>& tips, int index);
  void MoveToTipStep(int index);
  void ShowIconTip(int index);
  void HideIconTip();
  void ShowOpTipTex(int index);
  void HideOpTipTex();
  void Op0DragBegin(engine::Vector2 pos);
  void Op0Drag(engine::Vector2 pos);
  void OnMoveItemDone(int index);
  void DoBlend();
  void NextStep();
  void ShowKnowlodge();
  void SmokeDie();

  void Step0();
  void Step1();
  void Step2();
  void Step3();
  void Step4();
  void Step41();
  void Step42();
  void Step43();
  void Step44();
  void Step45();
  void Step46();
  void Step51();
  void Step52();
  void Step53();
  void End();

  void ClickSound();
  void Close();
  void Retry();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  // A callback that runs only while this controller is alive.
  std::function<void()> Alive(void (Logic_AR_5::*step)());
  std::function<void()> Alive(std::function<void()> fn);
  void Arm(int k, std::function<void()> effect, bool withSelected = true);
  void Clear(int k);
  MoveToRect* Drop(int k) const;
  void ShowPad(int on, int off);
  void StopRubLoop();
  void PlaySfx(const std::string& key);

  bool _slagStepOpened = false;
  engine::ListenerId _m0Begin = 0, _m0Drag = 0, _m1Begin = 0, _m1Drag = 0;
};
