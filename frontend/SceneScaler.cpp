#include "frontend/SceneScaler.h"

#include <algorithm>

namespace frontend {

namespace {
/// Frames longer than this (a tab in the background, a pause) say nothing about drawing.
constexpr double kIgnoredFrame = 0.25;
/// The weight of the newest frame in the smoothed frame time.
constexpr double kSmoothing = 0.1;
}  // namespace

SceneScaler::SceneScaler(const Limits& limits)
    : limits_(limits), scale_(std::clamp(limits.start, limits.lowest, 1.0f)) {}

void SceneScaler::restart() {
  // The frames after a change are timed afresh, at the new scale.
  smoothed_ = 0.0;
  slowRun_ = fastRun_ = 0.0;
}

float SceneScaler::update(double seconds) {
  if (seconds <= 0.0 || seconds > kIgnoredFrame) return scale_;
  smoothed_ = smoothed_ == 0.0 ? seconds : smoothed_ + kSmoothing * (seconds - smoothed_);
  slowRun_ = smoothed_ > limits_.slowFrame ? slowRun_ + seconds : 0.0;
  fastRun_ = smoothed_ < limits_.fastFrame ? fastRun_ + seconds : 0.0;
  if (slowRun_ >= limits_.slowFor && scale_ > limits_.lowest) {
    scale_ = std::max(limits_.lowest, scale_ * limits_.step);
    restart();
  } else if (fastRun_ >= limits_.fastFor && scale_ < 1.0f) {
    scale_ = std::min(1.0f, scale_ / limits_.step);
    restart();
  }
  return scale_;
}

}  // namespace frontend
