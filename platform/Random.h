// A seeded random source. Whole numbers exclude the upper bound; floats
// include both bounds. The generator (xoshiro256**) and the mappings are our
// own, so a seed gives the same draws on every platform.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  /// A whole number in [lo, hi); returns lo when hi <= lo.
  int range(int lo, int hiExclusive);
  /// A float in [lo, hi], both ends possible.
  float range(float lo, float hiInclusive);
  std::uint64_t next();

 private:
  std::uint64_t s_[4];
};

}  // namespace platform
