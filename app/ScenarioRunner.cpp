/*
 * Turns scenario text into commands and plays them against the engine and the stored settings. A
 * script is parsed and validated whole before its first command runs, and execute() converts
 * arguments with the same parsers that validated them, without checking again. The scene, wait,
 * frames and until commands pass time through stepFrame(), which consults the invariant checker,
 * if one is attached, after the frame. Commands such as click, set and stick act between frames,
 * so what they cause is judged at a later check. The first command that fails ends the run with
 * its line, text and reason.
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

// Takes the whole word or nothing: "12x", "+5", an empty string and a number beyond 64 bits are
// all refused.
bool parseInt(const std::string& s, std::int64_t& v) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

// Reads 64 bits first so that 2147483648 is refused rather than wrapped to a negative number.
bool parseInt32(const std::string& s, std::int32_t& v) {
  std::int64_t w;
  if (!parseInt(s, w) || w < INT32_MIN || w > INT32_MAX) return false;
  v = static_cast<std::int32_t>(w);
  return true;
}

/// A decimal number, whole word; the same parser checks a line and runs it.
bool parseNumber(const std::string& s, double& v) {
  // Without this an empty string would pass as 0, since strtod would stop exactly at its end.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // make a good number fail.
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  // Underflow to a subnormal is no number a script means; overflow is not finite.
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(v);
}

double number(const std::string& s) {
  double v = 0;
  parseNumber(s, v);
  return v;
}

// Gives 0 for text that does not parse. run() on a command list does not validate, so a list built
// by hand with "frames x" would step no frames.
std::int32_t int32(const std::string& s) {
  std::int32_t v = 0;
  parseInt32(s, v);
  return v;
}

/// A span of scenario time: 0, or from one microsecond (the clocks' unit) up
/// to kMaxScenarioSeconds.
bool parseSeconds(const std::string& s, double& v) {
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

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(kSpaces);
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(kSpaces);
  return s.substr(b, e - b + 1);
}

/// Checks the arguments of one command; returns an empty string when fine.
std::string validate(ScenarioCommand& c) {
  const auto& a = c.args;
  const std::string& v = c.verb;
  double d;
  std::int32_t i;
  // The count is checked before an argument is read, so later code may index a[0] and a[1] freely.
  auto need = [&](std::size_t n) -> std::string {
    return a.size() == n ? "" : "'" + v + "' takes " + std::to_string(n) + " argument(s)";
  };
  if (v == "scene") {
    if (auto e = need(1); !e.empty()) return e;
    return parseInt32(a[0], i) && i >= 0 ? "" : "scene number must be a whole number";
  }
  if (v == "wait") {
    if (auto e = need(1); !e.empty()) return e;
    return parseSeconds(a[0], d) ? "" : kSecondsRule;
  }
  if (v == "frames") {
    if (auto e = need(1); !e.empty()) return e;
    return parseInt32(a[0], i) && i >= 0 ? "" : "frames must be a whole number >= 0";
  }
  if (v == "set" || v == "expect") {
    if (auto e = need(2); !e.empty()) return e;
    return parseInt32(a[1], i) ? "" : "value must be a 32-bit whole number";
  }
  // Only the count is checked: the named object may not exist until earlier commands have run.
  if (v == "click" || v == "shown" || v == "hidden" || v == "walkto") return need(1);
  if (v == "dump") return need(0);
  if (v == "slide") {
    if (auto e = need(2); !e.empty()) return e;
    return parseNumber(a[1], d) ? "" : "slider value must be a number";
  }
  if (v == "call") return need(2);
  if (v == "stick") {
    if (auto e = need(2); !e.empty()) return e;
    double y;
    return parseNumber(a[0], d) && parseNumber(a[1], y) && std::abs(d) <= 1 && std::abs(y) <= 1
               ? ""
               : "stick takes X and Y between -1 and 1";
  }
  if (v == "text") return a.empty() ? "'text' takes NAME and the expected text" : "";
  if (v == "timescale") {
    if (auto e = need(1); !e.empty()) return e;
    return parseNumber(a[0], d) ? "" : "game speed must be a number";
  }
  // The first word picks the form, so a stored key called "shown" or "hidden" cannot be waited
  // for.
  if (v == "until") {
    if (a.size() != 3) return "'until' takes shown|hidden NAME SECONDS or KEY VALUE SECONDS";
    if (!parseSeconds(a[2], d)) return kSecondsRule;
    if (a[0] == "shown" || a[0] == "hidden") return "";
    return parseInt32(a[1], i) ? "" : "value must be a 32-bit whole number";
  }
  return "unknown command '" + v + "'";
}

}  // namespace

bool parseScenario(std::istream& in, std::vector<ScenarioCommand>& out, ScenarioResult& error) {
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    std::string line = raw;
    // The cut is made wherever # stands, so an expected text cannot contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    ScenarioCommand c;
    c.line = n;
    c.text = trim(raw);
    auto words = split(line);
    c.verb = words[0];
    if (c.verb == "text") {
      // text NAME REST-OF-LINE (the expected text may hold spaces, or be empty)
      if (words.size() >= 2) {
        // The search starts past the verb, or the name in "text t Hello" would be found inside
        // "text" itself. From position 4 it is found at 5 and the rest trims to "Hello"; spaces
        // within the rest are kept.
        const auto namePos = line.find(words[1], 4);
        std::string rest =
            namePos + words[1].size() < line.size() ? line.substr(namePos + words[1].size()) : "";
        c.args = {words[1], trim(rest)};
      }
    } else {
      c.args.assign(words.begin() + 1, words.end());
    }
    // Commands accepted before the bad line stay in out; a caller must go by the return value.
    if (std::string e = validate(c); !e.empty()) {
      error = ScenarioResult{false, n, c.text, "malformed line: " + e};
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

// The range test is a negated "inside", so NaN, which fails every comparison, is refused too.
ScenarioRunner::ScenarioRunner(platform::Engine& engine, platform::SettingsStore& prefs,
                               double frameSeconds, std::ostream& out)
    : engine_(engine), prefs_(prefs), dt_(frameSeconds), out_(out) {
  // Shorter frames would not move the microsecond clocks, and `until` would never end.
  if (!(frameSeconds >= kMinFrameSeconds && frameSeconds <= 1))
    throw std::invalid_argument("a scenario frame must last from 0.0001 to 1 second");
}

ScenarioResult ScenarioRunner::run(std::istream& script) {
  std::vector<ScenarioCommand> commands;
  ScenarioResult r;
  if (!parseScenario(script, commands, r)) return r;
  return run(commands);
}

ScenarioResult ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
  for (const auto& c : commands) {
    std::string why;
    bool ok;
    // An exception thrown while a command runs becomes an ordinary failure of that line, with its
    // message as the reason.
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

// Without a checker every frame passes. With one, the cause of a failure is left in broken_ for
// the command to report.
bool ScenarioRunner::stepFrame(platform::Micros us) {
  engine_.stepMicros(us);
  return !checker_ || checker_->check(broken_);
}

// Tests the condition before the clock, so 0 seconds means one look and no frame. Frames are not
// shortened: with 0.5 s frames and a limit of 0.7 s it looks at 0, 0.5 and 1.0 s. False means
// either time ran out or an invariant broke; broken_ tells which.
bool ScenarioRunner::advanceUntil(const std::function<bool()>& cond, double seconds) {
  const platform::Micros end = engine_.time().realNowMicros() + platform::toMicros(seconds);
  while (!cond()) {
    if (engine_.time().realNowMicros() >= end) return false;
    if (!stepFrame(platform::toMicros(dt_))) return false;
  }
  return true;
}

bool ScenarioRunner::execute(const ScenarioCommand& c, std::string& why) {
  const auto& a = c.args;
  const std::string& v = c.verb;
  // The until command reads an empty broken_ as a plain timeout, so text from an earlier command
  // must not linger.
  broken_.clear();
  auto object = [&](const std::string& name) -> GameObject* {
    GameObject* o = engine_.find(name);
    if (!o) why = "no object named '" + name + "'";
    return o;
  };
  const platform::Micros frame = std::max<platform::Micros>(1, platform::toMicros(dt_));
  // Fills in the reason and always yields false, so it can end a return expression after ||.
  auto invariantBroken = [&] {
    why = "invariant broken: " + broken_;
    return false;
  };
  // Costs one frame, which scripts that count frames must reckon with.
  if (v == "scene") {
    engine_.loadScene(int32(a[0]));
    return stepFrame(frame) || invariantBroken();
  }
  if (v == "wait") {
    // The last frame is cut to land on the end: 0.04 s at 0.016 s a frame runs 16000, 16000 and
    // 8000 microseconds. The frames command, by contrast, steps full frames only.
    const platform::Micros end = engine_.time().realNowMicros() + platform::toMicros(number(a[0]));
    while (engine_.time().realNowMicros() < end)
      if (!stepFrame(std::min(frame, end - engine_.time().realNowMicros())))
        return invariantBroken();
    return true;
  }
  if (v == "frames") {
    for (int i = 0, n = int32(a[0]); i < n; ++i)
      if (!stepFrame(frame)) return invariantBroken();
    return true;
  }
  if (v == "set") {
    prefs_.setInt(a[0], int32(a[1]));
    // Without the rebase the ledger would take the written value for a change with no cause and
    // fail at the next check.
    if (checker_) checker_->rebase();
    return true;
  }
  if (v == "expect") {
    const std::int32_t want = int32(a[1]);
    const std::int32_t got = prefs_.getInt(a[0]);
    if (got == want) return true;
    // The added note tells a key that was never stored from one that really holds the number
    // shown.
    why = "'" + a[0] + "' is " + std::to_string(got) +
          (prefs_.hasKey(a[0]) ? "" : " (never written)");
    return false;
  }
  if (v == "click") {
    GameObject* o = object(a[0]);
    if (!o) return false;
    auto* b = o->getComponent<platform::Button>();
    if (!b) {
      why = "'" + a[0] + "' is not a button";
      return false;
    }
    if (!b->click()) {
      why = "'" + a[0] + "' is not shown";
      return false;
    }
    return true;
  }
  if (v == "slide") {
    GameObject* o = object(a[0]);
    if (!o) return false;
    auto* s = o->getComponent<platform::Slider>();
    if (!s) {
      why = "'" + a[0] + "' is not a slider";
      return false;
    }
    if (!o->activeInHierarchy()) {
      why = "'" + a[0] + "' is not shown";
      return false;
    }
    s->setValue(static_cast<float>(number(a[1])));
    return true;
  }
  // Unlike click and slide, this works on a hidden object. The first component that has the method
  // gets the call, and the others are not tried.
  if (v == "call") {
    GameObject* o = object(a[0]);
    if (!o) return false;
    for (const auto& comp : o->components()) {
      if (comp->methods().find(a[1])) {
        comp->callMethod(a[1]);
        return true;
      }
    }
    why = "no component on '" + a[0] + "' has a public method '" + a[1] + "'";
    return false;
  }
  // Nothing in the runner recentres the stick, so a script lets go of it with "stick 0 0".
  if (v == "stick") {
    engine_.input().stick = {static_cast<float>(number(a[0])), static_cast<float>(number(a[1]))};
    return true;
  }
  // A missing object fails both commands: "hidden" means present but not active, either itself or
  // through a parent.
  if (v == "shown" || v == "hidden") {
    GameObject* o = object(a[0]);
    if (!o) return false;
    const bool want = v == "shown";
    if (o->activeInHierarchy() == want) return true;
    why = "'" + a[0] + "' is " + (want ? "hidden" : "shown");
    return false;
  }
  if (v == "text") {
    GameObject* o = object(a[0]);
    if (!o) return false;
    auto* t = o->getComponent<platform::Text>();
    if (!t) {
      why = "'" + a[0] + "' has no text";
      return false;
    }
    const std::string want = a.size() > 1 ? a[1] : "";
    if (t->text == want) return true;
    why = "text is \"" + t->text + "\"";
    return false;
  }
  // Compares the game speed and never sets it; the tolerance absorbs rounding.
  if (v == "timescale") {
    const double want = number(a[0]);
    const double got = engine_.time().timeScale();
    if (std::abs(got - want) < 1e-6) return true;
    why = "game speed is " + std::to_string(got);
    return false;
  }
  if (v == "until") {
    const double secs = number(a[2]);
    if (a[0] == "shown" || a[0] == "hidden") {
      const bool want = a[0] == "shown";
      const std::string name = a[1];
      bool missing = false;
      // The object is looked up again at every test, because it may appear or be replaced while
      // frames pass. One that is missing satisfies neither shown nor hidden.
      const bool ok = advanceUntil(
          [&] {
            GameObject* o = engine_.find(name);
            missing = !o;
            return o && o->activeInHierarchy() == want;
          },
          secs);
      if (ok) return true;
      // Comes before the timeout message, since advanceUntil() returns the same false for both.
      if (!broken_.empty()) return invariantBroken();
      why = missing ? "no object named '" + name + "'"
                    : "'" + name + "' still " + (want ? "hidden" : "shown");
      return false;
    }
    const std::int32_t want = int32(a[1]);
    if (advanceUntil([&] { return prefs_.getInt(a[0]) == want; }, secs)) return true;
    if (!broken_.empty()) return invariantBroken();
    why = "'" + a[0] + "' is " + std::to_string(prefs_.getInt(a[0])) + " after " + a[2] + " s";
    return false;
  }
  // The walk is done by a callback that must have been supplied. It does not go through
  // stepFrame() here, so the state it leaves is checked once afterwards.
  if (v == "walkto") {
    if (!walkTo_) {
      why = "walkto is not available here";
      return false;
    }
    if (!walkTo_(engine_, a[0], why)) return false;
    return !checker_ || checker_->check(broken_) || invariantBroken();
  }
  if (v == "dump") {
    out_ << dump() << "\n";
    return true;
  }
  why = "unknown command";
  return false;
}

// Writes one line of JSON with times and positions to three decimals. With no scene loaded the
// number is -1, the name is empty and only persistent objects are listed.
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
  first = true;
  // Both scenes share one array, so first is not reset between them; resetting it would lose the
  // comma where the second begins.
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
