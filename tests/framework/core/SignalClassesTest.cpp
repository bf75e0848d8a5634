/*
 * Checks that signals are shared per class, hold a handler once, call the newest listener first
 * and deliver their payloads. Listeners append a line to the fixture's call list, so comparing
 * that list checks who was called, in what order and with which arguments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/core/AppSignals.h"

namespace {

struct Listener {
  std::string name;
  // Points at the fixture's list without owning it, so several listeners can write into one common
  // order.
  std::vector<std::string>* out;
  void OnChooseAr(int id) { out->push_back(name + " " + std::to_string(id)); }
  void OnShow(bool show) { out->push_back(name + (show ? " shown" : " hidden")); }
  void OnRecognize(int id, const std::string& scene) { out->push_back(name + " " + std::to_string(id) + " " + scene); }
};

class SignalClassesTest : public ::testing::Test {
 protected:
  engine::Player player;
  std::vector<std::string> calls;
};

// Signals with the same payload are still separate instances, one per class.
TEST_F(SignalClassesTest, SignalClassesEachClassIsItsOwnSharedInstance) {
  EXPECT_EQ(&engine::Signals::Get<TitlePadSignal>(), &engine::Signals::Get<TitlePadSignal>());
  Listener pad{"pad", &calls};
  engine::Signals::Get<TitlePadSignal>().AddListener(&pad, &Listener::OnShow, 0);
  // These four also carry a bool. If signals were shared by payload type, the title pad listener
  // would record a line here.
  engine::Signals::Get<MainBgPadSignal>().Dispatch(true);
  engine::Signals::Get<ShowGuideSignal>().Dispatch(true);
  engine::Signals::Get<ARScanSignal>().Dispatch(true);
  engine::Signals::Get<MuteMusicSignal>().Dispatch(true);
  EXPECT_TRUE(calls.empty());
  engine::Signals::Get<TitlePadSignal>().Dispatch(false);
  EXPECT_EQ(calls, std::vector<std::string>{"pad hidden"});
}

TEST_F(SignalClassesTest, SignalClassesAHandlerIsHeldOnceAndRemovedOnce) {
  Listener main{"main", &calls};
  auto& s = engine::Signals::Get<ChooseArSignal>();
  s.AddListener(&main, &Listener::OnChooseAr, 0);
  // The same object and method count as the same handler, so dispatching 3 gives one line, not
  // two.
  s.AddListener(&main, &Listener::OnChooseAr, 0);
  s.Dispatch(3);
  EXPECT_EQ(calls, std::vector<std::string>{"main 3"});
  // One removal is enough even after two adds; a handler counted twice would still answer the
  // dispatch of 4.
  s.RemoveListener(&main, &Listener::OnChooseAr);
  s.RemoveListener(&main, &Listener::OnChooseAr);  // not held: nothing
  s.Dispatch(4);
  EXPECT_EQ(calls, std::vector<std::string>{"main 3"});
}

TEST_F(SignalClassesTest, SignalClassesAllExhibitsReachesBothListenersNewestFirst) {
  Listener gameMain{"GameMain", &calls}, mainPad{"MainPad", &calls};
  engine::Signals::Get<ChooseArSignal>().AddListener(&gameMain, &Listener::OnChooseAr, 0);
  engine::Signals::Get<ChooseArSignal>().AddListener(&mainPad, &Listener::OnChooseAr, 0);
  engine::Signals::Get<ChooseArSignal>().Dispatch(-100);
  // MainPad was added last and is called first, though both were added with the same number, 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"MainPad -100", "GameMain -100"}));
}

TEST_F(SignalClassesTest, SignalClassesCarryTheirPayloads) {
  Listener main{"main", &calls};
  engine::Signals::Get<RecognizeArSignal>().AddListener(&main, &Listener::OnRecognize, 0);
  engine::Signals::Get<RecognizeArSignal>().Dispatch(7, "AR_7_Scene");
  EXPECT_EQ(calls, std::vector<std::string>{"main 7 AR_7_Scene"});

  int asked = 0;
  // A lambda has no object and method to identify it, so it is registered under an explicit key,
  // here a null owner plus a name.
  engine::Signals::Get<AskWebCamSignal>().AddListener({nullptr, "ask"}, [&] { ++asked; });
  engine::Signals::Get<AskWebCamSignal>().Dispatch();
  EXPECT_EQ(asked, 1);

  auto texture = std::make_shared<engine::Texture>();
  std::shared_ptr<engine::Texture> got;
  engine::Signals::Get<WebCamSignal>().AddListener({nullptr, "cam"}, [&](std::shared_ptr<engine::Texture> t) { got = t; });
  engine::Signals::Get<WebCamSignal>().Dispatch(texture);
  EXPECT_EQ(got, texture);

  // Starts at a value that is not dispatched, so 20 can only have come through the handler.
  int game = -1;
  engine::Signals::Get<ChooseGameSignal>().AddListener({nullptr, "game"}, [&](int id) { game = id; });
  engine::Signals::Get<ChooseGameSignal>().Dispatch(20);
  EXPECT_EQ(game, 20);
}

}  // namespace
