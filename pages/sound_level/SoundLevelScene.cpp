// The scene "AR_12": the page's camera and canvas; the whole page is UI over the scenery picture.
//
//   Main Camera              Camera (tagged MainCamera)
//   Sounds                   Click (audioPlayer1), Source (audioPlayer2: Sfx, fixed channel), EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Scenery                the picture, zoomed and shifted for the cicada: Sky, Ground, Road, Tree,
//                            Chan (cicada), Car, Person (armature "newAnimation"), Chat (bubble, scale 0),
//                            Particle (the sound wave), HotPoints (HotPoint0..HotPoint3)
//     Tips                   the decibel tip, hanging from the left edge: Label (text-mesh label)
//     Tip2                   the cicada's note (text-mesh label, faded in)
//     ZaoYin                 the noise button
//     Pop2                   the noise pop: backdrop; Card (Text, Close)
//     PopTitle               the title: backdrop (lets the pointer through once closed); Card (Title, Close)
//     GameEnd                the end panel
//   Controller               AR_12_Contro
#include "pages/sound_level/SoundLevelPage.h"

#include <string>

#include "engine/anim/Armature.h"
#include "engine/core/Scene.h"
#include "pages/sound_level/SoundLevel.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kCardColor{1, 1, 1, 0.95f};
const Color kPointColor{1, 0.6f, 0.1f, 1};
const Color kWaveColor{1, 1, 1, 0.45f};

// Where the sources stand on the scenery (its own units, before the zoom).
const Vector2 kLeaves{-520, 230};
const Vector2 kCicada{-430, 60};
const Vector2 kCar{420, -250};
const Vector2 kPerson{215, 40};

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, -10});

  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* source = Sound("Source", S, TrackType::Sfx);
  // One channel for every source clip: the cicada takes over the wind's loop, the horn the cicada's.
  source->channel = 0;
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  // --- the scenery and what stands on it ---
  auto* scenery = Decor("Scenery", C, {0, 0}, {1920, 1080}, {0.55f, 0.78f, 0.95f, 1});
  Transform* SC = scenery->transform();
  Decor("Ground", SC, {0, -300}, {1920, 480}, {0.45f, 0.7f, 0.35f, 1});
  Decor("Road", SC, {300, -260}, {1320, 160}, {0.45f, 0.45f, 0.48f, 1});
  auto* tree = Decor("Tree", SC, {kLeaves.x, 80}, {60, 420}, {0.45f, 0.3f, 0.15f, 1});
  Decor("Crown", tree->transform(), {0, 170}, {380, 260}, {0.2f, 0.55f, 0.25f, 1});
  auto* chan = Decor("Chan", SC, kCicada, {70, 40}, {0.25f, 0.2f, 0.1f, 1}, false);
  auto* car = Decor("Car", SC, kCar, {300, 120}, {0.85f, 0.2f, 0.2f, 1}, false);
  MeshLabel("Label", car->transform(), {0, 0}, {300, 120}, "汽车", 34);
  auto* person = Decor("Person", SC, kPerson, {90, 220}, {0.3f, 0.35f, 0.6f, 1}, false);
  auto* armature = person->gameObject()->AddComponent<Armature>();
  armature->AddAnimation("newAnimation", 1.0f, 1);
  armature->setEnabled(false);
  auto* chat = Decor("Chat", SC, {kPerson.x + 200, kPerson.y + 170}, {220, 110}, kCardColor, false);
  chat->transform()->setLocalScale(Vector3(0));
  MeshLabel("Label", chat->transform(), {0, 0}, {220, 110}, "哇哦！", 40);
  auto* particle = Decor("Particle", SC, kLeaves, {180, 180}, kWaveColor, false);
  Decor("Ring", particle->transform(), {0, 0}, {110, 110}, kWaveColor);

  auto* hotPoints = scenekit::Rect("HotPoints", SC, {0, 0}, {0, 0});
  const Vector2 at[] = {kLeaves, kCicada + Vector2(0, 60), kCar + Vector2(0, 110), kPerson + Vector2(0, 150)};
  for (int i = 0; i < 4; ++i)
    MakeButton("HotPoint" + std::to_string(i), hotPoints->transform(), at[i], {90, 90}, "♪", kPointColor);

  // --- tips, the noise button and the noise pop ---
  auto* tips = Decor("Tips", C, {AR_12_Contro::kTipHidden, 250}, {600, 120}, {0.1f, 0.2f, 0.4f, 0.85f});
  Pin(tips->gameObject(), {0, 0.5f});  // hangs from the left edge: out of sight at -500, shown at 348
  MeshLabel("Label", tips->transform(), {0, 0}, {560, 110}, "", 38);
  auto* tip2 = MeshLabel("Tip2", C, {0, 360}, {1400, 70}, "长时间的蝉鸣也会让人烦躁，超过70分贝的声音就会影响我们的健康。", 34);
  auto* zaoYin = MakeButton("ZaoYin", C, {720, -300}, {240, 100}, "什么是噪声", {0.8f, 0.3f, 0.2f, 1});

  auto* pop2 = Backdrop("Pop2", C, {0, 0, 0, 0.5f});
  auto* noiseCard = Picture("Card", pop2->transform(), {0, 0}, {1100, 600}, kCardColor);
  Label("Text", noiseCard->transform(), {0, 40}, {1000, 420},
        "噪声\n无规则、让人烦躁的声音就是噪声。汽车鸣笛、机器轰鸣都会产生噪声，长期处在85分贝以上的环境中会损伤听力。",
        36);
  MakeButton("Close", noiseCard->transform(), {0, -220}, {260, 90}, "知道了");
  pop2->gameObject()->SetActive(false);

  // The closed title stays active at scale 0: its clear backdrop must not take the hot points' presses.
  auto* popTitle = Backdrop("PopTitle", C, kClear, false);
  auto* card = Picture("Card", popTitle->transform(), {0, 0}, {1100, 620}, kCardColor);
  Label("Title", card->transform(), {0, 60}, {1000, 420},
        "声音的分贝\n声音的强弱用分贝（dB）表示。点一点画面中发出声音的地方，听一听它们有多响吧！", 38);
  MakeButton("Close", card->transform(), {0, -230}, {260, 90}, "开始");

  EndPanel(C, "恭喜你认识了声音的分贝！", endClick, victory);

  // --- controller (last, so that every object it wires exists) ---
  auto* c = Node("Controller", nullptr, {0, 0, 0})->AddComponent<AR_12_Contro>();
  c->audioPlayer1 = click;
  c->audioPlayer2 = source;
  c->popTitle = popTitle->rectTransform();
  c->pop2 = pop2->rectTransform();
  c->hopPointParent = hotPoints->rectTransform();
  c->tips = tips->rectTransform();
  c->tip2 = tip2->gameObject()->rectTransform();
  c->zaoYinBtn = zaoYin;
  c->particle = particle->gameObject();
  c->scenery = scenery->gameObject();
  c->chan = chan->gameObject();
  c->person = person->gameObject();
  c->car = car->gameObject();
  c->chat = chat->gameObject();
}

}  // namespace

void RegisterSoundLevelPage() { SceneManager::RegisterScene(sound_level::kSceneName, BuildScene); }
