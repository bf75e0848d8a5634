#pragma once
// The train lesson of exhibit 25, in four steps: a title scene with one hot spot; the train with hot spots
// around it, each opening a titled description, and a figure that grows more opaque as the spots are read in
// order; a long press on the figure that sets the 3D train running and lets the visitor turn it; then the
// station: a signboard, a wide background swiped through with two named places, two labels dragged onto the
// train, and the departure with a scrolling background and the authored departure loop, up to the end pad.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SequencePlayer.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/fx/ConstantRotation.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "toolkit/drag/MoveToRect.h"
#include "toolkit/input/TouchClick.h"
#include "toolkit/markers/ObjectMarkerUISync.h"

class Logic_AR_25 : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Logic_AR_25"; }

  // --- scene references ---
  engine::Handle<engine::Camera> mainCamera;
  engine::Handle<engine::GameObject> pop;
  engine::Handle<engine::Button> popExitButton;
  engine::Handle<engine::GameObject> bg0, bg1;
  engine::Handle<engine::GameObject> model;
  engine::Handle<engine::Animator> modelAnimator, metAnimator;
  engine::Handle<ObjectMarkerUISync> modelUI;
  // Step 1.
  engine::Handle<engine::GameObject> step1;
  engine::Handle<engine::Button> step1Spot;
  // Step 2.
  engine::Handle<engine::SequencePlayer> enterStep2;
  engine::Handle<engine::GameObject> step2;
  engine::Handle<engine::GameObject> step2Spots;
  engine::Handle<engine::GameObject> step2title, step2tip0, step2tip1, step2PopDesc;
  engine::Handle<engine::Image> step2PopDescTitle;
  engine::Handle<engine::Text> step2PopDescText;
  engine::Handle<engine::Button> step2PopDescClose;
  std::vector<std::shared_ptr<engine::Sprite>> step2Titles;
  std::vector<std::string> step2Descs;
  engine::Handle<engine::CanvasGroup> step2Figue;
  engine::Handle<engine::ConstantRotation> step2FigueRotate;
  engine::Handle<engine::Animation> step2FigueAnimation;
  engine::Handle<TouchClick> step2FiguePress;
  // Step 3.
  engine::Handle<engine::GameObject> step3, step3hotspot;
  engine::Handle<engine::Button> step3Next;
  // Step 4.
  engine::Handle<engine::GameObject> step4;
  engine::Handle<engine::RawImage> step4Bg0, step4Bg;
  engine::Handle<engine::GameObject> train;
  engine::Handle<engine::SequencePlayer> trainGo;
  std::vector<engine::Handle<engine::ConstantRotation>> wheels;
  engine::Handle<engine::GameObject> step4Tip0, step4TipName0, step4Tip1, step4TipName1;
  engine::Handle<engine::Button> step4TipBtn0, step4TipBtn1;
  engine::Handle<engine::GameObject> step4MoveTarget0, step4MoveTarget1;
  engine::Handle<engine::GameObject> step4Paizi;
  engine::Handle<engine::Button> step4PaiziNext;
  engine::Handle<TouchClick> step4dragable;
  engine::Handle<engine::GameObject> step4arrow, step4TipDrag, step4DragPad, step4TipDragHand;
  std::vector<engine::Handle<MoveToRect>> step4DragItems;
  engine::Handle<engine::GameObject> step4GoPad;
  engine::Handle<engine::Button> step4GoPadMext;
  engine::Handle<engine::GameObject> light, step4EndPad;
  engine::Handle<engine::Button> step4EndPadNext;
  engine::Handle<engine::GameObject> smoke;
  engine::Handle<engine::GameObject> gameEnd;
  engine::Handle<engine::Button> homeButton, retryButton;

  // --- run-time state ---
  // Departure clock, seconds; wraps at 10.
  float _time = 0;
  std::vector<bool> step2Clicks;
  std::vector<engine::Handle<engine::CanvasGroup>> step2SpotsCanvas;
  std::vector<bool> dragFinished;

  // --- operations ---
  void ShowStep1();
  void ShowStep2();
  void RealShowStep2();
  void ClickStep2HotSpot(int i);
  void CloseStep2Pop();
  void FigurePressEnable();
  void Step3PressFigureDown();
  void Step3PressFigureUp();
  void ShowStep3();
  void ShowStep4();
  void Step4ClickPaizi();
  void OnStep4SwapRight1();
  void ClickStep4Tip0();
  void OnStep4SwapRight2();
  void ClickStep4Tip1();
  void OndDragStepItemDone(int i);
  void OnSelectDragItem(int i);
  void FinishStep4Drag();
  void TrainStartGo();
  void EndGame();
  void ClickSound();
  void Close();
  void Retry();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void PlayAnimators(const char* state);
  void MoveBackground(float x);

  engine::ListenerId _swapRight1 = 0, _swapRight2 = 0;
};
