#include "app/Headless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/Bot.h"
#ifdef MINIMART_HAS_WINDOW
#include "frontend/Snapshot.h"
#include "frontend/Window.h"
#endif
#include "app/GameHost.h"
#include "app/Invariants.h"
#include "app/Recovery.h"
#include "app/Report.h"
#include "app/ScenarioRunner.h"
#include "app/Walker.h"
#include "progress/Keys.h"
#include "scenes/PlayerWords.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

namespace app {

namespace {
constexpr platform::Micros kFrame = 16'667;  ///< real microseconds per frame (60 a second)
constexpr platform::Micros kProgressEvery =
    300 * platform::kMicrosPerSecond;  ///< between progress lines
// Multiplied by the number of shifts, so it bounds the whole run and not a single shift: three
// shifts may take 12 hours of game time together.
constexpr platform::Micros kGiveUpPerShift =
    4 * 3600 * platform::kMicrosPerSecond;  ///< a longer shift is stuck

// Cuts off part seconds and lets the hours grow past 24: 3725 seconds give 01:02:05.
std::string clock(platform::Micros us) {
  char buf[32];
  const long long t = us / platform::kMicrosPerSecond;
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
  return buf;
}
}  // namespace

int runHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  GameHost host({botDataDir(o.dataDir, out), o.seed, true});
  platform::Engine& e = host.engine();
  InvariantChecker invariants(e, host.prefs());
  Bot bot(o.seed, o.shifts);
  // The shifts this run plays are the history's rows from here on.
  const std::size_t historyBefore = host.prefs().history().size();
  e.loadSceneNow(scenes::kSplash);

  const auto wallStart = std::chrono::steady_clock::now();
  std::int32_t moneyStart = 0;
  bool sawStore = false;
  platform::Micros nextProgress = kProgressEvery;
  int shiftsReported = 0;
  while (!bot.done()) {
    bot.tick(e);
    e.stepMicros(kFrame);
    if (std::string why; !invariants.check(why)) {
      err << "minimart: " << why << " at " << clock(e.time().realNowMicros())
          << " (last: " << bot.lastAction() << ")\n";
      return 1;
    }
    if (!sawStore && e.scene() && e.scene()->number() == scenes::kStore) {
      sawStore = true;
      moneyStart = host.prefs().getInt(progress::keys::kMoney);
    }
    const platform::Micros now = e.time().realNowMicros();
    // A line every few game minutes and at the end of each shift.
    if (now >= nextProgress || bot.stats().shifts != shiftsReported) {
      shiftsReported = bot.stats().shifts;
      nextProgress = now + kProgressEvery;
      const auto& s = bot.stats();
      out << "[" << clock(now) << "] shifts done " << s.shifts << "/" << o.shifts << ", tasks "
          << s.tasks << ", shoppers " << s.shoppersServed << ", money "
          << host.prefs().getInt(progress::keys::kMoney) << " - " << bot.lastAction() << std::endl;
    }
    if (now > kGiveUpPerShift * o.shifts) {
      err << "minimart: the game got stuck at " << clock(now) << " (last: " << bot.lastAction()
          << ")\n";
      return 1;
    }
    if (o.realSpeed) std::this_thread::sleep_until(wallStart + std::chrono::microseconds(now));
  }

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const auto& s = bot.stats();
  const std::int32_t moneyEnd = host.prefs().getInt(progress::keys::kMoney);
  const double played = static_cast<double>(e.time().realNowMicros()) / 1e6;
  // The summary depends only on the seed; how fast this machine ran it goes to stderr.
  err << "minimart: " << clock(e.time().realNowMicros()) << " of game time in " << wall << " s ("
      << static_cast<long>(played / std::max(wall, 1e-9)) << " times real time)\n";
  out << "minimart headless: " << s.shifts << " shift(s), " << s.tasks << " task(s) in "
      << clock(e.time().realNowMicros()) << " of game time\n";
  out << "  shoppers served  " << s.shoppersServed << " (" << s.paidWithOk << " with OK, "
      << s.paidByTyping << " typed on the calculator)\n";
  out << "  units sold      ";
  for (const auto& k : progress::kCatalogue)
    out << " " << k.kindName << " " << s.unitsSold[progress::index(k.kind)];
  out << "\n";
  out << "  earnings         " << s.earnings << "\n";
  out << "  tax              " << s.tax << "\n";
  out << "  bonuses          " << s.bonuses * 50 << " (" << s.bonuses << " tasks)\n";
  out << "  rewards          " << s.rewards * 100 << " (" << s.rewards << " ads watched)\n";
  out << "  stock bought     " << s.stockBought << " (" << s.ordersPlaced << " orders)\n";
  out << "  price changes    " << s.priceChanges << "\n";
  out << "  money            " << moneyStart << " at start, " << moneyEnd << " at end\n";
  // Every coin by its cause, from the first frame (the first-run money included).
  const progress::Ledger& l = invariants.ledger();
  out << "  ledger          ";
  std::int64_t sum = invariants.moneyAtStart();
  for (std::size_t c = 0; c < progress::kMoneyCauseCount; ++c) {
    const auto cause = static_cast<progress::MoneyCause>(c);
    out << " " << progress::causeName(cause) << " " << l.moneyOf(cause);
    sum += l.moneyOf(cause);
  }
  out << "\n  reconciled       " << invariants.moneyAtStart() << " + causes = " << sum
      << (sum == moneyEnd ? " = money at end\n" : " != money at end\n");
  // The same report `minimart report` prints, for the shifts of this run.
  const std::vector<progress::ShiftRecord> history = progress::shiftHistory(host.prefs());
  const std::vector<progress::ShiftRecord> thisRun(
      history.begin() + static_cast<std::ptrdiff_t>(std::min(historyBefore, history.size())),
      history.end());
  out << "shift report\n";
  printHistoryTable(out, thisRun, historyBefore + 1);
  std::int64_t takings = 0;
  for (const progress::ShiftRecord& r : thisRun) takings += r.takings;
  const std::int64_t sales = l.moneyOf(progress::MoneyCause::Sale);
  out << "  reconciled       the shifts' takings " << takings << (takings == sales ? " = " : " != ")
      << "the ledger's sales " << sales << "\n";
  return sum == moneyEnd && takings == sales ? 0 : 1;
}

#ifdef MINIMART_HAS_WINDOW
namespace {

/// Shows the offer in a window until the player answers or closes it.
RecoveryChoice askInWindow(const RecoveryOffer& offer, std::string* error) {
  platform::MemorySettingsStore prefs;
  platform::Random random(1);
  platform::Engine engine(platform::Services{&prefs, &random, nullptr, nullptr, nullptr});
  RecoveryChoice choice = RecoveryChoice::None;
  registerRecoveryScene(engine, offer, choice);
  engine.loadSceneNow(kRecoveryScene);
  frontend::Window window(engine);
  frontend::WindowOptions w;
  w.title = "minimart";
  if (!window.open(w, error)) return RecoveryChoice::None;
  auto last = std::chrono::steady_clock::now();
  while (choice == RecoveryChoice::None) {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!window.frame(dt)) return RecoveryChoice::Quit;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  engine.quit();
  return choice;
}

}  // namespace
#endif

int runPlay(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
#ifdef MINIMART_HAS_WINDOW
  std::string why;
  if (frontend::canOpenWindow(&why)) {
    const std::string dir = resolveDataDir(o.dataDir);
    for (;;) {
      try {
        GameHost host({dir, o.seed});
        host.engine().loadSceneNow(scenes::kSplash);
        frontend::WindowOptions w;
        w.wording = scenes::playerWording();
        std::string error;
        const int code = frontend::runWindow(host.engine(), w, {}, &error);
        if (code != frontend::kNoWindow) return code;
        why = error;
        break;
      } catch (const platform::DamagedFileError& e) {
        // A damaged progress file is answered in the game; the message
        // stays for the command line.
        if (e.file() != platform::SqliteSettingsStore::fileIn(dir)) throw;
        const RecoveryOffer offer = recoveryOffer(dir, e);
        std::string error;
        const RecoveryChoice choice = askInWindow(offer, &error);
        if (choice == RecoveryChoice::None && !error.empty())
          err << "minimart: cannot show the choices in the window (" << error << ")\n";
        if (choice == RecoveryChoice::None || choice == RecoveryChoice::Quit) throw;
        err << "minimart: " << carryOut(offer, choice) << "\n";
      }
    }
  }
  (void)out;
  err << "minimart: cannot open the game's window (" << why << ").\n"
      << "  Your saved progress is untouched. To watch the bot play instead, run\n"
      << "  minimart --headless (it plays in a folder of its own).\n";
  return 4;
#else
  (void)o;
  (void)out;
  err << "minimart: this build has no window front end; minimart --headless lets the bot play\n";
  return 4;
#endif
}

int runScreenshot(const ScreenshotOptions& o, std::ostream& out, std::ostream& err) {
#ifdef MINIMART_HAS_WINDOW
  GameHost host({botDataDir(o.game.dataDir, out), o.game.seed, true});
  platform::Engine& e = host.engine();
  Bot bot(o.game.seed, 1 << 20);
  e.loadSceneNow(scenes::kSplash);
  // Whole microseconds: the last frame is cut to land exactly on the moment asked for.
  const platform::Micros end = platform::toMicros(o.afterSeconds);
  // For 1 second, 59 full frames reach 983353 microseconds and the last is cut to 16647. With 0
  // seconds the loop is skipped and the picture shows the scene as loaded.
  while (e.time().realNowMicros() < end) {
    bot.tick(e);
    e.stepMicros(std::min(kFrame, end - e.time().realNowMicros()));
  }
  std::string error;
  if (!frontend::renderToPng(e, o.file, o.width, o.height, &error, scenes::playerWording())) {
    err << "minimart: cannot take the screenshot: " << error << "\n";
    return 1;
  }
  out << "minimart: " << o.file << " after " << o.afterSeconds << " s (scene "
      << (e.scene() ? e.scene()->name() : "none") << ", " << bot.lastAction() << ")\n";
  return 0;
#else
  (void)o;
  (void)out;
  err << "minimart: this build has no window front end\n";
  return 2;
#endif
}

void installWalkTo(ScenarioRunner& runner, double frameSeconds) {
  // Copied because the runner uses the function after this call has returned; the lambda holds its
  // own walkway and frame length.
  const std::vector<glm::vec3> walkway(scenes::layout::kCashierWalk.begin(),
                                       scenes::layout::kCashierWalk.end());
  runner.setWalkTo(
      [walkway, frameSeconds](platform::Engine& e, const std::string& target, std::string& why) {
        Walker w(walkway);
        return w.walkTo(e, target, frameSeconds, why);
      });
}

}  // namespace app
