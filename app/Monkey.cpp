/*
 * Plays the game by drawing random actions and turning them into scenario lines, until enough
 * shifts have ended, the time cap passes or a command fails. Each line goes through run(), which
 * parses, records and executes it, so the recorded text is what was really played. After each
 * successful turn countShifts() compares the scene and the summary panel with what it saw last,
 * counts ended shifts and draws the length of the next one. Choices come from one seeded
 * generator, so adding, dropping or reordering a draw changes the rest of the run for a given
 * seed.
 */
#include "app/Monkey.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/GameHost.h"
#include "app/Headless.h"
#include "app/ScenarioRunner.h"
#include "app/Walker.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

namespace app {

using platform::Engine;
using platform::GameObject;

namespace {

// Buttons that end a stretch of play: pressed now and then early in a shift,
// and often once the shift has run its seeded length.
constexpr const char* kLeaving[] = {"HomeBtn", "RestartBtn", "CheckOutBtn"};
// Buttons that move the game on; pressed more often so that runs get deep
// into tasks, orders and deliveries.
constexpr const char* kOnward[] = {"PlayBtn",     "ScannerBtn",       "CashReceiveb",   "OkBtn",
                                   "NextTaskBtn", "ChkOutOkBtn",      "PlaceOrderBtn",  "StoreBtn",
                                   "WelcomeOk",   "ConsentAcceptBtn", "HouseAdClaimBtn"};
// Weights relative to 1 for a plain button. With one leaving button, one onward button and one
// plain button shown, leaving is picked about 0.4% of the time early (0.02 of 5.02) and about 89%
// late (40 of 45).
constexpr double kLeavingEarly = 0.02;
constexpr double kLeavingLate = 40.0;
constexpr double kOnwardWeight = 4.0;

bool named(const std::string& name, const auto& list) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* n) { return name == n; });
}

// Narrows to float first, so to_chars writes the shortest text that still identifies that float;
// stick values are floats already and lose nothing.
std::string number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return std::string(buf, r.ptr);
}

// Made for a single play(): the counters and recorded lines are not reset. It keeps a reference to
// the options, which must outlive it.
class Monkey {
 public:
  // The seed arithmetic wraps modulo 2^64, and because the multiplier is odd, different seeds stay
  // different.
  Monkey(const MonkeyOptions& o, GameHost& host)
      : o_(o),
        e_(host.engine()),
        rng_(o.seed * 6364136223846793005ULL + 1442695040888963407ULL),
        invariants_(e_, host.prefs()),
        runner_(e_, host.prefs(), o.frameSeconds, sink_),
        walker_({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()}) {
    invariants_.limits = o.limits;
    // Without this the runner would step frames unchecked and no broken invariant would end a run.
    runner_.setInvariants(&invariants_);
  }

  MonkeyReport play() {
    MonkeyReport r;
    // Both header lines start with #, which the scenario parser drops, so the report can be fed
    // back unchanged.
    lines_.push_back("# monkey player, seed " + std::to_string(o_.seed) +
                     "; replay from a fresh folder with");
    lines_.push_back("#   minimart script FILE --seed " + std::to_string(o_.seed) + " --dt " +
                     number(o_.frameSeconds));
    // One budget for the whole run, not for each shift: 3 shifts at 1800 s share 5400 s. It is
    // tested between turns, so the last turn may run past it.
    const platform::Micros cap =
        platform::toMicros(o_.secondsPerShiftCap * static_cast<double>(o_.shifts));
    if (!run("scene " + std::to_string(scenes::kSplash))) return finish(r);
    while (shifts_ < o_.shifts && e_.time().realNowMicros() < cap) {
      if (!turn()) return finish(r);
      countShifts();
    }
    return finish(r);
  }

 private:
  MonkeyReport finish(MonkeyReport& r) {
    // Reaching the time cap leaves broken_ empty, so such a run is ok even with fewer shifts than
    // asked for.
    r.ok = broken_.empty();
    r.broken = broken_;
    for (const std::string& l : lines_) r.scenario += l + "\n";
    r.shifts = shifts_;
    r.actions = actions_;
    r.tasks = tasks_;
    r.orders = orders_;
    r.scans = scans_;
    r.seconds = static_cast<double>(e_.time().realNowMicros()) / 1e6;
    return r;
  }

  /// Runs one command as a scenario line and writes it down; false when it broke an invariant.
  bool run(const std::string& line) {
    std::istringstream in(line);
    std::vector<ScenarioCommand> cmds;
    ScenarioResult parsed;
    if (!parseScenario(in, cmds, parsed)) {
      broken_ = "monkey: cannot write '" + line + "' as a scenario: " + parsed.message;
      return false;
    }
    // Recorded before it runs, so the command that fails is the last thing in the scenario.
    record(line);
    const ScenarioResult res = runner_.run(cmds);
    if (!res.ok) broken_ = res.message;
    return res.ok;
  }

  void record(const std::string& line) {
    // Runs of frames merge into one line: "frames 3" then "frames 2" is "frames 5".
    const bool isFrames = line.rfind("frames ", 0) == 0;
    if (isFrames && lastFrames_ > 0) {
      lastFrames_ += std::stoi(line.substr(7));
      lines_.back() = "frames " + std::to_string(lastFrames_);
      return;
    }
    // Above zero only while the last recorded line is a frames line; any other command resets it,
    // so frames on either side of a click are never merged.
    lastFrames_ = isFrames ? std::stoi(line.substr(7)) : 0;
    lines_.push_back(line);
  }

  bool frames(int n) { return run("frames " + std::to_string(n)); }

  int scene() const { return e_.scene() ? e_.scene()->number() : -1; }
  bool shown(const char* name) const {
    const GameObject* o = e_.find(name);
    return o && o->activeInHierarchy();
  }

  /// One decision, and the frames that follow it.
  bool turn() {
    // A walk takes one frame per turn because the direction is worked out again each time. The
    // stick that steer() left is sent again as a command, so a replay needs only stick lines and
    // no knowledge of the walk.
    if (walker_.walking()) {
      walker_.steer(e_);
      const glm::vec2 s = e_.input().stick;
      if (!run("stick " + number(s.x) + " " + number(s.y))) return false;
      return frames(1);
    }
    // Below 45 tries a click, 45 to 54 pushes the stick, 55 to 66 starts a walk to the till and
    // the rest lets time pass. A walk drawn outside the store, or with the checkout button shown,
    // also becomes waiting.
    const int pick = rng_.range(0, 100);
    if (pick < 45) {
      if (clickSomething()) return frames(rng_.range(1, 30));
      return frames(rng_.range(1, 60));
    }
    if (pick < 55) {
      ++actions_;
      const float x = rng_.range(-1.0f, 1.0f), y = rng_.range(-1.0f, 1.0f);
      if (!run("stick " + number(x) + " " + number(y))) return false;
      if (!frames(rng_.range(5, 90))) return false;
      return run("stick 0 0");
    }
    if (pick < 67 && scene() == scenes::kStore && !shown("CheckOutBtn")) {
      std::string why;
      // A walk that cannot begin is no failure: the reason is dropped, the action is not counted
      // and one frame passes.
      if (walker_.begin(e_, "TillSpot", why)) ++actions_;
      return frames(1);
    }
    return frames(rng_.range(1, 120));
  }

  bool clickSomething() {
    candidates_.clear();
    weights_.clear();
    const bool late = e_.time().realNowMicros() - shiftStarted_ > shiftLength_;
    for (const platform::Scene* s : {static_cast<const platform::Scene*>(e_.scene()),
                                     static_cast<const platform::Scene*>(&e_.persistentScene())}) {
      if (!s) continue;
      for (const auto& o : s->objects()) {
        const auto* b = o->getComponent<platform::Button>();
        if (!b || !b->interactable || !o->activeInHierarchy()) continue;
        double w = 1.0;
        if (named(o->name(), kLeaving)) w = late ? kLeavingLate : kLeavingEarly;
        if (named(o->name(), kOnward)) w = kOnwardWeight;
        candidates_.push_back(o.get());
        weights_.push_back(w);
      }
    }
    if (candidates_.empty()) return false;
    double total = 0;
    for (double w : weights_) total += w;
    // Weighted draw: with weights 1, 4 and 0.02 and a draw of 0.5, x starts at 2.51, loses the
    // first weight to become 1.51, and stops at the second button because 1.51 is below 4. The
    // bound on i gives the last button whatever rounding leaves over.
    double x = static_cast<double>(rng_.range(0.0f, 1.0f)) * total;
    std::size_t i = 0;
    while (i + 1 < candidates_.size() && x >= weights_[i]) x -= weights_[i++];
    GameObject* target = candidates_[i];
    // The name a scenario finds it by: its own, or its path where names repeat.
    std::string name = target->name();
    if (e_.find(name) != target) name = target->path();
    // A button that neither its name nor its path leads to could not be replayed, so it is left
    // alone.
    if (e_.find(name) != target) return false;
    ++actions_;
    if (walker_.walking()) walker_.cancel(e_);
    if (name == "NextTaskBtn") ++tasks_;
    if (name == "PlaceOrderBtn") ++orders_;
    if (name == "ScannerBtn") ++scans_;
    return run("click " + name);
  }

  // A shift ends when the summary panel appears or when the store is left without one. Summary,
  // then home: counted at the panel, and the flag stops the exit from counting again. Home without
  // a summary: counted at the scene change.
  void countShifts() {
    const int sc = scene();
    const bool summary = sc == scenes::kStore && shown("ChkOutPnl");
    if (summary && !summarySeen_) {
      ++shifts_;
      newShift();
    }
    summarySeen_ = summary;
    if (sc != lastScene_) {
      // Leaving the store without a summary also ends the shift.
      if (lastScene_ == scenes::kStore && !endedByWalkOut_) ++shifts_;
      if (sc == scenes::kStore) newShift();
      lastScene_ = sc;
      endedByWalkOut_ = false;
      walker_ = Walker({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()});
    }
    // Must follow the scene-change block, which clears the flag; otherwise a store entered and
    // finished within one turn would be counted again on leaving.
    if (summary) endedByWalkOut_ = true;  // this visit's shift is counted
  }

  void newShift() {
    shiftStarted_ = e_.time().realNowMicros();
    shiftLength_ = platform::toMicros(static_cast<double>(rng_.range(60, 900)));
  }

  const MonkeyOptions& o_;
  Engine& e_;
  platform::Random rng_;
  InvariantChecker invariants_;
  std::ostringstream sink_;
  ScenarioRunner runner_;
  Walker walker_;
  std::vector<std::string> lines_;
  int lastFrames_ = 0;
  std::string broken_;
  int shifts_ = 0;
  int actions_ = 0;
  int tasks_ = 0;
  int orders_ = 0;
  int scans_ = 0;
  int lastScene_ = -1;
  bool summarySeen_ = false;
  bool endedByWalkOut_ = false;
  platform::Micros shiftStarted_ = 0;
  // Zero until the first store visit, so leaving buttons shown before it already carry their late
  // weight.
  platform::Micros shiftLength_ = 0;
  // Runs parallel to weights_ and is refilled by each clickSomething(); the pointers must not be
  // used after that call, as a click may change the scene.
  std::vector<GameObject*> candidates_;
  std::vector<double> weights_;
};

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& o, std::ostream& out) {
  const std::string dir = botDataDir(o.dataDir, out);
  MonkeyReport r;
  {
    // The inner block destroys the monkey and then the host before the folder is removed, so the
    // game is no longer using its files.
    GameHost host({dir, o.seed, true});
    Monkey m(o, host);
    r = m.play();
  }
  // A folder of its own is kept only where it shows something broken.
  if (o.dataDir.empty() && r.ok) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return r;
}

int runMonkeyCli(const MonkeyOptions& o, std::ostream& out, std::ostream& err) {
  const MonkeyReport r = runMonkey(o, err);
  if (r.ok) {
    out << "minimart monkey: seed " << o.seed << ", " << r.shifts << " shift(s), " << r.actions
        << " actions (" << r.scans << " scans, " << r.tasks << " tasks done, " << r.orders
        << " orders) in " << static_cast<long>(r.seconds) << " s of play: every invariant held\n";
    return 0;
  }
  err << "minimart monkey: seed " << o.seed << ": " << r.broken << "\n";
  // The scenario goes to out with the failure as a # line, so redirected output is itself a
  // replayable script.
  out << "# broken: " << r.broken << "\n" << r.scenario;
  return 1;
}

}  // namespace app
