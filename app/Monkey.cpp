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
#include "platform/Animator.h"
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
constexpr const char* kLeaving[] = {"HomeBtn", "RestartBtn", "CheckOutBtn", "EndShiftYes"};
// Buttons that move the game on; pressed more often so that runs get deep
// into tasks, orders and deliveries.
constexpr const char* kOnward[] = {"PlayBtn",     "ScannerBtn",       "CashReceiveb",   "OkBtn",
                                   "NextTaskBtn", "ChkOutOkBtn",      "PlaceOrderBtn",  "StoreBtn",
                                   "WelcomeOk",   "ConsentAcceptBtn", "HouseAdClaimBtn"};
// Panels and screens whose opening the monkey may answer with a press in
// that very frame.
constexpr const char* kOpenings[] = {
    "CompleteTask",  "ChkOutPnl", "LoadingPnl", "RacksCheck", "PriceBoard",
    "CalculatorPnl", "HouseAd",   "InappPnl",   "Noadsav",    "StoreNotifications"};
constexpr double kLeavingEarly = 0.02;
constexpr double kLeavingLate = 40.0;
constexpr double kOnwardWeight = 4.0;
constexpr double kWalkSeconds = 60.0;  ///< real seconds a walk to the till may take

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

  /// Where the checkout of the shopper at the counter stands, as the player sees it.
  enum class Moment { Any, Landing, MidScan, Scanned, Calculator, Settling, Count };

  [[nodiscard]] bool at(Moment m) const {
    if (scene() != scenes::kStore) return false;
    const bool basket = shown("BillTokri");
    switch (m) {
      case Moment::Any:
        return true;
      case Moment::Landing: {
        // A shopper has handed its basket over and it is not on the counter yet.
        const auto* counter = e_.find("CheckOutBtn");
        return counter && counter->activeInHierarchy() && !basket && handingOver();
      }
      case Moment::MidScan: {
        const GameObject* label = e_.find("pname");
        const auto* t = label ? label->getComponent<platform::Text>() : nullptr;
        return basket && shown("ScannerBtn") && t && !t->text.empty() && t->text != "--";
      }
      case Moment::Scanned:
        return basket && shown("CashReceiveb") && !shown("CalculatorPnl");
      case Moment::Calculator:
        return shown("CalculatorPnl");
      case Moment::Settling:
        return shown("Stamppaid");
      case Moment::Count:
        break;
    }
    return false;
  }

  /// A shopper at the counter is handing over its basket (its "tokri" flag is up).
  [[nodiscard]] bool handingOver() const {
    for (const auto& o : e_.scene()->objects()) {
      if (o->name().rfind("Shopper", 0) != 0 || !o->activeInHierarchy()) continue;
      if (const auto* a = o->getComponent<platform::Animator>(); a && a->GetBool("tokri"))
        return true;
    }
    return false;
  }

  /// Presses the shown button `name` now; false when it broke an invariant.
  bool press(const std::string& name) {
    GameObject* o = e_.find(name);
    const auto* b = o ? o->getComponent<platform::Button>() : nullptr;
    if (!b || !b->interactable || !o->activeInHierarchy()) return true;
    ++actions_;
    if (walker_.walking()) walker_.cancel(e_);
    noteClick(name);
    if (!run("click " + name)) return false;
    // The end-of-shift button asks first while anyone is in the store: the
    // monkey mostly answers in the same frame.
    if (name == "CheckOutBtn" && shown("EndShiftConfirm") && rng_.range(0, 100) < 80)
      return run("click EndShiftYes");
    return true;
  }

  void noteClick(const std::string& name) {
    if (name == "NextTaskBtn") ++tasks_;
    if (name == "PlaceOrderBtn") ++orders_;
    if (name == "ScannerBtn") ++scans_;
    if (name == "HomeBtn" && rng_.range(0, 100) < 20) {
      // Ask for a rewarded ad on the way out and claim it once the menu is there.
      adAfterHome_ = true;
      holdClaim_ = true;
    }
  }

  /// A plan: press a leaving button at a chosen moment of a checkout.
  bool followPlan() {
    if (plan_.button.empty()) return true;
    if (e_.time().realNowMicros() > plan_.until || scene() != scenes::kStore) {
      plan_ = {};
      return true;
    }
    if (!at(plan_.moment)) return true;
    const std::string button = plan_.button;
    plan_ = {};
    return press(button);
  }

  /// Watches frame by frame; in the frame a panel opens or a scene starts to
  /// load, presses any shown button.
  bool pressAsItOpens(int maxFrames) {
    auto openNow = [&] {
      std::vector<bool> v;
      for (const char* n : kOpenings) v.push_back(shown(n));
      return v;
    };
    std::vector<bool> before = openNow();
    const int sceneBefore = scene();
    const bool leavingBefore = leaving();
    for (int i = 0; i < maxFrames; ++i) {
      if (!frames(1)) return false;
      const std::vector<bool> now = openNow();
      bool opened = scene() != sceneBefore || leaving() != leavingBefore;
      for (std::size_t k = 0; k < now.size(); ++k) opened = opened || (now[k] && !before[k]);
      if (opened) {
        clickSomething();
        return broken_.empty();
      }
      before = now;
    }
    return true;
  }

  /// The home button's wait for the menu has begun.
  [[nodiscard]] bool leaving() const { return shown("LoadingPnl") || shown("HomeLoading"); }

  /// Two presses in one frame: any two shown buttons, often one that moves the
  /// checkout on with one that ends the shift or leaves.
  bool pressTwo() {
    if (!clickSomething()) return broken_.empty();
    if (rng_.range(0, 100) < 50) {
      static constexpr const char* kMoveOn[] = {"OkBtn", "KeyEquals", "ScannerBtn", "CashReceiveb"};
      static constexpr const char* kEnd[] = {"CheckOutBtn", "RestartBtn", "HomeBtn"};
      // The shift ends in the same frame mostly while a checkout is under way.
      const bool busy = shown("BillTokri") || shown("Stamppaid");
      if ((busy || late()) && rng_.range(0, 100) < 15)
        return press(kEnd[rng_.range(0, static_cast<int>(std::size(kEnd)))]);
      return press(kMoveOn[rng_.range(0, static_cast<int>(std::size(kMoveOn)))]);
    }
    clickSomething();
    return broken_.empty();
  }

  /// The shift has run the length this seed gave it.
  [[nodiscard]] bool late() const {
    return e_.time().realNowMicros() - shiftStarted_ > shiftLength_;
  }

  /// One decision, and the frames that follow it.
  bool turn() {
    if (!followPlan()) return false;
    // A walk that does not arrive (the game paused under a panel, the way
    // blocked) is given up, so the monkey goes on playing.
    if (walker_.walking() && e_.time().realNowMicros() > walkUntil_) walker_.cancel(e_);
    if (walker_.walking()) {
      walker_.steer(e_);
      const glm::vec2 s = e_.input().stick;
      if (!run("stick " + number(s.x) + " " + number(s.y))) return false;
      return frames(1);
    }
    // While a plan waits for its moment the monkey looks at every few frames.
    const int most = plan_.button.empty() ? 120 : 4;
    const int pick = rng_.range(0, 100);
    if (pick < 40) {
      if (clickSomething()) return frames(std::min(most, rng_.range(1, 30)));
      return frames(std::min(most, rng_.range(1, 60)));
    }
    if (pick < 45) {
      if (!pressTwo()) return false;
      return frames(std::min(most, rng_.range(1, 30)));
    }
    if (pick < 55) {
      ++actions_;
      const float x = rng_.range(-1.0f, 1.0f), y = rng_.range(-1.0f, 1.0f);
      if (!run("stick " + number(x) + " " + number(y))) return false;
      if (!frames(rng_.range(5, 90))) return false;
      return run("stick 0 0");
    }
    // A player reads the sales summary before walking back to the till.
    if (pick < 67 && scene() == scenes::kStore && !shown("CheckOutBtn") && !shown("ChkOutPnl")) {
      std::string why;
      if (walker_.begin(e_, "TillSpot", why)) {
        ++actions_;
        walkUntil_ = e_.time().realNowMicros() + platform::toMicros(kWalkSeconds);
      }
      return frames(1);
    }
    if (pick < 72) return pressAsItOpens(std::min(most * 5, 240));
    return frames(std::min(most, rng_.range(1, 120)));
  }

  bool clickSomething() {
    candidates_.clear();
    weights_.clear();
    const bool late = this->late();
    for (const platform::Scene* s : {static_cast<const platform::Scene*>(e_.scene()),
                                     static_cast<const platform::Scene*>(&e_.persistentScene())}) {
      if (!s) continue;
      for (const auto& o : s->objects()) {
        const auto* b = o->getComponent<platform::Button>();
        if (!b || !b->interactable || !o->activeInHierarchy()) continue;
        double w = 1.0;
        if (named(o->name(), kLeaving)) w = late ? kLeavingLate : kLeavingEarly;
        if (named(o->name(), kOnward)) w = kOnwardWeight;
        // A reward held back until the scene has changed; the watch-ad button
        // pressed while the menu is on its way.
        if (o->name() == "HouseAdClaimBtn" && holdClaim_) w = 0;
        if (o->name() == "RewardBtn" && adAfterHome_) w = kLeavingLate;
        if (w <= 0) continue;
        candidates_.push_back(o.get());
        weights_.push_back(w);
      }
    }
    if (candidates_.empty()) return false;
    double total = 0;
    for (double w : weights_) total += w;
    double x = static_cast<double>(rng_.range(0.0f, 1.0f)) * total;
    std::size_t i = 0;
    while (i + 1 < candidates_.size() && x >= weights_[i]) x -= weights_[i++];
    GameObject* target = candidates_[i];
    // The name a scenario finds it by: its own, or its path where names repeat.
    std::string name = target->name();
    if (e_.find(name) != target) name = target->path();
    if (e_.find(name) != target) return false;
    ++actions_;
    if (walker_.walking()) walker_.cancel(e_);
    noteClick(name);
    return run("click " + name);
  }

  void countShifts() {
    const int sc = scene();
    const bool summary = sc == scenes::kStore && shown("ChkOutPnl");
    if (summary && !summarySeen_) {
      ++shifts_;
      newShift();
    }
    summarySeen_ = summary;
    if (sc != lastScene_) {
      // The scene changed: a reward held back may be claimed now.
      holdClaim_ = false;
      adAfterHome_ = false;
      // Leaving the store without a summary also ends the shift.
      if (lastScene_ == scenes::kStore && !endedByWalkOut_) ++shifts_;
      if (sc == scenes::kStore) newShift();
      lastScene_ = sc;
      endedByWalkOut_ = false;
      walker_ = Walker({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()});
    }
    if (summary) endedByWalkOut_ = true;  // this visit's shift is counted
  }

  void newShift() {
    shiftStarted_ = e_.time().realNowMicros();
    shiftLength_ = platform::toMicros(static_cast<double>(rng_.range(60, 900)));
    plan_ = {};
    if (rng_.range(0, 100) < 35) {
      // This shift ends with home, restart or check out at a moment of a checkout.
      static constexpr const char* kEnd[] = {"CheckOutBtn", "RestartBtn", "HomeBtn"};
      plan_.button = kEnd[rng_.range(0, 3)];
      plan_.moment = static_cast<Moment>(rng_.range(1, static_cast<int>(Moment::Count)));
      plan_.until = shiftStarted_ + shiftLength_;
    }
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
  platform::Micros shiftLength_ = 0;
  std::vector<GameObject*> candidates_;
  std::vector<double> weights_;
  struct Plan {
    std::string button;  ///< empty: no plan
    Moment moment = Moment::Any;
    platform::Micros until = 0;  ///< real time the plan is given up
  } plan_;
  bool holdClaim_ = false;
  bool adAfterHome_ = false;
  platform::Micros walkUntil_ = 0;  ///< real time the walk to the till is given up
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
