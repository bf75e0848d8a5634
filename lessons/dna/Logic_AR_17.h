#pragma once
// The DNA lesson of exhibit 17: spin the helix two full turns, read the knowledge pad, scan the DNA fragment
// pictures with the lesson's own AR rig (each fragment found flies onto the screen), drag every fragment
// onto its place on the helix (hover highlights tell right from wrong places), watch the helix pulse, then
// open the four base pop-ups A, T, G and C; the end pad follows.
//
// The fragment targets read the downloaded recognition images
// ("RecognitionImage/17-GeneticSculpture/dna<i>.etd" in the persistent-data folder). The rig runs only
// between ShowScanPad and CloseSacnPad, the main camera is off only then, and the rig is disposed when
// scanning ends.
//
// Fragment i is one index throughout: drag item combineDnas[i], drop place highlighter_sub_pds[i], placed
// fragment dnapds[i] and its highlighter highlighter_pds[i]; an index outside any of these lists reads as
// nothing (with an error line), never out of range.
#include <string>
#include <vector>

#include "engine/ar/Tracking.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Selectable.h"
#include "framework/showhide/ShowHide.h"
#include "toolkit/drag/MoveToRect.h"
#include "toolkit/markers/ObjectMarkerUISync.h"

class Logic_AR_17 : public engine::Behaviour {
 public:
  Logic_AR_17();
  std::string TypeName() const override { return "Logic_AR_17"; }

  // Where the fragments' target data lies below the persistent-data folder ({0}: the fragment index).
  static constexpr const char* kTargetPath = "RecognitionImage/17-GeneticSculpture/dna{0}.etd";

  // --- configuration ---
  engine::Color hoverRight{0, 1, 0, 1};
  engine::Color hoverWrong{1, 0, 0, 1};

  // --- scene references ---
  engine::Handle<engine::Camera> mainCamera;
  // The camera of the UI canvas; none for an overlay canvas.
  engine::Handle<engine::Camera> UICamera;
  engine::Handle<engine::GameObject> pop;
  engine::Handle<engine::Button> popExitButton;
  engine::Handle<engine::GameObject> blackCamera;
  engine::Handle<engine::GameObject> background;
  engine::Handle<engine::GameObject> model;
  engine::Handle<engine::GameObject> modelUI;
  engine::Handle<engine::GameObject> arrow;
  std::vector<engine::Handle<engine::GameObject>> dnapds;
  engine::Handle<engine::GameObject> jiyin;
  engine::Handle<engine::HighlightEffect> highlighter_DNA;
  std::vector<engine::Handle<engine::HighlightEffect>> highlighter_pds;
  std::vector<engine::Handle<engine::HighlightEffect>> highlighter_sub_pds;
  std::vector<engine::Handle<engine::HighlightEffect>> TAGC;
  engine::Handle<ObjectMarkerUISync> dnaRoatte;
  engine::Handle<engine::Button> scanBtn;
  engine::Handle<engine::GameObject> scanPad;
  engine::Handle<engine::GameObject> arMode;
  engine::Handle<engine::GameObject> knowledgePad;
  engine::Handle<engine::Button> knowledgeCloseBtn;
  engine::Handle<engine::Button> combineDnaBtn;
  engine::Handle<engine::GameObject> combineDnaPad;
  std::vector<engine::Handle<MoveToRect>> combineDnas;
  std::vector<engine::Handle<engine::GameObject>> tips;
  std::vector<engine::Handle<engine::ar::ImageTargetController>> dnas;
  std::vector<engine::Handle<engine::RectTransform>> foundDnaAnims;
  engine::Handle<Tavo::Game::ShowHide> foundText;
  std::vector<engine::Handle<engine::Button>> TAGCBtns;
  std::vector<engine::Handle<engine::GameObject>> TAGCPops;
  engine::Handle<engine::GameObject> DNAEnd;
  engine::Handle<engine::GameObject> gameEnd;
  engine::Handle<engine::Button> retryButton;
  engine::Handle<engine::Button> homeButton;

  // --- run-time state ---
  int _step = 0;
  std::vector<bool> founds, foundDones;
  bool isHoviering = false;
  int dragingIndex = -1;
  // The dragged item's uniqueId (kept for the record; the place is found by dragingIndex).
  int dragingTargetIndex = -1;
  std::vector<engine::Handle<engine::MeshRenderer>> jiyinRedners;

  // --- operations ---
  void ClosePop();
  void ShowKnowledge();
  void CloseKnowledge();
  void ShowScanPad();
  void FoundDna(int i);
  void LostDna(int i) {}
  void FoundAnimate(engine::RectTransform* target, int i);
  void OnStopAnima(int i);
  void CloseSacnPad();
  void CombineDna();
  void OnDragDna(int i);
  // Bound in the scene to the pointer's ray over the helix while a fragment is dragged.
  void onHover(const engine::RaycastHit& hitInfo);
  void OnDragEndDna();
  void CombineDnas(int i);
  void CombineDnasWrong(int i) { ShowTip(4); }
  void CombineDNAFinished();
  void ViewATGC();
  void ShowATGCPop(int i);
  void EndGame();
  void ShowTip(int i);
  void HideTip(int i);

  void ClickSound();
  void Close();
  void Retry();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void SetHelixColor(const engine::Color& c);
};
