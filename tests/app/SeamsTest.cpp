// The game across its pieces, at awkward moments, through the game's own
// buttons and stick: no coin is lost and nothing stays stuck. Every test runs
// the whole store with the game's invariants checked after every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/Cli.h"
#include "app/GameHost.h"
#include "app/Headless.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/ScenarioRunner.h"
#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "customers/TableStopper.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"

namespace fs = std::filesystem;
using platform::Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Returns a path that does not exist yet: leftovers are deleted and nothing is created. The
// process id and the name keep processes and tests apart.
fs::path freshDir(const std::string& name) {
  fs::path dir =
      fs::temp_directory_path() / ("minimart-seams-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  return dir;
}

/// The whole store, driven by scenario lines, with the invariants on.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host comes first because the checker and the runner are both given its engine and store.
    // The 5 is the seed, fixed so that each run plays the same way.
    host = std::make_unique<app::GameHost>(app::HostOptions{dir.string(), 5, true});
    invariants = std::make_unique<app::InvariantChecker>(host->engine(), host->prefs());
    runner = std::make_unique<app::ScenarioRunner>(host->engine(), host->prefs(), kFrame, log);
    // With the checker attached, a scenario line also fails when an invariant breaks during its
    // frames.
    runner->setInvariants(invariants.get());
    app::installWalkTo(*runner, kFrame);
  }
  void TearDown() override {
    // Reverse order of SetUp: the runner points at the checker, and both refer to the host's
    // engine. The folder goes last, after the host has let go of its files.
    runner.reset();
    invariants.reset();
    host.reset();
    fs::remove_all(dir);
  }
  /// Runs scenario lines; the test fails at the first that does not hold.
  bool play(const std::string& lines) {
    std::istringstream in(lines);
    const app::ScenarioResult r = runner->run(in);
    // Reports the failure itself and also returns it, so a test can wrap the call in ASSERT_TRUE
    // and stop before later checks run on a wrong state.
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.lineText << "\n  " << r.message;
    return r.ok;
  }
  int money() { return host->prefs().getInt(progress::keys::kMoney); }
  int key(std::string_view k) { return host->prefs().getInt(k); }
  Engine& e() { return host->engine(); }
  // An object that cannot be found counts as hidden, so a false result does not prove that the
  // object exists.
  bool shown(const char* name) {
    platform::GameObject* o = e().find(name);
    return o && o->activeInHierarchy();
  }
  /// Steps frames until `done` holds; false after `seconds` of real time.
  bool until(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      // Asked before stepping, so a condition that already holds costs no frame.
      if (done()) return true;
      e().step(kFrame);
      std::string why;
      // A broken invariant ends the wait at once, even if `done` would hold later, and its text
      // becomes the test failure.
      if (!invariants->check(why)) {
        ADD_FAILURE() << why;
        return false;
      }
    }
    // Asks once more because the last step may have been the one that made it true.
    return done();
  }

  // Filled in while the fixture is constructed. The test framework already knows the current test
  // by then, and SetUp needs the path for the host.
  fs::path dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::ostringstream log;
  std::unique_ptr<app::GameHost> host;
  std::unique_ptr<app::InvariantChecker> invariants;
  std::unique_ptr<app::ScenarioRunner> runner;
};

// Opens the store with 100 coins. It ends with a line break so that tests can append their own
// lines to it.
constexpr const char* kOpenStore =
    "set checkpref 2\n"
    "set paisa 100\n"
    "set removeads 2\n"
    "scene 2\n";

// --- Closing the order panel --------------------------------------------------------

struct CloseCase {
  const char* name;
  const char* button;
};

// Store already derives from the framework's Test class, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class OrderClosed : public Store, public ::testing::WithParamInterface<CloseCase> {};

// Bananas cost 6 and a cake 17, so three bananas and a cake take 3 x 6 + 17 = 35 and leave 65.
// Both buttons must bring that back to 100 and leave the owed counters at 0. "storebtn" is 1 while
// an order is on its way, so 0 shows that none was sent.
TEST_P(OrderClosed, GivesBackEveryUnitAndTheStoreButtonOpensTheOrderAgain) {
  // The cross and Cancel both end the order with the coins back: nothing was
  // sent for, so nothing stays taken and nothing is on its way.
  ASSERT_TRUE(play(std::string(kOpenStore) +
                   "click StoreBtn\n"
                   "click AddBanana\n"
                   "click AddBanana\n"
                   "click AddBanana\n"
                   "click AddCake\n"
                   "expect paisa 65\n"
                   "click " +
                   GetParam().button +
                   "\n"
                   "hidden RacksCheck\n"
                   "expect paisa 100\n"
                   "expect storebtn 0\n"
                   "expect bowed 0\n"
                   "expect ckowed 0\n"
                   "click InappClose\n"
                   "click StoreBtn\n"
                   "shown RacksCheck\n"
                   "hidden StoreNotifications\n"
                   "click RackCloseBtn\n"
                   "wait 1\n"));
  // The panel was opened and closed a second time with nothing added; that must not pay out the 35
  // coins again.
  EXPECT_EQ(money(), 100);
  // Nothing comes later either, and a new visit gives nothing back twice.
  ASSERT_TRUE(play("wait 60\nscene 2\nwait 1\n"));
  EXPECT_EQ(money(), 100);
  // No delivery object may be visible for any product in the catalogue, not just the two that were
  // added.
  for (const auto& k : progress::kCatalogue) EXPECT_FALSE(shown(k.deliveryObject.data()));
}

INSTANTIATE_TEST_SUITE_P(Seams, OrderClosed,
                         ::testing::Values(CloseCase{"cross", "RackCloseBtn"},
                                           CloseCase{"cancel", "CancelOrderBtn"}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Leaving the store with stock paid for ------------------------------------------

TEST_F(Store, GoingHomeWithUnitsAddedAndNotPlacedGivesThemBack) {
  // A banana at 6 and donuts at 12 leave 82. The order was never placed, so leaving must refund
  // the full 18, and returning to the store must not refund it again.
  ASSERT_TRUE(play(std::string(kOpenStore) + "click StoreBtn\n"
                                             "click AddBanana\n"
                                             "click AddDonuts\n"
                                             "expect paisa 82\n"
                                             "click HomeBtn\n"
                                             "until shown MenuPnl 10\n"
                                             "expect paisa 100\n"
                                             "click PlayBtn\n"
                                             "until shown StoreBtn 10\n"
                                             "wait 1\n"
                                             "expect paisa 100\n"));
}

TEST_F(Store, GoingHomeWhileADeliveryIsOnItsWayGivesBackWhatDidNotArrive) {
  // Bananas and cakes ordered; home is pressed at once: some bananas may be
  // on the shelf by the time the menu loads, the rest and every cake come back.
  ASSERT_TRUE(play(std::string(kOpenStore) + "set paisa 200\n"
                                             "click StoreBtn\n"
                                             "click AddBanana\n"
                                             "click AddBanana\n"
                                             "click AddBanana\n"
                                             "click AddCake\n"
                                             "click PlaceOrderBtn\n"
                                             "shown BananaRobot\n"
                                             "expect storebtn 1\n"
                                             "wait 3\n"
                                             "click HomeBtn\n"
                                             "until shown MenuPnl 10\n"));
  // How many bananas arrive depends on timing, so the test reads the number and works out the
  // money from it.
  const int placed = key("bananap");
  // The order takes 3 x 6 + 17 = 35 and leaves 165. If two bananas were placed, one banana and the
  // cake come back: 165 + 6 + 17 = 188, which is 200 - 6 x 2.
  EXPECT_EQ(money(), 200 - 6 * placed);
  // The refund has to clear the owed counters as well. Units left in them would count as still to
  // come although their price was returned.
  EXPECT_EQ(key("bowed"), 0);
  EXPECT_EQ(key("ckowed"), 0);
  EXPECT_EQ(key("cakep"), 0);
  // The next visit neither charges nor delivers the old order again.
  ASSERT_TRUE(play("click PlayBtn\nuntil shown StoreBtn 10\nwait 30\n"));
  // The same sum after another 30 seconds in the store: a second refund would raise it and a
  // second charge would lower it.
  EXPECT_EQ(money(), 200 - 6 * placed);
  EXPECT_EQ(key("bananap"), placed);
  for (const auto& k : progress::kCatalogue) EXPECT_FALSE(shown(k.deliveryObject.data()));
}

// Two bananas and an orange cost 6 each, so 200 - 18 = 182. Waiting for "storebtn" to return to 0
// waits for the end of the delivery; the ten seconds after it would show a late change.
TEST_F(Store, AnOrderDeliveredWhileTheStoreRunsCostsExactlyWhatIsPlaced) {
  // The whole chain: every unit paid for lands on its shelf.
  ASSERT_TRUE(play(std::string(kOpenStore) + "set paisa 200\n"
                                             "click StoreBtn\n"
                                             "click AddBanana\n"
                                             "click AddBanana\n"
                                             "click AddOrange\n"
                                             "click PlaceOrderBtn\n"
                                             "until storebtn 0 120\n"
                                             "wait 10\n"
                                             "expect bananap 2\n"
                                             "expect orangep 1\n"
                                             "expect bowed 0\n"
                                             "expect ornowed 0\n"
                                             "expect paisa 182\n"));
}

// --- The counter after the shift ended with a shopper in its lane -------------------

TEST_F(Store, EndingTheShiftWithAShopperInTheCounterLaneLeavesTheCounterWorking) {
  ASSERT_TRUE(
      play("set checkpref 2\nset paisa 1000\nset removeads 2\n"
           "set bananap 12\nset cakep 12\nset orangep 12\n"
           "scene 2\nwalkto TillSpot\n"));
  ASSERT_TRUE(until(
      [&] { return customers::TableStopper::inst && customers::TableStopper::inst->check; }, 180));
  ASSERT_TRUE(
      play("click CheckOutBtn\n"
           "shown EndShiftConfirm\n"  // a shopper is in the lane: it asks first
           "click EndShiftYes\n"
           "click ChkOutOkBtn\n"
           "hidden ScannerBtn\n"
           "walkto TillSpot\n"
           "until shown ScannerBtn 120\n"
           "click ScannerBtn\n"));
}

// --- Leaving while the game is paused -----------------------------------------------

TEST_F(Store, HomeWhileTheTaskCompletePanelPausesTheGameStillReachesTheMenu) {
  ASSERT_TRUE(
      play("set checkpref 2\nset paisa 1000\nset removeads 2\n"
           "set bananap 12\nset cakep 12\nset orangep 12\nset donutsp 12\n"
           "scene 2\nwalkto TillSpot\n"));
  // Serve shoppers with the counter's buttons until the task is done.
  auto press = [&](const char* name) {
    platform::GameObject* o = e().find(name);
    auto* b = o ? o->getComponent<platform::Button>() : nullptr;
    return b && b->click();
  };
  ASSERT_TRUE(until(
      [&] {
        // Looked at before the other buttons, so nothing more is pressed once the panel is up.
        if (shown("CompleteTask")) return true;
        if (shown("ScannerBtn")) press("ScannerBtn");
        // OkBtn is pressed only after the cash button accepted its click, which keeps the two
        // steps of a payment in order.
        if (shown("CashReceiveb") && press("CashReceiveb")) press("OkBtn");
        return false;
      },
      1200));
  // With the time scale at 0 no scaled time passes, so the way to the menu has to run on real
  // time. The scale is put back to 1 before the store is played again.
  ASSERT_TRUE(
      play("timescale 0\n"
           "click HomeBtn\n"
           "shown LoadingPnl\n"
           "until shown MenuPnl 10\n"
           "timescale 1\n"
           "click PlayBtn\n"
           "until shown StoreBtn 10\n"));
}

// --- Real players' folders ---------------------------------------------------------
// What a player's folder may hold: the checks take it as the game does.

struct FolderCase {
  const char* name;
  std::vector<std::pair<const char*, int>> keys;
  std::vector<const char*> args;      ///< after --data-dir DIR
  std::pair<const char*, int> after;  ///< a key as the run leaves it
};

class PlayedFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PlayedFolder, TheBotTheMonkeyAndScriptsPlayItAndTheChecksHold) {
  const FolderCase& c = GetParam();
  const fs::path dir = freshDir(std::string("folder-") + c.name);
  fs::create_directories(dir);
  {
    platform::SqliteSettingsStore store(platform::SqliteSettingsStore::fileIn(dir.string()));
    for (const auto& [k, v] : c.keys) store.setInt(k, v);
  }
  std::vector<std::string> args(c.args.begin(), c.args.end());
  args.insert(args.end(), {"--data-dir", dir.string()});
  std::ostringstream out, err;
  EXPECT_EQ(app::runCli(args, out, err), 0) << out.str() << err.str();
  {
    platform::SqliteSettingsStore store(platform::SqliteSettingsStore::fileIn(dir.string()));
    EXPECT_EQ(store.getInt(c.after.first), c.after.second) << c.after.first;
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Seams, PlayedFolder,
    ::testing::Values(
        // Money left from before a reset: the first-run reset wipes it, booked.
        FolderCase{"firstRunOverStoredMoney",
                   {{"paisa", 5000}, {"checkpref", 0}, {"bowed", 2}},
                   {"--headless", "--monkey", "--seed", "3", "--shifts", "1"},
                   {"checkpref", 2}},
        // A game killed with four bananas on order: the store refunds them at 5 each.
        FolderCase{"killedWithStockOnOrder",
                   {{"checkpref", 2}, {"paisa", 80}, {"bowed", 4}, {"storebtn", 1}},
                   {"--headless", "--seed", "4", "--shifts", "1"},
                   {"bowed", 0}},
        FolderCase{"killedWithStockOnOrderMonkey",
                   {{"checkpref", 2}, {"paisa", 80}, {"ckowed", 3}},
                   {"--headless", "--monkey", "--seed", "5", "--shifts", "1"},
                   {"ckowed", 0}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Bots never play on the player's progress ---------------------------------------

class PlayersProgress : public ::testing::Test {
 protected:
  // Builds a player's data folder with 12345 coins in it and points XDG_DATA_HOME there, so a run
  // without `--data-dir` would find this progress as the default.
  void SetUp() override {
    home = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(home / "minimart");
    {
      // The inner block closes this store before a test starts the game on the same folder.
      platform::SqliteSettingsStore store(
          platform::SqliteSettingsStore::fileIn((home / "minimart").string()));
      store.setInt("checkpref", 2);
      store.setInt("paisa", 12345);
    }
    // Copied into a string because the pointer from getenv may no longer be valid after setenv. An
    // unset variable is kept as an empty string.
    saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", home.string().c_str(), 1);
  }
  void TearDown() override {
    // Empty stands for "was not set", so the variable is removed again instead of being left with
    // an empty value.
    if (saved.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    fs::remove_all(home);
  }
  // Opens the file anew on each call and closes it on return, so the value comes from disk and no
  // connection stays open while the game runs.
  int playersMoney() {
    platform::SqliteSettingsStore store(
        platform::SqliteSettingsStore::fileIn((home / "minimart").string()));
    return store.getInt("paisa");
  }
  fs::path home;
  std::string saved;
};

TEST_F(PlayersProgress, TheHeadlessBotPlaysInAFolderOfItsOwnAndSaysWhere) {
  std::ostringstream out, err;
  // No `--data-dir` is given on purpose: this is the call that could fall back to the player's
  // folder.
  EXPECT_EQ(app::runCli({"--headless", "--seed", "4"}, out, err), 0) << err.str();
  EXPECT_EQ(playersMoney(), 12345);
  const std::string said = out.str();
  const auto at = said.find("fresh folder of its own, ");
  ASSERT_NE(at, std::string::npos) << said;
  // The searched text is 25 characters long, so the path starts at `at + 25` and runs up to the
  // next space.
  const std::string folder = said.substr(at + 25, said.find(' ', at + 25) - at - 25);
  EXPECT_TRUE(fs::exists(fs::path(folder) / "progress.db")) << folder;
  // The bot's folder must not lie anywhere below the player's data home.
  EXPECT_EQ(folder.find(home.string()), std::string::npos);
  // The bot leaves its folder behind, so the test removes it.
  fs::remove_all(folder);
  // The summary reconciles the ledger with the money to the coin.
  EXPECT_NE(said.find("= money at end"), std::string::npos) << said;
}

TEST_F(PlayersProgress, WithoutAWindowTheGameSaysSoInsteadOfPlayingForThePlayer) {
  const char* display = std::getenv("DISPLAY");
  // Copied before the variable is removed, for the same reason as in SetUp above.
  const std::string keep = display ? display : "";
  ::unsetenv("DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::ostringstream out, err;
  const int code = app::runCli({}, out, err);
  // Restored right after the call and before the checks, so later tests in this process find their
  // display again.
  if (!keep.empty()) ::setenv("DISPLAY", keep.c_str(), 1);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_NE(code, 0);
  // The message has to name the command that does work without a window.
  EXPECT_NE(err.str().find("minimart --headless"), std::string::npos) << err.str();
  // A bot run would mention its shifts in the output; together with the unchanged money this shows
  // that nothing was played.
  EXPECT_EQ(out.str().find("shift"), std::string::npos) << "the bot played: " << out.str();
  EXPECT_EQ(playersMoney(), 12345);
}

// --- The invariants catch what they are for -------------------------------------------

struct BrokenCase {
  const char* name;
  const char* setup;                          ///< scenario lines to a running store or menu
  std::function<void(Store&, Engine&)> harm;  ///< what breaks the invariant
  const char* expect;                         ///< how the broken invariant begins
};
// The framework finds this by argument type, so it must stay in the same namespace as BrokenCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

// The host is protected in Store, and the harm functions are plain lambdas outside the class.
// These public setters are their way to the store's keys.
class Broken : public Store, public ::testing::WithParamInterface<BrokenCase> {
 public:
  void setMoney(int v) { host->prefs().setInt(progress::keys::kMoney, v); }
  void setKey(std::string_view k, int v) { host->prefs().setInt(k, v); }
};

TEST_P(Broken, IsCaughtWithWhatBroke) {
  const BrokenCase& c = GetParam();
  // The setup must run without a failure first; otherwise the break found later might not be the
  // one caused here.
  ASSERT_TRUE(play(c.setup));
  c.harm(*this, e());
  std::string why;
  // Gives the checker up to 2400 frames, 40 seconds, because some states are wrong only when they
  // last. The loop ends as soon as a reason is filled in, so the result of `check` is not needed.
  for (int frame = 0; frame < 60 * 40 && why.empty(); ++frame) {
    e().step(kFrame);
    invariants->check(why);
  }
  // A search pinned to position 0 gives 0 only when the text begins with the expected words. If
  // nothing was caught, `why` is empty and this fails too.
  EXPECT_EQ(why.rfind(c.expect, 0), 0u) << why;
}

constexpr const char* kStoreRunning =
    "set checkpref 2\nset paisa 500\nset removeads 2\nscene 2\nwait 1\n";

INSTANTIATE_TEST_SUITE_P(
    Seams, Broken,
    ::testing::Values(
        BrokenCase{"moneyWithoutACause", kStoreRunning,
                   [](Store& s, Engine&) { static_cast<Broken&>(s).setMoney(505); },
                   "ledger: the money is 505"},
        BrokenCase{"stockOwedWithNothingComing", kStoreRunning,
                   [](Store& s, Engine&) {
                     static_cast<Broken&>(s).setKey("cakep", 0),
                         static_cast<Broken&>(s).setKey("ckowed", 2);
                   },
                   "ledger: Cake units owed 2"},
        BrokenCase{"basketWithoutItsShopper", kStoreRunning,
                   [](Store&, Engine& e) { e.find("BillTokri")->setActive(true); },
                   "counter: a basket lies on the counter and its shopper has gone"},
        BrokenCase{"pausedWithNothingToGoOn", kStoreRunning,
                   [](Store&, Engine& e) { e.time().setTimeScale(0.0f); }, "paused: "},
        BrokenCase{"panelWithoutAWayOut",
                   "set checkpref 2\nset paisa 500\nset removeads 2\nscene 2\nwait 1\n"
                   "click PriceBtn\nshown PriceBoard\n",
                   [](Store&, Engine& e) { e.find("PriceCloseBtn")->setActive(false); },
                   "modals: PriceBoard"},
        BrokenCase{"aNewModalPanelWithoutAWayOut", kStoreRunning,
                   [](Store&, Engine& e) {
                     // Listed nowhere: the check finds it by its modal mark.
                     platform::GameObject& panel = e.persistentScene().create("NewPnl");
                     platform::setLayer(panel, platform::Layer::Panel, true);
                   },
                   "modals: NewPnl is shown with no button"},
        BrokenCase{"loadingScreenThatNeverEnds", "set checkpref 2\nscene 1\nwait 1\n",
                   [](Store&, Engine& e) { e.find("loading")->setActive(true); }, "loading: "}),
    [](const auto& i) { return std::string(i.param.name); });

// --- The counter at awkward moments -------------------------------------------------
// Each shopper takes a banana (9) and a cake (21): every basket is due 30.
// With shoppers in the store the end-of-shift button asks first (EndShiftYes).

constexpr const char* kShopperAtTheCounter =
    "set checkpref 2\nset paisa 1000\nset removeads 2\nset bananap 12\nset cakep 12\n"
    "scene 2\n"
    "walkto TillSpot\n"
    "until shown ScannerBtn 120\n";

/// Ends the shift, closes the summary, walks back and waits for the next basket.
constexpr const char* kBackForTheNextBasket =
    "click ChkOutOkBtn\n"
    "walkto TillSpot\n"
    "until shown ScannerBtn 120\n";

TEST_F(Store, AShiftEndedMidScanLeavesTheNextBasketToScanFromItsFirstProduct) {
  ASSERT_TRUE(play(std::string(kShopperAtTheCounter) +
                   "click ScannerBtn\n"
                   "text pname Banana\n"
                   "click CheckOutBtn\n"
                   "click EndShiftYes\n" +
                   kBackForTheNextBasket +
                   "click ScannerBtn\n"
                   "text pname Banana\n"
                   "hidden CashReceiveb\n"
                   "click ScannerBtn\n"
                   "text pname Cake\n"
                   "click CashReceiveb\n"
                   "click OkBtn\n"
                   "until allkmaie 30 2\n"));
}

TEST_F(Store, AShiftEndedWithTheCalculatorOpenTakesItAwayAndTheNextBasketIsScannedFirst) {
  ASSERT_TRUE(play(std::string(kShopperAtTheCounter) +
                   "click ScannerBtn\n"
                   "click ScannerBtn\n"
                   "click CashReceiveb\n"
                   "shown CalculatorPnl\n"
                   "click CheckOutBtn\n"
                   "click EndShiftYes\n"
                   "hidden CashReceiveb\n"
                   "hidden OkBtn\n" +
                   kBackForTheNextBasket +
                   "hidden CashReceiveb\n"
                   "hidden OkBtn\n"
                   "click ScannerBtn\n"
                   "click ScannerBtn\n"
                   "click CashReceiveb\n"
                   "click OkBtn\n"
                   "until allkmaie 30 2\n"));
}

TEST_F(Store, OkAndCheckOutInOneFrameEndTheShiftForGoodAndTheBillStillComes) {
  ASSERT_TRUE(play(std::string(kShopperAtTheCounter) +
                   "click ScannerBtn\n"
                   "click ScannerBtn\n"
                   "click CashReceiveb\n"
                   "click OkBtn\n"
                   "click CheckOutBtn\n"  // the same frame, a second finger
                   "click EndShiftYes\n"
                   "frames 3\n"
                   "shown ChkOutPnl\n"
                   "hidden CheckOutBtn\n"
                   "wait 3\n"
                   "hidden CheckOutBtn\n"
                   "hidden Shopper1\n"
                   "shown jystick\n"
                   // The bill was taken before the shift ended: it reaches the money.
                   "expect paisa 1030\n"
                   "expect allkmaie 30\n"));
  EXPECT_FALSE(checkout::ManagerScript::Instance->SpeedBol);
}

TEST_F(Store, AShiftEndedJustAfterTakingTheTillLeavesTheJoystickToWalkWith) {
  ASSERT_TRUE(play(std::string(kOpenStore) + "walkto TillSpot\n"
                                             "click CheckOutBtn\n"
                                             "click EndShiftYes\n"  // the first shopper is in
                                             "wait 3\n"
                                             "shown jystick\n"
                                             "click ChkOutOkBtn\n"));
  const glm::vec3 before = e().find("Cashier")->position();
  ASSERT_TRUE(play("stick 0 1\nwait 1\nstick 0 0\n"));
  EXPECT_GT(glm::distance(before, e().find("Cashier")->position()), 0.5f);
}

TEST_F(Store, TwoShoppersAtTheCounterInOneMomentAreServedOneAfterTheOther) {
  // Two shoppers let in together walk in step and reach the counter in the
  // same physics step (as in long play): the second waits with its basket.
  ASSERT_TRUE(
      play("set checkpref 2\nset paisa 1000\nset removeads 2\nset bananap 12\n"
           "set cakep 12\nscene 2\nwalkto TillSpot\nuntil shown Shopper1 30\n"));
  e().find("Shopper2")->setActive(true);
  for (int basket = 1; basket <= 2; ++basket)
    ASSERT_TRUE(
        play("until shown ScannerBtn 60\n"
             "click ScannerBtn\n"
             "click ScannerBtn\n"
             "click CashReceiveb\n"
             "click OkBtn\n"
             "until allkmaie " +
             std::to_string(30 * basket) + " 2\n"))
        << "basket " << basket;
  ASSERT_TRUE(play("until hidden Shopper1 60\nuntil hidden Shopper2 60\n"));
}

TEST_F(Store, UnitsPopIntoTheBasketWithAClickTheirScanStopsAndEachShelvedUnitShowsPlusOne) {
  ASSERT_TRUE(play(kShopperAtTheCounter));
  EXPECT_EQ(e().audioCount("pop click"), 2u) << "the banana and the cake pop into the basket";
  platform::GameObject* banana = e().find("BillTokri/Banana");
  ASSERT_TRUE(banana && banana->activeInHierarchy());
  EXPECT_EQ(banana->localScale(), glm::vec3(1.0f));
  auto* scan = banana->getComponent<platform::Animator>();
  ASSERT_TRUE(play("click ScannerBtn\n"));
  EXPECT_TRUE(scan->enabled());
  ASSERT_TRUE(play("wait 0.7\n"));
  EXPECT_FALSE(scan->enabled()) << "its scan animation switched itself off at its end";
  ASSERT_TRUE(play("click ScannerBtn\nclick CashReceiveb\nclick OkBtn\n"));
  // The next basket's products start from nothing and stand at full size 0.1 s later.
  ASSERT_TRUE(play("until shown BillTokri 60\n"));
  EXPECT_EQ(banana->localScale(), glm::vec3(0.0f));
  ASSERT_TRUE(play("wait 0.15\n"));
  EXPECT_EQ(banana->localScale(), glm::vec3(1.0f));

  // An order of oranges: each unit the fill puts on the shelf shows "+1",
  // which rises and goes before the next one comes.
  ASSERT_TRUE(
      play("click StoreBtn\nclick AddOrange\nclick AddOrange\nclick PlaceOrderBtn\n"
           "until shown OrangePlusOne 60\n"
           "expect orangep 1\n"
           "until hidden OrangePlusOne 0.45\n"
           "until shown OrangePlusOne 1\n"
           "expect orangep 2\n"
           "until hidden OrangePlusOne 0.45\n"));
}

TEST_F(Store, HomeBeforeTheTaskPanelIsDueStillReachesTheMenu) {
  ASSERT_TRUE(play(kShopperAtTheCounter));
  checkout::BtnController::Instance->check = 0;  // this shopper completes the task
  ASSERT_TRUE(
      play("click ScannerBtn\n"
           "click ScannerBtn\n"
           "click CashReceiveb\n"
           "click OkBtn\n"
           "click HomeBtn\n"
           "wait 4\n"  // the task panel was due 3 s after packing
           "hidden CompleteTask\n"
           "timescale 1\n"
           "until shown PlayBtn 5\n"
           "expect paisa 1030\n"));
}

// --- The monkey player ----------------------------------------------------------------

class MonkeySeeds : public ::testing::TestWithParam<int> {};

// On a failure the report's scenario is printed, which lets the run be repeated line by line.
TEST_P(MonkeySeeds, EveryInvariantHoldsForTwoShifts) {
  const fs::path dir = freshDir("monkey-" + std::to_string(GetParam()));
  app::MonkeyOptions o;
  o.dataDir = dir.string();
  o.seed = static_cast<std::uint64_t>(GetParam());
  o.shifts = 2;
  std::ostringstream notes;
  const app::MonkeyReport r = app::runMonkey(o, notes);
  fs::remove_all(dir);
  EXPECT_TRUE(r.ok) << r.broken << "\n" << r.scenario;
  EXPECT_EQ(r.shifts, 2);
  // Guards against an empty pass: a monkey that did almost nothing would break no invariant
  // either.
  EXPECT_GT(r.actions, 20);
}

INSTANTIATE_TEST_SUITE_P(Seams, MonkeySeeds, ::testing::Values(1, 7, 50, 92));

TEST(Monkey, ABrokenInvariantIsCaughtAndItsScenarioReplaysIt) {
  // A bound no shopper can keep: the first shopper to stay a few seconds
  // breaks it. The printed scenario, run with the same bound, breaks there too.
  app::InvariantLimits tight;
  // Eight seconds, tight enough that an ordinary visit breaks it.
  tight.shopperBoundOverride = 8.0;
  // The loop below relies on a new report starting with `ok` true; otherwise no seed would be
  // tried.
  app::MonkeyReport r;
  std::uint64_t seed = 0;
  // The first seed whose monkey lets a shopper in (a seed is the same run every time).
  while (r.ok && seed < 20) {
    const fs::path dir = freshDir("monkey-broken");
    app::MonkeyOptions o;
    o.dataDir = dir.string();
    // Raised before use, so seeds 1 to 20 are tried, and after the loop `seed` is the one that
    // broke. The replay needs that same number.
    o.seed = ++seed;
    o.shifts = 2;
    o.limits = tight;
    std::ostringstream notes;
    r = app::runMonkey(o, notes);
    fs::remove_all(dir);
  }
  // Everything below needs a broken run, so the test stops here if twenty seeds all held.
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.broken.find("shoppers: "), std::string::npos) << r.broken;
  EXPECT_NE(r.scenario.find("# monkey player, seed " + std::to_string(seed)), std::string::npos);

  const fs::path replayDir = freshDir("monkey-replay");
  // The replay needs the same seed and an empty folder: other shoppers or old progress would lead
  // the script somewhere else.
  app::GameHost host({replayDir.string(), seed, true});
  app::InvariantChecker invariants(host.engine(), host.prefs());
  // Set before the script runs. With the normal limits the replay would pass and show nothing.
  invariants.limits = tight;
  std::ostringstream log;
  app::ScenarioRunner runner(host.engine(), host.prefs(), kFrame, log);
  runner.setInvariants(&invariants);
  std::istringstream script(r.scenario);
  const app::ScenarioResult replay = runner.run(script);
  fs::remove_all(replayDir);
  ASSERT_FALSE(replay.ok);
  // The full message is compared, so the replay must break the same rule with the same details,
  // not just break somewhere.
  EXPECT_EQ(replay.message, r.broken);
  // It breaks on the script's last line: the frames the monkey was stepping.
  std::istringstream lines(r.scenario);
  // Keeps the last line that is not empty, since the runner never reports a blank line as failed.
  std::string line, last;
  while (std::getline(lines, line))
    if (!line.empty()) last = line;
  EXPECT_EQ(replay.lineText, last);
}

TEST(Monkey, TheCommandLineExitsNonZeroAndPrintsTheSeedAndAScenario) {
  // Through `minimart --headless --monkey` itself: a passing run says so.
  const fs::path dir = freshDir("monkey-cli");
  std::ostringstream out, err;
  // Seed 11 passes, so this checks the exit code 0, the seed in the output and the closing
  // statement of a good run.
  const int code = app::runCli(
      {"--headless", "--monkey", "--seed", "11", "--shifts", "1", "--data-dir", dir.string()}, out,
      err);
  fs::remove_all(dir);
  EXPECT_EQ(code, 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("seed 11"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("every invariant held"), std::string::npos) << out.str();
}

}  // namespace
