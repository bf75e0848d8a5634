// The scene "AR_19":
//
//   CameraRig                       moved per level; DeepCamera (tagged MainCamera) below it
//   Submarine                       QianShuiTingMgr, an animator enabled by the first dive
//   Canvas
//     DeepInside                    DeepInsideMgr
//       SwipeArea                   where the visitor swipes (lets the pointer through)
//       SeaDeep, JinDu_Bg/JinDu_Tiao  depth counter and progress bar
//       Creatures                   the five tappable creatures (MarineFishItem)
//       Markers                     the five found-markers (QiEr_Show, ...)
//       JudgeExit                   the finish check
//       MarineFishIntroduce         MarineFishIntroduce_Bg and one card per creature level, each with its
//                                   detail text (the details are the controller's MarineFishTans)
//       WanCheng_Plane, JudgeTiShi  deepest-level note and the not-all-found hint (JudgeTiShi_Close)
//       page_1_Interact             intro; its close hides it and allows swipes (bound here)
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
//       buttonAudio
#include "exhibits/deep_sea/DeepSeaExhibit.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Assets.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Canvas.h"
#include "exhibits/deep_sea/DeepInsideMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

// Depth in metres shown at each level; the index is the level number. CreatureInfo::level refers
// to these indexes, and the progress bar in CameraDive divides by 13, the last index, so changing
// the length affects both.
constexpr float kLevelDepths[] = {0, 100, 200, 300, 500, 600, 800, 1000, 1200, 1500, 1800, 2000, 2500, 3000};
// CameraDive treats a camera within 1 unit of a level as already there, so this step must stay
// well above 1.
constexpr float kLevelStep = 3;  // world units between levels

struct CreatureInfo {
  const char* name;
  const char* marker;
  int level;
  const char* text;
};
// Names and markers must match kCreatures in DeepInsideMgr.cpp letter for letter: MarkerOf looks
// up by name, and JudgeExit searches the scene for the marker. The level must be a valid index of
// kLevelDepths, and two creatures on one level would overwrite each other's name and card.
constexpr CreatureInfo kInfo[] = {
    {"蓝鲸", "MoXiangJing_Show", 2, "蓝鲸：地球上最大的动物，可潜到约 500 米。"},
    {"帝企鹅", "QiEr_Show", 4, "帝企鹅：最会潜水的鸟，能下潜到 500 多米。"},
    {"独角鲸", "DuJiaoJing_Show", 9, "独角鲸：长着长牙的鲸，能潜到 1500 米。"},
    {"欧氏尖吻鲛", "OShi_Show", 11, "欧氏尖吻鲛：深海里的“活化石”鲨鱼。"},
    {"玻璃章鱼", "BoLiZhangYu_Show", 13, "玻璃章鱼：身体几乎透明，生活在深海。"},
};

void BuildScene(Scene) {
  // The rig's z of -10 is repeated in each level's CameraPos, so a dive moves it vertically
  // without changing its distance from the submarine.
  auto* rig = kit::Node("CameraRig", nullptr, {0, 0, -10});
  kit::MakeCamera("DeepCamera", {0, 0, 0}, true, rig->transform());
  auto* submarine = kit::Node("Submarine", nullptr, {0, 0, 0});
  auto controller = AnimatorController::Create("Submarine");
  controller->AddState("Dive", "submarine_dive", 2.0f, true);
  kit::AddAnimator(submarine, controller)->setEnabled(false);
  submarine->AddComponent<QianShuiTingMgr>();
  kit::AddSprite(submarine, Sprite::Make("submarine", 300, 150));

  auto* canvas = kit::MakeCanvas();
  // The root stays inactive until everything below it is built and bound, because the controller's
  // Start finds its buttons and progress bar by name.
  auto* root = kit::Panel("DeepInside", canvas->gameObject()->transform(), false);
  auto* mgr = root->AddComponent<DeepInsideMgr>();
  Transform* R = root->transform();
  mgr->TargetCamera = rig->transform();
  mgr->SubmarineDive = submarine->transform();

  kit::Decor("SwipeArea", R, {0, -40}, {1200, 600}, {0.1f, 0.3f, 0.6f, 0.25f});
  kit::MeshLabel("SeaDeep", R, {0, 380}, {400, 70}, "0m");
  auto* barBg = kit::Decor("JinDu_Bg", R, {0, 330}, {160, 12}, {0.2f, 0.2f, 0.2f, 1});
  auto* bar = kit::Decor("JinDu_Tiao", barBg->transform(), {0, 0}, {10, 8}, {0.3f, 0.9f, 1, 1});
  // A pivot on the left edge makes the bar grow to the right when CameraDive changes its width.
  // Placed at -78 in a 160 wide background it leaves a margin of 2 on the left, and at its full
  // width of 156 also 2 on the right.
  bar->rectTransform()->setPivot({0, 0.5f});
  bar->rectTransform()->setAnchoredPosition({-78, 0});

  auto* creatures = kit::Rect("Creatures", R, {-800, 0}, {260, 900});
  auto* markers = kit::Rect("Markers", R, {800, 0}, {260, 900});
  auto* intro = kit::Page("MarineFishIntroduce", R);
  auto* introBg = kit::Decor("MarineFishIntroduce_Bg", intro->transform(), {0, 0}, {900, 400}, {0.08f, 0.16f, 0.3f, 0.95f});
  // The backdrop has its own ShowHide, apart from the page's, because MarineFishIntroduce opens
  // the two separately.
  kit::AddShowHide(introBg->gameObject(), Kind::Active);

  // The levels come first, since the creature loop below writes into them by index. Level 9, for
  // example, gets a depth of 1500 and a y of -27.
  for (size_t i = 0; i < std::size(kLevelDepths); ++i) {
    DeepInsideMgr::SubmarineDiveData d;
    d.DeepV = kLevelDepths[i];
    d.CameraPos = {0, -kLevelStep * i, -10};
    d.SubmarinePos = {0, -kLevelStep * i, 0};
    mgr->SubmarineDiveDataArr.push_back(d);
  }
  float y = 320;
  for (const auto& c : kInfo) {
    auto* pic = kit::Picture(fmt::format("Fish_{}", c.marker), creatures->transform(), {0, y}, {240, 130},
                             {0.6f, 0.8f, 0.9f, 1});
    kit::Label("Name", pic->transform(), {0, 0}, {240, 60}, c.name);
    // This name travels back with the click and is compared with the level's MarineFishName, so
    // both are set from the same entry.
    pic->gameObject()->AddComponent<MarineFishItem>()->MaringFishName = c.name;

    auto* slot = kit::Decor(fmt::format("Slot_{}", c.marker), markers->transform(), {0, y}, {240, 130},
                            {0.3f, 0.3f, 0.3f, 0.6f});
    // The bare marker name belongs to this lit picture, not to the grey slot, as JudgeExit takes
    // an active object of that name for a found creature.
    auto* lit = kit::Decor(c.marker, slot->transform(), {0, 0}, {240, 130}, {1, 0.85f, 0.2f, 1});
    kit::Label("Name", lit->transform(), {0, 0}, {240, 60}, c.name);
    kit::AddShowHide(lit->gameObject(), Kind::Active);

    auto* card = kit::Rect(fmt::format("Card_{}", c.level), intro->transform(), {0, 0}, {860, 360});
    auto* cardShow = kit::AddShowHide(card, Kind::Active);
    kit::Label("Title", card->transform(), {0, 120}, {820, 80}, c.name);
    auto* detail = kit::Label("Detail", card->transform(), {0, -40}, {820, 220}, c.text);
    auto& level = mgr->SubmarineDiveDataArr[c.level];
    level.MarineFishName = c.name;
    level.showHide = cardShow;
    level.MarineFish.emplace_back(detail->transform());
    // The detail is listed twice: under its level, to be shown, and in MarineFishTans, so that
    // HideAllDetails can clear the others first.
    mgr->MarineFishTans.emplace_back(detail->transform());
    y -= 160;
  }

  kit::MakeButton("JudgeExit", R, {500, -300}, {240, 100}, "完成探索");
  auto* done = kit::Decor("WanCheng_Plane", R, {0, 250}, {700, 70}, {0.2f, 0.6f, 0.3f, 0.9f});
  kit::Label("Text", done->transform(), {0, 0}, {680, 60}, "已到达最深处，点击“完成探索”。");
  kit::AddShowHide(done->gameObject(), Kind::Active);
  kit::CardPage("JudgeTiShi", R, "还有海洋生物没有找到哦，继续下潜寻找吧！", "JudgeTiShi_Close", {0, -150}, "知道了",
                {800, 400}, {0.35f, 0.15f, 0.1f, 0.97f});
  kit::CardPage("page_1_Interact", R, "深海探秘：上下滑动屏幕驾驶潜水艇下潜，点击海洋生物认识它们，找齐五种生物。",
                "page_1_InteractExit", {0, -300});

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, {0.1f, 0.3f, 0.45f, 0.97f});
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "你找齐了五种深海生物！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");
  kit::Sound("buttonAudio", R, TrackType::Sfx, "点击");

  // The intro's close and the hint's close are scene bindings: no code hides them or allows swipes.
  Handle<Tavo::Game::ShowHide> introPage(TransformHelper::TavoFindChild<Tavo::Game::ShowHide>(R, "page_1_Interact"));
  Handle<Tavo::Game::ShowHide> hint(TransformHelper::TavoFindChild<Tavo::Game::ShowHide>(R, "JudgeTiShi"));
  Handle<DeepInsideMgr> hm(mgr);
  TransformHelper::TavoFindChild<Button>(R, "page_1_InteractExit")->onClick.AddPersistentListener([introPage, hm] {
    if (introPage) introPage->Hide();
    // This flag is what lets OnDrop react, so swipes made while the intro is still open do
    // nothing.
    if (hm) hm->SetIsCameraDive(true);
  });
  TransformHelper::TavoFindChild<Button>(R, "JudgeTiShi_Close")->onClick.AddPersistentListener([hint] {
    if (hint) hint->Hide();
  });

  root->SetActive(true);
}

}  // namespace

void RegisterDeepSeaExhibit() { SceneManager::RegisterScene(deep_sea::kSceneName, BuildScene); }
