// The scene "AR_15":
//
//   GoldenCamera                    tagged MainCamera
//   MengNaLiSha                     MengNaLiShaMgr (inactive until its page opens): joint5 head, joint1 chest
//   WeiNaSi                         WeiNaSiMgr (inactive until its page opens): ShanBanShen upper body
//   Canvas
//     GoldenCut                     GoldenCutMgr
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_Select               the selection page: JieShao card (JieShaoExit), FangZi with the slider
//                                   (Display/Traget, LeftBut, RightBut) and page_3_MengNaLiSha_JiXu_But
//       page_3_MengNaLiSha          portrait controls (head left/right, bigger/smaller, MengNaLiSha_Next)
//       page_4_WeiNaSi              statue controls (LaChang, SuoDuan, WeiNaSi_Finish)
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
#include "exhibits/golden_section/GoldenSectionExhibit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "exhibits/golden_section/GoldenCutMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

// Wires a button to a member function through a handle, so a press after the component is
// destroyed does nothing instead of calling through a dead pointer.
template <class T>
void Bind(Button* b, Handle<T> h, void (T::*fn)()) {
  b->onClick.AddPersistentListener([h, fn] {
    if (h) (h.get()->*fn)();
  });
}

// Builds the figures first, then the pages whose buttons point at them, then the listeners that
// chain the later pages. The GoldenCut panel stays inactive until the last line, so its controller
// starts with the whole hierarchy in place for its lookups by name.
void BuildScene(Scene) {
  kit::MakeCamera("GoldenCamera", {0, 1, -10});

  // The figures: joints placed here, since their stored start positions are read once at build time.
  auto* portrait = kit::Node("MengNaLiSha", nullptr, {-2, 0, 5}, false);
  kit::Node("joint5", portrait->transform(), {0, 1.5f, 0});
  kit::Node("joint1", portrait->transform(), {0, 0.5f, 0});
  auto* mona = portrait->AddComponent<MengNaLiShaMgr>();
  // The range has to include the joints' starting z of 0; if it did not, the first press would
  // jump the head to the nearest limit.
  mona->MengNaLiSha_Z_Clamp = {-0.01f, 0.01f};
  mona->MengNaLiSha_Scale_Clamp = {0.8f, 1.2f};
  // Has to follow the creation of both joints, which it looks up by name, and come before the
  // portrait is first activated, since OnEnable puts back whatever was stored.
  mona->Reset();
  auto* statue = kit::Node("WeiNaSi", nullptr, {2, 0, 5}, false);
  kit::Node("ShanBanShen", statue->transform(), {0, 0, 0});
  auto* venus = statue->AddComponent<WeiNaSiMgr>();
  // The statue keeps its default height limits, and ShanBanShen starts exactly on the lower one.
  venus->Reset();
  mona->ChuFaGuo_Event.AddPersistentListener([] { Debug::Log("GoldenCut: portrait moved and scaled"); });

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("GoldenCut", canvas->gameObject()->transform(), false);
  root->AddComponent<GoldenCutMgr>();
  Transform* R = root->transform();

  kit::CardPage("page_1_Interact", R, "黄金分割：找一找名画和雕塑中的黄金比例。", "page_1_InteractExit", {0, -300});

  auto* select = kit::Page("page_2_Select", R);
  Transform* S = select->transform();
  auto* fangzi = kit::Page("FangZi", S);
  auto* slider = fangzi->gameObject()->AddComponent<GoldenSectionDisplay>();
  // Gives five stops: -400, -200, 0, 200 and 400. The piece starts at 0, so two presses reach
  // either end.
  slider->vector2 = {-400, 400};
  slider->DisplacementDistance = 200;
  auto* track = kit::Decor("Display", fangzi->transform(), {0, 100}, {1000, 40}, {0.8f, 0.7f, 0.4f, 1});
  // The piece is a child of the track, so the slider's limits count from the track's position and
  // not from the page's.
  slider->Traget = kit::Decor("Traget", track->transform(), {0, 0}, {60, 120}, {0.9f, 0.5f, 0.1f, 1})->rectTransform();
  Handle<GoldenSectionDisplay> hs(slider);
  // The names run against the screen: LeftBut sits at x 650, its caption says "to the right", and
  // LeftMove adds to x. Position, caption and direction agree with each other, so change them
  // together.
  Bind(kit::MakeButton("LeftBut", fangzi->transform(), {650, 100}, {160, 100}, "向右"), hs, &GoldenSectionDisplay::LeftMove);
  Bind(kit::MakeButton("RightBut", fangzi->transform(), {-650, 100}, {160, 100}, "向左"), hs, &GoldenSectionDisplay::RightMove);
  // Gets its actions by name, once further down and once in GoldenCutMgr::Start; renaming it means
  // changing both lookups.
  kit::MakeButton("page_3_MengNaLiSha_JiXu_But", fangzi->transform(), {0, -300}, {260, 100}, "继续");
  kit::CardPage("JieShao", S, "黄金分割比约为 0.618，许多名作都用到了它。", "JieShaoExit", {0, -200});

  auto* p3 = kit::Page("page_3_MengNaLiSha", R);
  // The portrait is still inactive at this point. Its methods return early until OnEnable has set
  // isActive, so these buttons have no effect before the figure is shown.
  Handle<MengNaLiShaMgr> hm(mona);
  Transform* P3 = p3->transform();
  Bind(kit::MakeButton("NaoDai_Left", P3, {-600, 0}, {200, 100}, "头向左"), hm, &MengNaLiShaMgr::NaoDai_LeftMove);
  Bind(kit::MakeButton("NaoDai_Right", P3, {-350, 0}, {200, 100}, "头向右"), hm, &MengNaLiShaMgr::NaoDai_RightMove);
  Bind(kit::MakeButton("FangDa", P3, {350, 0}, {200, 100}, "放大"), hm, &MengNaLiShaMgr::FangDa);
  Bind(kit::MakeButton("SuoXiao", P3, {600, 0}, {200, 100}, "缩小"), hm, &MengNaLiShaMgr::SuoXiao);
  kit::MakeButton("MengNaLiSha_Next", P3, {0, -300}, {220, 100}, "下一个");

  auto* p4 = kit::Page("page_4_WeiNaSi", R);
  Handle<WeiNaSiMgr> hv(venus);
  Transform* P4 = p4->transform();
  Bind(kit::MakeButton("LaChang", P4, {-300, 0}, {200, 100}, "拉长"), hv, &WeiNaSiMgr::LaChang);
  Bind(kit::MakeButton("SuoDuan", P4, {300, 0}, {200, 100}, "缩短"), hv, &WeiNaSiMgr::SuoDuan);
  kit::MakeButton("WeiNaSi_Finish", P4, {0, -300}, {220, 100}, "完成");

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, {1, 0.95f, 0.7f, 1});
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "你找到了黄金分割！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");

  // The pages after "FangZi": scene bindings, as the controller shows none of them.
  Handle<Tavo::Game::ShowHide> sel(select), pg3(p3), pg4(p4), win(victory);
  // Copied into the listeners, which outlive this function. Each handle is tested on its own, so
  // one lost object does not stop the rest of a page change.
  Handle<GameObject> por(portrait), sta(statue);
  // FangZi is a child of page_2_Select and goes with it. Activating the portrait runs its
  // OnEnable, which restores the joints and turns its controls on.
  TransformHelper::TavoFindChild<Button>(S, "page_3_MengNaLiSha_JiXu_But")->onClick.AddPersistentListener([sel, pg3, por] {
    if (sel) sel->Hide();
    if (pg3) pg3->Show();
    if (por) por->SetActive(true);
  });
  // The figures stand outside the canvas, so hiding a page leaves its figure in view; the portrait
  // has to be switched off separately.
  TransformHelper::TavoFindChild<Button>(P3, "MengNaLiSha_Next")->onClick.AddPersistentListener([pg3, pg4, por, sta] {
    if (pg3) pg3->Hide();
    if (por) por->SetActive(false);
    if (pg4) pg4->Show();
    if (sta) sta->SetActive(true);
  });
  // Opens the victory page directly, as GoldenCutMgr::RunStep does nothing past step 3.
  TransformHelper::TavoFindChild<Button>(P4, "WeiNaSi_Finish")->onClick.AddPersistentListener([pg4, win, sta] {
    if (pg4) pg4->Hide();
    if (sta) sta->SetActive(false);
    if (win) win->Show();
  });

  root->SetActive(true);
}

}  // namespace

void RegisterGoldenSectionExhibit() { SceneManager::RegisterScene(golden_section::kSceneName, BuildScene); }
