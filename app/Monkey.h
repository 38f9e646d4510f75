// The monkey player: plays from a fresh install doing, at seeded random
// moments, anything a player could do (press any shown button, push the
// stick about, walk to the till, open and close panels, end the shift, go
// home, restart), with the game's invariants checked after every frame.
// Every action is a scenario command run through the scenario runner, so the
// actions so far, printed as a scenario, replay the run frame for frame.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/Invariants.h"

namespace app {

struct MonkeyOptions {
  std::string dataDir;  ///< empty: a fresh folder of its own
  std::uint64_t seed = 1;
  int shifts = 1;
  double frameSeconds = 1.0 / 60.0;
  InvariantLimits limits;
  /// Real seconds of play after which the run ends even if the shifts are not done.
  double secondsPerShiftCap = 1800.0;
};

struct MonkeyReport {
  bool ok = true;
  std::string broken;    ///< the invariant that broke
  std::string scenario;  ///< the actions so far, as a scenario file
  int shifts = 0;
  int actions = 0;  ///< clicks, stick moves and walks
  int tasks = 0;    ///< next-task presses (tasks completed)
  int orders = 0;   ///< orders placed
  int scans = 0;    ///< scan presses
  double seconds = 0;
};

/// Plays until `shifts` shifts have ended, an invariant breaks or the time cap is reached.
MonkeyReport runMonkey(const MonkeyOptions& o, std::ostream& out);
/// `minimart --headless --monkey`: 0 when every invariant held; 1 with the
/// seed, what broke and the replaying scenario printed otherwise.
int runMonkeyCli(const MonkeyOptions& o, std::ostream& out, std::ostream& err);

}  // namespace app
