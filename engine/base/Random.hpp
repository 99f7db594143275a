#pragma once
// The scene's seeded random source.
#include <cstdint>

namespace hk {

// The scene's one source of randomness: seeded, so a run is the same every time.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x48494b4fULL) : state_(seed) {}
  void Seed(std::uint64_t seed) { state_ = seed; }
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 40) / static_cast<float>(1ULL << 24);
  }

 private:
  std::uint64_t state_;
};

}  // namespace hk
