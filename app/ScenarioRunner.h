// Scenarios: plain-text scripts that drive the real engine and store, one
// command a line (`#` starts a comment). The whole file is parsed before
// anything runs, so a malformed line is reported without side effects.
//
//   scene N                    load scene N and step its first frame
//   wait SECONDS | frames N    advance the engine (real time; game time follows the speed)
//   set KEY VALUE              write a settings key
//   expect KEY VALUE           check a settings key
//   click NAME                 press the button on the object NAME (it must be shown)
//   slide NAME VALUE           move the slider on NAME
//   call NAME METHOD           run a public method by name, as a scene binding does
//   stick X Y                  hold the joystick (0 0 lets go)
//   shown NAME | hidden NAME   expect the object active in the hierarchy, or not
//   text NAME TEXT             expect a label's text (the rest of the line)
//   timescale VALUE            expect the game speed
//   until shown|hidden NAME SECONDS | until KEY VALUE SECONDS
//                              advance until it holds, fail after SECONDS
//   walkto NAME                steer the cashier along the walkway to NAME (60 s at most)
//   dump                       print the state as JSON
//
// NAME is an object name or a path ("Parent/Child"). SECONDS is 0 or from
// 0.000001 to kMaxScenarioSeconds; a frame lasts from kMinFrameSeconds to 1 s.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace app {

class InvariantChecker;
inline constexpr double kMaxScenarioSeconds = 1'000'000;  ///< longest wait: about 11.5 days
inline constexpr double kMinFrameSeconds = 1e-4;          ///< shortest frame: 0.1 ms

struct ScenarioCommand {
  int line = 0;
  std::string text;  ///< the line as written
  std::string verb;  ///< first word
  std::vector<std::string>
      args;  ///< the rest, split on spaces (text: one arg, the rest of the line)
};

struct ScenarioResult {
  bool ok = true;
  int line = 0;          ///< the failing line's number
  std::string lineText;  ///< the failing line
  std::string message;   ///< what was found
};

/// Parses a whole script. On the first malformed line, returns false and fills `error`.
bool parseScenario(std::istream& in, std::vector<ScenarioCommand>& out, ScenarioResult& error);

/// Steers the cashier toward a target; returns false if it cannot get there.
using WalkTo = std::function<bool(platform::Engine&, const std::string& target, std::string& why)>;

class ScenarioRunner {
 public:
  ScenarioRunner(platform::Engine& engine, platform::SettingsStore& prefs, double frameSeconds,
                 std::ostream& out);
  void setWalkTo(WalkTo w) { walkTo_ = std::move(w); }
  /// Checks `checker` after every frame the script advances; a broken
  /// invariant fails the command that was running. `set` rebases its ledger.
  void setInvariants(InvariantChecker* checker) { checker_ = checker; }
  /// Runs the commands in order, stopping at the first that fails.
  ScenarioResult run(const std::vector<ScenarioCommand>& commands);
  /// Parses and runs.
  ScenarioResult run(std::istream& script);

  /// The engine's state as JSON (scene, clocks, keys, objects).
  std::string dump() const;

 private:
  bool execute(const ScenarioCommand& c, std::string& why);
  bool advanceUntil(const std::function<bool()>& cond, double seconds);
  /// One frame of `us` real microseconds; false (and `broken_`) when an invariant broke.
  bool stepFrame(platform::Micros us);

  platform::Engine& engine_;
  platform::SettingsStore& prefs_;
  double dt_;
  std::ostream& out_;
  WalkTo walkTo_;
  InvariantChecker* checker_ = nullptr;
  std::string broken_;
};

}  // namespace app
