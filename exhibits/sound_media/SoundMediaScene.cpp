// The scene "AR_26":
//
//   MediaCamera                     tagged MainCamera
//   SoundWave                       the sound-wave particles, started by the controller
//   Canvas
//     PipeMusic                     PipeMusicMgr
//       SoundRecording              SoundRecording and its audio source (the recording's playback)
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_Select               the toggles DaLiShiTog, HaiShuiTog, KongQITog, ZhenKongTog (one group),
//                                   each with its done-marker (…NoActivate) over it; page_2_SelectAffirmBut
//       page_3_Interaction          Mediums_3, NameOfTheMediumText, PropagationDistance, PropagationSpeed;
//                                   RecordPlaneBut (held to record) with RecordButton and RecordAnim on it;
//                                   TimePlane with TimeText and TimeHandle
//       page_4_Play                 Mediums_4, MediumsName, MediumsCon, SpreadTheResults, confirm_4
//       page_5_Finish               DoItAgain, ReturnToHome
//
// The record page's markers (RecordAnim, TimePlane, TimeHandle) are its children, so hiding the page
// resets them for the next medium.
#include "exhibits/sound_media/SoundMediaExhibit.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Assets.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "exhibits/sound_media/PipeMusicMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;
using Medium = PipeMusicMgr::MediumEnum;

namespace {

// Cards dark enough for the kit's light label text.
constexpr Color kCard{0.08f, 0.12f, 0.25f, 0.96f};

struct MediumInfo {
  Medium medium;
  const char* stem;  // toggle "<stem>Tog", done-marker "<stem>NoActivate"
  const char* name;
  const char* speed;
  const char* result;
  const char* time;
  float seconds;
  Color colour;
};

// A 1000 m pipe of each medium.
const MediumInfo kMedia[] = {
    {Medium::marble, "DaLiShi", "大理石", "传播速度：约3810米/秒",
     "声音在固体中传播得最快，敲击大理石的声音很快就传到了另一端。", "传播时间：约0.26秒", 0.26f,
     {0.6f, 0.6f, 0.55f, 1}},
    {Medium::seawater, "HaiShui", "海水", "传播速度：约1531米/秒",
     "声音在液体中也能传播，比在空气中快得多，鲸鱼就靠声音在海里交流。", "传播时间：约0.65秒", 0.65f,
     {0.3f, 0.55f, 0.85f, 1}},
    {Medium::air, "KongQI", "空气", "传播速度：约340米/秒",
     "我们平时听到的声音大多是通过空气传来的，它比在固体和液体中慢。", "传播时间：约2.94秒", 2.94f,
     {0.45f, 0.6f, 0.75f, 1}},
    {Medium::vacuo, "ZhenKong", "真空", "传播速度：0米/秒",
     "真空中没有传播声音的物质，声音无法传播，所以什么也听不到。", "声音无法在真空中传播", 0,
     {0.15f, 0.15f, 0.2f, 1}},
};

void BuildScene(Scene) {
  kit::MakeCamera("MediaCamera", {0, 1, -10});
  auto* wave = kit::Particles("SoundWave", nullptr, true);
  wave->transform()->setLocalPosition({0, 1, 0});
  wave->main.playOnAwake = false;

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("PipeMusic", canvas->gameObject()->transform(), false);
  auto* mgr = root->AddComponent<PipeMusicMgr>();
  Transform* R = root->transform();
  mgr->SoundWave = wave;

  auto* recorder = kit::Rect("SoundRecording", R, {0, 0}, {10, 10});
  auto* source = recorder->AddComponent<AudioSource>();
  source->playOnAwake = false;
  recorder->AddComponent<SoundRecording>();

  kit::CardPage("page_1_Interact", R,
                "声音的传播：声音要靠物质传播。选一种介质，按住录音键说一句话，看看声音穿过1000米要多久。",
                "page_1_InteractExit", {0, -150}, "继续", {900, 500}, kCard);

  // --- the selection ---
  auto* select = kit::Page("page_2_Select", R);
  Transform* S = select->transform();
  kit::MeshLabel("Title", S, {0, 250}, {900, 80}, "选择一种传播介质");
  auto* group = S->gameObject()->AddComponent<ToggleGroup>();
  group->setAllowSwitchOff(true);
  float x = -600;
  for (const auto& m : kMedia) {
    auto* tog = kit::MakeToggle(std::string(m.stem) + "Tog", S, {x, 30}, {300, 220}, m.colour);
    tog->SetIsOnWithoutNotify(false);
    tog->setGroup(group);
    kit::Label("Name", tog->transform(), {0, -80}, {300, 50}, m.name, 34);
    // Over the toggle and taking the pointer once the medium is done.
    auto* done = kit::Picture(std::string(m.stem) + "NoActivate", S, {x, 30}, {300, 220}, {0.2f, 0.2f, 0.2f, 0.8f});
    kit::Label("Text", done->transform(), {0, 0}, {300, 60}, "已体验", 34);
    done->gameObject()->SetActive(false);
    x += 400;
  }
  kit::MakeButton("page_2_SelectAffirmBut", S, {0, -220}, {260, 100}, "确定");

  // --- the record page ---
  auto* record = kit::Page("page_3_Interaction", R);
  Transform* I = record->transform();
  kit::Picture("Mediums_3", I, {-450, 60}, {500, 400});
  kit::Label("NameOfTheMediumText", I, {-450, 300}, {500, 60}, "", 40);
  kit::Label("PropagationDistance", I, {-450, -190}, {500, 50}, "传播距离：1000米", 30);
  kit::Label("PropagationSpeed", I, {-450, -240}, {500, 50}, "", 30);
  auto* hold = kit::Picture("RecordPlaneBut", I, {350, -60}, {260, 260}, {0.95f, 0.95f, 0.95f, 0.9f});
  auto* button = kit::Decor("RecordButton", hold->transform(), {0, 0}, {200, 200}, {0.9f, 0.25f, 0.2f, 1});
  kit::Label("Text", button->transform(), {0, 0}, {200, 60}, "按住录音", 30);
  kit::AddShowHide(button->gameObject(), Kind::Active);
  auto* anim = kit::Decor("RecordAnim", hold->transform(), {0, 0}, {200, 200}, {1, 0.6f, 0.2f, 1});
  kit::Label("Text", anim->transform(), {0, 0}, {200, 60}, "录音中…", 30);
  kit::AddShowHide(anim->gameObject(), Kind::Active);
  auto* timePlane = kit::Decor("TimePlane", I, {350, 220}, {420, 120}, {0.08f, 0.12f, 0.25f, 0.95f});
  kit::Label("TimeText", timePlane->transform(), {-40, 0}, {300, 100}, "0.00s", 44);
  auto* hand = kit::Decor("TimeHandle", timePlane->transform(), {160, 0}, {16, 90}, {1, 0.85f, 0.3f, 1});
  kit::AddShowHide(hand->gameObject(), Kind::Active);
  kit::AddShowHide(timePlane->gameObject(), Kind::Active);

  // --- the result page ---
  auto* result = kit::Page("page_4_Play", R);
  Transform* P = result->transform();
  kit::Decor("Bg", P, {0, 0}, {1500, 700}, {0.08f, 0.12f, 0.25f, 0.96f});
  kit::Picture("Mediums_4", P, {-450, 20}, {420, 360});
  kit::Label("MediumsName", P, {250, 220}, {700, 70}, "", 44);
  kit::Label("MediumsCon", P, {250, 40}, {700, 220}, "", 30);
  kit::Label("SpreadTheResults", P, {250, -130}, {700, 60}, "", 34);
  kit::MakeButton("confirm_4", P, {0, -270}, {240, 100}, "继续");

  // --- the finish ---
  auto* finish = kit::Page("page_5_Finish", R);
  kit::Decor("Bg", finish->transform(), {0, 0}, {1100, 600}, {0.08f, 0.12f, 0.25f, 0.96f});
  kit::MeshLabel("Text", finish->transform(), {0, 100}, {900, 160}, "声音能在固体、液体和气体中传播，不能在真空中传播。");
  kit::MakeButton("DoItAgain", finish->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnToHome", finish->transform(), {200, -200}, {220, 100}, "返回");

  for (const auto& m : kMedia) {
    PipeMusicMgr::MediumData d;
    d.mediumEnum = m.medium;
    d.Name = m.name;
    d.propagationDistance = "传播距离：1000米";
    d.propagationSpeed = m.speed;
    d.resultName = std::string("在") + m.name + "中";
    d.resultCon = m.result;
    d.propagationTimeS = m.time;
    d.propagationTimeF = m.seconds;
    d.MediumSprite_1 = kit::ColorSprite(std::string("medium_") + m.stem, 500, 400, m.colour);
    d.MediumSprite_2 = kit::ColorSprite(std::string("result_") + m.stem, 420, 360, m.colour);
    mgr->mediumDatas.push_back(d);
  }

  root->SetActive(true);
}

}  // namespace

void RegisterSoundMediaExhibit() { SceneManager::RegisterScene(sound_media::kSceneName, BuildScene); }
