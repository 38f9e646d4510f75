/*
 * Reads a scenario script into commands and plays them against a running engine. parseScenario
 * splits a line into a verb and its words and has them checked, so a script with a malformed line
 * fails before its first command runs. Check, action and help text of a verb sit together in the
 * table of verbs(). The runner steps its own frames through stepFrame, which consults the checker
 * if there is one and leaves what broke in broken_. A command that fails explains itself in `why`,
 * and run stops there and reports it with the script line.
 */
#include "app/ScenarioRunner.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "app/Invariants.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Ui.h"

namespace app {

using platform::GameObject;

namespace {

// The whole word must be used up: "12x" stops at the x and is refused, and so are an empty word
// and a leading '+'.
bool parseInt(const std::string& s, std::int64_t& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

// Parsing in 64 bits first lets a word such as 3000000000 be seen and refused instead of wrapping.
bool parseInt32(const std::string& s, std::int32_t& v) {
  std::int64_t w;
  if (!parseInt(s, w) || w < INT32_MIN || w > INT32_MAX) return false;
  v = static_cast<std::int32_t>(w);
  return true;
}

/// A decimal number, whole word; the same parser checks a line and runs it.
bool parseNumber(const std::string& s, double& v) {
  // For an empty word strtod stops where it began, which is also the end, so without this test it
  // would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  // Underflow to a subnormal is no number a script means; overflow is not finite.
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(v);
}

// For words that have already passed their check, so the parser's verdict is dropped here; int32
// below does the same.
double number(const std::string& s) {
  double v = 0;
  parseNumber(s, v);
  return v;
}

std::int32_t int32(const std::string& s) {
  std::int32_t v = 0;
  parseInt32(s, v);
  return v;
}

/// A span of scenario time: 0, or from one microsecond (the clocks' unit) up
/// to kMaxScenarioSeconds.
bool parseSeconds(const std::string& s, double& v) {
  // Negative spans fail both branches, and so does 0.0000001, which is less than one clock tick.
  return parseNumber(s, v) && (v == 0 || (v >= 1e-6 && v <= kMaxScenarioSeconds));
}

const std::string kSecondsRule = "seconds must be 0 or a number from 0.000001 to " +
                                 std::to_string(static_cast<long>(kMaxScenarioSeconds));

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Every character that splitting on spaces treats as a space.
constexpr const char* kSpaces = " \t\r\n\v\f";

// Strips the same characters that split treats as gaps, so a line that is not empty after trimming
// holds at least one word.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(kSpaces);
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(kSpaces);
  return s.substr(b, e - b + 1);
}

}  // namespace

// Commands are appended to `out` as they are read; on a malformed line those before it stay there
// and `error` names the line.
bool parseScenario(std::istream& in, std::vector<ScenarioCommand>& out, ScenarioResult& error) {
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    std::string line = raw;
    // A '#' starts a comment anywhere in a line, so the text expected by a text command cannot
    // contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    ScenarioCommand c;
    c.line = n;
    // The report shows the line as written, with its comment.
    c.text = trim(raw);
    auto words = split(line);
    c.verb = words[0];
    if (c.verb == "text") {
      // text NAME REST-OF-LINE (the expected text may hold spaces, or be empty)
      if (words.size() >= 2) {
        // The search starts after the four letters of the verb, as a name like "ex" would
        // otherwise be found inside "text". Taking the rest from the line and not from the split
        // words keeps inner runs of spaces.
        const auto namePos = line.find(words[1], 4);
        std::string rest =
            namePos + words[1].size() < line.size() ? line.substr(namePos + words[1].size()) : "";
        c.args = {words[1], trim(rest)};
      }
    } else {
      c.args.assign(words.begin() + 1, words.end());
    }
    if (std::string e = ScenarioRunner::check(c); !e.empty()) {
      error = ScenarioResult{false, n, c.text, "malformed line: " + e};
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

// The condition is written as a negated range so that NaN, which fails every comparison, is
// refused as well.
ScenarioRunner::ScenarioRunner(platform::Engine& engine, platform::SettingsStore& prefs,
                               double frameSeconds, std::ostream& out)
    : engine_(engine), prefs_(prefs), dt_(frameSeconds), out_(out) {
  // Shorter frames would not move the microsecond clocks, and `until` would never end.
  if (!(frameSeconds >= kMinFrameSeconds && frameSeconds <= 1))
    throw std::invalid_argument("a scenario frame must last from 0.0001 to 1 second");
}

// Nothing is run unless the whole script parses.
ScenarioResult ScenarioRunner::run(std::istream& script) {
  std::vector<ScenarioCommand> commands;
  ScenarioResult r;
  if (!parseScenario(script, commands, r)) return r;
  return run(commands);
}

// Commands given here directly are not checked again, so they must already satisfy check: the
// actions index their arguments and convert numbers without testing them. The first failure ends
// the run, and the engine stays in the state it had reached.
ScenarioResult ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
  for (const auto& c : commands) {
    std::string why;
    bool ok;
    // An exception from the game or a helper counts as a failure of this command, so the report
    // still names its line.
    try {
      ok = execute(c, why);
    } catch (const std::exception& e) {
      ok = false;
      why = e.what();
    }
    if (!ok) return ScenarioResult{false, c.line, c.text, why};
  }
  return {};
}

// False means that an invariant broke, with the reason in broken_; without a checker the step
// always succeeds.
bool ScenarioRunner::stepFrame(platform::Micros us) {
  engine_.stepMicros(us);
  return !checker_ || checker_->check(broken_);
}

// The condition is tested before the first frame and after each one, so one that already holds
// costs no frame and 0 seconds means a single test. With frames of 0.25 s and a limit of 1 s it is
// tested five times. The last frame is not shortened, so the clock may pass the limit by part of a
// frame. False means either time out or a broken invariant; broken_ tells which.
bool ScenarioRunner::advanceUntil(const std::function<bool()>& cond, double seconds) {
  // The limit is on the real clock, so the game's speed does not stretch it.
  const platform::Micros end = engine_.time().realNowMicros() + platform::toMicros(seconds);
  while (!cond()) {
    if (engine_.time().realNowMicros() >= end) return false;
    if (!stepFrame(platform::toMicros(dt_))) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The commands. Each entry: the verb, its arguments as the help shows them,
// the help line, how many words follow the verb (kAnyArgs: the check counts),
// the check of those words (empty when fine), and the action. A line is
// checked when the script is parsed, so an action may read its numbers
// without checking them again.

namespace {
constexpr int kAnyArgs = -1;
using Args = std::vector<std::string>;

std::string wholeNumberAtLeast0(const std::string& s, const char* otherwise) {
  std::int32_t i;
  return parseInt32(s, i) && i >= 0 ? "" : otherwise;
}
std::string value32(const std::string& s) {
  std::int32_t i;
  return parseInt32(s, i) ? "" : "value must be a 32-bit whole number";
}
std::string seconds(const std::string& s) {
  double d;
  return parseSeconds(s, d) ? "" : kSecondsRule;
}
std::string anything(const Args&) {
  return "";
}
}  // namespace

// Check and action are plain function pointers, so the lambdas in the table capture nothing and
// get the runner as an argument. An action that returns false must have set `why`.
struct ScenarioRunner::Verb {
  std::string_view name;
  std::string_view usage;  ///< the arguments, as the help shows them
  std::string_view help;
  int args;  ///< words after the verb, or kAnyArgs
  std::string (*check)(const Args&);
  bool (*run)(ScenarioRunner&, const Args&, std::string& why);
};

std::span<const ScenarioRunner::Verb> ScenarioRunner::verbs() {
  using R = ScenarioRunner;
  // Built once on the first call and kept for the whole run, so the span and pointers into it stay
  // valid.
  static const Verb table[] = {
      {"scene", "N", "load scene N and step its first frame", 1,
       [](const Args& a) {
         return wholeNumberAtLeast0(a[0], "scene number must be a whole number");
       },
       [](R& r, const Args& a, std::string& why) {
         r.engine_.loadScene(int32(a[0]));
         return r.stepFrame(r.frame()) || r.invariantBroken(why);
       }},
      {"wait", "SECONDS", "advance the engine (real time; game time follows the speed)", 1,
       [](const Args& a) { return seconds(a[0]); },
       [](R& r, const Args& a, std::string& why) {
         const platform::Time& t = r.engine_.time();
         const platform::Micros end = t.realNowMicros() + platform::toMicros(number(a[0]));
         // The last frame is cut to the time left so that the wait ends on the exact microsecond:
         // 0.6 s in frames of 0.25 s is stepped as 0.25, 0.25 and 0.1.
         while (t.realNowMicros() < end)
           if (!r.stepFrame(std::min(r.frame(), end - t.realNowMicros())))
             return r.invariantBroken(why);
         return true;
       }},
      {"frames", "N", "advance the engine N frames", 1,
       [](const Args& a) {
         return wholeNumberAtLeast0(a[0], "frames must be a whole number >= 0");
       },
       [](R& r, const Args& a, std::string& why) {
         for (int i = 0, n = int32(a[0]); i < n; ++i)
           if (!r.stepFrame(r.frame())) return r.invariantBroken(why);
         return true;
       }},
      {"set", "KEY VALUE", "write a settings key", 2, [](const Args& a) { return value32(a[1]); },
       [](R& r, const Args& a, std::string&) {
         r.prefs_.setInt(a[0], int32(a[1]));
         // The checker is rebased after the write, so it sees the store with the new value in it.
         if (r.checker_) r.checker_->rebase();
         return true;
       }},
      {"expect", "KEY VALUE", "check a settings key", 2,
       [](const Args& a) { return value32(a[1]); },
       [](R& r, const Args& a, std::string& why) {
         const std::int32_t got = r.prefs_.getInt(a[0]);
         if (got == int32(a[1])) return true;
         // getInt gives a number even for a key that is absent, so the message says when the key
         // was never written.
         why = "'" + a[0] + "' is " + std::to_string(got) +
               (r.prefs_.hasKey(a[0]) ? "" : " (never written)");
         return false;
       }},
      {"click", "NAME", "press the button on the object NAME (it must be shown)", 1, anything,
       [](R& r, const Args& a, std::string& why) {
         GameObject* o = r.object(a[0], why);
         if (!o) return false;
         auto* b = o->getComponent<platform::Button>();
         // The comma sets the reason and then returns false; the other actions use the same form.
         if (!b) return why = "'" + a[0] + "' is not a button", false;
         if (!b->click()) return why = "'" + a[0] + "' is not shown", false;
         return true;
       }},
      {"slide", "NAME VALUE", "move the slider on NAME", 2,
       [](const Args& a) {
         double d;
         return parseNumber(a[1], d) ? std::string() : "slider value must be a number";
       },
       [](R& r, const Args& a, std::string& why) {
         GameObject* o = r.object(a[0], why);
         if (!o) return false;
         auto* s = o->getComponent<platform::Slider>();
         if (!s) return why = "'" + a[0] + "' is not a slider", false;
         if (!o->activeInHierarchy()) return why = "'" + a[0] + "' is not shown", false;
         s->setValue(static_cast<float>(number(a[1])));
         return true;
       }},
      {"call", "NAME METHOD", "run a public method by name, as a scene binding does", 2, anything,
       [](R& r, const Args& a, std::string& why) {
         GameObject* o = r.object(a[0], why);
         if (!o) return false;
         // The first component that has the method gets the call, and later ones with the same
         // name are not tried.
         for (const auto& comp : o->components()) {
           if (comp->methods().find(a[1])) {
             comp->callMethod(a[1]);
             return true;
           }
         }
         why = "no component on '" + a[0] + "' has a public method '" + a[1] + "'";
         return false;
       }},
      {"stick", "X Y", "hold the joystick (0 0 lets go)", 2,
       [](const Args& a) {
         double x, y;
         // Each axis has its own limit, so 1 1 is accepted.
         return parseNumber(a[0], x) && parseNumber(a[1], y) && std::abs(x) <= 1 && std::abs(y) <= 1
                    ? std::string()
                    : "stick takes X and Y between -1 and 1";
       },
       [](R& r, const Args& a, std::string&) {
         // Sets the stick and steps no frame; it takes effect in the commands that follow, and
         // nothing here lets go of it until another stick command.
         r.engine_.input().stick = {static_cast<float>(number(a[0])),
                                    static_cast<float>(number(a[1]))};
         return true;
       }},
      {"shown", "NAME", "expect the object active in the hierarchy", 1, anything,
       [](R& r, const Args& a, std::string& why) { return r.expectShown(a[0], true, why); }},
      {"hidden", "NAME", "expect the object not active in the hierarchy", 1, anything,
       [](R& r, const Args& a, std::string& why) { return r.expectShown(a[0], false, why); }},
      {"text", "NAME TEXT", "expect a label's text (the rest of the line)", kAnyArgs,
       [](const Args& a) {
         return a.empty() ? std::string("'text' takes NAME and the expected text") : "";
       },
       [](R& r, const Args& a, std::string& why) {
         GameObject* o = r.object(a[0], why);
         if (!o) return false;
         auto* t = o->getComponent<platform::Text>();
         if (!t) return why = "'" + a[0] + "' has no text", false;
         // A missing second word stands for an empty expected text.
         if (t->text == (a.size() > 1 ? a[1] : "")) return true;
         why = "text is \"" + t->text + "\"";
         return false;
       }},
      {"timescale", "VALUE", "expect the game speed", 1,
       [](const Args& a) {
         double d;
         return parseNumber(a[0], d) ? std::string() : "game speed must be a number";
       },
       [](R& r, const Args& a, std::string& why) {
         const double got = r.engine_.time().timeScale();
         if (std::abs(got - number(a[0])) < 1e-6) return true;
         why = "game speed is " + std::to_string(got);
         return false;
       }},
      {"until", "shown|hidden NAME SECONDS | KEY VALUE SECONDS",
       "advance until it holds, fail after SECONDS", kAnyArgs,
       [](const Args& a) {
         if (a.size() != 3)
           return std::string("'until' takes shown|hidden NAME SECONDS or KEY VALUE SECONDS");
         // The time is checked first because both forms share it. The words shown and hidden are
         // taken before keys, so a settings key with either name cannot be waited for.
         if (std::string e = seconds(a[2]); !e.empty()) return e;
         return a[0] == "shown" || a[0] == "hidden" ? std::string() : value32(a[1]);
       },
       [](R& r, const Args& a, std::string& why) { return r.until(a, why); }},
      {"walkto", "NAME", "steer the cashier along the walkway to NAME (60 s at most)", 1, anything,
       [](R& r, const Args& a, std::string& why) {
         if (!r.walkTo_) return why = "walkto is not available here", false;
         if (!r.walkTo_(r.engine_, a[0], why)) return false;
         // The walk is handed the engine and not this runner, so the invariants are checked here
         // once it has succeeded.
         return !r.checker_ || r.checker_->check(r.broken_) || r.invariantBroken(why);
       }},
      {"dump", "", "print the state as JSON", 0, anything,
       [](R& r, const Args&, std::string&) {
         r.out_ << r.dump() << "\n";
         return true;
       }},
  };
  return table;
}

const ScenarioRunner::Verb* ScenarioRunner::findVerb(std::string_view name) {
  for (const Verb& v : verbs())
    if (v.name == name) return &v;
  return nullptr;
}

std::string ScenarioRunner::check(const ScenarioCommand& c) {
  const Verb* v = findVerb(c.verb);
  if (!v) return "unknown command '" + c.verb + "'";
  // The count comes before the verb's own check, which reads a[0] and a[1] without looking at the
  // size.
  if (v->args != kAnyArgs && c.args.size() != static_cast<std::size_t>(v->args))
    return "'" + c.verb + "' takes " + std::to_string(v->args) + " argument(s)";
  return v->check(c.args);
}

std::string scenarioHelp() {
  std::ostringstream o;
  for (const auto& v : ScenarioRunner::verbs()) {
    std::string words = std::string(v.name) + (v.usage.empty() ? "" : " ") + std::string(v.usage);
    o << "  " << words;
    // The help text starts in column 30, after an indent of 2 and a field of 28. "wait SECONDS"
    // has 12 characters and gets 16 spaces; from 26 characters on, the help goes on a line of its
    // own at the same column.
    if (words.size() < 26)
      o << std::string(28 - words.size(), ' ');
    else
      o << "\n" << std::string(30, ' ');
    o << v.help << "\n";
  }
  return o.str();
}

bool ScenarioRunner::execute(const ScenarioCommand& c, std::string& why) {
  // Cleared for each command so that `until` does not take an earlier finding for the cause of its
  // own failure.
  broken_.clear();
  const Verb* v = findVerb(c.verb);
  if (!v) return why = "unknown command", false;
  return v->run(*this, c.args, why);
}

platform::Micros ScenarioRunner::frame() const {
  // At least one microsecond, since the loop in wait would never end on a frame of 0.
  return std::max<platform::Micros>(1, platform::toMicros(dt_));
}

// Sets `why` only when the object is missing, so callers can simply return false.
GameObject* ScenarioRunner::object(const std::string& name, std::string& why) const {
  GameObject* o = engine_.find(name);
  if (!o) why = "no object named '" + name + "'";
  return o;
}

// Returns false in every case so that an action can end with `stepFrame(...) ||
// invariantBroken(why)`.
bool ScenarioRunner::invariantBroken(std::string& why) const {
  why = "invariant broken: " + broken_;
  return false;
}

// A missing object fails both ways: expecting it hidden does not pass because it does not exist.
bool ScenarioRunner::expectShown(const std::string& name, bool want, std::string& why) const {
  GameObject* o = object(name, why);
  if (!o) return false;
  if (o->activeInHierarchy() == want) return true;
  why = "'" + name + "' is " + (want ? "hidden" : "shown");
  return false;
}

bool ScenarioRunner::until(const std::vector<std::string>& a, std::string& why) {
  const double secs = number(a[2]);
  if (a[0] == "shown" || a[0] == "hidden") {
    const bool want = a[0] == "shown";
    const std::string& name = a[1];
    bool missing = false;
    // The object is looked up again for each test, so it may appear, or be replaced by a scene
    // change, during the wait. An absent one meets neither shown nor hidden, and `missing` keeps
    // the last lookup for the message.
    const bool ok = advanceUntil(
        [&] {
          GameObject* o = engine_.find(name);
          missing = !o;
          return o && o->activeInHierarchy() == want;
        },
        secs);
    if (ok) return true;
    // A broken invariant also ends the wait early, so it is reported ahead of the message for time
    // running out.
    if (!broken_.empty()) return invariantBroken(why);
    why = missing ? "no object named '" + name + "'"
                  : "'" + name + "' still " + (want ? "hidden" : "shown");
    return false;
  }
  const std::int32_t want = int32(a[1]);
  if (advanceUntil([&] { return prefs_.getInt(a[0]) == want; }, secs)) return true;
  if (!broken_.empty()) return invariantBroken(why);
  why = "'" + a[0] + "' is " + std::to_string(prefs_.getInt(a[0])) + " after " + a[2] + " s";
  return false;
}

// One line of JSON with three decimals; times are turned from microseconds into seconds. With no
// scene loaded the number is -1 and the name is empty.
std::string ScenarioRunner::dump() const {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(3);
  const platform::Scene* sc = engine_.scene();
  o << "{\"scene\":" << (sc ? sc->number() : -1) << ",\"sceneName\":\""
    << (sc ? platform::jsonEscaped(sc->name()) : "")
    << "\",\"gameTime\":" << static_cast<double>(engine_.time().gameNowMicros()) / 1e6
    << ",\"realTime\":" << static_cast<double>(engine_.time().realNowMicros()) / 1e6
    << ",\"timeScale\":" << engine_.time().timeScale() << ",\"keys\":{";
  bool first = true;
  for (const auto& [k, val] : prefs_.entries()) {
    o << (first ? "" : ",") << "\"" << platform::jsonEscaped(k) << "\":" << val;
    first = false;
  }
  o << "},\"objects\":[";
  // Set again for the new array, and then shared by both scenes so that their objects form one
  // list with a comma between them.
  first = true;
  for (const platform::Scene* s :
       {sc, static_cast<const platform::Scene*>(&engine_.persistentScene())}) {
    if (!s) continue;
    for (const auto& obj : s->objects()) {
      const glm::vec3 p = obj->position();
      o << (first ? "" : ",") << "{\"path\":\"" << platform::jsonEscaped(obj->path())
        << "\",\"shown\":" << (obj->activeInHierarchy() ? "true" : "false") << ",\"position\":["
        << p.x << "," << p.y << "," << p.z << "]";
      if (auto* t = obj->getComponent<platform::Text>())
        o << ",\"text\":\"" << platform::jsonEscaped(t->text) << "\"";
      o << "}";
      first = false;
    }
  }
  o << "]}";
  return o.str();
}

}  // namespace app
