// Scenarios: plain-text scripts that drive the real engine and store, one
// command a line (`#` starts a comment). The whole file is parsed before
// anything runs, so a malformed line is reported without side effects.
//
// The commands, each with its arguments, its check, what it does and its
// help line, are one table in ScenarioRunner.cpp; `scenarioHelp()` prints it
// (`minimart --help` shows it). NAME is an object name or a path
// ("Parent/Child"). SECONDS is 0 or from 0.000001 to kMaxScenarioSeconds; a
// frame lasts from kMinFrameSeconds to 1 s.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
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

/// One line per command: its words and what it does.
std::string scenarioHelp();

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
  /// One command of the table: arguments, check, action, help.
  struct Verb;
  static std::span<const Verb> verbs();
  static const Verb* findVerb(std::string_view name);
  /// What is wrong with a parsed line's arguments; empty when nothing.
  static std::string check(const ScenarioCommand& c);
  friend bool parseScenario(std::istream&, std::vector<ScenarioCommand>&, ScenarioResult&);
  friend std::string scenarioHelp();

  bool execute(const ScenarioCommand& c, std::string& why);
  platform::Micros frame() const;  ///< one scenario frame, at least a microsecond
  platform::GameObject* object(const std::string& name, std::string& why) const;
  bool expectShown(const std::string& name, bool want, std::string& why) const;
  bool until(const std::vector<std::string>& args, std::string& why);
  /// Fills `why` with the invariant that broke; always false, for `return ok ||
  /// invariantBroken(why)`.
  bool invariantBroken(std::string& why) const;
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
