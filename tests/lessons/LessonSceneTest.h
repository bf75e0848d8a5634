#pragma once
// A lesson's controller on its own scene, loaded from the build's content in a scratch data folder, with the
// audio database loaded and the title pad's signals recorded: the shared fixture of the lessons' unit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "tests/Scratch.h"

namespace lesson_test {

enum class Audio { First, AfterScene };

template <class Lesson>
class LessonSceneTest : public ::testing::Test {
 protected:
  // Registers and loads the lesson's scene; `lesson` is its controller. `Audio::First` loads the audio database
  // before the scene, for lessons whose sounds start as they are enabled.
  void LoadLesson(void (*registerScene)(), const std::string& scene, Audio audio = Audio::AfterScene) {
    testing_scratch::UseBuiltContent(scratch);
    engine::Application::s.developmentBuild = true;
    engine::Signals::Get<TitlePadSignal>().AddListener(engine::SignalKey{this, "title"},
                                                       [this](bool b) { titles.push_back(b); });
    if (audio == Audio::First) LoadAudio();
    registerScene();
    auto op = engine::SceneManager::LoadSceneAsync(scene);
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5));
    lesson = engine::FindObjectOfType<Lesson>();
    ASSERT_NE(lesson, nullptr);
    if (audio == Audio::AfterScene) LoadAudio();
  }
  void TearDown() override { engine::Signals::Get<TitlePadSignal>().RemoveListener(engine::SignalKey{this, "title"}); }

  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  void Wait(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }
  engine::GameObject* At(const std::string& path) { return engine::SceneManager::GetActiveScene().FindPath(path); }
  // Channels of `track` playing `clip` now.
  int Playing(TrackType track, const std::string& clip) {
    AudioTrack* t = SimpleAudioMgr::Instance()->GetTrack(track);
    int n = 0;
    for (int i = 0; i < t->channelNum; ++i) {
      engine::AudioSource* s = t->GetTrack(i);
      n += s && s->isPlaying() && s->clip() && s->clip()->name == clip;
    }
    return n;
  }

  testing_scratch::ScratchDir scratch{"lesson-scene"};
  Lesson* lesson = nullptr;
  std::vector<bool> titles;
  // Last: destroyed first, while the folder and the lists are still there.
  engine::Player player;

 private:
  void LoadAudio() {
    SimpleAudioMgr::Instance();
    ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 5));
  }
};

}  // namespace lesson_test
