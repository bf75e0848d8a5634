// One frame of a busy world: 10,000 active objects with a per-frame component each and 1,000 routines that
// wake every frame.
#include <benchmark/benchmark.h>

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

void BM_Frame(benchmark::State& state) {
  engine::Player player;
  const int objects = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  std::vector<Ticker*> tickers;
  for (int i = 0; i < objects; ++i) {
    auto* go = engine::GameObject::Create("o");
    go->AddComponent<Spinner>();
    if (i < routines) tickers.push_back(go->AddComponent<Ticker>());
  }
  for (auto* t : tickers) t->StartCoroutine(t->Loop());
  player.Step(1.0f / 60.0f);
  for (auto _ : state) player.Step(1.0f / 60.0f);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * (objects + routines),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace
