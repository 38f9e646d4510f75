// The minimart command line:
//   minimart                          play (a window when a display is present)
//   minimart --headless [...]         the game played by the bot, without a window
//   minimart prefs list|get KEY|set KEY VALUE [--force]|backup FILE|restore FILE
//   minimart report [--csv]           the history of finished shifts
//   minimart --help
//   minimart script FILE              run a scenario
// Common options: --data-dir DIR, --seed N, --dt SECONDS (scenarios).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// Runs the command line; returns the process exit code.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCli(int argc, char** argv);

/// `prefs` on the data folder; a bad command, key or value changes nothing
/// and returns 2. Reading creates nothing; changing takes the folder's lock.
/// `force` sets keys the game does not use, or a first-run marker that wipes progress.
int runPrefs(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
             std::ostream& err, bool force = false);

/// Prints the history kept in the data folder's progress file (nothing is
/// written; a folder without progress prints an empty history).
int runReport(const std::string& dataDir, bool csv, std::ostream& out, std::ostream& err);

/// Every settings key the game reads or writes.
std::vector<std::string> knownKeys();

/// True for a key the prefs tool accepts: 1 to 64 printable characters, no spaces.
bool isValidKey(const std::string& key);

}  // namespace app
