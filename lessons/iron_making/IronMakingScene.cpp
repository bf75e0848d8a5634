// The scene "AR_5": the furnace model with its tools and effects, the gesture handles with their markers,
// and the lesson's canvas (intro pad, step strip, icon tip, operation hint, the five operation pads with
// their drag items and drop zones, the knowledge pad and the end pad).
//
//   LessonCamera                    the camera that sees the model (tagged MainCamera)
//   Model                           the furnace's local frame; `model`, the holder of carried pieces
//     CuoniMark, LuoxuanMark        markers of the two handles (group 5, index 0 and 1), active at load
//     ronglu (taoguan, liuchuKou)   furnace, with the pipe and slag-outlet highlighters
//     luoxuan, modelCuoni           the coiled wall (shader value "_xianshi"), the clay lump
//     mutan Fire Smoke hui tieqiao  charcoal, flame, smoke, ash, shovel
//     gufengji                      blower, animator state "Chui"
//     liuchu                        slag flow, material value "_xianshi"
//     tiechui tieqian tiezao        hammer (clip "tiechui2"), tongs, chisel
//     posui rongyan shitou          broken furnace, slag, raked stones
//     tiekuai tiekuai2 rl_lz        bloom, cut piece, reheating furnace
//   Canvas                          overlay
//     Ops/Op0 .. Op4                operation pads (rub, spiral, furnace drops, ore, smelting and forging)
//     opTip (opTipBg, opTipContent) step strip
//     iconTip/IconTipPanel          icon tip (shown by its ShowHide)
//     ppTipTexBg/ppTipTex           operation hint
//     gameDesc, gameEnd             intro pad, end pad
//   Logic                           Logic_AR_5
#include "lessons/iron_making/IronMakingLesson.h"

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lessons/iron_making/Logic_AR_5.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;
using kit::Decor;
using kit::Node;
using kit::Panel;
using kit::Picture;

constexpr Color kBrown{0.85f, 0.55f, 0.2f, 1};

ObjectMarker* Marker(const char* name, Transform* parent, Vector3 pos, int index) {
  return kit::Marker(name, parent, pos, iron_making::kMarkerGroup, index);
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
            int fontSize = 28) {
  return kit::Label(name, parent, pos, size, std::move(text), fontSize);
}

Button* MakeButton(const char* name, Transform* parent, Vector2 pos, Vector2 size, std::string caption) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kBrown);
}

// A hint animation: a looping hand gesture over its pad.
Animation* Hint(const char* name, Transform* parent, Vector2 pos, bool active) {
  auto* img = Decor(name, parent, pos, {120, 120}, {1, 1, 1, 0.6f}, active);
  auto* anim = img->gameObject()->AddComponent<Animation>();
  auto clip = AnimationClip::Make("hint", 1.2f, true);
  clip->wrapMode = WrapMode::Loop;
  anim->clip = clip;
  anim->AddClip(clip);
  return anim;
}

MoveToRectReceiver* Zone(const char* name, Transform* parent, std::vector<int> ids, Vector2 pos = {300, 0},
                         Vector2 size = {520, 520}) {
  return kit::DropZone(name, parent, std::move(ids), pos, size);
}

MoveToRect* Item(const char* name, Transform* parent, int id, Vector2 pos, std::string caption,
                 MoveToRectReceiver* zone) {
  return kit::DragItem(name, parent, id, pos, {150, 150}, std::move(caption), zone);
}

// One chip of the step strip: anchored at the strip's left edge, so that its anchored x is its local x
// plus half the strip's width.
GameObject* BuildChip(Transform* parent) {
  auto* go = kit::Rect("OpTipStep", parent, {0, 0}, {130, 64});
  kit::Pin(go, {0, 0.5f});
  go->AddComponent<CanvasGroup>();
  kit::AddImage(go, {0.95f, 0.75f, 0.35f, 1});
  Label("Num", go->transform(), {0, 0}, {130, 64}, "Step 1", 26);
  return go;
}

void BuildScene(Scene) {
  // --- camera and model ---
  auto* cam = kit::MakeCamera("LessonCamera", {0, 0, -5});

  auto* modelRoot = Node("Model", nullptr, {0, 0, 0});
  Transform* M = modelRoot->transform();
  Marker("CuoniMark", M, {0, 1, 14}, 0);
  Marker("LuoxuanMark", M, {0, -1.5f, 14}, 1);

  auto* ronglu = Node("ronglu", M, {0, 0, 14}, false);
  auto* taoguan = Node("taoguan", ronglu->transform(), {-2.5f, -3, -1})->AddComponent<HighlightEffect>();
  auto* liuchuKou = Node("liuchuKou", ronglu->transform(), {0.3f, -3.5f, -2})->AddComponent<HighlightEffect>();
  auto* luoxuan = Node("luoxuan", M, {0, -1.5f, 14}, false);
  auto* luoxuanRender = kit::AddMesh(luoxuan, "Custom/Luoxuan");
  auto* cuoni = Node("modelCuoni", M, {0, 1, 14}, false);
  cuoni->transform()->setLocalScale(Vector3(4));

  auto* mutan = Node("mutan", M, {-0.89f, 4.55f, 16.3f}, false);
  auto* fire = kit::Particles("Fire", M);
  auto* smoke = kit::Particles("Smoke", M);
  auto* hui = Node("hui", M, {0, 1.2f, 16}, false);
  auto* tieqiao = Node("tieqiao", M, {1.89f, 4.91f, 16.59f}, false);

  auto* gufengji = Node("gufengji", M, {-11, -5, 7.47f}, false);
  auto controller = AnimatorController::Create("Gufengji");
  controller->AddState("Idle", "gufengji_idle", 1.0f, true);
  controller->AddState("Chui", "gufengji_chui", 1.0f, true);
  kit::AddAnimator(gufengji, controller);

  auto* liuchuGo = Node("liuchu", M, {0.3f, -4, 12}, false);
  auto* liuchu = kit::AddSprite(liuchuGo, Sprite::Make("liuchu", 256, 128));
  auto slagMaterial = std::make_shared<Material>("Custom/Liuchu");
  slagMaterial->SetFloat("_xianshi", -1);
  liuchu->setSharedMaterial(slagMaterial);

  auto* tiechui = Node("tiechui", M, {3.455f, -4.91f, 14.893f}, false);
  auto* hammerAnim = tiechui->AddComponent<Animation>();
  hammerAnim->playAutomatically = false;
  hammerAnim->AddClip(AnimationClip::Make("tiechui2", 1.0f));
  auto* tieqian = Node("tieqian", M, {-6.74f, -0.45f, 12.61f}, false);
  auto* tiezao = Node("tiezao", M, {0.332f, -0.226f, 13.41f}, false);
  auto* posui = Node("posui", M, {0, 0, 14}, false);
  auto* rongyan = Node("rongyan", M, {0, -2, 14}, false);
  auto* shitou = Node("shitou", M, {-3, -2, 14}, false);
  auto* tiekuai = Node("tiekuai", M, {-1.6f, -1.859f, 12.41f}, false);
  auto* anvil = Node("duantai", M, {0.4f, -2, 12.61f});
  auto* tiekuai2 = Node("tiekuai2", anvil->transform(), {0, 0.5f, 0}, false);
  auto* rl_lz = Node("rl_lz", M, {-1.6f, -1.859f, 16}, false);

  // --- canvas ---
  Transform* C = kit::MakeCanvas()->transform();

  auto* ops = Panel("Ops", C);
  std::vector<GameObject*> op;
  for (const char* name : {"Op0", "Op1", "Op2", "Op3", "Op4"}) op.push_back(Panel(name, ops->transform(), false));

  // Op0: rub the clay lump by sliding on its handle.
  auto* h0 = Picture("model0", op[0]->transform(), {0, 0}, {240, 240}, {1, 1, 1, 0.2f}, false);
  auto* model0 = h0->gameObject()->AddComponent<ObjectMarkerUISync>();
  model0->group = iron_making::kMarkerGroup;
  model0->index = 0;
  model0->worldCamera = cam;
  model0->rectTransform = op[0]->rectTransform();
  auto* anim0 = Hint("Op0Anim", op[0]->transform(), {200, 60}, false);

  // Op1: circle on the pit to coil the strip.
  auto* h1 = Picture("model1", op[1]->transform(), {0, 0}, {320, 320}, {1, 1, 1, 0.2f});
  auto* model1 = h1->gameObject()->AddComponent<ObjectMarkerUISync>();
  model1->group = iron_making::kMarkerGroup;
  model1->index = 1;
  model1->worldCamera = cam;
  model1->rectTransform = op[1]->rectTransform();
  auto* anim1 = Hint("Op1Anim", op[1]->transform(), {220, -60}, false);

  // Op2: charge the furnace, light it, clean out the ash.
  auto* furnaceZone = Zone("DropZone", op[2]->transform(), {0, 1, 2});
  std::vector<Handle<MoveToRect>> moveItems{
      Item("Charcoal", op[2]->transform(), 0, {-700, 250}, "木炭", furnaceZone),
      Item("Fire", op[2]->transform(), 1, {-700, 50}, "火", furnaceZone),
      Item("Shovel", op[2]->transform(), 2, {-700, -150}, "铁锹", furnaceZone)};
  auto* anim2 = Hint("Op2Anim", op[2]->transform(), {-520, 250}, true);

  // Op3: the magnet, the blend counters, the raw powder and the knowledge pad.
  Transform* O3 = op[3]->transform();
  auto* step30p = Panel("step30p", O3);
  auto* up = Decor("step30pUp", step30p->transform(), {300, 120}, {300, 120}, {0.5f, 0.5f, 0.55f, 1});
  auto* down = Decor("step30pDown", step30p->transform(), {300, -120}, {300, 120}, {0.45f, 0.35f, 0.3f, 1});
  auto* magnetZone = Zone("MagnetZone", step30p->transform(), {10});
  auto* magnet = Item("Magnet", step30p->transform(), 10, {-700, 0}, "磁石", magnetZone);

  auto* step31p = Panel("step31p", O3, false);
  Label("OreName", step31p->transform(), {-300, 200}, {300, 60}, "矿石粉");
  auto* add0 = MakeButton("step3add0", step31p->transform(), {-180, 100}, {100, 100}, "+");
  auto* num0 = Label("step3num0", step31p->transform(), {-300, 100}, {140, 100}, "1份", 36);
  auto* sub0 = MakeButton("step3sub0", step31p->transform(), {-420, 100}, {100, 100}, "-");
  Label("LimeName", step31p->transform(), {300, 200}, {300, 60}, "灰石粉");
  auto* add1 = MakeButton("step3add1", step31p->transform(), {420, 100}, {100, 100}, "+");
  auto* num1 = Label("step3num1", step31p->transform(), {300, 100}, {140, 100}, "1份", 36);
  auto* sub1 = MakeButton("step3sub1", step31p->transform(), {180, 100}, {100, 100}, "-");
  auto* blend = Decor("step3blendImage", step31p->transform(), {0, -80}, {260, 160});
  blend->setMaterial(std::make_shared<Material>("Custom/Hunhe"));
  auto* next = MakeButton("step3next", step31p->transform(), {0, -260}, {240, 90}, "确定");

  auto* step32p = Panel("step32p", O3, false);
  auto* powderZone = Zone("FurnaceZone", step32p->transform(), {11});
  auto* powder = Item("Powder", step32p->transform(), 11, {-700, 0}, "原料粉", powderZone);

  // Under Ops[3], so that smelting (which switches Ops[3] off) hides it.
  auto* knowladge = Picture("knowladge", O3, {0, 0}, {1100, 640}, {0.15f, 0.12f, 0.1f, 0.95f}, false);
  Label("Text", knowladge->transform(), {0, 80}, {1000, 400},
        "块炼法：在较低的炉温下把铁矿石还原成海绵状的固态铁块，再经反复锻打挤出夹杂物而成熟铁。");
  auto* knowladgeNext = MakeButton("knowladgeNext", knowladge->transform(), {0, -240}, {240, 90}, "下一步");

  // Op4: eleven drops on eight instruction pads.
  Transform* O4 = op[4]->transform();
  const std::vector<std::vector<int>> padDrops{{0}, {1}, {2}, {3, 4}, {5}, {6, 7}, {8}, {9, 10}};
  const char* captions[] = {"鼓风机", "木炭", "鼓风", "木炭", "原料粉", "锤子", "锤子", "铁钳", "铁凿", "铁钳", "铁锤"};
  std::vector<Handle<GameObject>> step4pads;
  std::vector<Handle<MoveToRect>> drops(11);
  for (std::size_t p = 0; p < padDrops.size(); ++p) {
    const std::string padName = "Pad" + std::to_string(p);
    auto* pad = Panel(padName, O4, false);
    std::vector<int> ids;
    for (int k : padDrops[p]) ids.push_back(20 + k);
    auto* zone = Zone("Zone", pad->transform(), ids);
    float y = padDrops[p].size() == 1 ? 0.0f : 150.0f;
    for (int k : padDrops[p]) {
      const std::string name = "Drop" + std::to_string(k);
      drops[k] = Item(name.c_str(), pad->transform(), 20 + k, {-700, y}, captions[k], zone);
      y -= 300;
    }
    step4pads.emplace_back(pad);
  }
  auto* anim4 = Hint("Op4Anim", O4, {-520, 0}, false);

  // Step strip, icon tip, operation hint: clear of the main pad drawn over the lesson (its title pad with
  // the back and sound buttons along the top 120 px, the development chooser along the bottom 180 px).
  auto* opTip = kit::Rect("opTip", C, {0, 290}, {1400, 240});
  auto* opTipBg = Decor("opTipBg", opTip->transform(), {0, 60}, {720, 72}, {0, 0, 0, 0.3f});
  auto* opTipContent = Label("opTipContent", opTip->transform(), {0, -40}, {1400, 110}, "");

  auto* iconTip = kit::Rect("iconTip", C, {-800, 300}, {240, 200});
  auto* iconPanel = kit::Rect("IconTipPanel", iconTip->transform(), {0, 0}, {240, 200});
  auto* iconImage = Decor("iconTipImage", iconPanel->transform(), {0, 20}, {128, 128});
  auto* iconName = Label("iconTipName", iconPanel->transform(), {0, -80}, {240, 50}, "");
  auto* iconShowHide = iconTip->AddComponent<Tavo::Game::ShowHide>();
  iconShowHide->target = iconPanel;
  iconShowHide->showHideType = Tavo::Game::ShowHide::ShowHideType::ActiveScale;

  auto* hintBg = Decor("ppTipTexBg", C, {0, -310}, {1000, 80}, {0, 0, 0, 0.5f}, false);
  auto* hintText = Label("ppTipTex", hintBg->transform(), {0, 0}, {1000, 80}, "");

  // Intro and end pads.
  auto* gameDesc = Picture("gameDesc", C, {0, 0}, {1920, 1080}, {0.1f, 0.08f, 0.06f, 0.96f}, false);
  Label("Title", gameDesc->transform(), {0, 300}, {1200, 100}, "古法炼铁", 56);
  Label("Text", gameDesc->transform(), {0, 60}, {1400, 300},
        "跟随提示完成造炉、选矿、熔炼和锻造四个步骤，体验古代的块炼铁工艺。");
  auto* gameDescExitBtn = MakeButton("gameDescExitBtn", gameDesc->transform(), {0, -300}, {300, 100}, "开始");

  auto* gameEnd = Picture("gameEnd", C, {0, 0}, {1920, 1080}, {0.1f, 0.08f, 0.06f, 0.96f}, false);
  Label("Text", gameEnd->transform(), {0, 150}, {1200, 200}, "恭喜你完成了古法炼铁！", 48);
  auto* close = MakeButton("close", gameEnd->transform(), {-220, -200}, {300, 100}, "返回");
  auto* retry = MakeButton("retry", gameEnd->transform(), {220, -200}, {300, 100}, "再玩一次");

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_5>();
  logic->gameDesc = gameDesc->gameObject();
  logic->gameDescExitBtn = gameDescExitBtn;
  logic->gameEnd = gameEnd->gameObject();
  logic->close = close;
  logic->retry = retry;
  logic->opTip = opTip;
  logic->opTipContent = opTipContent;
  logic->opTipStep = iron_making::kChipTemplate;
  logic->opTipBg = opTipBg->rectTransform();
  logic->iconTip = iconTip;
  logic->IconTipShowHide = iconShowHide;
  logic->iconTipImage = iconImage;
  logic->iconTipName = iconName;
  for (const char* n : {"造炉", "选矿", "熔炼", "锻造"}) logic->iconTipIcons.push_back(Sprite::Make(n, 128, 128));
  logic->ppTipTexBg = hintBg->gameObject();
  logic->ppTipTex = hintText;
  for (auto* o : op) logic->Ops.emplace_back(o);
  logic->OpAnimations = {anim0, anim1, anim2, nullptr, anim4};
  logic->model0 = model0;
  logic->model1 = model1;
  logic->modelCuoni = cuoni;
  logic->ronglu = ronglu;
  logic->luoxuan = luoxuan;
  logic->luoxuanRender = luoxuanRender;
  logic->moveItems = moveItems;
  logic->mutan = mutan;
  logic->fire = fire;
  logic->smoke = smoke;
  logic->hui = hui;
  logic->tieqiao = tieqiao;
  logic->step30p = step30p;
  logic->step31p = step31p;
  logic->step32p = step32p;
  logic->step30pUp = up->gameObject();
  logic->step30pDown = down->gameObject();
  logic->step3Mag = magnet;
  logic->step3add0 = add0;
  logic->step3sub0 = sub0;
  logic->step3num0 = num0;
  logic->step3add1 = add1;
  logic->step3sub1 = sub1;
  logic->step3num1 = num1;
  logic->step3next = next;
  logic->step3blendImage = blend;
  logic->step32Move = powder;
  logic->knowladge = knowladge->gameObject();
  logic->knowladgeNext = knowladgeNext;
  logic->step4pads = step4pads;
  logic->step4padmoverects = drops;
  logic->gufengji = gufengji;
  logic->taoguanHighter = taoguan;
  logic->liuchuHighter = liuchuKou;
  logic->liuchu = liuchu;
  logic->tiechui = tiechui;
  logic->tieqian = tieqian;
  logic->tiezao = tiezao;
  logic->posui = posui;
  logic->rongyan = rongyan;
  logic->shitou = shitou;
  logic->tiekuai = tiekuai;
  logic->tiekuai2 = tiekuai2;
  logic->rl_lz = rl_lz;
  logic->model = M;
}

}  // namespace

void RegisterIronMakingLesson() {
  Templates::Register(iron_making::kChipTemplate, [](Transform* parent) { return BuildChip(parent); });
  SceneManager::RegisterScene(iron_making::kSceneName, BuildScene);
}
