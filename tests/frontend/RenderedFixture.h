// Frames of the demo scene rendered offscreen under Xvfb, for the tests that
// check pixels against what the scene holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "examples/DemoScene.h"
#include "frontend/Snapshot.h"
#include "tests/frontend/XvfbDisplay.h"
#include "tests/support/TestGame.h"

namespace testing_support {

inline std::string artifactPath(const std::string& name) {
  // A folder that already exists is fine here; one that can't be made throws.
  std::filesystem::create_directories(MINIMART_ARTIFACT_DIR);
  return std::string(MINIMART_ARTIFACT_DIR) + "/" + name;
}

struct Rgb {
  int r, g, b;
};

class Rendered : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the scene is built
    // only when there is a display.
    if (testing_support::XvfbDisplay::ensure(&why).empty()) GTEST_SKIP() << "no display: " << why;
    g.build(demo::buildShowroom);
    g.advance(0.5);
  }

  bool open(int w, int h) {
    std::string error;
    // A failure is recorded with EXPECT, since ASSERT can't be used in a function that returns a
    // value; callers must return on false.
    const bool ok = shot.open(w, h, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  Rgb at(int x, int y) const {
    const auto& p = shot.pixels();
    // Pixels lie row by row from the top, four bytes each. Nothing checks the range, so x and y
    // must be on the image.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width()) +
                           static_cast<std::size_t>(x)) *
                          4;
    return Rgb{p[i], p[i + 1], p[i + 2]};
  }
  /// Where a world point lands on the image.
  glm::ivec2 project(glm::vec3 p) const {
    // Dividing by w gives -1 to 1 on both axes; y is flipped because row 0 is the top. The middle
    // of the view in a 640 by 360 image lands on (320, 180). The point must be in front of the
    // eye, and one out of view gives coordinates off the image.
    const glm::vec4 c = shot.viewProjection() * glm::vec4(p, 1.0f);
    return glm::ivec2(
        static_cast<int>((c.x / c.w + 1.0f) * 0.5f * static_cast<float>(shot.width())),
        static_cast<int>((1.0f - c.y / c.w) * 0.5f * static_cast<float>(shot.height())));
  }
  void keep(const std::string& name) {
    std::string error;
    EXPECT_TRUE(shot.savePng(artifactPath(name), &error)) << error;
  }
  /// Pixels that differ between two renders inside a box, and outside it.
  static void diff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                   int width, glm::ivec2 lo, glm::ivec2 hi, int& inside, int& outside) {
    // Both buffers must have the same size. Alpha is ignored, and the corners lo and hi belong to
    // the box.
    inside = outside = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      const int x = static_cast<int>(i / 4) % width, y = static_cast<int>(i / 4) / width;
      (x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y ? inside : outside)++;
    }
  }

  TestGame g;
  frontend::Snapshot shot;
};

}  // namespace testing_support
