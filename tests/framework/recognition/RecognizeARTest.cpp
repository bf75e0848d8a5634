/*
 * Checks that a plain RecognizeAR and an ARRecogNode on the same object send their own id and
 * scene name through RecognizeArSignal, one called directly and the other through its TargetFound
 * event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/core/AppSignals.h"
#include "framework/recognition/ARRecogNode.h"

namespace {

using namespace engine;

TEST(RecognizeARTest, BothRecognitionComponentsAnnounceTheirExhibitAndScene) {
  Player player;
  std::vector<std::string> recognized;
  // Joins id and scene into one string, such as "12 AR_12", so the final comparison checks the
  // order too.
  Signals::Get<RecognizeArSignal>().AddListener(SignalKey{nullptr, "r"}, [&](int id, const std::string& scene) {
    recognized.push_back(std::to_string(id) + " " + scene);
  });
  auto* go = GameObject::Create("Recognition");
  auto* plain = go->AddComponent<RecognizeAR>();
  plain->arId = 12;
  plain->arScene = "AR_12";
  auto* node = go->AddComponent<ARRecogNode>();
  node->arId = 7;
  node->arScene = "AR_7";
  node->TargetFound.AddPersistentListener([node] { node->FoundAR(); }, node);

  node->TargetLost.Invoke();  // losing a target opens nothing
  EXPECT_TRUE(recognized.empty());
  plain->FoundAR();
  node->TargetFound.Invoke();
  EXPECT_EQ(recognized, (std::vector<std::string>{"12 AR_12", "7 AR_7"}));
}

}  // namespace
