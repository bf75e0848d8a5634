// One frame of a busy world: N active objects with a per-frame component each, one in ten also running a
// routine that wakes every frame. The figure is the frame's cost per object (objects only in the
// denominator), on a fresh heap and on a churned one (half the objects destroyed and made again, so that
// the survivors and the new ones lie scattered over the heap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/Engine.h"

namespace {

struct Spinner : engine::Behaviour {
  float angle = 0;
  void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

struct Ticker : engine::Behaviour {
  int ticks = 0;
  engine::Routine Loop() {
    while (true) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

engine::GameObject* MakeObject(int i) {
  auto* go = engine::GameObject::Create("o");
  go->AddComponent<Spinner>();
  if (i % 10 == 0) {
    auto* t = go->AddComponent<Ticker>();
    t->StartCoroutine(t->Loop());
  }
  return go;
}

void RunFrames(benchmark::State& state, engine::Player& player, int objects) {
  player.Step(1.0f / 60.0f);
  for (auto _ : state) player.Step(1.0f / 60.0f);
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameFresh(benchmark::State& state) {
  engine::Player player;
  const int objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) MakeObject(i);
  RunFrames(state, player, objects);
}

void BM_FrameChurned(benchmark::State& state) {
  engine::Player player;
  const int objects = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> all;
  for (int i = 0; i < objects; ++i) all.push_back(MakeObject(i));
  player.Step(1.0f / 60.0f);
  // Half of them, picked at random, are destroyed and made again.
  std::mt19937 rng(42);
  std::shuffle(all.begin(), all.end(), rng);
  for (int i = 0; i < objects / 2; ++i) engine::Object::Destroy(all[i]);
  player.Step(1.0f / 60.0f);
  for (int i = 0; i < objects / 2; ++i) MakeObject(i);
  RunFrames(state, player, objects);
}

BENCHMARK(BM_FrameFresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameChurned)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
