// The game without a window, and the entry point that picks window or headless.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {

class ScenarioRunner;

struct HeadlessOptions {
  std::string dataDir;
  std::uint64_t seed = 1;
  int shifts = 1;
  bool realSpeed = false;
};

struct ScreenshotOptions {
  HeadlessOptions game;
  std::string file;
  double afterSeconds = 10;
  int width = 1280;
  int height = 720;
};

/// Plays headless with the bot for `afterSeconds`, then renders one frame to a PNG.
int runScreenshot(const ScreenshotOptions& o, std::ostream& out, std::ostream& err);

/// Runs splash -> menu -> store without a window; prints progress and a summary.
int runHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err);
/// Opens the window when a display is present, else runs headless.
int runPlay(const HeadlessOptions& o, std::ostream& out, std::ostream& err);
/// Gives the scenario runner its `walkto` command.
void installWalkTo(ScenarioRunner& runner, double frameSeconds);

}  // namespace app
