#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/GameHost.h"
#include "app/Headless.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/ScenarioRunner.h"
#include "platform/SqliteSettingsStore.h"

namespace app {

namespace {

const char* kUsage =
    "usage:\n"
    "  minimart [--data-dir DIR] [--seed N]             play the game\n"
    "  minimart --headless [--shifts N] [--seed N] [--speed max|real] [--data-dir DIR]\n"
    "  minimart --headless --monkey [--seed N] [--shifts N] [--data-dir DIR]\n"
    "  minimart prefs list | get KEY | set KEY VALUE [--data-dir DIR]\n"
    "  minimart script FILE [--data-dir DIR] [--seed N] [--dt SECONDS]\n"
    "  minimart --screenshot FILE --after SECONDS [--size WxH]\n";

struct Options {
  std::string dataDir;
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  bool headless = false;
  bool monkey = false;
  int shifts = 1;
  bool realSpeed = false;
  std::string screenshot;
  double after = 10;
  int width = 1280, height = 720;
  std::vector<std::string> rest;  ///< the command and its words
};

bool parseU64(const std::string& s, std::uint64_t& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Parses the common options; returns an error message or empty.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      o.dt = std::strtod(v.c_str(), &end);
      if (end != v.c_str() + v.size() || !(o.dt > 0) || o.dt > 1 || !std::isfinite(o.dt))
        return "--dt needs seconds between 0 and 1";
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--monkey") {
      o.monkey = true;
    } else if (a == "--shifts") {
      std::uint64_t n;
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
      if (!value(v) || std::sscanf(v.c_str(), "%u%c%u", &w, &x, &h) != 3 || x != 'x' || w < 64 ||
          h < 64 || w > 7680 || h > 4320)
        return "--size takes WxH, for example 1280x720";
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      o.rest.push_back(a);
    }
  }
  return {};
}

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
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

int runPrefs(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
             std::ostream& err) {
  // Check the command before opening anything, so a bad one touches no file.
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& cmd = args[0];
  std::int32_t value = 0;
  if (cmd == "list") {
    if (args.size() != 1) return err << "prefs list takes no arguments\n", 2;
  } else if (cmd == "get") {
    if (args.size() != 2) return err << "usage: minimart prefs get KEY\n", 2;
    if (!isValidKey(args[1]))
      return err << "bad key '" << args[1] << "': 1 to 64 printable characters without spaces\n", 2;
  } else if (cmd == "set") {
    if (args.size() != 3) return err << "usage: minimart prefs set KEY VALUE\n", 2;
    if (!isValidKey(args[1]))
      return err << "bad key '" << args[1] << "': 1 to 64 printable characters without spaces\n", 2;
    if (!parseValue(args[2], value))
      return err << "bad value '" << args[2]
                 << "': a whole number from -2147483648 to 2147483647\n",
             2;
  } else {
    err << "unknown prefs command '" << cmd << "'\n" << kUsage;
    return 2;
  }
  platform::SqliteSettingsStore store(platform::SqliteSettingsStore::fileIn(dataDir));
  if (cmd == "list") {
    for (const auto& [k, v] : store.entries()) out << k << " " << v << "\n";
  } else if (cmd == "get") {
    out << store.getInt(args[1]) << "\n";
    if (!store.hasKey(args[1]))
      err << "note: '" << args[1] << "' has never been written; it reads as 0\n";
  } else {
    store.setInt(args[1], value);
  }
  return 0;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  if (std::string e = parseOptions(args, o); !e.empty()) {
    err << "minimart: " << e << "\n" << kUsage;
    return 2;
  }
  try {
    if (!o.rest.empty() && o.rest[0] == "prefs") {
      return runPrefs({o.rest.begin() + 1, o.rest.end()}, resolveDataDir(o.dataDir), out, err);
    }
    if (!o.rest.empty() && o.rest[0] == "script") {
      if (o.rest.size() != 2) return err << "usage: minimart script FILE\n", 2;
      std::ifstream file(o.rest[1]);
      if (!file) return err << "minimart: cannot read scenario '" << o.rest[1] << "'\n", 2;
      std::vector<ScenarioCommand> commands;
      ScenarioResult r;
      if (!parseScenario(file, commands, r)) {
        out << "line " << r.line << ": " << r.lineText << "\n  " << r.message << "\n";
        return 1;
      }
      // A scenario plays as a bot does: in a folder of its own unless told,
      // with the game's invariants checked after every frame.
      GameHost host({botDataDir(o.dataDir, err), o.seed, true});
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
    err << "minimart: " << e.what() << "\n";
    return 3;
  }
}

int runCli(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runCli(args, std::cout, std::cerr);
}

}  // namespace app
