// N concurrent tweens (1k, 10k, 100k) advanced by one player frame each iteration. The figure of merit is the
// per-tween cost of a frame ("per_tween"). Tweens loop endlessly (yoyo) so that every
// iteration moves all of them; objects are roots, so each write is one transform update.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace {

namespace tw = engine::tw;
constexpr float kDt = 1.0f / 60.0f;

void Report(benchmark::State& state, int tweens) {
  state.counters["per_tween"] = benchmark::Counter(double(state.iterations()) * tweens,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An empty frame: what the player costs without tweens.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Player player;
  for (auto _ : state) player.Step(kDt);
}
BENCHMARK(BM_EmptyFrame);

// World-position shortcut tweens, one per object.
void BM_PositionTweens(benchmark::State& state) {
  engine::Player player;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* go = engine::GameObject::Create("o");
    tw::DOMove(go->transform(), {float(i), 1, 2}, 1.0f + float(i % 7) * 0.1f).SetLoops(-1, tw::LoopType::Yoyo);
  }
  player.Step(kDt);  // start-up (start values read) happens outside the timed loop
  for (auto _ : state) player.Step(kDt);
  Report(state, count);
}
BENCHMARK(BM_PositionTweens)->Arg(1000)->Arg(10000)->Arg(100000);

// Generic float tweens through a getter and a setter (std::function per write).
void BM_FloatTweens(benchmark::State& state) {
  engine::Player player;
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[i];
    tw::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + float(i % 7) * 0.1f)
        .SetLoops(-1, tw::LoopType::Yoyo)
        .SetEase(tw::Ease::InOutSine);
  }
  player.Step(kDt);
  for (auto _ : state) player.Step(kDt);
  benchmark::DoNotOptimize(values.data());
  Report(state, count);
}
BENCHMARK(BM_FloatTweens)->Arg(1000)->Arg(10000)->Arg(100000);

// Half position, half float, bound to their objects, in a sequence-free mix with delays passed.
void BM_MixedTweens(benchmark::State& state) {
  engine::Player player;
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(count / 2), 0.0f);
  for (int i = 0; i < count / 2; ++i) {
    auto* go = engine::GameObject::Create("o");
    tw::DOLocalMove(go->transform(), {1, float(i), 0}, 0.8f).SetLoops(-1, tw::LoopType::Restart);
    float* v = &values[i];
    tw::To(go, [v] { return *v; }, [v](float x) { *v = x; }, 5.0f, 0.6f).SetLoops(-1, tw::LoopType::Yoyo);
  }
  player.Step(kDt);
  for (auto _ : state) player.Step(kDt);
  benchmark::DoNotOptimize(values.data());
  Report(state, count);
}
BENCHMARK(BM_MixedTweens)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
