// The scene "AR_0":
//
//   LanternCamera                       tagged MainCamera
//   Canvas
//     SplicingLantern                   the lantern model (SpllcingLantern_Target): SplicingLantern_Ma (with
//                                       the animator SplicingLantern_MaAnim), SplicingLantern_LaZhu,
//                                       SplicingLantern_LaZhu_Fire, "SplicingLantern_ Lampshade" (with
//                                       "SplicingLantern_ Guang" and SplicingLantern_Mayingzi_Anim),
//                                       Canvas_1, FaDongJi_QiLiu, WoLun (animator in WoLun_Model),
//                                       wolun_Jiantou
//     LanternAndJet                     LanternAndJetMgr; its four top pages form one group
//       page_Select                     ZouMaoDeng_But, PenQiJi_But
//       page_TrottingHorseLamp          TrottingHorseLamp_Jigsaw (pieces, the four targets, TiShi_1..3 and
//                                       TiShi_1_Text..TiShi_3_Text), TrottingHorseLamp_Theory_But,
//                                       TrottingHorseLamp_Theory, TrottingHorseLamp_PrincipleOfDisplay
//                                       (ZouMaDeng_But, RanQiWoLun_But, RanQiLunJi_But,
//                                       PrincipleOfDisplay_2_JieShao), Engine_Theory, TrottingHorseLamp_Plane
//       page_Plane_Interact             page_1_InteractExit
//       PlaneGame                       PlayArea (AR_33_PlanePlayerMgr, EnemyMgr, Finish), the labels,
//                                       JoystickPad, FireBut, SheJiAudio
//       GameVictory                     GameVictory_Time, GameVictory_Grade, InteractiveEndTryAgain,
//                                       ReturnHomePage
#include "exhibits/lantern_jet/LanternJetExhibit.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "exhibits/lantern_jet/LanternAndJetMgr.h"
#include "exhibits/lantern_jet/PlaneShooter.h"
#include "toolkit/drag/MoveToRect.h"
#include "toolkit/input/JoystickController.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;
using Tavo::Game::ShowHide;

namespace {

// A button that is shown and hidden as a page of its own.
Button* PageButton(const std::string& name, Transform* parent, Vector2 pos, std::string caption) {
  auto* b = kit::MakeButton(name, parent, pos, {260, 100}, std::move(caption));
  // The ShowHide component is what lets the controller open the button by name with ShowPage or
  // ShowPageContinue, just like a full page.
  kit::AddShowHide(b->gameObject(), Kind::Active);
  return b;
}

// An animator with one looping state, switched off until the exhibit enables it.
Animator* Anim(GameObject* go, const std::string& clip) {
  auto controller = AnimatorController::Create(go->name());
  controller->AddState("Play", clip, 2.0f, true);
  auto* a = kit::AddAnimator(go, controller);
  // LanternAndJetMgr::SetAnimator switches it on later. It toggles the component, not the object,
  // so a still part can stay in view.
  a->setEnabled(false);
  return a;
}

// Builds the parts that LanternAndJetMgr looks up by name through Part. A renamed part is no
// longer found and leaves just a log entry, and the space inside "SplicingLantern_ Lampshade" and
// "SplicingLantern_ Guang" belongs to the name. Parts made with a final false start hidden and
// appear as the jigsaw or a button calls for them.
Transform* BuildModel(Transform* canvas) {
  auto* model = kit::Rect("SplicingLantern", canvas, {250, 0}, {900, 900});
  Transform* M = model->transform();
  kit::Decor("Base", M, {0, -330}, {420, 40}, {0.45f, 0.3f, 0.2f, 1});
  auto* ma = kit::Decor("SplicingLantern_Ma", M, {0, 60}, {300, 120}, {0.85f, 0.55f, 0.2f, 1}, false);
  kit::MeshLabel("Text", ma->transform(), {0, 0}, {300, 120}, "马");
  // The animator sits on its own object below the horse, so the horse can be shown in the first
  // jigsaw stage and start turning in the third, when the match is placed.
  Anim(kit::Rect("SplicingLantern_MaAnim", ma->transform(), {0, 0}, {300, 120}), "ma_turn");
  kit::Decor("SplicingLantern_LaZhu", M, {0, -200}, {60, 200}, {0.95f, 0.9f, 0.8f, 1}, false);
  kit::Decor("SplicingLantern_LaZhu_Fire", M, {0, -70}, {40, 60}, {1, 0.6f, 0.1f, 1}, false);
  // Parent of the two lamp effects below: hiding the shade in step 5 takes both off the screen
  // with it.
  auto* shade = kit::Decor("SplicingLantern_ Lampshade", M, {0, -40}, {440, 560}, {0.9f, 0.3f, 0.25f, 0.85f}, false);
  kit::Decor("SplicingLantern_ Guang", shade->transform(), {0, 0}, {360, 460}, {1, 0.9f, 0.5f, 0.6f}, false);
  Anim(kit::Decor("SplicingLantern_Mayingzi_Anim", shade->transform(), {0, 60}, {300, 100}, {0.2f, 0.1f, 0.1f, 0.7f})
           ->gameObject(),
       "mayingzi_turn");
  auto* label = kit::Rect("Canvas_1", M, {0, 370}, {500, 80}, false);
  kit::MeshLabel("Text", label->transform(), {0, 0}, {500, 80}, "走马灯");
  kit::Decor("FaDongJi_QiLiu", M, {0, 300}, {120, 160}, {0.7f, 0.85f, 1, 0.7f}, false);
  auto* wolun = kit::Rect("WoLun", M, {330, 300}, {160, 160});
  // WoLun itself has no animator; it is on this child, so the controller has to search below WoLun
  // to find it.
  Anim(kit::Decor("WoLun_Model", wolun->transform(), {0, 0}, {160, 160}, {0.6f, 0.6f, 0.65f, 1})->gameObject(),
       "wolun_turn");
  kit::Decor("wolun_Jiantou", M, {330, 420}, {80, 60}, {0.2f, 0.8f, 0.3f, 1}, false);
  return M;
}

void BuildSelect(Transform* R) {
  auto* page = kit::Page("page_Select", R);
  Transform* P = page->transform();
  kit::Backdrop("Bg", P, {0.1f, 0.15f, 0.3f, 0.9f});
  kit::MeshLabel("Title", P, {0, 250}, {1200, 120}, "走马灯与喷气发动机", 56);
  // Start wires both buttons by name: this one enters the flow at step 1 and the next one at step
  // 7.
  kit::MakeButton("ZouMaoDeng_But", P, {-250, -50}, {360, 140}, "走马灯");
  kit::MakeButton("PenQiJi_But", P, {250, -50}, {360, 140}, "喷气发动机");
}

// Needs the controller because each placed piece calls its SplicingLantern. The other buttons
// built here are wired by name in LanternAndJetMgr::Start, so their names must stay the same in
// both places.
void BuildLanternPages(Transform* R, LanternAndJetMgr* mgr) {
  auto* lamp = kit::Page("page_TrottingHorseLamp", R);
  Transform* L = lamp->transform();

  // --- the jigsaw: each piece may only be dropped on its target while that target is shown ---
  auto* jigsaw = kit::Page("TrottingHorseLamp_Jigsaw", L);
  Transform* J = jigsaw->transform();
  kit::Decor("Tray", J, {-700, 0}, {300, 900}, {1, 1, 1, 0.3f});
  struct Stage {
    const char* target;
    const char* piece;
    const char* caption;
    Vector2 zonePos, zoneSize;
  };
  // The order must match the cases of LanternAndJetMgr::SplicingLantern, which counts placements
  // and does not ask which piece was placed. Each zone lies over the part it stands for: the model
  // is at x 250 in the canvas, so the horse at (0, 60) inside it gives the zone (250, 60). The
  // zones are at least 20 wider and higher than the parts.
  const Stage stages[] = {{"Zhou_Target", "Piece_Zhou", "转轴与马", {250, 60}, {320, 140}},
                          {"LaZhu_Target", "Piece_LaZhu", "蜡烛", {250, -200}, {120, 220}},
                          {"HuoChai_Target", "Piece_HuoChai", "火柴", {250, -70}, {120, 120}},
                          {"WaiZhao_Target", "Piece_WaiZhao", "外罩", {250, -40}, {460, 580}}};
  std::vector<Handle<MoveToRect>> pieces;
  Handle<LanternAndJetMgr> m(mgr);
  for (int i = 0; i < 4; ++i) {
    const Stage& s = stages[i];
    // Zone and piece carry the same id, i + 1. For the match, i is 2, so both get 3.
    auto* zone = kit::DropZone(s.target, J, {i + 1}, s.zonePos, s.zoneSize, {1, 0.8f, 0.3f, 0.35f});
    kit::AddShowHide(zone->gameObject(), Kind::Active);
    // The pieces stand below one another in the tray, at y 300, 100, -100 and -300.
    auto* piece = kit::DragItem(s.piece, J, i + 1, {-700, 300.0f - 200 * i}, {200, 150}, s.caption, zone);
    Handle<MoveToRect> p(piece);
    pieces.push_back(p);
    // A placed piece becomes part of the model: it leaves the tray and the jigsaw moves on.
    piece->onComplete.AddPersistentListener([p, m] {
      // The piece is hidden and not destroyed, because the next round brings the same object back.
      if (p) p->gameObject()->SetActive(false);
      if (m) m->SplicingLantern();
    });
  }
  // Every new assembly starts with the four pieces back in the tray.
  jigsaw->onShowBegin.AddPersistentListener([pieces] {
    for (auto& p : pieces)
      if (p) {
        // Placing the piece switched its object off; ResetState alone is not relied on to switch
        // it on again.
        p->gameObject()->SetActive(true);
        p->ResetState();
      }
  });
  const char* tips[] = {"把转轴和马放到灯座上", "放上蜡烛", "用火柴点燃蜡烛"};
  for (int i = 1; i <= 3; ++i) {
    // Each marker stands beside its piece: i = 2 gives y 100, the height of the candle. The outer
    // cover, the fourth piece, has none.
    kit::Decor(fmt::format("TiShi_{}", i), J, {-450, 300.0f - 200 * (i - 1)}, {60, 40}, {1, 0.85f, 0.2f, 1}, false);
    // The three texts share one position, so SplicingLantern hides the current one before it shows
    // the next.
    auto* text = kit::MeshLabel(fmt::format("TiShi_{}_Text", i), J, {0, 460}, {1000, 80}, tips[i - 1]);
    kit::AddShowHide(text->gameObject(), Kind::Active);
  }

  PageButton("TrottingHorseLamp_Theory_But", L, {-650, -380}, "走马灯原理");
  // Opened by TrottingHorseLamp_Theory_But. The continue button's name is the key under which
  // Start wires it.
  kit::CardPage("TrottingHorseLamp_Theory", L, "蜡烛燃烧使灯内空气受热上升，热气流推动顶部的叶轮旋转，带动马的剪影转动。",
                "TrottingHorseLamp_Theory_Continue_But", {0, -160});

  auto* principle = kit::Page("TrottingHorseLamp_PrincipleOfDisplay", L, Kind::Active);
  Transform* Pr = principle->transform();
  // The three buttons are listed in the order they appear. Step 3 shows the first, pressing it
  // brings up the second, and pressing that one brings up the third together with the explanation
  // below.
  PageButton("ZouMaDeng_But", Pr, {-650, 200}, "走马灯");
  PageButton("RanQiWoLun_But", Pr, {-650, 50}, "燃气涡轮");
  PageButton("RanQiLunJi_But", Pr, {-650, -100}, "燃气轮机");
  auto* intro = kit::Page("PrincipleOfDisplay_2_JieShao", Pr);
  kit::Decor("Bg", intro->transform(), {-250, -380}, {900, 160}, {1, 1, 0.9f, 0.9f});
  kit::MeshLabel("Text", intro->transform(), {-250, -380}, {860, 140}, "燃气推动涡轮旋转，和走马灯的热气流推动叶轮是同一个道理。", 30);

  // Step 4 opens this card and step 5 replaces it with the next one, whose button leads through
  // step 6 back to the select page.
  kit::CardPage("Engine_Theory", L, "喷气发动机：压气机吸入空气，燃烧室中燃料燃烧，高温燃气推动涡轮并向后喷出，产生推力。",
                "Engine_Theory_Continue_But", {0, -160});
  kit::CardPage("TrottingHorseLamp_Plane", L, "走马灯的原理在喷气发动机里也用到了。", "TrottingHorseLamp_Finish", {0, -160},
                "完成");
}

GameObject* BuildBullet(Transform* parent) {
  auto* img = kit::Decor("Bullet", parent, {0, 0}, {16, 44}, {1, 0.9f, 0.3f, 1});
  auto* go = img->gameObject();
  // Bullets share the plane's tag, since a falling item reacts to "Player" for both. It tells them
  // apart by object name.
  go->setTag("Player");
  auto* box = go->AddComponent<BoxCollider2D>();
  box->size = {16, 44};
  box->isTrigger = true;
  auto* body = go->AddComponent<Rigidbody2D>();
  // Without gravity the bullet keeps the course that the impulse in AR_33_Bullet::Start gives it.
  body->gravityScale = 0;
  go->AddComponent<AR_33_Bullet>()->body = body;
  return go;
}

GameObject* BuildItem(Transform* parent, const char* name, AR_33_Enemyitem::EnemyType type, Color c,
                      const char* caption, float grade) {
  auto* img = kit::Decor(name, parent, {0, 0}, {130, 100}, c);
  auto* go = img->gameObject();
  // The plane and the bullets both test for this tag before they treat a contact as a hit.
  go->setTag("enemy");
  kit::MeshLabel("Text", go->transform(), {0, 0}, {130, 100}, caption, 28);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->size = {130, 100};
  box->isTrigger = true;
  auto* body = go->AddComponent<Rigidbody2D>();
  body->gravityScale = 0;
  body->setMass(0.08f);  // the impulse of 20 makes a fall of 250 pixels a second
  auto* item = go->AddComponent<AR_33_Enemyitem>();
  item->mEnemyType = type;
  // Points for shooting the item down. Touching it with the plane adds none.
  item->Grade = grade;
  // Power-ups get no explosion and disappear as soon as they are hit, so the field stays unset for
  // them.
  if (type == AR_33_Enemyitem::EnemyType::EnemyPlane)
    item->BaoZha = kit::Decor("BaoZha", go->transform(), {0, 0}, {170, 170}, {1, 0.5f, 0.1f, 0.8f}, false)->gameObject();
  return go;
}

void BuildPlaneGame(Transform* R) {
  auto* page = kit::Page("page_Plane_Interact", R);
  kit::Backdrop("Bg", page->transform(), {0.1f, 0.15f, 0.3f, 0.9f});
  kit::Decor("Card", page->transform(), {0, 0}, {1000, 500}, {1, 1, 0.9f, 0.95f});
  kit::MeshLabel("Text", page->transform(), {0, 60}, {900, 200},
                 "驾驶喷气式飞机：摇杆控制方向，按住发射键射击敌机，碰到敌机会失去生命。");
  // Wired for step 8, which hides this page and opens PlaneGame.
  kit::MakeButton("page_1_InteractExit", page->transform(), {0, -160}, {220, 100}, "开始");

  auto* game = kit::Page("PlaneGame", R);
  Transform* G = game->transform();
  kit::Backdrop("Sky", G, {0.35f, 0.6f, 0.9f, 1});
  auto* area = kit::Rect("PlayArea", G, {0, 0}, {1920, 1080});
  Transform* A = area->transform();

  auto* spawner = kit::Rect("EnemyMgr", A, {0, 480}, {10, 10})->AddComponent<AR_33_EnemyMgr>();
  // The spawner draws one entry at random, so repeats set the odds: three of five are enemy
  // planes, and each power-up has one chance in five.
  spawner->Enemyitem = {lantern_jet::kEnemyPlaneTemplate, lantern_jet::kEnemyPlaneTemplate,
                        lantern_jet::kEnemyPlaneTemplate, lantern_jet::kInvincibleTemplate,
                        lantern_jet::kShotgunTemplate};
  // Removes the items that were missed. The strip covers y -690 to -590, below the play area's
  // edge at -540. An item is 100 high, so it touches the strip when its centre reaches -540. From
  // the spawner at 480 that is 1020 pixels, about 4 seconds at 250 a second.
  auto* finish = kit::Rect("Finish", A, {0, -640}, {3000, 100});
  finish->setTag("Finish");
  finish->AddComponent<BoxCollider2D>()->size = {3000, 100};

  // The object's name matters: AR_33_Enemyitem compares it to tell a touch by the plane from a hit
  // by a bullet.
  auto* planeImg = kit::Decor("AR_33_PlanePlayerMgr", A, {0, -350}, {140, 120}, {0.9f, 0.9f, 0.95f, 1});
  auto* planeGo = planeImg->gameObject();
  planeGo->setTag("Player");
  kit::MeshLabel("Text", planeGo->transform(), {0, 0}, {140, 120}, "飞机", 30);
  auto* poly = planeGo->AddComponent<PolygonCollider2D>();
  poly->points = {{0, 60}, {70, -60}, {-70, -60}};
  poly->isTrigger = true;
  auto controller = AnimatorController::Create("Plane");
  controller->AddState("Fly", "plane_fly", 1.0f, true);
  // beInjuredFun sets this for a moment after each lost life.
  controller->AddBool("Open");
  kit::AddAnimator(planeGo, controller);
  // Starts inactive and with alpha 0; _Invincible switches it on and fades it in.
  kit::Decor("Invincible_Image", planeGo->transform(), {0, 0}, {200, 180}, {1, 0.95f, 0.3f, 0}, false);
  auto* plane = planeGo->AddComponent<AR_33_PlanePlayerMgr>();
  plane->Bullet = lantern_jet::kBulletTemplate;
  // With the button held, this gives at most four shots a second.
  plane->ShootInterval = 0.25f;
  for (int i = 0; i < 6; ++i) {
    // Muzzle 0 fires straight ahead; the shotgun's five more fan out.
    auto* muzzle = kit::Rect(fmt::format("FireBullet_{}", i), planeGo->transform(), {0, 70}, {1, 1});
    const float angles[] = {0, -10, 10, -20, 20, -30};
    muzzle->transform()->setLocalEulerAngles({0, 0, angles[i]});
    // The order counts: ShootingFun fires from muzzle 0 up to BallisticTrajectory, so the straight
    // one has to come first.
    plane->FireBullets.emplace_back(muzzle->transform());
  }

  // --- labels, joystick, fire button ---
  auto label = [G](const std::string& name, Vector2 pos, const std::string& caption, const std::string& text) {
    kit::MeshLabel(name + "_Caption", G, pos - Vector2(150, 0), {200, 60}, caption, 32);
    return kit::MeshLabel(name, G, pos, {140, 60}, text, 36);
  };
  plane->Grade_velmar = label("Grade", {-650, 380}, "得分", "0");
  // The text matches the five lives that OnEnable sets.
  plane->bloodVolume_velmar = label("BloodVolume", {-250, 380}, "生命", "5");
  plane->m_ClockText = kit::MeshLabel("Clock", G, {700, 380}, {300, 60}, "00:00:00", 36);
  // These two labels are not handed to the plane. SpecialStatus finds them by name and reads the
  // count back from their text, which must therefore be a whole number.
  label("Shotgun_Text", {-650, 300}, "散弹", "0");
  label("Invincible_Text", {-250, 300}, "无敌", "0");
  // The plane finds the joystick by searching down from the top of the tree, so it has to be under
  // the same root.
  kit::Joystick("JoystickPad", G, {-700, -330}, 300, 100);
  auto* fire = kit::Picture("FireBut", G, {700, -330}, {220, 220}, {0.9f, 0.3f, 0.25f, 0.9f});
  kit::MeshLabel("Text", fire->transform(), {0, 0}, {220, 220}, "发射");
  auto* trigger = fire->gameObject()->AddComponent<EventTrigger>();
  Handle<AR_33_PlanePlayerMgr> p(plane);
  // Pressing and releasing just set a flag; the shots themselves come from the plane's Update
  // while the flag is on.
  trigger->AddEntry(EventTriggerType::PointerDown).callback.AddPersistentListener([p](PointerEventData&) {
    if (p) p->SetContinueToShoot(true);
  });
  trigger->AddEntry(EventTriggerType::PointerUp).callback.AddPersistentListener([p](PointerEventData&) {
    if (p) p->SetContinueToShoot(false);
  });
  plane->SheJiAudio = kit::Sound("SheJiAudio", G, TrackType::Sfx, "射击");

  // --- victory ---
  auto* victory = kit::Page("GameVictory", R);
  Transform* V = victory->transform();
  kit::Backdrop("Bg", V, {0, 0, 0, 0.5f});
  kit::Decor("Card", V, {0, 0}, {1000, 640}, {1, 0.95f, 0.7f, 1});
  kit::MeshLabel("Text", V, {0, 220}, {800, 100}, "游戏结束", 48);
  kit::MeshLabel("TimeCaption", V, {-150, 90}, {300, 70}, "飞行时间");
  // Step 9 fills in the time once, while the score label below is kept current by setGrade during
  // the game.
  plane->GameVictory_Time = kit::MeshLabel("GameVictory_Time", V, {150, 90}, {300, 70}, "00:00:00");
  kit::MeshLabel("GradeCaption", V, {-150, -10}, {300, 70}, "得分");
  plane->GameVictory_Grade = kit::MeshLabel("GameVictory_Grade", V, {150, -10}, {300, 70}, "0");
  kit::MakeButton("InteractiveEndTryAgain", V, {-200, -200}, {260, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", V, {200, -200}, {260, 100}, "返回");
}

void BuildScene(Scene) {
  kit::MakeCamera("LanternCamera", {0, 0, -10});
  auto* canvas = kit::MakeCanvas();
  Transform* C = canvas->transform();
  Transform* model = BuildModel(C);

  // Built inactive and switched on as the last act of BuildScene, so that the controller and the
  // plane wake with their pages, labels and references in place.
  auto* root = kit::Panel("LanternAndJet", C, false);
  auto* mgr = root->AddComponent<LanternAndJetMgr>();
  // The model hangs under the canvas beside the controller's root, not below it, so the controller
  // needs this reference.
  mgr->SpllcingLantern_Target = model;
  Transform* R = root->transform();
  BuildSelect(R);
  BuildLanternPages(R, mgr);
  BuildPlaneGame(R);

  auto* group = root->AddComponent<Tavo::Game::ShowHideGroup>();
  // One group for the four top pages, so that opening one closes the one before. Page and group
  // are told about each other. The result of Find is used untested, so each name must belong to a
  // page built above.
  for (const char* name : {"page_Select", "page_TrottingHorseLamp", "page_Plane_Interact", "PlaneGame"}) {
    auto* page = R->Find(name)->gameObject()->GetComponent<ShowHide>();
    group->Add(page);
    page->SetShowHideGroup(group);
  }
  root->SetActive(true);
}

}  // namespace

// The keys must be registered before the game asks for them: the spawner and the plane hold key
// strings and create their objects through Templates::Instantiate.
void RegisterLanternJetExhibit() {
  Templates::Register(lantern_jet::kBulletTemplate, [](Transform* parent) { return BuildBullet(parent); });
  Templates::Register(lantern_jet::kEnemyPlaneTemplate, [](Transform* parent) {
    return BuildItem(parent, "EnemyPlane", AR_33_Enemyitem::EnemyType::EnemyPlane, {0.35f, 0.35f, 0.4f, 1}, "敌机", 10);
  });
  Templates::Register(lantern_jet::kInvincibleTemplate, [](Transform* parent) {
    return BuildItem(parent, "Invincible", AR_33_Enemyitem::EnemyType::Invincible, {1, 0.85f, 0.2f, 1}, "无敌", 5);
  });
  Templates::Register(lantern_jet::kShotgunTemplate, [](Transform* parent) {
    return BuildItem(parent, "Shotgun", AR_33_Enemyitem::EnemyType::Shotgun, {0.3f, 0.85f, 0.4f, 1}, "散弹", 5);
  });
  SceneManager::RegisterScene(lantern_jet::kSceneName, BuildScene);
}
