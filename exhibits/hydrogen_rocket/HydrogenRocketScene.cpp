// The scene "AR_30":
//
//   RocketCamera                    tagged MainCamera
//   HuoJianFaShe                    the rocket on its pad: animator "FaShe" (disabled; the climb while it is
//                                   enabled), inactive until the rocket page; tuowei_ps (trail) and penqi_ps
//                                   (jet), inactive effects
//   LaunchPad                       what the rocket stands on
//   Canvas
//     HydrogenRocket                HydrogenRocketMgr
//       QingQiFaDongJiAudio         the hydrogen engine (looping)
//       FaSheAudio                  the launch (played until stopped)
//       page_Structure              YuanLiZhanShi (the principle panel), UnderstandStructure_But,
//                                   YuanLiZhanShi_Bg (the engine drawing), Structure_Introduce (the parts'
//                                   highlights and texts), Structure_NextStep_But (its label
//                                   Structure_NextStep_But_Text), QiangWang_Rocket_But
//       page_Rocket                 Rocket_But
//       page_1_Interact             intro with page_1_InteractExit
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
#include "exhibits/hydrogen_rocket/HydrogenRocketExhibit.h"

#include <fmt/format.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "exhibits/hydrogen_rocket/HydrogenRocketMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

const Color kCard{0.08f, 0.15f, 0.3f, 0.92f};

struct Part {
  const char* name;
  Vector2 pos;
  Vector2 size;
  const char* text;
};

// The parts of the engine drawing, top to bottom.
const Part kParts[] = {
    {"YeQingChuXiang", {-260, 230}, {300, 150}, "液氢储箱：储存零下253摄氏度的液态氢，它是发动机的燃料。"},
    {"YeYangChuXiang", {-260, 60}, {300, 150}, "液氧储箱：储存零下183摄氏度的液态氧，帮助氢燃烧。"},
    {"WoLunBeng", {-260, -90}, {220, 110}, "涡轮泵：把液氢和液氧高速压进燃烧室。"},
    {"RanShaoShi", {-260, -230}, {260, 140}, "燃烧室和喷管：氢和氧燃烧生成水蒸气，高速喷出，推动火箭上升。"},
};

// The launch clip's motion, which the animator stand-in does not move: while the rocket's animator is
// enabled the rocket climbs, slowly at first.
class LiftOff : public Behaviour {
 public:
  std::string TypeName() const override { return "HydrogenRocketLiftOff"; }
  void Update() override {
    auto* a = GetComponent<Animator>();
    if (!a || !a->enabled()) return;
    speed_ += 3 * Time::deltaTime();
    Vector3 p = transform()->localPosition();
    p.y += speed_ * Time::deltaTime();
    transform()->setLocalPosition(p);
  }

 private:
  float speed_ = 0;
};

Button* PageButton(const std::string& name, Transform* parent, Vector2 pos, std::string caption) {
  auto* b = kit::MakeButton(name, parent, pos, {260, 100}, std::move(caption));
  kit::AddShowHide(b->gameObject(), Kind::Active);
  return b;
}

void BuildScene(Scene) {
  kit::MakeCamera("RocketCamera", {0, 1, -10});

  // --- the rocket ---
  auto* rocket = kit::Node("HuoJianFaShe", nullptr, {3, -1, 0}, false);
  kit::AddBoxShape(rocket, {0.6f, 3, 0.6f}, {0.92f, 0.92f, 0.95f, 1});
  auto launch = AnimatorController::Create("HuoJianFaShe");
  launch->AddState("FaShe", "rocket_launch", 24.0f);
  auto* animator = kit::AddAnimator(rocket, launch);
  animator->setEnabled(false);
  rocket->AddComponent<LiftOff>();
  for (const char* effect : {"tuowei_ps", "penqi_ps"}) {
    auto* ps = kit::Particles(effect, rocket->transform());
    ps->transform()->setLocalPosition(Vector3(0, -2.1f, 0));
    ps->main.startColor = {1, 0.6f, 0.2f, 1};
    // The flame as a screenshot shows it.
    if (std::string(effect) == "penqi_ps") kit::AddBoxShape(ps->gameObject(), {0.4f, 1.2f, 0.4f}, {1, 0.55f, 0.1f, 1});
  }
  kit::AddBoxShape(kit::Node("LaunchPad", nullptr, {3, -2.6f, 0.5f}), {2.4f, 0.2f, 1.2f}, {0.35f, 0.35f, 0.4f, 1});

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("HydrogenRocket", canvas->transform(), false);
  auto* mgr = root->AddComponent<HydrogenRocketMgr>();
  Transform* R = root->transform();
  mgr->HuoJianFaShe = animator;

  kit::Sound("QingQiFaDongJiAudio", R, TrackType::Sfx, "QingQiFaDongJiAudio", true);
  kit::Sound("FaSheAudio", R, TrackType::Sfx, "FaSheAudio");

  // --- the principle and structure page ---
  auto* structure = kit::Page("page_Structure", R);
  Transform* S = structure->transform();
  auto* principle = kit::Page("YuanLiZhanShi", S);
  kit::Decor("Bg", principle->transform(), {380, 200}, {900, 300}, kCard);
  kit::MeshLabel("Text", principle->transform(), {380, 200}, {840, 270},
                 "氢能发动机的原理：\n液氢和液氧在燃烧室里燃烧，生成高温水蒸气，从喷管高速喷出，产生巨大的推力。"
                 "燃烧的产物只有水，非常清洁。",
                 36);
  PageButton("UnderstandStructure_But", S, {380, -300}, "了解结构");

  auto* drawing = kit::Page("YuanLiZhanShi_Bg", S);
  kit::Decor("Engine", drawing->transform(), {-260, 0}, {360, 660}, {0.75f, 0.78f, 0.85f, 1});
  auto* intro = kit::Page("Structure_Introduce", S);
  kit::Decor("TextBg", intro->transform(), {380, -110}, {900, 220}, kCard);
  for (int i = 0; i < 4; ++i) {
    const Part& p = kParts[i];
    auto* h = kit::Decor(fmt::format("{}_Highlight", p.name), intro->transform(), p.pos, p.size, {1, 0.75f, 0.2f, 0.85f});
    mgr->Structure_Introduce_ShowHide.emplace_back(kit::AddShowHide(h->gameObject(), Kind::Active));
    auto* text = kit::MeshLabel(fmt::format("{}_Text", p.name), intro->transform(), {380, -110}, {840, 200}, p.text, 36);
    text->gameObject()->SetActive(false);
    mgr->Structure_Introduce_texts.emplace_back(text);
  }
  auto* nextBtn = PageButton("Structure_NextStep_But", S, {380, -300}, "");
  if (auto* caption = nextBtn->transform()->Find("Text")) caption->gameObject()->SetActive(false);
  kit::MeshLabel("Structure_NextStep_But_Text", nextBtn->transform(), {0, 0}, {260, 100}, "下一步", 36);
  PageButton("QiangWang_Rocket_But", S, {380, -300}, "前往火箭");

  // --- the rocket page ---
  auto* rocketPage = kit::Page("page_Rocket", R);
  kit::MeshLabel("Text", rocketPage->transform(), {-300, 250}, {900, 120}, "氢能火箭已经就位，点击“发射”！", 40);
  kit::MakeButton("Rocket_But", rocketPage->transform(), {-300, -250}, {260, 110}, "发射");

  // --- intro and victory ---
  kit::CardPage("page_1_Interact", R, "氢能火箭：了解氢能发动机的结构，再亲手发射一枚火箭！", "page_1_InteractExit",
                {0, -180}, "继续", {900, 500}, kCard);

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, kCard);
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "火箭发射成功！", 48);
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");

  root->SetActive(true);
}

}  // namespace

void RegisterHydrogenRocketExhibit() { SceneManager::RegisterScene(hydrogen_rocket::kSceneName, BuildScene); }
