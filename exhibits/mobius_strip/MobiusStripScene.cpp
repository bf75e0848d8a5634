// The scene "AR_1":
//
//   MobiusCamera                    tagged MainCamera, looking down on the runways
//   Runway_0, Runway_1, Runway_2    one scene root per runway, inactive until chosen:
//     Path                          PathBezier (control point 0..) + PathAnimator (Once) moving Runner
//     Track                         the two lanes' surfaces Lane_L, Lane_R
//     Runner                        MousePlayer: Mouse (box shape, trigger, PlayerTrigger), lane anchors
//                                   RouteMouse_1 (right) and RouteMouse_2 (left)
//     StartMen, FinalMen            the closed and the open exit door near the end of the path
//     Obstacle_1, Obstacle_2        colliders tagged "enemy", one on each lane
//   Canvas
//     MobiusStrip                   MobiusStripMgr, GyroManager
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_Start                chooser: strip Runway (RunwayUI_0..2, each with "lock"), LeftBut,
//                                   RightBut, StartGoBut
//       page_3_Game                 Explain_1..3, MouseMap_0..2 (mini-maps with an animator), OpenGame,
//                                   GameFailed (its button ReChallenge retries)
//       StageClear                  StageClearConfirm
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
//
// Runway 0 is a ring and runway 1 a figure of eight with a bridge (a closed path), both flat; runway 2 is
// a Mobius strip: its path goes round twice while the runner's up turns half a turn per round, so it runs
// both faces of the strip without crossing an edge, and its lanes swap sides where the strip joins.
#include <fmt/format.h>

#include <cmath>
#include <functional>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "exhibits/mobius_strip/MobiusStripExhibit.h"
#include "exhibits/mobius_strip/MobiusStripMgr.h"
#include "exhibits/mobius_strip/PathAnimator.h"
#include "exhibits/mobius_strip/PathBezier.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

constexpr float kLaneOffset = 0.6f;  // lane centre from the path
constexpr float kRiderHeight = 0.3f; // the runner and the obstacles stand this far above the track
constexpr float kDoorT = 0.96f;

// A runway's centre line as a function of the angle, its derivative and the runner's up there.
struct Curve {
  std::function<Vector3(float)> pos, tangent, up;
  float from, to;
  int segments;
  bool loop;
};

Curve RingCurve() {
  return {[](float a) { return Vector3(4 * std::sin(a), 0, 4 * std::cos(a)); },
          [](float a) { return Vector3(4 * std::cos(a), 0, -4 * std::sin(a)); },
          [](float) { return Vector3(0, 1, 0); }, 0, 2 * Mathf::PI, 8, false};
}

Curve FigureEightCurve() {
  return {[](float a) { return Vector3(5 * std::sin(a), 0.6f * std::cos(a), 3 * std::sin(2 * a)); },
          [](float a) { return Vector3(5 * std::cos(a), -0.6f * std::sin(a), 6 * std::cos(2 * a)); },
          [](float) { return Vector3(0, 1, 0); }, 0, 2 * Mathf::PI, 12, true};
}

Curve MobiusCurve() {
  return {[](float a) { return Vector3(4 * std::sin(a), 0, 4 * std::cos(a)); },
          [](float a) { return Vector3(4 * std::cos(a), 0, -4 * std::sin(a)); },
          [](float a) {
            const Vector3 out(std::sin(a), 0, std::cos(a));
            return std::cos(a / 2) * Vector3(0, 1, 0) + std::sin(a / 2) * out;
          },
          0, 4 * Mathf::PI, 24, false};
}

// Control points along the curve, handles from its derivative (a cubic Hermite piece per segment), each
// rotation looking along the path with the curve's up and kept on the side of its predecessor, so that no
// segment's slerp goes the long way.
void PlacePoints(PathBezier* path, const Curve& c) {
  path->isLoop = c.loop;
  const int count = c.loop ? c.segments : c.segments + 1;
  const float step = (c.to - c.from) / c.segments;
  Quaternion last(1, 0, 0, 0);
  for (int k = 0; k < count; ++k) {
    const float a = c.from + step * k;
    PathPoint* p = path->AddPoint();
    p->transform()->setPosition(c.pos(a));
    p->controlPoint = c.tangent(a) * (step / 3);
    p->fieldOfView = 60;
    Quaternion q = LookRotation(glm::normalize(c.tangent(a)), c.up(a));
    if (k > 0 && glm::dot(q, last) < 0) q = -q;
    p->transform()->setRotation(q);
    last = q;
  }
  path->RecalculateStoredValues();
}

struct Pose {
  Vector3 pos;
  Quaternion rot;
};
Pose PathPose(PathBezier* path, float t) { return {path->GetPathPosition(t), glm::normalize(path->GetPathRotation(t))}; }

// One lane's surface from the path's own poses over t0..t1, from x0 to x1 across the path.
void Lane(const std::string& name, Transform* parent, PathBezier* path, float t0, float t1, float x0, float x1, Color c) {
  constexpr int kSamples = 160;
  std::vector<Vector3> v;
  std::vector<int> tris;
  for (int s = 0; s <= kSamples; ++s) {
    const Pose p = PathPose(path, t0 + (t1 - t0) * s / kSamples);
    v.push_back(p.pos + p.rot * Vector3(x0, 0, 0));
    v.push_back(p.pos + p.rot * Vector3(x1, 0, 0));
    if (s == 0) continue;
    const int b = 2 * s;
    tris.insert(tris.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->setVertices(std::move(v));
  mesh->setTriangles(std::move(tris));
  auto* go = kit::Node(name, parent, {0, 0, 0});
  auto* r = kit::AddMesh(go, "Standard");
  go->GetComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
  r->sharedMaterial()->setColor(c);
}

GameObject* AtPose(const std::string& name, Transform* parent, const Pose& p, Vector3 offset, bool active = true) {
  auto* go = kit::Node(name, parent, {0, 0, 0}, active);
  go->transform()->setPosition(p.pos + p.rot * offset);
  go->transform()->setRotation(p.rot);
  return go;
}

Transform* BuildRunway(int k, const Curve& curve, float trackUntil) {
  const mobius_strip::RunwayPlan& plan = mobius_strip::kPlans[k];
  auto* root = GameObject::Create(fmt::format("Runway_{}", k));
  Transform* R = root->transform();

  auto* pathGo = kit::Node("Path", R, {0, 0, 0});
  auto* path = pathGo->AddComponent<PathBezier>();
  PlacePoints(path, curve);

  auto* track = kit::Node("Track", R, {0, 0, 0});
  Lane("Lane_L", track->transform(), path, 0, trackUntil, -2 * kLaneOffset, 0, {0.62f, 0.8f, 0.95f, 1});
  Lane("Lane_R", track->transform(), path, 0, trackUntil, 0, 2 * kLaneOffset, {0.35f, 0.55f, 0.85f, 1});

  const Pose start = PathPose(path, 0);
  auto* runnerGo = AtPose("Runner", R, start, {0, 0, 0});
  auto* runner = runnerGo->AddComponent<MousePlayer>();
  const Vector3 right(kLaneOffset, kRiderHeight, 0), left(-kLaneOffset, kRiderHeight, 0);
  runner->RouteMouse_1 = kit::Node("RouteMouse_1", runnerGo->transform(), right)->transform();
  runner->RouteMouse_2 = kit::Node("RouteMouse_2", runnerGo->transform(), left)->transform();
  auto* mouse = kit::Node("Mouse", runnerGo->transform(), left);
  kit::AddBoxShape(mouse, {0.36f, 0.3f, 0.5f}, {0.85f, 0.5f, 0.2f, 1});
  kit::AddTrigger(mouse, {0.36f, 0.36f, 0.36f});
  mouse->AddComponent<PlayerTrigger>();
  kit::AddBoxShape(kit::Node("Head", mouse->transform(), {0, 0.08f, 0.3f}), {0.22f, 0.2f, 0.18f}, {0.95f, 0.65f, 0.35f, 1});

  auto* animator = pathGo->AddComponent<PathAnimator>();
  animator->animationTarget = runnerGo->transform();
  animator->mode = PathAnimator::Modes::Once;
  animator->pathTime = plan.pathTime;
  runner->pathAnimator = animator;

  const Pose door = PathPose(path, kDoorT);
  auto* closed = AtPose("StartMen", R, door, {0, 0.35f, 0});
  kit::AddBoxShape(closed, {4 * kLaneOffset + 0.2f, 0.5f, 0.12f}, {0.85f, 0.2f, 0.2f, 1});
  auto* open = AtPose("FinalMen", R, door, {0, 0, 0}, false);
  for (float side : {-1.0f, 1.0f})
    kit::AddBoxShape(kit::Node(side < 0 ? "Post_L" : "Post_R", open->transform(), {side * (2 * kLaneOffset + 0.1f), 0.5f, 0}),
                     {0.12f, 1.0f, 0.12f}, {0.2f, 0.75f, 0.3f, 1});
  kit::AddBoxShape(kit::Node("Top", open->transform(), {0, 1.0f, 0}), {4 * kLaneOffset + 0.32f, 0.12f, 0.12f},
                   {0.2f, 0.75f, 0.3f, 1});

  for (int i = 0; i < 2; ++i) {
    const Pose at = PathPose(path, plan.obstacleT[i]);
    auto* ob = AtPose(fmt::format("Obstacle_{}", i + 1), R, at, {plan.obstacleLane[i] * kLaneOffset, kRiderHeight, 0});
    ob->setTag("enemy");
    kit::AddBox(ob, {0.45f, 0.4f, 0.45f});
    kit::AddBoxShape(ob, {0.45f, 0.4f, 0.45f}, {0.45f, 0.3f, 0.2f, 1});
  }
  root->SetActive(false);
  return R;
}

// A button that is shown and hidden as a page of its own.
Button* PageButton(const std::string& name, Transform* parent, Vector2 pos, std::string caption) {
  auto* b = kit::MakeButton(name, parent, pos, {240, 100}, std::move(caption));
  kit::AddShowHide(b->gameObject(), Kind::Active);
  return b;
}

void BuildChooser(MobiusStripMgr* mgr, Transform* R) {
  auto* chooser = kit::Page("page_2_Start", R);
  Transform* C = chooser->transform();
  kit::Decor("Bg", C, {0, 40}, {1500, 640}, {0.1f, 0.15f, 0.3f, 0.75f});
  kit::MeshLabel("Title", C, {0, 300}, {900, 80}, "选择跑道", 44);
  auto* strip = kit::Rect("Runway", C, {0, 80}, {460, 300});
  const char* names[] = {"环形跑道", "8字跑道", "莫比乌斯跑道"};
  const Color colours[] = {{0.62f, 0.8f, 0.95f, 1}, {0.55f, 0.85f, 0.6f, 1}, {0.95f, 0.75f, 0.45f, 1}};
  for (int k = 0; k < mobius_strip::kRunways; ++k) {
    auto* entry = kit::Decor(fmt::format("RunwayUI_{}", k), strip->transform(), {620.0f * k, 0}, {460, 300}, colours[k]);
    kit::MeshLabel("Name", entry->transform(), {0, 60}, {440, 80}, names[k], 40);
    kit::MeshLabel("No", entry->transform(), {0, -40}, {440, 60}, fmt::format("第{}条", k + 1), 32);
    auto* lock = kit::Decor("lock", entry->transform(), {0, 0}, {460, 300}, {0.1f, 0.1f, 0.1f, 0.7f}, k > 0);
    kit::MeshLabel("Text", lock->transform(), {0, -100}, {440, 60}, "未解锁", 32);
    mgr->RunwayUI.emplace_back(entry->transform());
    mgr->RunwayTargets.push_back({-620.0f * k, 80, 0});
  }
  Handle<MobiusStripMgr> m(mgr);
  kit::MakeButton("LeftBut", C, {-420, -180}, {160, 100}, "<")->onClick.AddPersistentListener([m] {
    if (m) m->ChangeRunway(-1);
  });
  kit::MakeButton("RightBut", C, {420, -180}, {160, 100}, ">")->onClick.AddPersistentListener([m] {
    if (m) m->ChangeRunway(1);
  });
  kit::MakeButton("StartGoBut", C, {0, -180}, {240, 100}, "出发");
}

void BuildGamePage(Transform* R) {
  auto* game = kit::Page("page_3_Game", R);
  Transform* G = game->transform();
  const char* explain[] = {"环形跑道：一条普通的环，有里外两个面、两条边。",
                           "8字跑道：扭成8字也还是两个面，小松鼠只在上面跑。",
                           "莫比乌斯跑道：扭转半圈再接起来，只有一个面、一条边！小松鼠不翻过边缘就跑遍了正反两面。"};
  for (int k = 0; k < mobius_strip::kRunways; ++k) {
    auto* label = kit::MeshLabel(fmt::format("Explain_{}", k + 1), G, {0, 360}, {1500, 90}, explain[k], 34);
    label->gameObject()->SetActive(false);
  }
  for (int k = 0; k < mobius_strip::kRunways; ++k) {
    auto* map = kit::Decor(fmt::format("MouseMap_{}", k), G, {-720, 200}, {240, 240}, {0, 0, 0, 0.45f}, false);
    kit::MeshLabel("Title", map->transform(), {0, 90}, {220, 50}, "小地图", 28);
    auto controller = AnimatorController::Create(fmt::format("MouseMap_{}", k));
    controller->AddState("init", "mousemap_init", 1.0f, true);
    controller->AddState("PaoDao", "mousemap_paodao", mobius_strip::kPlans[k].pathTime, false);
    auto* dot = kit::Decor("Dot", map->transform(), {0, -20}, {40, 40}, {0.85f, 0.5f, 0.2f, 1});
    kit::AddAnimator(dot->gameObject(), controller);
  }
  PageButton("OpenGame", G, {0, -300}, "开跑");
  kit::CardPage("GameFailed", G, "哎呀，小松鼠撞到障碍物了！", "ReChallenge", {0, -120}, "再试一次", {800, 420});
}

void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("MobiusCamera", {0, 11, -10});
  cam->transform()->LookAt(Vector3(0, 0, 0.5f));

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("MobiusStrip", canvas->transform(), false);
  auto* mgr = root->AddComponent<MobiusStripMgr>();
  root->AddComponent<GyroManager>();
  Transform* R = root->transform();

  mgr->RunwayObj.emplace_back(BuildRunway(0, RingCurve(), 1));
  mgr->RunwayObj.emplace_back(BuildRunway(1, FigureEightCurve(), 1));
  // One round of the Mobius path covers the whole strip; the second runs it again on the other face.
  mgr->RunwayObj.emplace_back(BuildRunway(2, MobiusCurve(), 0.5f));

  BuildChooser(mgr, R);
  BuildGamePage(R);
  kit::CardPage("StageClear", R, "恭喜过关！小松鼠跑完了这条跑道。", "StageClearConfirm", {0, -150}, "确定");
  kit::CardPage("page_1_Interact", R,
                "莫比乌斯跑道：把纸带扭转半圈再首尾相接，就得到只有一个面的莫比乌斯带。"
                "选一条跑道，左右倾斜手机（或按方向键）帮小松鼠换跑道、躲开障碍，跑到终点！",
                "page_1_InteractExit", {0, -150}, "开始", {1000, 560});

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, {1, 0.95f, 0.7f, 1});
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "三条跑道全部通关！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");

  root->SetActive(true);
}

}  // namespace

void RegisterMobiusStripExhibit() { SceneManager::RegisterScene(mobius_strip::kSceneName, BuildScene); }
