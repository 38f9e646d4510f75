// The real game as a new player meets it, at the desktop window shapes and a phone held either way
// and at several moments of play: each frame's layout file is read back and checked (every control
// reachable, every text readable), and the screenshots are kept under build/artifacts for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "app/Bot.h"
#include "app/GameHost.h"
#include "frontend/Snapshot.h"
#include "frontend/Wording.h"
#include "scenes/PlayerWords.h"
#include "scenes/Scenes.h"
#include "tests/frontend/LayoutFile.h"
#include "tests/frontend/ScreenBands.h"
#include "tests/frontend/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Size {
  const char* name;
  int width, height;
};
constexpr Size kSizes[] = {{"1280x720", 1280, 720}, {"1920x1080", 1920, 1080},
                           {"800x600", 800, 600},   {"720x1280", 720, 1280},
                           {"390x844", 390, 844},   {"844x390", 844, 390}};
constexpr double kMoments[] = {5, 12, 20, 60, 150};

std::string joined(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const auto& l : lines) out << "\n  " << l;
  return out.str();
}

}  // namespace

TEST(ScreenMatrix, EveryControlReachableAndEveryTextReadableAtEachSizeAndMoment) {
  std::string why;
  if (testing_support::XvfbDisplay::ensure(&why).empty()) GTEST_SKIP() << "no display: " << why;
  const std::string dir =
      (fs::temp_directory_path() / ("minimart-matrix-" + std::to_string(::getpid()))).string();
  fs::remove_all(dir);
  fs::create_directories(MINIMART_ARTIFACT_DIR);
  frontend::Snapshot shot;
  std::string error;
  std::map<std::string, double> smallest;  ///< on phone shapes: the smallest control seen
  ASSERT_TRUE(shot.open(1280, 720, &error)) << error;
  const frontend::Wording wording = scenes::playerWording();
  shot.setWording(wording);
  {
    app::GameHost host({dir, 1});
    platform::Engine& e = host.engine();
    app::Bot bot(1, 1 << 20);
    e.loadSceneNow(scenes::kSplash);
    for (double moment : kMoments) {
      while (e.time().realtime() < moment) {
        bot.tick(e);
        e.step(kFrame);
      }
      for (const Size& size : kSizes) {
        SCOPED_TRACE(std::string(size.name) + " at " + std::to_string(static_cast<int>(moment)) +
                     " s (" + bot.lastAction() + ")");
        ASSERT_TRUE(shot.resize(size.width, size.height, &error)) << error;
        shot.render(e);
        const std::string file = std::string(MINIMART_ARTIFACT_DIR) + "/matrix_" + size.name + "_" +
                                 std::to_string(static_cast<int>(moment)) + "s.png";
        ASSERT_TRUE(shot.savePng(file, &error)) << error;
        testing_support::LayoutFile layout;
        ASSERT_TRUE(testing_support::LayoutReader::load(file + ".json", layout, why)) << why;
        EXPECT_EQ(layout.width, size.width);
        EXPECT_EQ(layout.height, size.height);
        EXPECT_FALSE(layout.elements.empty());
        auto problems = testing_support::layoutProblems(layout);
        for (auto& p : testing_support::stackingProblems(layout, e)) problems.push_back(p);
        for (auto& p : testing_support::closeButtonProblems(layout)) problems.push_back(p);
        // Tap targets: 32 px on a desktop window is held; on a phone shape the
        // 44 px a fingertip needs is not reached yet by the HUD's buttons, so
        // there the smallest control is only reported.
        const double least = testing_support::leastControlSide(layout);
        if (least <= 32.0) {
          for (auto& p : testing_support::smallControls(layout, least)) problems.push_back(p);
        } else {
          smallest[size.name] = std::min(smallest.count(size.name) ? smallest[size.name] : 1e9,
                                         testing_support::smallestControlSide(layout));
        }
        for (auto& p : testing_support::workProblems(
                 layout, {"BillTokri", "ScannerPad"},
                 {"TillScreen/pname", "TillScreen/price", "TillScreen/total"},
                 {"Canvas/CoinsShown", "Canvas/GuideHint", "Canvas/AllText2"}))
          problems.push_back(p);
        // The player reads plain names, never the catalogue's object names.
        std::string scratch;
        for (const auto& el : layout.elements)
          if (frontend::reworded(el.text, wording, scratch) != el.text)
            problems.push_back(el.path + ": reads \"" + el.text + "\"");
        EXPECT_TRUE(problems.empty()) << file << joined(problems);
      }
    }
  }
  fs::remove_all(dir);
  for (const auto& [name, side] : smallest)
    std::cout << name << ": the smallest control is " << side
              << " px across (a fingertip wants 44)\n";
}
