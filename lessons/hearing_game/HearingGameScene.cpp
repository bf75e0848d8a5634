// The scene "Game_32": the hearing game's canvas and its four tone templates.
//
//   Canvas                                overlay
//     Stages/Stage0/Step0..Step2          the ear: hot spots and pop-ups, cross-section, information toggles
//     Stages/Stage1/Step0                 the page on protecting one's hearing
//     Stages/Stage2/Step0                 the tone game: timer bars and labels, the play field "tuneRect"
//                                         (lanes tune0..tune3, hit line, lane flashes, lane buttons), the
//                                         sound-wave particles, the intro pop "stage2Pop" and "endGamePad"
//     Stages/backToChoose                 back to the chooser (under the chooser, over every stage)
//     choosePad                           three stage buttons, each with its child "lock"
//     startPad                            the start pad
//   Logic                                 Logic_Game32
//
// The play field is 800 x 920 units with its hit line at y -419.6, drawn at 0.7 so that it fits between the
// main pad's title pad (top 120 px) and its development chooser (bottom 180 px).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lessons/hearing_game/HearingGame.h"
#include "lessons/hearing_game/Logic_Game32.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;
using kit::Decor;
using kit::Panel;
using kit::Picture;

constexpr Color kTeal{0.1f, 0.5f, 0.55f, 1};
constexpr Color kPad{0.05f, 0.1f, 0.16f, 0.97f};
// Lane centres, 200 units apart, measured from the middle of the 800-unit field. SpawnTone and
// ClickCCBtn read them back from the lane objects.
constexpr float kLaneX[4] = {-300, -100, 100, 300};
constexpr Vector2 kField{800, 920};

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
            int fontSize = 30) {
  return kit::Label(name, parent, pos, size, std::move(text), fontSize);
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   Color c = kTeal) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), c);
}

// Reads the controller's default palette from a temporary instance, so lanes, buttons and tones
// share the colours that ClickRight tints the sound wave with. The index is not checked: lane must
// be 0 to 3.
Color LaneColor(int lane, float alpha = 1) {
  Color c = Logic_Game32().colors[lane];
  c.a = alpha;
  return c;
}

// One tone of a lane: a bar 60 units high (the hit window is half of it) that lets the pointer through.
GameObject* BuildTone(Transform* parent, int lane) {
  Color c = LaneColor(lane);
  // Each channel moves halfway to white: lane 0's 0.91, 0.53, 0.22 becomes 0.955, 0.765, 0.61.
  c = {0.5f + c.r / 2, 0.5f + c.g / 2, 0.5f + c.b / 2, 1};  // lighter than its lane's button
  // The position is only a placeholder, since SpawnTone moves the tone to its lane and to the top
  // of the field. The height matters to play: ClickCCBtn accepts a tone whose centre is less than
  // 30 units from the hit line.
  auto* img = Decor("tone", parent, {0, 0}, {150, 60}, c);
  return img->gameObject();
}

// Carries the parts of stage 0 that the controller needs from BuildStage0 to the end of
// BuildScene, where they are copied into its fields.
struct Stage0 {
  std::vector<Handle<GameObject>> steps;
  std::vector<Handle<Button>> hotspots;
  std::vector<Handle<GameObject>> pops;
  Button *edSend = nullptr, *edNext = nullptr, *infoNext = nullptr;
  GameObject* crossSection = nullptr;
  ToggleGroup* group = nullptr;
  std::vector<Handle<Toggle>> toggles;
};

// The order in which the lists are filled is part of the contract: the controller finds a page by
// step number and pairs a hot spot with its pop-up by index.
Stage0 BuildStage0(Transform* stage) {
  Stage0 s;
  // Step 0: the ear, its hot spots one after another, then the cross-section.
  auto* step0 = Panel("Step0", stage, false);
  Transform* S0 = step0->transform();
  Label("Title", S0, {0, 360}, {1200, 60}, "依次点击耳朵上的亮点，认识耳朵", 36);
  auto* ear = Decor("erduo", S0, {-450, 20}, {460, 600}, {0.93f, 0.75f, 0.62f, 1});
  Label("Text", ear->transform(), {0, -250}, {460, 60}, "耳朵", 30);
  const Vector2 spots[] = {{-560, 170}, {-420, 20}, {-500, -140}};
  const char* popTexts[] = {"耳廓：收集声波，把声音引入外耳道。", "鼓膜：声波使鼓膜振动，振动经听小骨传到内耳。",
                            "耳蜗：把振动变成神经信号，经听神经传到大脑。"};
  // The pop-ups stack downwards at y 200, 30 and -140. Hot spot i opens pop-up i and then reveals
  // hot spot i + 1, so spots and popTexts must stay in the same order.
  for (int i = 0; i < 3; ++i) {
    s.hotspots.emplace_back(MakeButton("hotspot" + std::to_string(i), S0, spots[i], {90, 90}, std::to_string(i + 1),
                                       {0.95f, 0.6f, 0.1f, 1}));
    auto* pop = Decor("pop" + std::to_string(i), S0, {330, 200.0f - 170.0f * static_cast<float>(i)}, {820, 140},
                      {1, 1, 0.9f, 0.95f}, false);
    Label("Text", pop->transform(), {0, 0}, {780, 130}, popTexts[i], 30)->setColor({0.15f, 0.1f, 0.05f, 1});
    s.pops.emplace_back(pop->gameObject());
  }
  // Takes up the same area as the three pop-ups, which is why ShowCrossSection hides them before
  // it shows this.
  auto* cs = Decor("erduo_cs", S0, {330, 40}, {820, 520}, {0.85f, 0.6f, 0.55f, 1}, false);
  Label("Text", cs->transform(), {0, 0}, {800, 500},
        "耳朵的剖面：外耳（耳廓、外耳道）、中耳（鼓膜、听小骨）、内耳（耳蜗、前庭、半规管）。", 32)
      ->setColor({0.15f, 0.05f, 0.05f, 1});
  s.crossSection = cs->gameObject();
  s.edSend = MakeButton("edSend", S0, {330, -290}, {260, 80}, "看剖面");
  s.edNext = MakeButton("edNext", S0, {650, -290}, {260, 80}, "下一步");
  s.steps.emplace_back(step0);

  // Step 1: the three parts of the ear, one toggle each; every one must have been opened once.
  auto* step1 = Panel("Step1", stage, false);
  Transform* S1 = step1->transform();
  Label("Title", S1, {0, 360}, {1200, 60}, "点一点，了解耳朵的三个部分", 36);
  auto* groupGo = kit::Rect("infoToggleGroup", S1, {-550, 50}, {320, 480});
  s.group = groupGo->AddComponent<ToggleGroup>();
  // Lets the group have no toggle on, the state in which Awake and ResetStage leave it.
  s.group->setAllowSwitchOff(true);
  const char* parts[] = {"外耳", "中耳", "内耳"};
  const char* infos[] = {"外耳：耳廓和外耳道，像喇叭一样把声波收集起来，送到鼓膜。",
                         "中耳：鼓膜随声波振动，三块听小骨把振动放大后传给内耳。",
                         "内耳：耳蜗里的听觉细胞把振动变成神经信号，由听神经送到大脑，我们就听到了声音。"};
  for (int i = 0; i < 3; ++i) {
    auto* t = kit::Control<Toggle>("toggle" + std::to_string(i), groupGo->transform(),
                                   {0, 150.0f - 150.0f * static_cast<float>(i)}, {300, 110}, {0.2f, 0.35f, 0.45f, 1});
    Label("Text", t->transform(), {0, 0}, {300, 110}, parts[i], 36);
    auto* info = Label("info" + std::to_string(i), S1, {250, 50}, {900, 360}, infos[i], 34);
    t->SetIsOnWithoutNotify(false);
    // The text is the toggle's own graphic, so the toggle shows and hides it. The controller only
    // records which ones have been opened.
    t->setGraphic(info);
    t->setGroup(s.group);
    s.toggles.emplace_back(t);
  }
  s.infoNext = MakeButton("infoNext", S1, {650, -290}, {260, 80}, "下一步");
  s.steps.emplace_back(step1);

  // Step 2: the road of a sound.
  auto* step2 = Panel("Step2", stage, false);
  Label("Text", step2->transform(), {0, 60}, {1400, 300},
        "声音的旅程：声波 → 耳廓 → 外耳道 → 鼓膜 → 听小骨 → 耳蜗 → 听神经 → 大脑。", 40);
  Label("Hint", step2->transform(), {0, -200}, {1400, 60}, "点击左上角的“返回选择”，进入下一关。", 30);
  s.steps.emplace_back(step2);
  return s;
}

// Builds the widgets stage by stage and hands them to the controller in one block at the end.
// Creation order is also drawing order: the chooser and the start pad come after the stages so
// that they cover them.
void BuildScene(Scene) {
  Transform* C = kit::MakeCanvas()->transform();
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_Game32>();
  // Negative, so tones fall. A tone starts at y 460 and its centre reaches the hit line at -419.6
  // after about 2.9 seconds; at this speed the 60-unit hit window lasts 0.2 seconds.
  logic->dropSpeed = -300;
  logic->spwanDuration = 1;

  auto* stagesRoot = Panel("Stages", C);
  std::vector<GameObject*> stage;
  for (int i = 0; i < 3; ++i) {
    stage.push_back(Panel("Stage" + std::to_string(i), stagesRoot->transform()));
    kit::Backdrop("Bg", stage.back()->transform(), {0.08f, 0.16f, 0.24f, 1}, false);
  }

  // --- stage 0 ---
  Stage0 s0 = BuildStage0(stage[0]->transform());

  // --- stage 1 ---
  auto* s1step = Panel("Step0", stage[1]->transform(), false);
  Label("Title", s1step->transform(), {0, 300}, {1200, 70}, "保护我们的听力", 44);
  Label("Text", s1step->transform(), {0, 20}, {1400, 420},
        "不要长时间戴耳机听大音量的音乐；遇到巨大声响时张开嘴或捂住耳朵；不要用尖锐的东西掏耳朵；"
        "感冒时不要用力擤鼻涕。",
        36);

  // --- stage 2 ---
  auto* s2step = Panel("Step0", stage[2]->transform(), false);
  Transform* S2 = s2step->transform();
  // The two time bars mirror each other around the clock label. With the pivot on the inner end of
  // each, SetProgress only changes the width and the outer ends draw in towards the middle. The
  // full width of 430 is the ten steps of 43 units used there.
  auto* bar1 = Decor("stage2Progress", S2, {-170, 385}, {430, 24}, {0.3f, 0.85f, 0.6f, 1});
  bar1->rectTransform()->setPivot({1, 0.5f});
  auto* bar2 = Decor("stage2Progress2", S2, {170, 385}, {430, 24}, {0.3f, 0.85f, 0.6f, 1});
  bar2->rectTransform()->setPivot({0, 0.5f});
  auto* middleTime = Label("stage2MiddleTime", S2, {0, 385}, {300, 60}, "1 : 0", 40);
  Label("TimeName", S2, {720, 300}, {300, 50}, "剩余时间", 28);
  auto* time = Label("stage2Time", S2, {720, 250}, {300, 60}, "60 s", 40);
  Label("ScoreName", S2, {720, 150}, {300, 50}, "得分", 28);
  auto* scoreLabel = Label("stage2Score", S2, {720, 100}, {300, 60}, "0", 48);

  auto* field = Decor("tuneRect", S2, {0, -20}, kField, {0, 0, 0, 0.55f});
  // Only the drawing shrinks, to 560 x 644. Children keep their local units, so the hit line, the
  // lane positions and the drop speed need no conversion.
  field->transform()->setLocalScale({0.7f, 0.7f, 1});
  Transform* F = field->transform();
  std::vector<Handle<RectTransform>> tunes;
  // A loop of its own, ahead of the hit line and the buttons, so that the translucent lanes lie
  // beneath both.
  for (int lane = 0; lane < 4; ++lane)
    tunes.emplace_back(
        Decor("tune" + std::to_string(lane), F, {kLaneX[lane], 0}, {180, kField.y}, LaneColor(lane, 0.15f))->rectTransform());
  Decor("HitLine", F, {0, Logic_Game32::kHitLineY}, {kField.x, 6}, {1, 1, 1, 0.9f});
  std::vector<Handle<Tavo::Game::ShowHide>> flashes;
  std::vector<Handle<Button>> laneBtns;
  for (int lane = 0; lane < 4; ++lane) {
    // Starts fully transparent and is centred on the hit line; ClickRight runs the fade when a
    // tone of this lane is hit.
    auto* flash = Decor("toneImg" + std::to_string(lane), F, {kLaneX[lane], Logic_Game32::kHitLineY}, {180, 140},
                        LaneColor(lane, 0));
    auto* sh = kit::AddShowHide(flash->gameObject(), kit::ShowHideType::ActiveImageFade);
    // Up and back down again: one flash per hit.
    sh->showDuration = 0.15f;
    // Two passes of 0.15 seconds, so a flash is over after 0.3 seconds.
    sh->loop = 2;
    sh->loopType = tw::LoopType::Yoyo;
    flashes.emplace_back(sh);
    // Centred on the hit line, the 80-unit button reaches down to y -459.6, just inside the
    // field's lower edge at -460. Tones join the field later and pass over it, so they must not
    // catch the pointer.
    laneBtns.emplace_back(MakeButton("audioBtn" + std::to_string(lane), F, {kLaneX[lane], Logic_Game32::kHitLineY},
                                     {180, 80}, "", LaneColor(lane)));
  }
  auto* wave = kit::Rect("shengbo", S2, {0, -280}, {200, 200});
  auto* particles = wave->AddComponent<UIParticle>();
  // Emits only when a tone is hit.
  kit::Particles("Wave", wave->transform(), true)->main.playOnAwake = false;
  auto waveMaterial = std::make_shared<Material>("Custom/Shengbo");

  // Covers the stage until its button is pressed. That press, not the opening of the stage, starts
  // the clock through CloseStagePop and ReplayGame.
  auto* pop = Picture("stage2Pop", S2, {0, 0}, {1920, 1080}, kPad);
  Label("Title", pop->transform(), {0, 240}, {1200, 80}, "节奏听音", 48);
  Label("Text", pop->transform(), {0, 40}, {1300, 240},
        "音符沿着四条轨道落下。音符经过白线时，点击下方同色的按钮：击中得300分，漏掉扣150分。一局一分钟。", 34);
  auto* popClose = MakeButton("stage2PopClose", pop->transform(), {0, -220}, {300, 100}, "开始游戏");

  auto* endPad = Picture("endGamePad", S2, {0, 40}, {1100, 600}, kPad, false);
  // Left empty because EndGame writes the score and the accuracy into it.
  auto* endText = Label("endText", endPad->transform(), {0, 100}, {1000, 200}, "", 40);
  auto* replay = MakeButton("replay", endPad->transform(), {-220, -170}, {300, 100}, "再玩一次");
  auto* back = MakeButton("back", endPad->transform(), {220, -170}, {300, 100}, "返回选择");

  // Added to the root after the three stages, so it stays visible and clickable whichever of them
  // is open.
  auto* backToChoose = MakeButton("backToChoose", stagesRoot->transform(), {-760, 360}, {240, 80}, "返回选择");

  // --- chooser and start pad ---
  auto* choosePad = Picture("choosePad", C, {0, 0}, {1920, 1080}, kPad, false);
  Label("Title", choosePad->transform(), {0, 250}, {1200, 80}, "选择关卡", 48);
  const char* stageNames[] = {"认识耳朵", "保护听力", "节奏听音"};
  std::vector<Handle<Button>> stageBtns;
  for (int i = 0; i < 3; ++i) {
    auto* b = MakeButton("stageBtn" + std::to_string(i), choosePad->transform(), {-450.0f + 450.0f * static_cast<float>(i), 0},
                         {360, 220}, stageNames[i]);
    // Awake looks this child up by the name "lock". A button without it would count as unlocked
    // from the start, because LockOn treats a missing lock as open.
    auto* lock = Decor("lock", b->transform(), {0, 0}, {360, 220}, {0, 0, 0, 0.6f});
    Label("Text", lock->transform(), {0, -70}, {360, 60}, "未解锁", 28);
    stageBtns.emplace_back(b);
  }

  auto* startPad = Picture("startPad", C, {0, 0}, {1920, 1080}, kPad, false);
  Label("Title", startPad->transform(), {0, 250}, {1200, 100}, "听觉游戏", 56);
  Label("Text", startPad->transform(), {0, 40}, {1400, 240}, "我们是怎样听到声音的？认识耳朵，学会保护听力，再来一局节奏听音吧！");
  auto* startBtn = MakeButton("startBtn", startPad->transform(), {0, -250}, {300, 100}, "开始");

  // --- the controller ---
  logic->startPad = startPad->gameObject();
  logic->startBtn = startBtn;
  logic->choosePad = choosePad->gameObject();
  logic->stageBtns = stageBtns;
  // Same order as the stage buttons: ChooseStage uses one index for both lists and for the locks.
  for (auto* s : stage) logic->stages.emplace_back(s);
  logic->Stage0Steps = s0.steps;
  // Stages 1 and 2 have a single page, so their step number stays 0. Running relies on that for
  // the tone game.
  logic->Stage1Steps = {s1step};
  logic->Stage2Steps = {s2step};
  logic->hotspots = s0.hotspots;
  logic->hotspotPops = s0.pops;
  logic->edSend = s0.edSend;
  logic->edNext = s0.edNext;
  logic->erduo_cs = s0.crossSection;
  logic->infoToggleGroup = s0.group;
  logic->infoToggles = s0.toggles;
  logic->infoNext = s0.infoNext;
  logic->backToChoose = backToChoose;
  logic->stage2Pop = pop->gameObject();
  logic->stage2PopClose = popClose;
  logic->stage2MiddleTime = middleTime;
  logic->stage2Time = time;
  logic->stage2Score = scoreLabel;
  logic->stage2Progress = bar1->rectTransform();
  logic->stage2Progress2 = bar2->rectTransform();
  // The buttons, lanes, tone templates and flashes are four parallel lists indexed by lane;
  // reordering one alone would make a button answer for the wrong lane.
  logic->audioBtns = laneBtns;
  logic->tuneRect = field->rectTransform();
  logic->tunes = tunes;
  // Only the keys are stored. The objects are built at each spawn by the templates set up in
  // RegisterHearingGame, which therefore has to run before the game is played.
  for (int lane = 0; lane < 4; ++lane) logic->tonePrefabs.push_back(hearing_game::ToneTemplate(lane));
  logic->toneImgs = flashes;
  logic->shengbo = particles;
  logic->shengboMaterial = waveMaterial;
  logic->endGamePad = endPad->gameObject();
  logic->replay = replay;
  logic->back = back;
  logic->endText = endText;
}

}  // namespace

// Lane 2 gives "Hearing.Tone2". Registration and the controller's list both go through here, so
// the keys cannot drift apart.
std::string hearing_game::ToneTemplate(int lane) { return "Hearing.Tone" + std::to_string(lane); }

void RegisterHearingGame() {
  // The builder keeps its own copy of lane, as it runs long after this loop has ended.
  for (int lane = 0; lane < 4; ++lane)
    Templates::Register(hearing_game::ToneTemplate(lane), [lane](Transform* parent) { return BuildTone(parent, lane); });
  SceneManager::RegisterScene(hearing_game::kSceneName, BuildScene);
}
