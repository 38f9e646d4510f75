// Game and real clocks in whole microseconds.
//
// Game time = real time x time scale. Counting in integer microseconds makes
// due times compare exactly, so a run with the same seed and inputs repeats
// bit for bit. Components read seconds as floats.
#pragma once

#include <cstdint>

namespace platform {

using Micros = std::int64_t;

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr Micros kFixedStepMicros = 20'000;  ///< 0.02 s of game time per physics step
constexpr int kMaxFixedStepsPerFrame = 10;   ///< catch-up cap after a long frame (0.2 s)

constexpr Micros toMicros(double seconds) {
  return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}
[[nodiscard]] constexpr float toSeconds(Micros us) {
  return static_cast<float>(us) / 1e6f;
}

class Time {
 public:
  /// Game seconds of the current frame (the fixed step inside FixedUpdate).
  [[nodiscard]] float deltaTime() const {
    return toSeconds(inFixedStep_ ? kFixedStepMicros : gameDelta_);
  }
  [[nodiscard]] float unscaledDeltaTime() const { return toSeconds(realDelta_); }
  [[nodiscard]] float fixedDeltaTime() const { return toSeconds(kFixedStepMicros); }
  [[nodiscard]] float timeScale() const { return timeScale_; }
  [[nodiscard]] float time() const { return toSeconds(gameNow_); }
  [[nodiscard]] float realtime() const { return toSeconds(realNow_); }
  [[nodiscard]] Micros gameNowMicros() const { return gameNow_; }
  [[nodiscard]] Micros realNowMicros() const { return realNow_; }
  [[nodiscard]] Micros gameDeltaMicros() const { return gameDelta_; }
  [[nodiscard]] std::uint64_t frameCount() const { return frame_; }

  /// The game speed. Negative values are treated as 0.
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0.0f : scale; }

 private:
  friend class Engine;
  Micros gameNow_ = 0;
  Micros realNow_ = 0;
  Micros gameDelta_ = 0;
  Micros realDelta_ = 0;
  Micros fixedAccumulator_ = 0;
  Micros fixedNow_ = 0;  ///< game time reached by the fixed steps
  float timeScale_ = 1.0f;
  bool inFixedStep_ = false;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
