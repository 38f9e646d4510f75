// The minimart command line:
//   minimart                          play (a window when a display is present)
//   minimart --headless [...]         the game played by the bot, without a window
//   minimart prefs list|get KEY|set KEY VALUE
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

/// `prefs` on an open store; a bad key or value changes nothing and returns 2.
int runPrefs(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
             std::ostream& err);

/// True for a key the prefs tool accepts: 1 to 64 printable characters, no spaces.
bool isValidKey(const std::string& key);

}  // namespace app
