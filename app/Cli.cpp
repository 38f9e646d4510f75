/*
 * Turns the words of a command line into one run of the program and an exit code. runCli answers a
 * help request first, then lets parseOptions split the words into an Options value and the
 * leftover command words, which choose between prefs, report, script and the ways of playing. The
 * reading commands of prefs and report go through the data folder's shared lock and fall back to a
 * live read, while set and restore take the writer's lock. Where the code here picks the exit code
 * itself, 2 is a refused request, 3 a StoreError and 1 another failure.
 */
#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/GameHost.h"
#include "app/Headless.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Report.h"
#include "app/ScenarioRunner.h"
#include "platform/DataFolder.h"
#include "platform/SqliteSettingsStore.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"
#include "progress/ShiftHistory.h"

namespace app {

namespace {

// Nothing derives this text from parseOptions, so a new option or command has to be added in both
// places.
const char* kUsage =
    "usage:\n"
    "  minimart [--data-dir DIR] [--seed N]             play the game\n"
    "  minimart --headless [--shifts N] [--seed N] [--speed max|real] [--data-dir DIR]\n"
    "  minimart --headless --monkey [--seed N] [--shifts N] [--data-dir DIR]\n"
    "  minimart prefs list | get KEY | set KEY VALUE [--force] [--data-dir DIR]\n"
    "  minimart prefs backup FILE | restore FILE [--data-dir DIR]\n"
    "  minimart report [--csv] [--data-dir DIR]          the history: one row per shift\n"
    "  minimart script FILE [--data-dir DIR] [--seed N] [--dt SECONDS]\n"
    "  minimart --screenshot FILE --after SECONDS [--size WxH]\n"
    "  minimart --help                                   this text\n";

// One flat set serves every command. An option that does not concern the chosen command is mostly
// accepted and ignored, as --shifts is with prefs; runCli checks the few combinations it refuses.
struct Options {
  std::string dataDir;
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  bool headless = false;
  bool monkey = false;
  bool force = false;
  bool csv = false;
  int shifts = 1;
  bool realSpeed = false;
  std::string screenshot;
  double after = 10;
  int width = 1280, height = 720;
  std::vector<std::string> rest;  ///< the command and its words
};

// from_chars takes no sign and skips no spaces, and the pointer test demands that the whole text
// was used: "12x" stops at the x and is refused. Empty and overflowing text fail through ec. Use v
// only after a true result, since "12x" has already stored 12.
bool parseU64(const std::string& s, std::uint64_t& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Parses the common options; returns an error message or empty.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like and moves i past it, so the loop does not read it
    // again as an option. The reference a still names the option itself after i has moved.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--data-dir") {
      if (!value(v) || v.empty()) return "--data-dir needs a folder";
      o.dataDir = v;
    } else if (a == "--seed") {
      if (!value(v) || !parseU64(v, o.seed)) return "--seed needs a whole number";
    } else if (a == "--dt") {
      if (!value(v)) return "--dt needs seconds";
      char* end = nullptr;
      // The end pointer must reach the end of the text, so "0.5s" is refused. The lower bound is
      // tested as a negated >= because every comparison with NaN is false, and a plain < would let
      // it through.
      o.dt = std::strtod(v.c_str(), &end);
      // Below a tenth of a millisecond the microsecond clocks would barely move.
      if (end != v.c_str() + v.size() || !(o.dt >= kMinFrameSeconds) || o.dt > 1 ||
          !std::isfinite(o.dt))
        return "--dt needs seconds from 0.0001 to 1";
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--monkey") {
      o.monkey = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--shifts") {
      std::uint64_t n;
      // n has no value until parseU64 succeeds, so the order of these tests matters. The upper
      // limit also keeps the cast to int below in range.
      if (!value(v) || !parseU64(v, n) || n < 1 || n > 100000)
        return "--shifts needs a whole number from 1";
      o.shifts = static_cast<int>(n);
    } else if (a == "--speed") {
      if (!value(v) || (v != "max" && v != "real")) return "--speed takes max or real";
      o.realSpeed = v == "real";
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return "--screenshot needs a file";
      o.screenshot = v;
    } else if (a == "--after") {
      if (!value(v)) return "--after needs seconds";
      char* end = nullptr;
      o.after = std::strtod(v.c_str(), &end);
      if (end != v.c_str() + v.size() || !(o.after >= 0) || o.after > 86400)
        return "--after needs seconds from 0";
    } else if (a == "--size") {
      unsigned w = 0, h = 0;
      char x = 0;
      // All three fields must be read: "1280x720" gives w 1280, x 'x' and h 720, while "1280"
      // alone stops after one field and is refused.
      if (!value(v) || std::sscanf(v.c_str(), "%u%c%u", &w, &x, &h) != 3 || x != 'x' || w < 64 ||
          h < 64 || w > 7680 || h > 4320)
        return "--size takes WxH, for example 1280x720";
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      // Words with a single dash land here too, which is how a negative number such as -5 reaches
      // prefs set. Options may stand between the command's words, as they are never added to rest.
      o.rest.push_back(a);
    }
  }
  return {};
}

/// An error's text on one line (a path may hold a line break).
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// Reads into 64 bits first, so a number just outside the range, such as 2147483648, is parsed and
// then refused by the comparison instead of wrapping. v is written only on success.
bool parseValue(const std::string& s, std::int32_t& v) {
  std::int64_t w;
  auto r = std::from_chars(s.data(), s.data() + s.size(), w);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || w < INT32_MIN || w > INT32_MAX)
    return false;
  v = static_cast<std::int32_t>(w);
  return true;
}

}  // namespace

bool isValidKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key) {
    // The test is per byte. A character outside ASCII is made of bytes from 0x80 up, so a key
    // holding one is refused, and the length limit counts bytes.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

std::vector<std::string> knownKeys() {
  // From where the keys are defined: the shared keys, each kind's key fields,
  // and the stock each kind has owed since it was paid for.
  std::vector<std::string> keys(progress::keys::kShared.begin(), progress::keys::kShared.end());
  for (const auto& kind : progress::kCatalogue) {
    // Each field is a pointer to a member of the catalogue entry, so a kind added to kCatalogue
    // brings its keys here without a change to this code.
    for (auto field : progress::kKindKeyFields) keys.emplace_back(kind.*field);
    keys.emplace_back(progress::owedKey(kind.kind));
  }
  return keys;
}

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and a plain char can be negative,
  // hence the cast to unsigned first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// Edits (insert, delete, replace, ignoring case) from a to b.
std::size_t distance(const std::string& a, const std::string& b) {
  const std::string x = lower(a), y = lower(b);
  // One row stands in for the whole table: after round i, row[j] is the cost of turning the first
  // i letters of x into the first j of y. It starts as the cost from nothing, which is j inserts.
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    // diag keeps the previous round's value one column to the left, which the row itself has
    // already overwritten. From "ab" to "b" the row goes from 0,1 to 1,1 and then 2,1, so the
    // answer is one delete.
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[y.size()];
}

/// The known keys a mistyped one most likely meant.
std::vector<std::string> closeKeys(const std::string& key) {
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string& k : knownKeys()) {
    // Two swapped neighbouring letters cost two edits, so such a slip is still within the limit.
    const std::size_t d = distance(key, k);
    if (d <= 2) near.emplace_back(d, k);
  }
  // Pairs sort by distance first and then by name, so the nearest key is suggested first and ties
  // come in a fixed order.
  std::sort(near.begin(), near.end());
  std::vector<std::string> out;
  for (auto& n : near) out.push_back(std::move(n.second));
  return out;
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing.
// The backup command relies on this to refuse any destination name already taken. A path that is
// not found gives false without throwing.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

/// The stored values, read without writing: a moment's shared lock when no
/// game runs (the file is then checked in full), else the live file. A
/// restore stopped half-way has decided what the progress is: its copy.
platform::SqliteSettingsStore::Contents readStoredAll(const std::string& file,
                                                      const std::string& dataDir) {
  // The lock object lives until the function returns, so the full check below runs entirely under
  // it.
  platform::DataFolderLock shared(dataDir, platform::DataFolderLock::SharedTag{});
  if (!shared.held()) return platform::SqliteSettingsStore::readLiveAll(file);
  const std::string restoring = file + ".restore";
  return platform::SqliteSettingsStore::inspectAll(fileExists(restoring) ? restoring : file);
}

platform::SqliteSettingsStore::Entries readStored(const std::string& file,
                                                  const std::string& dataDir) {
  return readStoredAll(file, dataDir).keys;
}

}  // namespace

// Works in three steps: check the words, serve the reading commands, then make a change under the
// writer's lock. Results go to out and notes to err, so a script can read out alone.
int runPrefs(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
             std::ostream& err, bool force) {
  // Check the command before opening anything, so a bad one touches no file.
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& cmd = args[0];
  std::int32_t value = 0;
  auto badKey = [&](const std::string& key) {
    err << "bad key '" << key << "': 1 to 64 printable characters without spaces\n";
    return 2;
  };
  if (cmd == "list") {
    // The comma writes the message first and then makes 2 the returned value; the same form is
    // used throughout.
    if (args.size() != 1) return err << "prefs list takes no arguments\n", 2;
  } else if (cmd == "get") {
    if (args.size() != 2) return err << "usage: minimart prefs get KEY\n", 2;
    if (!isValidKey(args[1])) return badKey(args[1]);
  } else if (cmd == "set") {
    if (args.size() != 3) return err << "usage: minimart prefs set KEY VALUE [--force]\n", 2;
    const std::string& key = args[1];
    if (!isValidKey(key)) return badKey(key);
    if (!parseValue(args[2], value))
      return err << "bad value '" << args[2]
                 << "': a whole number from -2147483648 to 2147483647\n",
             2;
    const auto known = knownKeys();
    // Only set insists on a known key; get accepts any well-formed one, since reading changes
    // nothing.
    if (!force && std::find(known.begin(), known.end(), key) == known.end()) {
      err << "'" << key << "' is not a key the game uses, so setting it would change nothing.";
      const auto near = closeKeys(key);
      if (!near.empty()) {
        err << " Did you mean";
        // Three names come out as 'a', 'b' or 'c': a space before the first, " or " before the
        // last and a comma before those between.
        for (std::size_t i = 0; i < near.size(); ++i)
          err << (i == 0 ? " " : i + 1 == near.size() ? " or " : ", ") << "'" << near[i] << "'";
        err << "?";
      }
      err << " Add --force to set it anyway.\n";
      return 2;
    }
    if (!force && key == progress::keys::kFirstRun && value != progress::keys::kFirstRunDone) {
      err << "setting '" << key << "' to " << value
          << " makes the next start a first run, which deletes all progress (money, stock, "
             "prices). Add --force if that is what you want.\n";
      return 2;
    }
  } else if (cmd == "backup" || cmd == "restore") {
    if (args.size() != 2 || args[1].empty())
      return err << "usage: minimart prefs " << cmd << " FILE\n", 2;
  } else {
    err << "unknown prefs command '" << cmd << "'\n" << kUsage;
    return 2;
  }

  const std::string file = platform::SqliteSettingsStore::fileIn(dataDir);
  if (cmd == "list" || cmd == "get" || cmd == "backup") {
    // Reading creates nothing: with no progress yet there is nothing to show.
    // A folder that cannot be used is refused as a change would refuse it.
    const bool folder = platform::dataFolderExists(dataDir);
    // A waiting .restore copy counts as progress even when the main file is gone, because list and
    // get would read their values from it.
    if (!folder || (!fileExists(file) && !fileExists(file + ".restore"))) {
      if (cmd == "backup")
        return err << "minimart: no progress saved yet in '" << dataDir << "'\n", 1;
      if (cmd == "get") out << "0\n";
      err << "note: no progress saved yet in '" << dataDir << "'\n";
      return 0;
    }
    if (cmd == "backup") {
      const std::string& dest = args[1];
      if (fileExists(dest))
        return err << "minimart: '" << dest << "' already exists; give a new file name\n", 2;
      const platform::DataFolderLock shared(dataDir, platform::DataFolderLock::SharedTag{});
      // The copy is made in live mode exactly when the shared lock was not obtained. The lock is
      // still in scope here, so it covers the whole copy.
      platform::SqliteSettingsStore::copyTo(file, dest, /*live=*/!shared.held());
      out << "saved a copy of '" << file << "' as '" << dest << "'\n";
      return 0;
    }
    const auto entries = readStored(file, dataDir);
    if (cmd == "list") {
      for (const auto& [k, v] : entries) out << k << " " << v << "\n";
      return 0;
    }
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const auto& e) { return e.first == args[1]; });
    // A key never written prints the same 0 as one stored as 0; only the note on err tells them
    // apart, and both exit with 0.
    out << (it == entries.end() ? 0 : it->second) << "\n";
    if (it == entries.end())
      err << "note: '" << args[1] << "' has never been written; it reads as 0\n";
    return 0;
  }

  // Changes: one writer per data folder, refused while a game runs.
  platform::prepareDataFolder(dataDir);
  // Taken before a restore is finished or the store is opened. It is declared ahead of store, so
  // it is destroyed after it and still held while the store closes.
  platform::DataFolderLock lock(dataDir, "prefs " + cmd);
  if (cmd == "restore") {
    // A restore stopped earlier is ended first, so this one replaces its result.
    if (std::string earlier; platform::SqliteSettingsStore::finishRestore(file, &earlier))
      err << "note: an earlier restore of '" << file << "' had been stopped half-way; it was "
          << "finished first"
          << (earlier.empty() ? std::string()
                              : " (the file it replaced is kept as '" + earlier + "')")
          << "\n";
    const std::string aside = platform::SqliteSettingsStore::restore(args[1], file);
    out << "restored '" << file << "' from '" << args[1] << "'";
    if (!aside.empty()) out << "; the file it replaced is kept as '" << aside << "'";
    out << "\n";
    return 0;
  }
  platform::SqliteSettingsStore store(file);
  // Told before the write, so the note appears even if setInt throws.
  if (!store.notice().empty()) err << "note: " << store.notice() << "\n";
  store.setInt(args[1], value);
  return 0;
}

int runReport(const std::string& dataDir, bool csv, std::ostream& out, std::ostream& err) {
  const std::string file = platform::SqliteSettingsStore::fileIn(dataDir);
  std::vector<progress::ShiftRecord> shifts;
  if (!fileExists(file)) {
    // The note goes to err, so CSV on out stays free of it. The list stays empty and the printer
    // below still runs.
    err << "note: no progress saved yet in '" << dataDir << "'\n";
  } else {
    // Read as prefs list reads: checked in full when no game runs, else live.
    for (const platform::HistoryRow& row : readStoredAll(file, dataDir).history)
      shifts.push_back(progress::ShiftRecord::fromRow(row));
  }
  if (csv)
    printHistoryCsv(out, shifts);
  else
    printHistoryTable(out, shifts);
  return 0;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Looked for among all words before any parsing, so help is shown even when another option is
  // wrong.
  if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
        return a == "--help" || a == "-h" || a == "help";
      }) != args.end()) {
    out << kUsage << "\nscenario commands (minimart script FILE):\n" << scenarioHelp();
    return 0;
  }
  Options o;
  if (std::string e = parseOptions(args, o); !e.empty()) {
    err << "minimart: " << e << "\n" << kUsage;
    return 2;
  }
  try {
    if (!o.rest.empty() && o.rest[0] == "prefs") {
      // The braces build a new list without the leading "prefs", so runPrefs finds its own command
      // at index 0.
      return runPrefs({o.rest.begin() + 1, o.rest.end()}, resolveDataDir(o.dataDir), out, err,
                      o.force);
    }
    if (!o.rest.empty() && o.rest[0] == "report") {
      if (o.rest.size() != 1) return err << "usage: minimart report [--csv] [--data-dir DIR]\n", 2;
      return runReport(resolveDataDir(o.dataDir), o.csv, out, err);
    }
    // prefs and report have returned by now, so a --csv still set belongs to neither.
    if (o.csv) return err << "minimart: --csv goes with the report command\n" << kUsage, 2;
    if (!o.rest.empty() && o.rest[0] == "script") {
      if (o.rest.size() != 2) return err << "usage: minimart script FILE\n", 2;
      std::error_code ec;
      // Refuses a folder too: on Linux opening one as a stream can succeed and fail only at the
      // first read.
      if (!std::filesystem::is_regular_file(o.rest[1], ec))
        return err << "minimart: scenario '" << o.rest[1] << "' is not a readable file\n", 2;
      std::ifstream file(o.rest[1]);
      if (!file) return err << "minimart: cannot read scenario '" << o.rest[1] << "'\n", 2;
      std::vector<ScenarioCommand> commands;
      ScenarioResult r;
      // The whole scenario is parsed before the host is made, so a mistake in it leaves no new bot
      // folder behind.
      if (!parseScenario(file, commands, r)) {
        out << "line " << r.line << ": " << r.lineText << "\n  " << r.message << "\n";
        return 1;
      }
      // A scenario plays as a bot does: in a folder of its own unless told,
      // with the game's invariants checked after every frame.
      GameHost host({botDataDir(o.dataDir, err), o.seed, true});
      // The checker and the runner use the host's engine and prefs, so the host has to be declared
      // before them and outlive them.
      InvariantChecker invariants(host.engine(), host.prefs());
      ScenarioRunner runner(host.engine(), host.prefs(), o.dt, out);
      runner.setInvariants(&invariants);
      installWalkTo(runner, o.dt);
      r = runner.run(commands);
      if (!r.ok) {
        out << "line " << r.line << ": " << r.lineText << "\n  " << r.message << "\n";
        return 1;
      }
      out << "ok\n";
      return 0;
    }
    if (!o.rest.empty()) {
      err << "minimart: unknown command '" << o.rest[0] << "'\n" << kUsage;
      return 2;
    }
    HeadlessOptions h;
    h.dataDir = o.dataDir;
    h.seed = o.seed;
    h.shifts = o.shifts;
    h.realSpeed = o.realSpeed;
    // Tested before --monkey and --headless, so a screenshot request wins when they are given
    // together.
    if (!o.screenshot.empty()) {
      ScreenshotOptions so;
      so.game = h;
      so.file = o.screenshot;
      so.afterSeconds = o.after;
      so.width = o.width;
      so.height = o.height;
      return runScreenshot(so, out, err);
    }
    if (o.monkey) {
      if (!o.headless) return err << "minimart: --monkey plays headless: add --headless\n", 2;
      MonkeyOptions m;
      m.dataDir = o.dataDir;
      m.seed = o.seed;
      m.shifts = o.shifts;
      return runMonkeyCli(m, out, err);
    }
    if (o.headless) return runHeadless(h, out, err);
    return runPlay(h, out, err);
  } catch (const platform::StoreError& e) {
    // This handler stands ahead of the general one so that a store failure keeps its own exit
    // code, 3.
    err << "minimart: " << oneLine(e.what()) << "\n";
    return 3;
  } catch (const std::exception& e) {
    err << "minimart: " << oneLine(e.what()) << "\n";
    return 1;
  } catch (...) {
    err << "minimart: stopped by an unexpected error\n";
    return 1;
  }
}

int runCli(int argc, char** argv) {
  // Skips the program's own name, so args holds only what the user typed; argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  return runCli(args, std::cout, std::cerr);
}

}  // namespace app
