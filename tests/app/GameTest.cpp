// The whole game, played by the bot through the joystick and shown buttons,
// with the real engine, scenes and progress file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include "app/Bot.h"
#include "app/Cli.h"
#include "app/GameHost.h"
#include "app/Headless.h"
#include "app/Invariants.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"
#include "stock/ProductsManager.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Played {
  std::string dir;
  explicit Played(const std::string& name) {
    dir = (fs::temp_directory_path() / ("minimart-game-" + std::to_string(::getpid()) + "-" + name))
              .string();
    fs::remove_all(dir);
  }
  ~Played() { fs::remove_all(dir); }
};

/// Runs the bot until it is done, with the game's invariants checked after
/// every frame; `watch` sees every frame. Fails after `limit` game seconds.
/// Returns the money refunded on the way (stock paid for and never delivered).
std::int64_t play(app::GameHost& host, app::Bot& bot, double limit,
                  const std::function<void(Engine&)>& watch = {}) {
  Engine& e = host.engine();
  app::InvariantChecker invariants(e, host.prefs());
  e.loadSceneNow(scenes::kSplash);
  const Micros end = toMicros(limit);
  while (!bot.done()) {
    bot.tick(e);
    e.step(kFrame);
    std::string why;
    EXPECT_TRUE(invariants.check(why)) << why << " (last: " << bot.lastAction() << ")";
    if (!why.empty()) break;
    if (watch) watch(e);
    EXPECT_LT(e.time().realNowMicros(), end) << "stuck: " << bot.lastAction();
    if (e.time().realNowMicros() >= end) break;
  }
  return invariants.ledger().moneyOf(progress::MoneyCause::Refund);
}

bool anyShown(Engine& e, const char* prefix, int count) {
  for (int i = 1; i <= count; ++i)
    if (GameObject* o = e.find(prefix + std::to_string(i)); o && o->activeInHierarchy()) {
      return true;
    }
  return false;
}

/// What must hold whenever a shift ends: every shelf shows exactly its stored
/// count, within capacity, and no order is left open without a delivery.
void expectStoredInvariants(Engine& e, SettingsStore& prefs) {
  auto* pm = stock::ProductsManager::Instance;
  ASSERT_NE(pm, nullptr);
  bool delivering = false;
  for (const auto& k : progress::kCatalogue) {
    const auto i = progress::index(k.kind);
    const int stored = prefs.getInt(k.shelfKey);
    int shownUnits = 0;
    for (GameObject* unit : pm->in[i]) shownUnits += unit->activeSelf() ? 1 : 0;
    EXPECT_EQ(stored, static_cast<int>(pm->in[i].size())) << k.kindName;
    EXPECT_EQ(shownUnits, stored) << k.kindName;
    EXPECT_GE(stored, 0) << k.kindName;
    EXPECT_LE(stored, k.capacity) << k.kindName;
    for (GameObject* unit : pm->out[i]) EXPECT_FALSE(unit->activeSelf()) << k.kindName;
    if (pm->delivery[i] && pm->delivery[i]->activeSelf()) delivering = true;
  }
  if (!delivering && !e.find("RacksCheck")->activeInHierarchy()) {
    EXPECT_EQ(prefs.getInt(progress::keys::kOrderOpen), 0)
        << "an order is open with no delivery under way";
  }
}

}  // namespace

TEST(Game, AFreshInstallPlayedForThreeTasksAddsUp) {
  Played p("three-tasks");
  app::GameHost host({p.dir, 11});
  app::Bot bot(11, 1, 3);
  bool deliveryWhileShopping = false;
  const std::int64_t refunds = play(host, bot, 3 * 3600.0, [&](Engine& e) {
    if (!e.scene() || e.scene()->number() != scenes::kStore || deliveryWhileShopping) return;
    bool van = false;
    for (const auto& k : progress::kCatalogue)
      if (GameObject* o = e.find(k.deliveryObject); o && o->activeInHierarchy()) van = true;
    deliveryWhileShopping = van && anyShown(e, "Shopper", 6);
  });
  const auto& s = bot.stats();
  EXPECT_GE(s.tasks, 3);
  EXPECT_GE(s.shoppersServed, 5 + 6 + 7);
  EXPECT_GT(s.ordersPlaced, 0);
  EXPECT_GT(s.paidWithOk, 0);
  EXPECT_GT(s.paidByTyping, 0);
  EXPECT_TRUE(deliveryWhileShopping) << "an order was delivered while shoppers kept coming";
  // Every coin is accounted for by what the bot saw on screen, and the stock
  // it paid for and left the store before it came (given back).
  const std::int64_t expected =
      200 + s.earnings + 50LL * s.bonuses + 100LL * s.rewards - s.stockBought - s.tax + refunds;
  EXPECT_EQ(host.prefs().getInt(progress::keys::kMoney), expected)
      << "earnings " << s.earnings << " bonuses " << s.bonuses << " rewards " << s.rewards
      << " stock " << s.stockBought << " tax " << s.tax;
  EXPECT_EQ(host.prefs().getInt(progress::keys::kFirstRun), 2);
}

TEST(Game, SoakTwentyShiftsKeepTheStoredInvariants) {
  Played p("soak");
  app::GameHost host({p.dir, 5});
  app::Bot bot(5, 20, 1);
  int checked = 0;
  int shiftsSeen = 0;
  play(host, bot, 20 * 3600.0, [&](Engine& e) {
    // The bot counts a shift when it presses home: check the store then,
    // before the menu replaces it.
    if (bot.stats().shifts != shiftsSeen) {
      shiftsSeen = bot.stats().shifts;
      if (e.scene() && e.scene()->number() == scenes::kStore) {
        expectStoredInvariants(e, host.prefs());
        ++checked;
      }
    }
  });
  EXPECT_EQ(bot.stats().shifts, 20);
  EXPECT_EQ(checked, 20);
}

TEST(Game, HeadlessRunsRepeatForTheSameSeed) {
  auto run = [](std::uint64_t seed) {
    Played p("headless-" + std::to_string(seed));
    app::HeadlessOptions o;
    o.dataDir = p.dir;
    o.seed = seed;
    o.shifts = 2;
    std::ostringstream out, err;
    EXPECT_EQ(app::runHeadless(o, out, err), 0) << err.str();
    return out.str();
  };
  const std::string a = run(21), b = run(21), c = run(22);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a.find("shoppers served"), std::string::npos) << a;
  EXPECT_NE(a.find("2 shift(s)"), std::string::npos) << a;
}

// Seeds that once left the bot stuck: a scan button shown again after the
// basket had gone, and a store whose empty shelves brought no shopper in.
class HeadlessSeeds : public ::testing::TestWithParam<int> {};

TEST_P(HeadlessSeeds, FourShiftsFinish) {
  Played p("seed-" + std::to_string(GetParam()));
  app::GameHost host({p.dir, static_cast<std::uint64_t>(GetParam())});
  app::Bot bot(static_cast<std::uint64_t>(GetParam()), 4, 2);
  play(host, bot, 4 * 3600.0);
  EXPECT_EQ(bot.stats().shifts, 4);
  EXPECT_GT(bot.stats().shoppersServed, 20);
}

INSTANTIATE_TEST_SUITE_P(Game, HeadlessSeeds, ::testing::Values(2, 3, 10));

namespace {

/// True while any hint of the first-run tutorial is on screen.
bool tutorialShown(Engine& e) {
  for (const char* name : {"GuideHint", "AllText0", "AllText1", "AllText2", "TillSign", "TillWay"})
    if (GameObject* o = e.find(name); o && o->activeInHierarchy()) return true;
  return false;
}

/// Store visits seen while playing, split by whether the tutorial was over
/// (stored) as the visit began, and whether any of its hints showed.
struct TutorialWatch {
  int visits = 0;
  int visitsShowingTutorial = 0;
  int laterVisits = 0;     ///< began with the tutorial stored as done
  int laterWithHints = 0;  ///< of those, ones that showed a hint anyway
  int lastScene = -1;
  bool overAtStart = false;
  bool shownThisVisit = false;

  void operator()(Engine& e, SettingsStore& prefs) {
    const int scene = e.scene() ? e.scene()->number() : -1;
    if (scene != lastScene && scene == scenes::kStore) {
      ++visits;
      overAtStart = (prefs.getInt(progress::keys::kTutorial) & progress::keys::kTutorialAll) ==
                    progress::keys::kTutorialAll;
      if (overAtStart) ++laterVisits;
      shownThisVisit = false;
    }
    lastScene = scene;
    if (scene != scenes::kStore || shownThisVisit || !tutorialShown(e)) return;
    shownThisVisit = true;
    ++visitsShowingTutorial;
    if (overAtStart) ++laterWithHints;
  }
};

}  // namespace

// The first-run tutorial runs on a fresh data folder until the player has
// been through a whole first shift (ordered stock, seen it shelved, sold,
// finished a task and read the summary); after that no store visit of
// this run or a later one with the same folder shows it, and a fresh folder
// shows it again.
TEST(Game, TheTutorialEndsOnceItsStepsAreDoneAndStaysGoneOnLaterVisitsAndRuns) {
  Played p("tutorial");
  {
    app::GameHost host({p.dir, 3});
    app::Bot bot(3, 3, 2);
    TutorialWatch watch;
    play(host, bot, 4 * 3600.0, [&](Engine& e) { watch(e, host.prefs()); });
    ASSERT_GT(bot.stats().ordersPlaced, 0);
    EXPECT_EQ(host.prefs().getInt(progress::keys::kTutorial) & progress::keys::kTutorialAll,
              progress::keys::kTutorialAll);
    EXPECT_GE(watch.visitsShowingTutorial, 1) << "a fresh folder shows the tutorial";
    EXPECT_GE(watch.laterVisits, 1) << "the bot came back to the store after the tutorial";
    EXPECT_EQ(watch.laterWithHints, 0);
  }
  {
    app::GameHost host({p.dir, 4});
    app::Bot bot(4, 1, 1);
    TutorialWatch watch;
    play(host, bot, 3600.0, [&](Engine& e) { watch(e, host.prefs()); });
    EXPECT_GE(watch.visits, 1);
    EXPECT_EQ(watch.laterVisits, watch.visits);
    EXPECT_EQ(watch.visitsShowingTutorial, 0) << "a new run with the same folder";
  }
  Played fresh("tutorial-fresh");
  app::GameHost host({fresh.dir, 4});
  app::Bot bot(4, 1, 1);
  TutorialWatch watch;
  play(host, bot, 3600.0, [&](Engine& e) { watch(e, host.prefs()); });
  EXPECT_GE(watch.visitsShowingTutorial, 1) << "a fresh folder";
}

// The stored money may be anything a key holds. The bot's sums over it stay
// in range (the smallest value less a unit cost is still a number), and with
// no money it orders nothing, whatever a shift's sales bring in.
class MoneyAtTheEdge : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(MoneyAtTheEdge, TheBotOrdersNothingItCannotPayFor) {
  Played p("edge-money-" + std::to_string(GetParam() < 0 ? -(GetParam() / 2) : GetParam()));
  {
    SqliteSettingsStore s(SqliteSettingsStore::fileIn(p.dir));
    s.setInt(progress::keys::kFirstRun, progress::keys::kFirstRunDone);
    s.setInt(progress::keys::kMoney, GetParam());
    // Half the shelves stocked, so shoppers come; the empty half is what the bot would order.
    for (std::size_t i = 0; i < progress::kCatalogue.size(); i += 2)
      s.setInt(progress::kCatalogue[i].shelfKey, progress::kCatalogue[i].capacity);
  }
  app::GameHost host({p.dir, 5});
  app::Bot bot(5, 1);
  Engine& e = host.engine();
  e.loadSceneNow(scenes::kSplash);
  for (int frame = 0; frame < 60 * 600 && !bot.done(); ++frame) {
    bot.tick(e);
    e.step(kFrame);
  }
  EXPECT_EQ(bot.stats().ordersPlaced, 0);
  EXPECT_EQ(bot.stats().stockBought, 0);
  EXPECT_GT(bot.stats().shoppersServed, 0) << "the bot played";
}

INSTANTIATE_TEST_SUITE_P(Game, MoneyAtTheEdge,
                         ::testing::Values(std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::min() + 1, -1000000));
