// A new player's first shift, played by one who only follows the hints on the
// screen, at a desktop window and a phone held upright: every milestone must
// come, in order, and the first sale within three minutes of game time from
// the play button. The screenshots of each milestone are kept under
// build/artifacts/journey.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/GameHost.h"
#include "app/HintFollower.h"
#include "frontend/Snapshot.h"
#include "scenes/PlayerWords.h"
#include "tests/frontend/LayoutFile.h"
#include "tests/frontend/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

struct Shape {
  const char* name;
  int width, height;
};

class HintFollowerJourney : public ::testing::TestWithParam<Shape> {};

TEST_P(HintFollowerJourney, ReachesTheFirstTaxedSummaryByTheHintsAlone) {
  std::string why;
  if (testing_support::XvfbDisplay::ensure(&why).empty()) GTEST_SKIP() << "no display: " << why;
  const Shape shape = GetParam();
  const std::string dir =
      (fs::temp_directory_path() /
       ("minimart-follow-" + std::string(shape.name) + "-" + std::to_string(::getpid())))
          .string();
  fs::remove_all(dir);
  frontend::Snapshot shot;
  std::string error;
  ASSERT_TRUE(shot.open(shape.width, shape.height, &error)) << error;
  shot.setWording(scenes::playerWording());
  app::FollowResult r;
  {
    app::GameHost host({dir, 1, true});
    app::FollowOptions o;
    o.shotsDir = std::string(MINIMART_ARTIFACT_DIR) + "/journey";
    o.shotsPrefix = std::string(shape.name) + "-";
    o.shotPerHint = true;
    r = app::followHints(host, shot, o);
  }
  fs::remove_all(dir);
  for (const app::Milestone& m : r.reached) {
    std::cout << shape.name << ": " << m.name << " at " << m.gameSeconds << " s of game time";
    if (m.sincePlay >= 0) std::cout << " (" << m.sincePlay << " s after Play)";
    std::cout << "\n";
  }
  ASSERT_TRUE(r.ok) << r.stuck << "\n  screenshot: " << r.stuckShot;
  const auto sale = std::find_if(r.reached.begin(), r.reached.end(),
                                 [](const app::Milestone& m) { return m.name == "first sale"; });
  ASSERT_NE(sale, r.reached.end());
  EXPECT_GE(sale->sincePlay, 0.0);
  EXPECT_LT(sale->sincePlay, 180.0) << "the first sale comes within three minutes of Play";
  // The summary the player reads takes a tax (its screen, as the milestone's shot kept it).
  testing_support::LayoutFile summary;
  std::string why2;
  ASSERT_TRUE(testing_support::LayoutReader::load(std::string(MINIMART_ARTIFACT_DIR) + "/journey/" +
                                                      shape.name +
                                                      "-7-first-taxed-summary.png.json",
                                                  summary, why2))
      << why2;
  const auto* tax = summary.find("taxpaisa");
  ASSERT_NE(tax, nullptr);
  EXPECT_GT(std::atoi(tax->text.c_str()), 0) << "the summary took no tax";
  // The loading panels put themselves away: the player never needs their cross.
  for (const std::string& pressed : r.pressed)
    EXPECT_EQ(pressed.find("Loading"), std::string::npos) << "pressed " << pressed;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HintFollowerJourney,
                         ::testing::Values(Shape{"1280x720", 1280, 720},
                                           Shape{"390x844", 390, 844}),
                         [](const auto& info) {
                           return std::string(info.param.width == 1280 ? "Desktop" : "Phone");
                         });

}  // namespace
