// The sound level page on its own scene, with an audio manager: the four sources in their fixed order with
// their timeline and levels, each answering once, and the source clips sharing one channel so that a new one
// replaces the loop before it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/anim/Armature.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioSandbox.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "pages/sound_level/SoundLevel.h"
#include "pages/sound_level/SoundLevelPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

constexpr float kDt = 1 / 60.f;

const char* kDatabase = R"({
  "database": {
    "_keys": ["Sound", "Sfx", "Music"],
    "_values": [
      {"channel": 2, "items": [{"name": "点击", "length": 0.3}, {"name": "提示", "length": 0.8},
                               {"name": "游戏胜利", "length": 3.0}]},
      {"channel": 4, "items": [{"name": "风吹树叶", "length": 4.0}, {"name": "蝉的叫声", "length": 3.0},
                               {"name": "汽车喇叭", "length": 1.0}, {"name": "汽车加速音效", "length": 2.5},
                               {"name": "男声哇哦", "length": 1.2}]},
      {"channel": 1, "items": [{"name": "bgm", "length": 30}]}
    ]
  }
})";

class SoundLevelPage : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox.emplace();
    sandbox->AddData("AudioDB", kDatabase);
    SimpleAudioMgr::Instance();
    ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
    RegisterSoundLevelPage();
    SceneManager::LoadSceneAsync(sound_level::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return FindObjectOfType<AR_12_Contro>() != nullptr; }, 2));
    c = FindObjectOfType<AR_12_Contro>();
    player.StepSeconds(1);
  }
  void Click(Button* b) {
    b->Press();
    player.Step(kDt);
  }
  Transform* HotPoint(int i) { return c->hopPointParent->GetChild(i); }
  Button* HotButton(int i) { return HotPoint(i)->GetComponent<Button>(); }
  bool On(const Handle<GameObject>& g) { return g->activeSelf(); }
  bool HotOn(int i) { return HotPoint(i)->gameObject()->activeSelf(); }
  float TipX() { return c->tips->anchoredPosition().x; }
  std::string TipText() { return c->tips->GetChild(0)->GetComponent<TextMeshLabel>()->text(); }
  // The Sfx channels that sound now, as "channel:clip" joined.
  std::string Playing() {
    std::string out;
    AudioTrack* track = SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx);
    for (int i = 0; i < track->channelNum; ++i) {
      AudioSource* s = track->GetTrack(i);
      if (!s->isPlaying()) continue;
      if (!out.empty()) out += " ";
      out += std::to_string(i) + ":" + s->clip()->name + (s->loop ? "(loop)" : "");
    }
    return out;
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : Debug::Entries()) n += e.text == text;
    return n;
  }
  void CloseTitle() {
    Click(c->popTitle->GetChild(0)->GetChild(1)->GetComponent<Button>());
    player.StepSeconds(0.4f);
  }

  Player player;
  std::optional<audiotest::Sandbox> sandbox;
  AR_12_Contro* c = nullptr;
};

TEST_F(SoundLevelPage, TheFourSourcesOpenOneAfterAnotherWithTheirTimelineAndLevels) {
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(HotOn(i));
  EXPECT_EQ(TipX(), AR_12_Contro::kTipHidden);
  CloseTitle();
  EXPECT_TRUE(HotOn(0));
  EXPECT_EQ(c->popTitle->GetChild(0)->localScale(), Vector3(0));

  // Leaves: the tip 1.5 s later; 2.5 s after it is in, the zoom (1 s) brings the cicada.
  Click(HotButton(0));
  EXPECT_FALSE(HotOn(0));
  EXPECT_TRUE(On(c->particle));
  EXPECT_EQ(TipText(), "声波分贝数值：20dB");
  player.StepSeconds(1.4f);
  EXPECT_EQ(TipX(), AR_12_Contro::kTipHidden);
  player.StepSeconds(0.5f);
  EXPECT_EQ(TipX(), AR_12_Contro::kTipShown);
  player.StepSeconds(2.4f);
  EXPECT_TRUE(On(c->particle));
  player.StepSeconds(0.2f);
  EXPECT_FALSE(On(c->particle));
  player.StepSeconds(1.1f);
  EXPECT_EQ(c->scenery->transform()->localScale(), Vector3(1.5f));
  EXPECT_EQ(c->scenery->rectTransform()->anchoredPosition().y, -200);
  EXPECT_TRUE(On(c->chan));
  EXPECT_TRUE(HotOn(1));

  // Cicada: the tip 2 s later, the note 0.3 s after it is in, the noise button 2 s after the note.
  Click(HotButton(1));
  EXPECT_EQ(TipText(), "声波分贝数值：100dB");
  EXPECT_EQ(c->particle->transform()->position(), HotPoint(1)->position());
  player.StepSeconds(2.7f);
  EXPECT_GT(c->tip2->GetComponent<TextMeshLabel>()->color().a, 0);
  player.StepSeconds(2.1f);
  EXPECT_FALSE(c->zaoYinBtn->gameObject()->activeSelf()) << "2 s after the note, which is in at 3 s";
  player.StepSeconds(0.3f);
  EXPECT_TRUE(c->zaoYinBtn->gameObject()->activeSelf());

  // The noise pop and its close: the zoom back, the car, its hot point 1 s later.
  Click(c->zaoYinBtn.get());
  EXPECT_TRUE(c->pop2->gameObject()->activeSelf());
  Click(c->pop2->GetChild(0)->GetChild(1)->GetComponent<Button>());
  EXPECT_FALSE(c->pop2->gameObject()->activeSelf());
  EXPECT_FALSE(On(c->chan));
  EXPECT_FLOAT_EQ(c->tip2->GetComponent<TextMeshLabel>()->color().a, 0);
  player.StepSeconds(1.05f);
  EXPECT_TRUE(On(c->car));
  EXPECT_FALSE(HotOn(2));
  player.StepSeconds(1.0f);
  EXPECT_TRUE(HotOn(2));

  // Horn: the tip 1.5 s later; then 1 s + 2 s: the tip leaves; 0.8 s: the person; 1 s: its hot point.
  Click(HotButton(2));
  EXPECT_EQ(TipText(), "声波分贝数值：90dB");
  player.StepSeconds(4.9f);
  EXPECT_FALSE(On(c->particle));
  EXPECT_FALSE(On(c->person));
  player.StepSeconds(0.8f);
  EXPECT_TRUE(On(c->person));
  EXPECT_TRUE(On(c->chat));
  EXPECT_FALSE(HotOn(3));
  player.StepSeconds(1.0f);
  ASSERT_TRUE(HotOn(3));

  // Person: the tip at once; 0.1 s: the voice, the bubble, the animation; the end 3.5 s after the voice.
  Click(HotButton(3));
  EXPECT_EQ(TipText(), "声波分贝数值：60dB");
  EXPECT_EQ(c->particle->rectTransform()->anchoredPosition(), Vector2(215, 40));
  player.StepSeconds(0.6f);
  auto* arm = c->person->GetComponent<Armature>();
  EXPECT_TRUE(arm->enabled());
  EXPECT_EQ(arm->lastAnimationName(), "newAnimation");
  EXPECT_EQ(c->chat->transform()->localScale(), Vector3(1));
  EXPECT_EQ(TipX(), AR_12_Contro::kTipShown);
  auto* end = Kem::Game_End::Instance();
  player.StepSeconds(2.9f);
  EXPECT_FALSE(end->opened());
  player.StepSeconds(0.2f);
  EXPECT_TRUE(end->opened());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Logged("index: " + std::to_string(i)), 1);
}

TEST_F(SoundLevelPage, AHotPointAnswersOnlyOnce) {
  CloseTitle();
  Click(HotButton(0));
  EXPECT_FALSE(HotButton(0)->enabled());
  HotPoint(0)->gameObject()->SetActive(true);  // even shown again, it is off
  Click(HotButton(0));
  EXPECT_EQ(Logged("index: 0"), 1);
}

TEST_F(SoundLevelPage, EachSourceTakesOverTheLoopBeforeItOnTheSameChannel) {
  CloseTitle();
  Click(HotButton(0));
  player.Step(kDt);
  EXPECT_EQ(Playing(), "0:风吹树叶(loop)");
  player.StepSeconds(5.5f);
  Click(HotButton(1));
  player.Step(kDt);
  EXPECT_EQ(Playing(), "0:蝉的叫声(loop)") << "the wind stops: one loop at a time";
  player.StepSeconds(5);
  Click(c->zaoYinBtn.get());
  Click(c->pop2->GetChild(0)->GetChild(1)->GetComponent<Button>());
  player.StepSeconds(1.1f);
  EXPECT_EQ(Playing(), "0:汽车加速音效(loop)");
  player.StepSeconds(1.0f);
  EXPECT_EQ(Playing(), "") << "the car stops after 1 s";
  Click(HotButton(2));
  player.Step(kDt);
  EXPECT_EQ(Playing(), "0:汽车喇叭");
  player.StepSeconds(1.2f);
  EXPECT_EQ(Playing(), "") << "the horn plays once";
}

}  // namespace
