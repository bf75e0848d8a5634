// The scene "AR_29":
//
//   GarbageCamera                   tagged MainCamera, looking at the pieces and bins
//   GarbageSorting                  GarbageSortingMgr; ClickAudio, AwardedMarks, Deduction
//     ShowPoint                     its local position is where a chosen piece is presented
//     TrashCans                     six bins (…_TrashCan: TrashCanItem, animator "shaking", "Arrows" above
//                                   the opening)
//     Rubbish                       twelve pieces (…_Rubbish: RubbishItem)
//   Canvas
//     GarbageSortingUI              GarbageSortingUIMgr
//       page_1_Interact             intro with page_1_InteractExit
//       OpeningTip                  the game's tip (it fades by itself)
//       InteractivePage             GradeText, NumberText and the bins' names
//       RubbishName                 RubbishNameText
//       ScoreChanges                one ScoreChange popup over each bin, with AwardedMarks and Deduction
//       Correct, Correct1..Correct4 the celebrations (they fade by themselves)
//       GameOver                    GameOverScoreText, CommentText, GameOverNextStep
//       Taxonomy                    the sorting standard, TaxonomyExit
//       InteractiveEnd              InteractiveEndTryAgain, ReturnHomePage
#include "exhibits/garbage_sorting/GarbageSortingExhibit.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "exhibits/garbage_sorting/GarbageSortingMgr.h"
#include "framework/utility/GameUtility.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;
using Tavo::Game::ShowHide;
using Bin = GarbageSortingMgr::TrashCanType;

namespace {

// Cards dark enough for the kit's light label text.
constexpr Color kCard{0.08f, 0.12f, 0.25f, 0.96f};

// The stem builds the object names: Guan gives Guan_TrashCan, ScoreChange_Guan and Guan_Name.
struct BinInfo {
  Bin type;
  const char* name;  // object stem
  const char* label;
  Color colour;
};
// Keep the rows in the order of TrashCanType: pieces look up their colour here with the enum's
// number as index, so Guan = 3 must be the fourth row. The bins stand from left to right in the
// same order.
const BinInfo kBins[] = {
    {Bin::FeiKeRan, "FeiKeRan", "不可燃垃圾", {0.55f, 0.55f, 0.6f, 1}},
    {Bin::DaXing, "DaXing", "大型垃圾", {0.6f, 0.4f, 0.25f, 1}},
    {Bin::RongJi, "RongJi", "容器包装", {0.95f, 0.75f, 0.2f, 1}},
    {Bin::Guan, "Guan", "罐类", {0.3f, 0.6f, 0.9f, 1}},
    {Bin::SuLiaoPing, "SuLiaoPing", "塑料瓶", {0.3f, 0.75f, 0.45f, 1}},
    {Bin::KeRan, "KeRan", "可燃垃圾", {0.85f, 0.3f, 0.25f, 1}},
};

struct PieceInfo {
  const char* name;
  const char* label;
  Bin type;
};
// Two pieces for each bin. The count of twelve is also fixed in the loop that builds them, in
// GarbageSortingUIMgr::kPieces, in the 0/12 label and in the intro text. Change them together, or
// the score page comes too early or not at all.
const PieceInfo kPieces[] = {
    {"BoLiBei", "碎玻璃杯", Bin::FeiKeRan},     {"TaoCiWan", "陶瓷碗", Bin::FeiKeRan},
    {"JiuYiZi", "旧椅子", Bin::DaXing},         {"ZiXingChe", "旧自行车", Bin::DaXing},
    {"SuLiaoDai", "塑料袋", Bin::RongJi},       {"PaoMoHe", "泡沫餐盒", Bin::RongJi},
    {"YiLaGuan", "易拉罐", Bin::Guan},          {"GuanTouHe", "罐头盒", Bin::Guan},
    {"KuangQuanShui", "矿泉水瓶", Bin::SuLiaoPing}, {"YinLiaoPing", "饮料瓶", Bin::SuLiaoPing},
    {"FeiZhi", "废纸团", Bin::KeRan},           {"GuoPi", "果皮", Bin::KeRan},
};

// Bins and pieces share six columns centred on x = 0: -6.25 + 2.5 * i runs from -6.25 to 6.25. A
// bin is 2 wide, which leaves 0.5 between neighbours.
constexpr float kColumn = 2.5f;  // world units between columns

// A popup that fades in and, a moment after it is shown, out again.
ShowHide* Flash(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c, const std::string& text,
                float stay) {
  auto* card = kit::Decor(name, parent, pos, size, c);
  kit::Label("Text", card->transform(), {0, 0}, size, text, 34);
  card->gameObject()->AddComponent<CanvasGroup>();
  auto* sh = kit::AddShowHide(card->gameObject(), Kind::ActiveCanvasFade);
  Handle<ShowHide> h(sh);
  // The stay is counted from the end of the fade-in. The state is tested again afterwards, because
  // the popup may have been hidden or destroyed in the meantime.
  sh->onShowComplete.AddPersistentListener([h, stay] {
    GameUtility::SetDelay(h, stay, [h] {
      if (h && h->currentState) h->Hide();
    });
  });
  return sh;
}

// The canvas point over a world point, as the scene's camera shows it.
Vector2 OnCanvas(Camera* cam, Vector3 world) {
  // Moves the origin from the screen's corner to the canvas centre: (960, 540) becomes (0, 0). The
  // halves belong to a 1920 x 1080 screen. The point is worked out once, while the scene is built,
  // so it holds only as long as the camera stays put.
  const Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x - 960, s.y - 540};
}

// The camera comes first because popups and bin names are placed by projecting world points
// through it. The object names are the link to the managers, which look up pages, labels and
// sounds by them, so a rename here needs the same change there.
void BuildScene(Scene) {
  Camera* cam = kit::MakeCamera("GarbageCamera", {0, 0, -10});

  auto* world = kit::Node("GarbageSorting", nullptr, {0, 0, 0});
  world->AddComponent<GarbageSortingMgr>();
  Transform* W = world->transform();
  kit::Sound("ClickAudio", W, TrackType::Sfx, "点击");
  kit::Sound("AwardedMarks", W, TrackType::Sfx, "拖动正确");
  kit::Sound("Deduction", W, TrackType::Sfx, "错误");
  // Pieces use this node's local position as a world position. The two agree because
  // GarbageSorting stands at the origin; moving that parent would not move the presentation point.
  // At z = -4 it is 6 units in front of the camera instead of the pieces' 10, so a presented piece
  // looks larger even before it is scaled.
  auto* showPoint = kit::Node("ShowPoint", W, {0, 0.5f, -4});

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("GarbageSortingUI", canvas->gameObject()->transform(), false);
  root->AddComponent<GarbageSortingUIMgr>();
  Transform* R = root->transform();

  kit::CardPage("page_1_Interact", R,
                "垃圾分类：点击一件垃圾，再点击它该去的垃圾桶。分对加10分，分错扣5分，一共12件。",
                "page_1_InteractExit", {0, -150}, "继续", {900, 500}, kCard);
  Flash("OpeningTip", R, {0, 20}, {700, 70}, {0.08f, 0.12f, 0.25f, 0.95f}, "先点垃圾，再点垃圾桶", 3);

  auto* play = kit::Page("InteractivePage", R);
  Transform* I = play->transform();
  auto* hud = kit::Decor("Hud", I, {820, 20}, {240, 130}, {0, 0, 0, 0.45f});
  kit::Label("GradeLabel", hud->transform(), {-55, 30}, {110, 50}, "得分", 30);
  kit::Label("GradeText", hud->transform(), {55, 30}, {110, 50}, "0", 34);
  kit::Label("NumberLabel", hud->transform(), {-55, -30}, {110, 50}, "数量", 30);
  kit::Label("NumberText", hud->transform(), {55, -30}, {110, 50}, "0/12", 34);

  // Stays until the piece is thrown.
  auto* name = kit::Decor("RubbishName", R, {0, -90}, {400, 70}, {0.08f, 0.12f, 0.25f, 0.95f});
  kit::Label("RubbishNameText", name->transform(), {0, 0}, {400, 80}, "", 40);
  name->gameObject()->AddComponent<CanvasGroup>();
  kit::AddShowHide(name->gameObject(), Kind::ActiveCanvasFade);
  auto* popups = kit::Rect("ScoreChanges", R, {0, 0}, {1920, 1080});

  // --- bins ---
  auto* cans = kit::Node("TrashCans", W, {0, 0, 0});
  auto shaking = AnimatorController::Create("TrashCan");
  shaking->AddState("Idle", "trashcan_idle", 1.0f, true);
  // SelectTrashCan plays this state by name, so the two strings must match.
  shaking->AddState("shaking", "trashcan_shaking", 0.5f, false);
  for (int i = 0; i < 6; ++i) {
    const BinInfo& b = kBins[i];
    const Vector3 at{-6.25f + kColumn * i, -2.4f, 0};
    auto* bin = kit::Node(std::string(b.name) + "_TrashCan", cans->transform(), at);
    kit::AddBoxShape(bin, {2, 2, 1}, b.colour);
    kit::AddBox(bin, {2, 2, 1});
    auto* item = bin->AddComponent<TrashCanItem>();
    item->trashCanType = b.type;
    item->RubbishAnim = kit::AddAnimator(bin, shaking);
    // The thrown piece stops here before it sinks. The bin's top is 1 above its centre and the
    // piece, scaled to 0.8, reaches 0.4 below its own, so at 1.4 it just meets the rim.
    kit::Node("Arrows", bin->transform(), {0, 1.4f, 0});

    const Vector2 over = OnCanvas(cam, at + Vector3{0, 1.6f, 0});
    // The frame fades, while the two badges inside simply switch on; SelectTrashCan shows the
    // frame and then the badge that fits the throw.
    auto* popup = kit::Rect(std::string("ScoreChange_") + b.name, popups->transform(), over, {160, 70});
    popup->AddComponent<CanvasGroup>();
    auto* plus = kit::Decor("AwardedMarks", popup->transform(), {0, 0}, {160, 70}, {0.2f, 0.7f, 0.3f, 0.95f});
    kit::Label("Text", plus->transform(), {0, 0}, {160, 70}, "+10", 40);
    kit::AddShowHide(plus->gameObject(), Kind::Active);
    auto* minus = kit::Decor("Deduction", popup->transform(), {0, 0}, {160, 70}, {0.85f, 0.25f, 0.2f, 0.95f});
    kit::Label("Text", minus->transform(), {0, 0}, {160, 70}, "-5", 40);
    kit::AddShowHide(minus->gameObject(), Kind::Active);
    auto* sh = kit::AddShowHide(popup, Kind::ActiveCanvasFade);
    Handle<ShowHide> h(sh);
    sh->onShowComplete.AddPersistentListener([h] {
      GameUtility::SetDelay(h, 0.8f, [h] {
        if (h && h->currentState) h->Hide();
      });
    });
    item->ScoreChange = sh;

    // The minus applies to each part of the vector: y goes from -2.4 to -3.7, just under the bin's
    // bottom at -3.4, and z goes back to +0.5. As a child of InteractivePage the name disappears
    // with the game page.
    kit::Label(std::string(b.name) + "_Name", I, OnCanvas(cam, at - Vector3{0, 1.3f, -0.5f}), {220, 44}, b.label, 28);
  }

  // --- pieces ---
  auto* rubbish = kit::Node("Rubbish", W, {0, 0, 0});
  auto idle = AnimatorController::Create("Rubbish");
  idle->AddState("Idle", "rubbish_idle", 1.0f, true);
  for (int i = 0; i < 12; ++i) {
    const PieceInfo& p = kPieces[i];
    const Vector3 at{-6.25f + kColumn * (i % 6), i < 6 ? 3.2f : 1.8f, 0};
    auto* piece = kit::Node(std::string(p.name) + "_Rubbish", rubbish->transform(), at);
    // The cast relies on the row order of kBins. The mix below cannot pass 1: a part of 1 gives
    // 0.7 + 0.3 = 1, and one of 0.3 gives 0.51.
    const BinInfo& b = kBins[static_cast<int>(p.type)];
    // A lighter shade of its bin's colour.
    const Color c{b.colour.r * 0.7f + 0.3f, b.colour.g * 0.7f + 0.3f, b.colour.b * 0.7f + 0.3f, 1};
    kit::AddBoxShape(piece, {1, 1, 1}, c);
    kit::AddBox(piece, {1, 1, 1});
    kit::AddAnimator(piece, idle);
    auto* item = piece->AddComponent<RubbishItem>();
    item->RubbishItemName = p.label;
    item->trashCanType = p.type;
    item->Target = showPoint->transform();
    item->Amplification = {1.6f, 1.6f, 1.6f};
  }

  // --- titles ---
  Flash("Correct", R, {0, 300}, {700, 90}, {0.6f, 0.35f, 0.05f, 0.97f}, "恭喜你获得新称号！", 1.5f);
  // In the order of professionalTitle without Null, which has no card. setGrade builds the page
  // name from the enum's number, so WangZhe = 4 opens Correct4, which takes titles[3].
  const char* titles[] = {"垃圾分类能手", "垃圾分类标兵", "垃圾分类专家", "垃圾分类王者"};
  for (int k = 1; k <= 4; ++k)
    Flash(fmt::format("Correct{}", k), R, {0, 200}, {500, 90}, {0.75f, 0.45f, 0.1f, 0.97f}, titles[k - 1], 1.5f);

  // --- the end pages ---
  auto* over = kit::Page("GameOver", R);
  kit::Decor("Bg", over->transform(), {0, 0}, {1100, 620}, {0.08f, 0.12f, 0.25f, 0.97f});
  // Empty until step 2 fills in the final total.
  kit::Label("GameOverScoreText", over->transform(), {0, 160}, {1000, 90}, "", 48);
  // Matches the starting title, Null. The first throw gives 10 or -5, both below 30, so setGrade
  // then writes this same text again.
  kit::Label("CommentText", over->transform(), {0, 0}, {1000, 160}, GarbageSortingUIMgr::Comment(
                                                                         GarbageSortingUIMgr::professionalTitle::Null),
             34);
  kit::MakeButton("GameOverNextStep", over->transform(), {0, -220}, {240, 100}, "下一步");

  kit::CardPage("Taxonomy", R,
                "分类标准：不可燃垃圾（玻璃、陶瓷），大型垃圾（家具、自行车），容器包装（塑料袋、泡沫盒），"
                "罐类（易拉罐、罐头盒），塑料瓶（饮料瓶），可燃垃圾（纸、果皮）。",
                "TaxonomyExit", {0, -170}, "知道了", {1300, 520}, kCard);

  auto* end = kit::Page("InteractiveEnd", R);
  kit::Decor("Bg", end->transform(), {0, 0}, {1000, 600}, {0.08f, 0.12f, 0.25f, 0.97f});
  kit::MeshLabel("Text", end->transform(), {0, 100}, {800, 120}, "垃圾分类，从我做起！");
  kit::MakeButton("InteractiveEndTryAgain", end->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", end->transform(), {200, -200}, {220, 100}, "返回");

  // Switched on last, when the pages, labels and buttons that GarbageSortingUIMgr looks up by name
  // have all been built.
  root->SetActive(true);
}

}  // namespace

void RegisterGarbageSortingExhibit() { SceneManager::RegisterScene(garbage_sorting::kSceneName, BuildScene); }
