// How finely the 3D view is drawn, from how long the frames take: a slow
// device draws the store at fewer pixels (stretched smoothly onto the
// screen), a fast one at every pixel the screen has. Text and controls are
// drawn at the screen's own pixels whatever the scale.
//
// The scale is a fraction of the screen's pixels per side. It starts at
// `start`, drops by a step after a run of slow frames and grows back by a
// step after a longer run of fast ones, never below `lowest` nor above 1.
#pragma once

namespace frontend {

class SceneScaler {
 public:
  struct Limits {
    float start = 1.0f;
    float lowest = 0.5f;
    double slowFrame = 1.0 / 40.0;  ///< seconds; a smoothed frame longer than this is slow
    double fastFrame = 1.0 / 52.0;  ///< seconds; shorter than this is fast
    double slowFor = 0.5;           ///< seconds of slow frames before a step down
    double fastFor = 3.0;           ///< seconds of fast frames before a step up
    float step = 0.85f;             ///< each step multiplies (down) or divides (up) by this
  };

  SceneScaler() : SceneScaler(Limits{}) {}
  explicit SceneScaler(const Limits& limits);

  /// After a frame that took `seconds` (real time); returns the scale for the next one.
  float update(double seconds);
  [[nodiscard]] float scale() const { return scale_; }
  /// The smoothed frame time, in seconds.
  [[nodiscard]] double frameTime() const { return smoothed_; }

 private:
  void restart();

  Limits limits_;
  float scale_;
  double smoothed_ = 0.0;
  double slowRun_ = 0.0;  ///< seconds of slow frames in a row
  double fastRun_ = 0.0;  ///< seconds of fast frames in a row
};

}  // namespace frontend
