// The scene "AR_22":
//
//   EyeCamera                       tagged MainCamera
//   Canvas
//     EyeStructure                  EyeStructureMgr
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_JingZhuangTi         the lens, with page_2_InteractExit
//       page_3_Select               ZhengChang_But, JinShi_But, YuanShi_But; the locks JinShiJieSuo and
//                                   YuanShiJieSuo over the last two
//       page_4_DaQiang              BaZiMgr; BaZis (BaZi_1..BaZi_4, each with its hit marker "Hit"), the
//                                   mode views JineShiPlane and YuanShiPlane, QiangZuJian (JiQiangMgr: the
//                                   gun JiQiang and the scope MiaoZhuanJin), the explanations, JoystickPad,
//                                   FireBut
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
//       buttonAudio, SheJiAudio, HitAudio, MissAudio
//
// Everything the shooting page shows (hit markers, views, explanations) is a child of it, so hiding the page
// resets them, and the BaZiMgr on it clears its flags each time the page opens: every mode starts afresh.
// The gun reaches its range's corners when the joystick is held, and three targets sit in three corners.
#include "exhibits/eye_structure/EyeStructureExhibit.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "exhibits/eye_structure/EyeStructureMgr.h"
#include "toolkit/input/JoystickController.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;
using Tavo::Game::ShowHide;

namespace {

// Cards dark enough for the kit's light label text.
constexpr Color kCard{0.08f, 0.12f, 0.25f, 0.96f};

// The gun assembly's height; the scope's local y runs kScopeLow..kScopeHigh above it (world 0..300).
constexpr float kGunY = -380;
constexpr float kScopeLow = 380, kScopeHigh = 680;
constexpr float kGunX = 500;

// An explanation card on the shooting page.
ShowHide* Explanation(const std::string& name, Transform* parent, const std::string& text) {
  auto* card = kit::Decor(name, parent, {0, -200}, {900, 110}, {0.08f, 0.12f, 0.25f, 0.9f});
  kit::Label("Text", card->transform(), {0, 0}, {880, 100}, text, 28);
  return kit::AddShowHide(card->gameObject(), Kind::Active);
}

// A mode view: a veil over the targets that lets the pointer through.
ShowHide* View(const std::string& name, Transform* parent, Color c, const std::string& text) {
  auto* veil = kit::Decor(name, parent, {0, 150}, {1500, 420}, c);
  kit::Label("Text", veil->transform(), {0, 190}, {1400, 40}, text, 26);
  return kit::AddShowHide(veil->gameObject(), Kind::Active);
}

void BuildScene(Scene) {
  kit::MakeCamera("EyeCamera", {0, 1, -10});
  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("EyeStructure", canvas->gameObject()->transform(), false);
  root->AddComponent<EyeStructureMgr>();
  Transform* R = root->transform();

  kit::CardPage("page_1_Interact", R,
                "眼睛的结构：光线穿过角膜和晶状体，聚焦在视网膜上，我们就看见了东西。", "page_1_InteractExit",
                {0, -150}, "继续", {900, 500}, kCard);
  kit::CardPage("page_2_JingZhuangTi", R,
                "晶状体像一个凸透镜，睫状肌让它变厚或变薄，远近的东西都能看清。", "page_2_InteractExit", {0, -150}, "继续", {900, 500}, kCard);

  // --- the selection ---
  auto* select = kit::Page("page_3_Select", R);
  Transform* S = select->transform();
  kit::MeshLabel("Title", S, {0, 220}, {900, 80}, "选择视力，开始打靶");
  const struct {
    const char* button;
    const char* caption;
    const char* lock;
    float x;
  } modes[] = {{"ZhengChang_But", "正常视力", nullptr, -400},
               {"JinShi_But", "近视", "JinShiJieSuo", 0},
               {"YuanShi_But", "远视", "YuanShiJieSuo", 400}};
  for (const auto& m : modes) {
    kit::MakeButton(m.button, S, {m.x, 0}, {300, 150}, m.caption);
    if (!m.lock) continue;
    // Over its choice and taking the pointer, until the previous mode is done.
    auto* lock = kit::Picture(m.lock, S, {m.x, 0}, {300, 150}, {0.35f, 0.35f, 0.35f, 0.95f});
    kit::Label("Text", lock->transform(), {0, 0}, {300, 150}, std::string(m.caption) + "（未解锁）");
    auto* sh = kit::AddShowHide(lock->gameObject(), Kind::Active);
    lock->gameObject()->SetActive(true);
    sh->currentState = true;
    sh->hideOnDisable = false;  // it must outlast the selection's hiding between modes
  }

  // --- the shooting page ---
  auto* shoot = kit::Page("page_4_DaQiang", R);
  Transform* P = shoot->transform();
  auto* targets = P->gameObject()->AddComponent<BaZiMgr>();
  auto* field = kit::Rect("BaZis", P, {0, 0}, {1920, 1080});
  // Targets 1 to 3 decide success; the fourth only counts as a hit.
  const Vector2 spots[] = {{-kGunX, 300}, {kGunX, 300}, {kGunX, 0}, {-kGunX, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* board = kit::Decor(fmt::format("BaZi_{}", i + 1), field->transform(), spots[i], {120, 120},
                             i < 3 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.8f, 0.8f, 0.6f, 1});
    kit::Decor("Ring", board->transform(), {0, 0}, {60, 60}, {0.9f, 0.2f, 0.2f, 1});
    auto* hit = kit::Decor("Hit", board->transform(), {0, 0}, {120, 120}, {0.2f, 0.8f, 0.2f, 0.7f});
    kit::Label("Text", hit->transform(), {0, 0}, {120, 60}, "命中", 28);
    BaZiMgr::BaZiData d;
    d.BaZi = board->transform();
    d.vector = {60, 60};
    d.showHide = kit::AddShowHide(hit->gameObject(), Kind::Active);
    targets->BaZis.push_back(d);
  }
  View("JineShiPlane", P, {0.75f, 0.78f, 0.85f, 0.75f}, "近视：像落在视网膜前方，远处的靶子看不清");
  View("YuanShiPlane", P, {0.9f, 0.85f, 0.7f, 0.6f}, "远视：像落在视网膜后方，看东西模糊");

  auto* assembly = kit::Rect("QiangZuJian", P, {0, kGunY}, {10, 10});
  auto* gunMgr = assembly->AddComponent<JiQiangMgr>();
  auto* gun = kit::Decor("JiQiang", assembly->transform(), {0, 0}, {60, 160}, {0.25f, 0.25f, 0.3f, 1});
  gun->transform()->setLocalEulerAngles({30, 0, 0});
  auto* scope = kit::Decor("MiaoZhuanJin", assembly->transform(), {0, kScopeLow}, {40, 40}, {1, 0.1f, 0.1f, 0.8f});
  kit::Decor("Dot", scope->transform(), {0, 0}, {8, 8}, {1, 1, 1, 1});
  gunMgr->JiQiang = gun->rectTransform();
  gunMgr->MiaoZhuanJin = scope->rectTransform();
  gunMgr->JiQiang_X_Range = {-kGunX, kGunX};
  gunMgr->JiQiang_Y_Range = {0, 30};
  gunMgr->MiaoZhuanJin_Y_Range = {kScopeLow, kScopeHigh};
  targets->MiaoZhuanJin = scope->transform();

  Explanation("ZhengChang_JieShao", P, "正常视力：晶状体把光线聚焦在视网膜上，靶子看得清清楚楚。");
  Explanation("JineShi_JieShao", P, "近视：晶状体太凸，光线聚焦在视网膜前方。戴凹透镜可以矫正。");
  Explanation("YuanShi_JieShao", P, "远视：晶状体太平，光线聚焦在视网膜后方。戴凸透镜可以矫正。");

  gunMgr->joystickController = kit::Joystick("JoystickPad", P, {-700, -200}, 260, 100);
  auto* fire = kit::MakeButton("FireBut", P, {700, -200}, {220, 220}, "发射", {0.9f, 0.3f, 0.25f, 0.95f});

  // --- victory and sounds ---
  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, {0.08f, 0.12f, 0.25f, 0.97f});
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "三种视力都打靶成功！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");

  kit::Sound("buttonAudio", R, TrackType::Sfx, "点击");
  Handle<AudioPlayer> shot(kit::Sound("SheJiAudio", R, TrackType::Sfx, "射击"));
  Handle<AudioPlayer> hitSound(kit::Sound("HitAudio", R, TrackType::Sfx, "拖动正确"));
  Handle<AudioPlayer> missSound(kit::Sound("MissAudio", R, TrackType::Sfx, "错误"));

  // Scene bindings: the fire button shoots, hits and misses sound.
  Handle<BaZiMgr> t(targets);
  fire->onClick.AddPersistentListener([t, shot] {
    if (shot) shot->Play();
    if (t) t->ShootFun();
  });
  targets->InTargetEvent.AddPersistentListener([hitSound] {
    if (hitSound) hitSound->Play();
  });
  targets->MissTargetEvent.AddPersistentListener([missSound] {
    if (missSound) missSound->Play();
  });

  root->SetActive(true);
}

}  // namespace

void RegisterEyeStructureExhibit() { SceneManager::RegisterScene(eye_structure::kSceneName, BuildScene); }
