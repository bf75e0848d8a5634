// Destruction at scale: half of 30,000 root objects destroyed in one frame (each root leaves its scene through
// the slot it keeps), and a world of 100,000 objects with 10,000 running routines torn down (every behaviour
// disabled and destroyed; each one's routines and delayed calls found through it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Engine.h"

namespace {

struct Spinner : engine::Behaviour {
  float angle = 0;
  void Update() override { angle += engine::Time::deltaTime(); }
};

struct Ticker : engine::Behaviour {
  engine::Routine Loop() {
    while (true) co_await engine::NextFrame{};
  }
};

void BM_DestroyHalfOfRootsInOneFrame(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<engine::Player>();
    std::vector<engine::GameObject*> all;
    for (int i = 0; i < roots; ++i) {
      all.push_back(engine::GameObject::Create("r"));
      all.back()->AddComponent<Spinner>();
    }
    player->Step(1.0f / 60.0f);
    for (int i = 0; i < roots; i += 2) engine::Object::Destroy(all[i]);
    state.ResumeTiming();
    player->Step(1.0f / 60.0f);
    state.PauseTiming();
    player.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyHalfOfRootsInOneFrame)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Roots of ten objects each (a root and nine children); every object has a per-frame behaviour, every tenth a
// routine and a delayed call. The player's end tears all of it down as a quit would.
void BM_TeardownWithRoutines(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  const int every = std::max(1, objects / std::max(1, routines));
  for (auto _ : state) {
    state.PauseTiming();
    auto player = std::make_unique<engine::Player>();
    engine::Transform* root = nullptr;
    for (int i = 0; i < objects; ++i) {
      auto* go = engine::GameObject::Create("o", i % 10 == 0 ? nullptr : root);
      if (i % 10 == 0) root = go->transform();
      go->AddComponent<Spinner>();
      if (i % every == 0) {
        auto* t = go->AddComponent<Ticker>();
        t->StartCoroutine(t->Loop(), "Loop");
        t->Invoke("Later", 100.0f, [] {});
      }
    }
    player->Step(1.0f / 60.0f);
    state.ResumeTiming();
    player.reset();
  }
}
BENCHMARK(BM_TeardownWithRoutines)->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
