/*
 * Plays made-up frame times into a SceneScaler and checks the scale it ends on. The stretches of a
 * case share one scaler, so its state carries over between them. The starting scale is checked
 * separately, before any update.
 */
#include "frontend/SceneScaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

struct Stretch {
  double frame;    ///< seconds per frame
  double seconds;  ///< for this long
};

float run(SceneScaler& s, const std::vector<Stretch>& stretches) {
  for (const Stretch& st : stretches)
    for (double t = 0; t < st.seconds; t += st.frame) s.update(st.frame);
  return s.scale();
}

TEST(SceneScalerTest, FollowsTheFrameTimeBetweenItsLimits) {
  SceneScaler::Limits limits;
  // Strictly between the floor and 1, so a move either way shows.
  limits.start = 0.8f;
  limits.lowest = 0.3f;
  struct Case {
    const char* what;
    std::vector<Stretch> frames;
    float low, high;  ///< the scale after them lies in [low, high]
  } cases[] = {
      {"steady 60 fps climbs to every pixel", {{1.0 / 60, 30}}, 1.0f, 1.0f},
      {"steady 20 fps goes down to the floor and stays", {{1.0 / 20, 30}}, 0.3f, 0.3f},
      {"one slow second steps down once or twice, not to the floor",
       {{1.0 / 20, 1.0}},
       0.5f,
       0.75f},
      {"a lone long frame among fast ones changes nothing",
       {{1.0 / 60, 1}, {0.2, 0.2}, {1.0 / 60, 1}},
       0.8f,
       0.8f},
      {"a tab in the background (a frame of seconds) is not a slow frame", {{5.0, 60}}, 0.8f, 0.8f},
      {"slow, then fast again: back to every pixel", {{1.0 / 20, 30}, {1.0 / 60, 60}}, 1.0f, 1.0f},
      {"45 fps, between slow and fast, keeps the scale", {{1.0 / 45, 30}}, 0.8f, 0.8f},
  };
  for (const Case& c : cases) {
    // A fresh scaler makes each case begin at 0.8.
    SceneScaler s(limits);
    const float got = run(s, c.frames);
    // Where low equals high, the two checks demand that exact float, without tolerance.
    EXPECT_GE(got, c.low) << c.what;
    EXPECT_LE(got, c.high) << c.what;
  }
}

TEST(SceneScalerTest, StartIsKeptWithinTheLimits) {
  SceneScaler::Limits limits;
  limits.start = 0.1f;
  limits.lowest = 0.4f;
  EXPECT_FLOAT_EQ(SceneScaler(limits).scale(), 0.4f);
  limits.start = 3.0f;
  EXPECT_FLOAT_EQ(SceneScaler(limits).scale(), 1.0f);
}

}  // namespace
}  // namespace frontend
