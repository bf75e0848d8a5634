#pragma once
// The one seedable random source of the process (the player takes the seed).
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed) { Engine().seed(seed); }
  // [min, max) for integers, as the content expects of an integer range.
  static int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
  }
  // [min, max] for reals.
  static float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Engine());
  }
  static float value() { return Range(0.0f, 1.0f); }
  static std::mt19937_64& Engine() {
    static std::mt19937_64 e(12345);
    return e;
  }
};

}  // namespace engine
