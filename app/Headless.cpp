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
#include "app/ScenarioRunner.h"
#include "app/Walker.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 60.0;           ///< seconds of real game time per frame
constexpr double kProgressEvery = 300.0;        ///< game seconds between progress lines
constexpr double kGiveUpPerShift = 4 * 3600.0;  ///< a shift that takes longer is stuck

std::string clock(double s) {
  char buf[32];
  const long t = static_cast<long>(s);
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
  return buf;
}
}  // namespace

int runHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  GameHost host({o.dataDir, o.seed});
  platform::Engine& e = host.engine();
  Bot bot(o.seed, o.shifts);
  e.loadSceneNow(scenes::kSplash);

  const auto wallStart = std::chrono::steady_clock::now();
  std::int32_t moneyStart = 0;
  bool sawStore = false;
  double nextProgress = kProgressEvery;
  int shiftsReported = 0;
  while (!bot.done()) {
    bot.tick(e);
    e.step(kFrame);
    if (!sawStore && e.scene() && e.scene()->number() == scenes::kStore) {
      sawStore = true;
      moneyStart = host.prefs().getInt(progress::keys::kMoney);
    }
    const double now = e.time().realtime();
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
    if (o.realSpeed) {
      const auto due = wallStart + std::chrono::microseconds(static_cast<long long>(now * 1e6));
      std::this_thread::sleep_until(due);
    }
  }

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const auto& s = bot.stats();
  const std::int32_t moneyEnd = host.prefs().getInt(progress::keys::kMoney);
  // The summary depends only on the seed; how fast this machine ran it goes to stderr.
  err << "minimart: " << clock(e.time().realtime()) << " of game time in " << wall << " s ("
      << static_cast<long>(e.time().realtime() / std::max(wall, 1e-9)) << " times real time)\n";
  out << "minimart headless: " << s.shifts << " shift(s), " << s.tasks << " task(s) in "
      << clock(e.time().realtime()) << " of game time\n";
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
  return 0;
}

int runPlay(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
#ifdef MINIMART_HAS_WINDOW
  std::string why;
  if (frontend::canOpenWindow(&why)) {
    GameHost host({o.dataDir, o.seed});
    host.engine().loadSceneNow(scenes::kSplash);
    frontend::WindowOptions w;
    std::string error;
    const int code = frontend::runWindow(host.engine(), w, {}, &error);
    if (code != frontend::kNoWindow) return code;
    why = error;
  }
  out << "minimart: no window (" << why << "); playing headless\n";
#endif
  return runHeadless(o, out, err);
}

int runScreenshot(const ScreenshotOptions& o, std::ostream& out, std::ostream& err) {
#ifdef MINIMART_HAS_WINDOW
  GameHost host({o.game.dataDir, o.game.seed});
  platform::Engine& e = host.engine();
  Bot bot(o.game.seed, 1 << 20);
  e.loadSceneNow(scenes::kSplash);
  while (e.time().realtime() < o.afterSeconds) {
    bot.tick(e);
    e.step(std::min(kFrame, o.afterSeconds - e.time().realtime() + 1e-9));
  }
  std::string error;
  if (!frontend::renderToPng(e, o.file, o.width, o.height, &error)) {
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
  const std::vector<glm::vec3> walkway(scenes::layout::kCashierWalk.begin(),
                                       scenes::layout::kCashierWalk.end());
  runner.setWalkTo(
      [walkway, frameSeconds](platform::Engine& e, const std::string& target, std::string& why) {
        Walker w(walkway);
        return w.walkTo(e, target, frameSeconds, why);
      });
}

}  // namespace app
