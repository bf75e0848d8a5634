// The scene "AR_2":
//
//   Canvas
//     EngineMystery                 EngineMysteryMgr, GyroManager
//       MapPlane                    the road (fades in; active from the start, so its obstacles are found)
//         Grass
//         Map                       the road map that scrolls down: Road, lane lines, Start and Finish lines,
//                                   Enemy_1..9 (EnemyMgr, 2D trigger tagged "enemy", animator bool "Die")
//         Track_0..2                lane anchors, right to left
//         Car                       the moved rectangle; Player_1..4 the car of each leg (CarMgr, 2D trigger,
//                                   kinematic body, animator bool "injured", BloodVolume, AudioPlayer)
//         ScheduleAnim              the leg's progress (states ScheduleAnimItem, Schedule_1..4)
//         PrepareAnim               the countdown (bool "Open")
//         ExplainMap                how to steer
//         GameFailed                its TryAgain runs the countdown again
//       page_1_Interact             intro, page_1_InteractExit
//       Engine_1_Plane..4           EngineObtain: Performance (GoOn), Question (A..D with "mistake", answer,
//                                   QueDing; engines 1..3), Succeed (ToExperience; engine 4: tryAgain and
//                                   ReturnToHome, the exhibit's end)
//       XiaoQiCheAudioPlayer, VictorySound, CorrectSound, ErrorSound
#include <fmt/format.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasGroup.h"
#include "exhibits/engine_quest/EngineMysteryMgr.h"
#include "exhibits/engine_quest/EngineQuestExhibit.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

using namespace engine_quest;

// The trigger box made from this in BuildCar is 20 smaller each way (100 x 140), so a car and an
// obstacle in neighbouring lanes stay apart: half of 100 plus half of 140 is 120, and the lane
// centres are 200 apart.
constexpr Vector2 kCarSize{120, 160};
constexpr Vector2 kEnemySize{140, 100};
constexpr Color kCard{0.1f, 0.2f, 0.35f, 0.97f};  // white text reads on it

// The texts of one engine's panels. The choices stand in the order of the buttons A to D, so
// moving one also means changing kRightAnswers: for engine 1 the second choice is the right one,
// hence "B" there.
struct EngineText {
  const char* name;
  const char* performance;
  const char* question;
  const char* choices[4];
  const char* succeed;
};
constexpr EngineText kEngines[4] = {
    {"蒸汽机",
     "第一台：蒸汽机\n燃烧煤炭把水烧成水蒸气，蒸汽推动活塞往复运动。\n体积大、功率小，效率只有约10%。",
     "蒸汽机靠什么推动活塞？",
     {"A 电能", "B 水蒸气", "C 汽油", "D 风力"},
     "恭喜获得第一台发动机：蒸汽机！"},
    {"内燃机",
     "第二台：内燃机\n汽油在汽缸里燃烧，燃气推动活塞，\n经过吸气、压缩、做功、排气四个冲程，效率约30%。",
     "四冲程内燃机中，哪个冲程对外做功？",
     {"A 吸气", "B 压缩", "C 做功", "D 排气"},
     "恭喜获得第二台发动机：内燃机！"},
    {"电动机",
     "第三台：电动机\n通电线圈在磁场中受力转动，把电能转化为机械能，\n安静、没有尾气，效率可达90%。",
     "电动机把什么能转化为机械能？",
     {"A 电能", "B 化学能", "C 内能", "D 光能"},
     "恭喜获得第三台发动机：电动机！"},
    {"氢燃料电池发动机",
     "第四台：氢燃料电池发动机\n氢气和氧气在燃料电池里反应发电，驱动电动机，\n排出的只有水，是清洁的未来动力。",
     "",
     {"", "", "", ""},
     "四台发动机全部获得！\n从蒸汽机到氢燃料电池，发动机越来越高效、清洁。"},
};

// Makes a controller with one state and one bool. The clip name is joined from the two names, so
// "Enemy" and "Idle" give "Enemy_Idle". No transition is added, so setting the flag leads to no
// other state.
std::shared_ptr<AnimatorController> Controller(const std::string& name, const std::string& idle,
                                               const std::string& flag) {
  auto c = AnimatorController::Create(name);
  c->AddState(idle, name + "_" + idle, 1.0f, true);
  c->AddBool(flag);
  return c;
}

// Gives an object its 2D trigger box. Only the cars ask for a body; the obstacles have the box
// alone and travel as children of Map. The body is kinematic and without gravity, so the car stays
// where its transform is put instead of falling.
void Trigger2D(GameObject* go, Vector2 size, bool body) {
  auto* box = go->AddComponent<BoxCollider2D>();
  box->size = size;
  box->isTrigger = true;
  if (!body) return;
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  rb->gravityScale = 0;
}

// Lays out the road so that position stands for time. Map starts at y = 3000 and ends at -3000; an
// obstacle's local y is chosen so that it is level with the car after its share of that distance.
// For at = 0.1 the local y is 600 - 3000 - 300 = -2700, and once Map has come down 600 to 2400 the
// obstacle is at -300, which is kCarY. With an even scroll that is 8 s into the 80 s leg.
void BuildMap(EngineMysteryMgr* mgr, Transform* plane) {
  kit::Backdrop("Grass", plane, {0.45f, 0.7f, 0.35f, 1}, false);
  // The height is the scroll distance plus 1080, so a view 1080 high is covered at both ends: the
  // road spans -540 to 6540 before the scroll and -6540 to 540 after it.
  auto* map = kit::Rect("Map", plane, {0, kScroll / 2}, {640, 1080 + kScroll});
  Transform* M = map->transform();
  kit::Decor("Road", M, {0, 0}, {640, 1080 + kScroll}, {0.32f, 0.32f, 0.35f, 1});
  for (float x : {-100.0f, 100.0f}) kit::Decor(x < 0 ? "Line_L" : "Line_R", M, {x, 0}, {8, 1080 + kScroll}, {1, 1, 1, 0.8f});
  auto* start = kit::Decor("Start", M, {0, kCarY - kScroll / 2 + 100}, {640, 16}, {1, 1, 1, 1});
  kit::MeshLabel("Text", start->transform(), {0, -40}, {300, 60}, "起点", 32);
  auto* finish = kit::Decor("Finish", M, {0, kCarY + kScroll / 2 + 100}, {640, 40}, {0.95f, 0.85f, 0.2f, 1});
  kit::MeshLabel("Text", finish->transform(), {0, 50}, {300, 60}, "终点", 36);
  auto enemyAnim = Controller("Enemy", "Idle", "Die");
  int n = 0;
  for (const Obstacle& o : kObstacles) {
    auto* img = kit::Decor(fmt::format("Enemy_{}", ++n), M, {kLaneX[o.lane], o.at * kScroll - kScroll / 2 + kCarY},
                           kEnemySize, {0.95f, 0.45f, 0.15f, 1});
    GameObject* go = img->gameObject();
    // CarMgr counts hits by this tag, so an obstacle without it would cost no life.
    go->setTag("enemy");
    kit::MeshLabel("Text", go->transform(), {0, 0}, kEnemySize, "路障", 32);
    Trigger2D(go, kEnemySize, false);
    kit::AddAnimator(go, enemyAnim);
    go->AddComponent<EnemyMgr>();
  }
  mgr->Map = map->rectTransform();
  mgr->MoveMapTarget = {0, -kScroll / 2};
}

void BuildCar(EngineMysteryMgr* mgr, Transform* plane) {
  // The anchors are pushed in lane order, so an index into tracks is a lane number: 0 is right at
  // x = 200, 2 is left at -200. The currentTracks value of 1 has to agree with the car's own start
  // at kLaneX[1].
  for (int k = 0; k < kLanes; ++k)
    mgr->tracks.emplace_back(kit::Rect(fmt::format("Track_{}", k), plane, {kLaneX[k], kCarY}, kCarSize)->rectTransform());
  mgr->currentTracks = 1;
  auto* car = kit::Rect("Car", plane, {kLaneX[1], kCarY}, kCarSize);
  mgr->Player = car->rectTransform();
  const Color colours[4] = {{0.2f, 0.5f, 0.95f, 1}, {0.9f, 0.25f, 0.25f, 1}, {0.25f, 0.75f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}};
  auto carAnim = Controller("Car", "Drive", "injured");
  // The listener keeps a handle instead of a bare pointer and tests it, so lives running out after
  // the manager is gone do nothing.
  Handle<EngineMysteryMgr> m(mgr);
  for (int k = 0; k < 4; ++k) {
    auto* body = kit::Decor(fmt::format("Player_{}", k + 1), car->transform(), {0, 0}, kCarSize, colours[k]);
    GameObject* go = body->gameObject();
    kit::Decor("Window", go->transform(), {0, 50}, {90, 36}, {0.6f, 0.85f, 1, 1});
    kit::MeshLabel("Text", go->transform(), {0, 5}, {110, 40}, fmt::format("{}号", k + 1), 26);
    kit::Decor("Lives", go->transform(), {0, -45}, {110, 50}, {0, 0, 0, 0.5f});
    kit::MeshLabel("LivesTitle", go->transform(), {-22, -45}, {60, 44}, "生命", 24);
    // This label is the life counter itself, read back by CarMgr, so it holds a bare number and
    // the caption is a label of its own. The "5" must match CarMgr::kFullLives.
    kit::MeshLabel("BloodVolume", go->transform(), {32, -45}, {40, 44}, "5", 32);
    kit::Sound("AudioPlayer", go->transform(), TrackType::Sfx, "AudioPlayer");
    Trigger2D(go, {kCarSize.x - 20, kCarSize.y - 20}, true);
    kit::AddAnimator(go, carAnim);
    auto* carMgr = go->AddComponent<CarMgr>();
    carMgr->IdeEvnet.AddPersistentListener([m] {
      if (m) m->GameFailed();
    }, mgr);
    kit::AddShowHide(go, Kind::Active);
  }
}

void BuildHud(Transform* plane) {
  auto schedule = AnimatorController::Create("ScheduleAnim");
  schedule->AddState("ScheduleAnimItem", "schedule_item", 0.1f, false);
  // Each progress state takes its length from kLegSeconds, the same table as the legs, so leg 1
  // shows 80 s of progress and leg 4 shows 50 s.
  for (int k = 0; k < 4; ++k)
    schedule->AddState(fmt::format("Schedule_{}", k + 1), fmt::format("schedule_{}", k + 1),
                       EngineMysteryMgr::kLegSeconds[k], false);
  auto* progress = kit::Decor("ScheduleAnim", plane, {640, 300}, {440, 90}, {0, 0, 0, 0.45f});
  kit::MeshLabel("Text", progress->transform(), {0, 0}, {420, 80}, "跑完这段路，赢得一台发动机", 28);
  kit::AddAnimator(progress->gameObject(), schedule);

  auto prepare = AnimatorController::Create("PrepareAnim");
  prepare->AddState("Idle", "prepare_idle", 1.0f, true);
  prepare->AddState("Count", "prepare_count", EngineMysteryMgr::kCountdownSeconds, false);
  prepare->AddBool("Open");
  // States are addressed in the order they were added: 0 is Idle, 1 is Count. Count is left only
  // when Open is false, so a second countdown needs Open lowered and raised again; leaving it true
  // would not replay the count.
  prepare->layers[0].states[0].AddTransition("Count").If("Open");
  prepare->layers[0].states[1].AddTransition("Idle").IfNot("Open");
  kit::AddAnimator(kit::Rect("PrepareAnim", plane, {0, 0}, {10, 10}), prepare);

  auto* explain = kit::Decor("ExplainMap", plane, {-640, 180}, {460, 300}, {0, 0, 0, 0.45f});
  kit::MeshLabel("Text", explain->transform(), {0, 0}, {420, 280},
                 "左右倾斜手机\n（或按←→方向键）\n换车道，躲开路障！\n撞到5次要重新出发。", 30);
  kit::AddShowHide(explain->gameObject(), Kind::Active);

  kit::CardPage("GameFailed", plane, "哎呀，撞到路障太多次了！\n这段路要重新出发。", "TryAgain", {0, -130}, "再试一次",
                {800, 440}, {0.35f, 0.12f, 0.1f, 0.97f});
}

// One engine's panels.
void BuildEngine(EngineMysteryMgr* mgr, Transform* R, int k) {
  const EngineText& e = kEngines[k];
  auto* plane = kit::Panel(fmt::format("Engine_{}_Plane", k + 1), R);
  kit::AddShowHide(plane, Kind::Active);
  auto* obtain = plane->AddComponent<EngineObtain>();
  obtain->RightAnswers = kRightAnswers[k];
  mgr->EngineObtains.emplace_back(obtain);
  Transform* P = plane->transform();

  auto* perf = kit::CardPage("Performance", P, e.performance, "GoOn", {0, -230}, "继续", {1200, 640}, kCard);
  kit::MeshLabel("Title", perf->transform(), {0, 230}, {1000, 80}, fmt::format("发动机性能：{}", e.name), 40);

  if (k < 3) {
    auto* q = kit::Page("Question", P);
    Transform* Q = q->transform();
    kit::Decor("Bg", Q, {0, 0}, {1200, 640}, kCard);
    kit::MeshLabel("Text", Q, {0, 220}, {1100, 80}, e.question, 40);
    const char* letters[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      // The button's object name is the bare letter, the form RightAnswers uses; the visible text
      // comes from choices. Centres at -420, -140, 140 and 420 leave 40 between buttons 240 wide.
      auto* b = kit::MakeButton(letters[i], Q, {-420.0f + 280 * i, 60}, {240, 110}, e.choices[i]);
      auto* mark = kit::Decor("mistake", b->transform(), {0, 0}, {240, 110}, {0.9f, 0.1f, 0.1f, 0.55f}, false);
      kit::MeshLabel("Text", mark->transform(), {0, 0}, {240, 110}, "×", 60);
    }
    kit::MeshLabel("Chosen", Q, {-80, -90}, {300, 70}, "你的选择：", 34);
    kit::MeshLabel("answer", Q, {80, -90}, {100, 70}, "", 40);
    kit::MakeButton("QueDing", Q, {0, -220}, {220, 100}, "确定");
  }

  auto* ok = kit::Page("Succeed", P);
  Transform* S = ok->transform();
  kit::Decor("Bg", S, {0, 0}, {1100, 560}, {0.15f, 0.35f, 0.2f, 0.97f});
  kit::MeshLabel("Text", S, {0, 80}, {1000, 220}, e.succeed, 40);
  // After engines 1 to 3 the way on is the next leg; after the fourth no leg is left, so the panel
  // offers a replay or the way out.
  if (k < 3) {
    kit::MakeButton("ToExperience", S, {0, -170}, {260, 100}, "继续出发");
  } else {
    kit::MakeButton("tryAgain", S, {-200, -170}, {240, 100}, "再玩一次");
    kit::MakeButton("ReturnToHome", S, {200, -170}, {240, 100}, "返回");
  }
}

// The manager is added before the map, cars and panels because their builders write its handles,
// tracks and scroll target.
void BuildScene(Scene) {
  kit::MakeCamera("EngineCamera", {0, 0, -10});
  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("EngineMystery", canvas->transform(), false);
  auto* mgr = root->AddComponent<EngineMysteryMgr>();
  mgr->gyroManager = root->AddComponent<GyroManager>();
  Transform* R = root->transform();

  // The road is shown by fading it in; it stays active so that the controller finds its obstacles on waking.
  auto* plane = kit::Page("MapPlane", R, Kind::CanvasFade);
  plane->gameObject()->SetActive(true);
  // The hidden state is set by hand since the object stays active: alpha 0 alone would leave an
  // unseen road that could still catch touches.
  auto* group = plane->gameObject()->GetComponent<CanvasGroup>();
  group->setAlpha(0);
  group->setBlocksRaycasts(false);
  group->setInteractable(false);
  BuildMap(mgr, plane->transform());
  BuildCar(mgr, plane->transform());
  BuildHud(plane->transform());

  kit::CardPage("page_1_Interact", R,
                "发动机探秘：驾驶小汽车跑完四段路，每跑完一段就能赢得一台发动机。\n"
                "左右倾斜手机（或按←→方向键）换车道，躲开路障。",
                "page_1_InteractExit", {0, -170}, "开始", {1100, 560}, kCard);
  for (int k = 0; k < 4; ++k) BuildEngine(mgr, R, k);

  kit::Sound("XiaoQiCheAudioPlayer", R, TrackType::Sfx, "XiaoQiCheAudioPlayer", true);
  kit::Sound("VictorySound", R, TrackType::Sfx, "VictorySound");
  kit::Sound("CorrectSound", R, TrackType::Sfx, "CorrectSound");
  kit::Sound("ErrorSound", R, TrackType::Sfx, "ErrorSound");

  // Switched on last, when the map, cars and panels exist and the manager's handles are filled, so
  // that its waking code can find them.
  root->SetActive(true);
}

}  // namespace

void RegisterEngineQuestExhibit() { SceneManager::RegisterScene(kSceneName, BuildScene); }
