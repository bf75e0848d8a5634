// The insect controller on its own scene: the loops it keeps (and the butterfly's missing one), which taps
// start a catch, the card's tabs, and the road from the seventh card to the book and the end pad. Taps go
// through the input system at the insect's screen point, as a finger's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/insects/InsectLesson.h"
#include "lessons/insects/Logic_AR_4.h"
#include "tests/lessons/LessonSceneTest.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class InsectLessonTest : public lesson_test::LessonSceneTest<Logic_AR_4> {
 protected:
  // The audio database first, so that the loops the lesson starts when enabled find their clips.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterInsectLesson, insects::kSceneName, lesson_test::Audio::First));
  }

  void Seconds(float s) { player.StepSeconds(s, 1.0f / 60.0f); }
  bool On(const std::string& path) {
    GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) { return At(path)->GetComponent<Text>()->text(); }
  AudioTrack* Sfx() { return SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx); }
  AudioSource* Channel(int i) { return Sfx()->GetTrack(i); }
  bool Audible(int id) {
    AudioSource* s = Channel(lesson->_sounds[id]);
    return s->isPlaying() && !s->isPaused();
  }

  // A finger's tap at the insect's (or any world point's) screen position.
  void TapWorld(Vector3 world) {
    const Vector3 p = lesson->mainCamera->WorldToScreenPoint(world);
    InputInjector::PointerDown(p.x, p.y);
    Frame();
    InputInjector::PointerUp(p.x, p.y);
    Frame();
  }
  void TapInsect(int id) { TapWorld(At("Insects/" + Logic_AR_4::nameArray[id])->transform()->position()); }
  void Begin() {
    lesson->gameDescExitBtn->Press();
    Frame();
  }
  // Tap, flight, card: until the card is open.
  void CatchInsect(int id) {
    TapInsect(id);
    ASSERT_TRUE(player.StepUntil([&] { return On("Canvas/knowledge"); }, 5)) << id;
  }
  void CatchAndClose(int id) {
    CatchInsect(id);
    lesson->knowledgeClose->Press();
    Frame();
  }

};

TEST_F(InsectLessonTest, LoopsStartUnderTheIntroAndTheButterflyKeepsNoChannel) {
  EXPECT_TRUE(On("Canvas/gameDesc"));
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  for (int id = 0; id < Logic_AR_4::kInsects; ++id) {
    SCOPED_TRACE(id);
    if (Logic_AR_4::soundArray[id].empty()) {
      EXPECT_EQ(lesson->_sounds[id], LessonKit::kNoChannel);
      continue;
    }
    ASSERT_NE(lesson->_sounds[id], LessonKit::kNoChannel);
    EXPECT_TRUE(LessonKit::IsPlayingLoop(lesson->_sounds[id], Logic_AR_4::soundArray[id]));
    EXPECT_FLOAT_EQ(Channel(lesson->_sounds[id])->volume(), 0.2f);
  }
  // Under the intro a tap on an insect does nothing.
  TapInsect(0);
  EXPECT_FALSE(lesson->tracing);
  EXPECT_FALSE(On("Canvas/catchPage"));
}

TEST_F(InsectLessonTest, OnlyATapOnAnInsectNotYetCaughtSendsTheNet) {
  Begin();
  ASSERT_FALSE(lesson->catching);
  // Empty sky, and an insect's name on another layer, are ignored.
  TapWorld({0, -12, 24});
  EXPECT_FALSE(lesson->tracing);
  auto* decoy = GameObject::Create("zhonghuahuang");
  decoy->transform()->setPosition({0, -12, 24});
  decoy->AddComponent<BoxCollider>()->size = Vector3(3);
  TapWorld({0, -12, 24});
  EXPECT_FALSE(lesson->tracing);

  // A tap on the bee sends the net; further taps, during the flight and on the card, are ignored.
  TapInsect(1);
  EXPECT_TRUE(lesson->tracing);
  EXPECT_EQ(lesson->chooseIndex, 1);
  EXPECT_EQ(lesson->chooseName, "mifeng");
  EXPECT_TRUE(On("Canvas/catchPage"));
  TapInsect(2);
  EXPECT_EQ(lesson->chooseIndex, 1);
  ASSERT_TRUE(player.StepUntil([&] { return On("Canvas/knowledge"); }, 5));
  EXPECT_FALSE(On("Canvas/catchPage"));
  TapInsect(2);
  EXPECT_EQ(lesson->chooseIndex, 1);
  EXPECT_FALSE(lesson->tracing);

  // Carried off on the net and switched off; once its card is closed it cannot be caught again.
  Frame(2);
  GameObject* bee = At("wangzi/mifeng");
  ASSERT_NE(bee, nullptr);
  EXPECT_FALSE(bee->activeSelf());
  lesson->knowledgeClose->Press();
  Frame();
  EXPECT_TRUE(lesson->_finishArray[1]);
  bee->SetActive(true);
  TapWorld(bee->transform()->position());
  EXPECT_FALSE(lesson->tracing);
}

TEST_F(InsectLessonTest, ACloneOfAnInsectIsKnownByItsName) {
  Begin();
  GameObject* fly = At("Insects/cangying");
  fly->setName("cangying(Clone)");
  TapWorld(fly->transform()->position());
  EXPECT_TRUE(lesson->tracing);
  EXPECT_EQ(lesson->chooseIndex, 4);
  EXPECT_EQ(lesson->chooseName, "cangying");
}

TEST_F(InsectLessonTest, ACatchSilencesTheOthersUntilTheCardCloses) {
  SimpleAudioMgr* audio = SimpleAudioMgr::Instance();
  const int music = audio->PlayMusic("bgm", 0, 1, true);
  Begin();
  CatchInsect(2);
  for (int id = 0; id < Logic_AR_4::kInsects; ++id) {
    if (Logic_AR_4::soundArray[id].empty()) continue;
    EXPECT_EQ(Audible(id), id == 2) << id;
  }
  AudioSource* bgm = audio->GetTrack(TrackType::Music)->GetTrack(music);
  EXPECT_TRUE(bgm->isPaused());
  // Card: the cicada on the sound tab.
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeName"), "熊蝉");
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeTitle"), "发声方式：鼓膜振动式");
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeContent"), Logic_AR_4::knowledgeContentSoundStrings[2]);
  EXPECT_EQ(lesson->sketchImage->sketchKey, "chan");

  lesson->knowledgeClose->Press();
  Frame();
  // Every loop again, the caught cicada's too, and the music.
  for (int id = 0; id < Logic_AR_4::kInsects; ++id)
    if (!Logic_AR_4::soundArray[id].empty()) {
      EXPECT_TRUE(Audible(id)) << id;
    }
  EXPECT_FALSE(bgm->isPaused());
  EXPECT_FALSE(lesson->catching);
}

TEST_F(InsectLessonTest, PausingTheLoopsNeverTouchesASoundTheLessonDidNotStart) {
  // The butterfly keeps no channel, and a loop the lesson lost (its channel now plays another clip) is
  // left alone: a foreign sound never pauses with the insects.
  SimpleAudioMgr* audio = SimpleAudioMgr::Instance();
  const int lost = lesson->_sounds[0];
  audio->Play(TrackType::Sfx, lost, "风声", 0, 1, true);
  Begin();
  CatchInsect(5);
  EXPECT_FALSE(Channel(lost)->isPaused());
  EXPECT_TRUE(Channel(lost)->isPlaying());
  for (int id = 1; id < Logic_AR_4::kInsects; ++id)
    if (!Logic_AR_4::soundArray[id].empty()) {
      EXPECT_FALSE(Audible(id)) << id;
    }
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeTitle"), "无声");
}

TEST_F(InsectLessonTest, TabsSwapTheModelAndTheFeedingPicture) {
  Begin();
  CatchInsect(4);  // the fly: feeding picture 3
  auto eatOn = [&] {
    std::vector<int> on;
    for (int i = 0; i < static_cast<int>(lesson->eatImages.size()); ++i)
      if (lesson->eatImages[i]->activeSelf()) on.push_back(i);
    return on;
  };
  auto alpha = [](Button* b) { return b->gameObject()->GetComponent<CanvasGroup>()->alpha(); };
  Seconds(0.4f);
  EXPECT_TRUE(lesson->sketchImage->gameObject()->activeSelf());
  EXPECT_TRUE(eatOn().empty());
  EXPECT_NEAR(alpha(lesson->soundBtn.get()), 1, 1e-4f);
  EXPECT_NEAR(alpha(lesson->eatBtn.get()), 0.6f, 1e-4f);

  for (int twice = 0; twice < 2; ++twice) {
    lesson->eatBtn->Press();
    Seconds(0.4f);
    EXPECT_EQ(eatOn(), (std::vector<int>{3}));
  }
  EXPECT_FALSE(lesson->sketchImage->gameObject()->activeSelf());
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeTitle"), "取食方式：舐吸式");
  EXPECT_EQ(TextOf("Canvas/knowledge/knowledgeContent"), Logic_AR_4::knowledgeContentEatStrings[4]);
  EXPECT_NEAR(alpha(lesson->eatBtn.get()), 1, 1e-4f);
  EXPECT_NEAR(alpha(lesson->soundBtn.get()), 0.6f, 1e-4f);
  Transform* card = lesson->knowledge->transform();
  EXPECT_EQ(lesson->eatBtn->transform()->GetSiblingIndex(), card->childCount() - 1);

  lesson->soundBtn->Press();
  Seconds(0.4f);
  EXPECT_TRUE(eatOn().empty());
  EXPECT_TRUE(lesson->sketchImage->gameObject()->activeSelf());
  EXPECT_EQ(lesson->soundBtn->transform()->GetSiblingIndex(), card->childCount() - 1);
}

TEST_F(InsectLessonTest, TheBookOpensAfterTheSeventhIconReachesItAndLeadsToTheEndPad) {
  Begin();
  for (int id = 0; id < 6; ++id) {
    CatchAndClose(id);
    Seconds(0.6f);
    EXPECT_FALSE(On("BookFrame/bookModelBg")) << id;
  }
  CatchAndClose(6);
  // The icon is still on its way to the book.
  Seconds(0.3f);
  EXPECT_FALSE(On("BookFrame/bookModelBg"));
  EXPECT_TRUE(lesson->bookModelSync->isSyncing);
  Seconds(0.25f);
  ASSERT_TRUE(On("BookFrame/bookModelBg"));
  EXPECT_FALSE(lesson->bookModelSync->isSyncing);
  Transform* icon = lesson->floatingItems[6]->transform();
  EXPECT_NEAR(icon->localScale().x, 0, 1e-4f);
  EXPECT_NEAR(glm::length(icon->localPosition() - lesson->book->localPosition()), 0, 1e-3f);

  // 4.7 s later: the open book, its small models grown, and the page UI.
  Seconds(4.5f);
  EXPECT_FALSE(On("Canvas/bookPage"));
  Seconds(0.3f);
  ASSERT_TRUE(On("Canvas/bookPage"));
  Transform* bookT = lesson->bookModel->transform();
  EXPECT_NEAR(glm::length(bookT->localPosition() - lesson->bookendpos), 0, 1e-3f);
  for (auto& m : lesson->bookAnimalModels) EXPECT_NEAR(m->localScale().x, 0.002f, 1e-6f);
  EXPECT_TRUE(lesson->bookModel->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  EXPECT_FALSE(lesson->bookSketchImage->gameObject()->activeSelf());

  lesson->bookBtns[3]->Press();
  Frame(2);
  EXPECT_EQ(lesson->chooseBookIndex, 3);
  EXPECT_TRUE(lesson->bookSketchImage->gameObject()->activeSelf());
  EXPECT_EQ(lesson->bookSketchImage->sketchKey, "wenzi");

  titles.clear();
  lesson->bookExit->Press();
  Frame();
  EXPECT_EQ(titles, (std::vector<bool>{false}));
  EXPECT_TRUE(On("Canvas/gameEnd"));
  EXPECT_FALSE(On("Canvas/bookPage"));
  // The book closes behind the end pad and follows its spot again.
  Seconds(4.3f);
  EXPECT_TRUE(lesson->bookModelSync->isSyncing);
  EXPECT_FALSE(On("BookFrame/bookModelBg"));
  EXPECT_NEAR(glm::length(bookT->localPosition() - lesson->bookbeginpos0), 0, 1e-3f);
  EXPECT_NEAR(bookT->localScale().x, 0.5f, 1e-4f);
  EXPECT_TRUE(lesson->bookModel->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(lesson->bookModel->speed(), 1);
}

}  // namespace
