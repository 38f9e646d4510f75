// The first-run hint guide and the label that reads a stored number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "scenes/HintGuide.h"
#include "scenes/KeyLabel.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

namespace keys = progress::keys;

struct GuideRig {
  TestGame g;
  scenes::HintGuide* guide = nullptr;
  /// `learnt`: the tutorial steps stored before this visit.
  explicit GuideRig(int learnt = 0) {
    // Stored before the scene is built, so the guide meets these steps as left by an earlier
    // visit. With 0 nothing is written and the key stays absent, as on a first run.
    if (learnt != 0) g.prefs.setInt(keys::kTutorial, learnt);
    g.build([&](Scene& s) {
      auto& o = s.create("HintGuide").addComponent<scenes::HintGuide>();
      // The tests find these objects by the same names through set() and shown(), and leadsTo() is
      // compared with them, so a renamed object must be renamed in the expectations too.
      auto hidden = [&](const char* name) { return &s.create(name, nullptr, false); };
      o.atTill = hidden("AtTill");
      o.scan = hidden("Scan");
      o.takeCash = hidden("TakeCash");
      o.paid = hidden("Paid");
      o.calculator = hidden("Calculator");
      o.welcome = hidden("Welcome");
      o.orderPanel = hidden("OrderPanel");
      o.coinStore = hidden("CoinStore");
      o.taskPanel = hidden("TaskPanel");
      o.confirm = hidden("Confirm");
      o.summary = hidden("Summary");
      o.storeButton = hidden("StoreBtn");
      o.addButton = hidden("AddBtn");
      o.placeButton = hidden("PlaceBtn");
      o.coinStoreClose = hidden("CoinStoreClose");
      o.okButton = hidden("OkBtn");
      o.nextTask = hidden("NextTaskBtn");
      o.confirmYes = hidden("ConfirmYes");
      o.summaryOk = hidden("SummaryOk");
      o.way = hidden("WaySign");
      o.serveHint = hidden("ServeHint");
      // The text sits on the plate itself, so shown("GuideHint") tells whether a hint is up at
      // all.
      GameObject& plate = s.create("GuideHint", nullptr, false);
      o.plate = &plate;
      o.text = &plate.addComponent<Text>();
      // WalkInHint is the one object that starts shown, which gives the guide something to hide in
      // its first frame.
      o.gameHints = {&s.create("WalkInHint", nullptr, true), o.serveHint};
      o.firstRunOnly = o.gameHints;
      // Added after the copy, so the way sign is in firstRunOnly but not in gameHints.
      o.firstRunOnly.push_back(o.way);
      guide = &o;
    });
  }
  // Runs a frame for each switch, so two calls in a row let the guide see the state between them;
  // the order of calls within a step matters.
  void set(const char* name, bool on) {
    g.get(name).setActive(on);
    g.frame();
  }
  void key(std::string_view k, int v) {
    g.prefs.setInt(k, v);
    g.frame();
  }
  bool shown(const char* name) { return g.get(name).activeSelf(); }
  const std::string& hint() { return guide->text->text; }
  const std::string& leadsTo() { return guide->text->pointsAt; }
  int learnt() { return g.prefs.getInt(keys::kTutorial); }
};

// The whole first shift, as a new player meets it: each hint names what it
// leads to, and each step is stored as it is done.
TEST(HintGuide, LeadsAFreshPlayerThroughTheWholeFirstShift) {
  GuideRig r;
  // The rig's constructor runs no frame itself; this one lets the guide choose its first hint
  // before anything is checked.
  r.g.frame();
  ASSERT_TRUE(r.shown("GuideHint"));
  EXPECT_EQ(r.leadsTo(), "WaySign") << r.hint();
  EXPECT_TRUE(r.shown("WaySign")) << "the way in is shown while the hint leads there";
  EXPECT_FALSE(r.shown("WalkInHint")) << "one hint at a time";

  struct Step {
    const char* what;
    std::function<void(GuideRig&)> act;
    const char* leadsTo;  ///< "" for a hint that asks the player to wait and watch
    int learnt;           ///< steps stored after it
  };
  const int L = keys::kTutorialLong;
  // Each row acts on the state the rows above left behind, so rows can't be moved or dropped
  // alone. The learnt column is the whole sum so far, not the step's own bit: after the shelf is
  // filled it is L | 8 | 16, and taking the till adds 1.
  const std::vector<Step> steps{
      {"walks in", [](GuideRig& g) { g.set("Welcome", true); }, "StoreBtn", L},
      {"opens the order", [](GuideRig& g) { g.set("OrderPanel", true), g.set("CoinStore", true); },
       "CoinStoreClose", L},
      {"closes the coin store", [](GuideRig& g) { g.set("CoinStore", false); }, "AddBtn", L},
      {"adds four units", [](GuideRig& g) { g.key("bunit", 4); }, "AddBtn", L},
      {"adds a fifth", [](GuideRig& g) { g.key("bunit", 5); }, "PlaceBtn", L},
      {"places the order",
       [](GuideRig& g) { g.key(keys::kOrderOpen, 1), g.set("OrderPanel", false); }, "",
       L | keys::kTutorialStock},
      {"sees the shelf filled", [](GuideRig& g) { g.key("bananap", 1); }, "WaySign",
       L | keys::kTutorialStock | keys::kTutorialShelved},
      {"takes the till", [](GuideRig& g) { g.set("AtTill", true); }, "", L | 8 | 16 | 1},
      {"meets a basket", [](GuideRig& g) { g.set("Scan", true); }, "Scan", L | 8 | 16 | 1},
      {"scans it all", [](GuideRig& g) { g.set("Scan", false), g.set("TakeCash", true); },
       "TakeCash", L | 8 | 16 | 1 | 2},
      {"opens the calculator", [](GuideRig& g) { g.set("Calculator", true); }, "OkBtn",
       L | 8 | 16 | 1 | 2},
      {"takes the cash",
       [](GuideRig& g) {
         // Three frames: the calculator closes while TakeCash is still up, then TakeCash goes,
         // then Paid appears. The hint and the stored 4 are checked after the last.
         g.set("Calculator", false), g.set("TakeCash", false), g.set("Paid", true);
       },
       "", L | 8 | 16 | 1 | 2 | 4},
      {"finishes the task", [](GuideRig& g) { g.set("Paid", false), g.set("TaskPanel", true); },
       "NextTaskBtn", L | 8 | 16 | 7 | keys::kTutorialTask},
      {"starts the next", [](GuideRig& g) { g.set("TaskPanel", false); }, "", L | 8 | 16 | 7 | 32},
      {"sells once more", [](GuideRig& g) { g.key(keys::kTaskEarnings, 9); }, "",
       L | 8 | 16 | 7 | 32},
      {"sells enough to be taxed", [](GuideRig& g) { g.key(keys::kTaskEarnings, 18); }, "AtTill",
       L | 8 | 16 | 7 | 32},
      {"ends the shift with shoppers in", [](GuideRig& g) { g.set("Confirm", true); }, "ConfirmYes",
       L | 8 | 16 | 7 | 32},
      {"sees the summary",
       [](GuideRig& g) { g.set("Confirm", false), g.set("AtTill", false), g.set("Summary", true); },
       "SummaryOk", L | keys::kTutorialAll},
  };
  // One rig serves all rows and EXPECT doesn't stop the loop, so one missed step can make later
  // rows fail as well; the first trace is the one to read.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(r);
    EXPECT_TRUE(r.shown("GuideHint"));
    EXPECT_FALSE(r.hint().empty());
    EXPECT_EQ(r.leadsTo(), s.leadsTo) << r.hint();
    EXPECT_EQ(r.learnt(), s.learnt);
    // Made a std::string because comparing two const char* would compare addresses, not names.
    EXPECT_EQ(r.shown("WaySign"), std::string(s.leadsTo) == "WaySign");
  }
  // The last row has every step stored, yet its hint is still up and leads to SummaryOk; the plate
  // goes once the summary is closed.
  r.set("Summary", false);
  EXPECT_TRUE(r.guide->done());
  EXPECT_FALSE(r.shown("GuideHint"));
  r.set("WalkInHint", true);  // the game shows its hint again as the player walks in
  EXPECT_FALSE(r.shown("WalkInHint")) << "the tutorial is over for good";
}

TEST(HintGuide, TheHintFollowsThePlayerBackWhenTheyLeaveTheTillMidSale) {
  GuideRig r(keys::kTutorialLong | keys::kTutorialStock | keys::kTutorialShelved);
  r.key("bananap", 3);  // stock on a shelf
  r.set("AtTill", true);
  r.set("Scan", true);
  EXPECT_EQ(r.leadsTo(), "Scan");
  // The scan ends with no TakeCash following, so the sale is left half done when the till is left.
  r.set("Scan", false);
  r.set("AtTill", false);
  EXPECT_EQ(r.leadsTo(), "WaySign") << "back to the till: " << r.hint();
  r.set("AtTill", true);
  EXPECT_EQ(r.leadsTo(), "");
}

TEST(HintGuide, ShelvesSoldOutWithNothingOnItsWayLeadBackToOrdering) {
  GuideRig r(keys::kTutorialLong | keys::kTutorialStock | keys::kTutorialShelved);
  r.key("bananap", 2);
  r.set("AtTill", true);
  EXPECT_EQ(r.leadsTo(), "");
  // At the till with 2 in stock the guide just waits; at 0 the same place leads to StoreBtn, until
  // an open order makes it wait again.
  r.key("bananap", 0);
  EXPECT_EQ(r.leadsTo(), "StoreBtn") << r.hint();
  r.key(keys::kOrderOpen, 1);  // an order on its way: wait for it
  EXPECT_EQ(r.leadsTo(), "");
}

TEST(HintGuide, ACancelledOrderIsNoOrder) {
  GuideRig r(keys::kTutorialLong);
  r.set("Welcome", true);
  r.set("OrderPanel", true);
  r.key(keys::kOrderOpen, 0);  // cancel gives the store button back
  r.set("OrderPanel", false);
  // Closing the panel alone must not count: in the full walk the same close stores this step
  // because kOrderOpen was 1. The mask leaves out kTutorialLong, which was set from the start.
  EXPECT_EQ(r.learnt() & keys::kTutorialStock, 0);
  EXPECT_EQ(r.leadsTo(), "StoreBtn");
}

// What was stored on earlier visits decides whether the tutorial runs: only
// every step done ends it. Progress from when the tutorial ended at ordering
// stock (its first four steps, without the mark of this one) counts as done.
TEST(HintGuide, TheTutorialRunsUntilEveryStepHasBeenDoneOnSomeVisit) {
  // The third and fourth rows differ in kTutorialLong alone, and that mark turns the expected
  // result from over to running.
  const struct {
    const char* name;
    int learnt;
    bool tutorial;
  } cases[] = {
      {"fresh", 0, true},
      {"sold but never ordered stock",
       keys::kTutorialTill | keys::kTutorialScan | keys::kTutorialCash, true},
      {"the first four steps of the short tutorial", keys::kTutorialFirstFour, false},
      {"the first four steps of this one", keys::kTutorialFirstFour | keys::kTutorialLong, true},
      {"every step", keys::kTutorialAll | keys::kTutorialLong, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, so steps stored in one case can't leak into the next.
    GuideRig r(c.learnt);
    r.set("AtTill", true);
    r.set("ServeHint", true);
    r.set("Scan", true);
    EXPECT_EQ(r.shown("GuideHint"), c.tutorial);
    EXPECT_FALSE(r.shown("WalkInHint"));
    EXPECT_FALSE(r.shown("ServeHint")) << "one hint at a time, or none";
    // In the fresh row this bit can come only from the AtTill switch above. The row of every step
    // expects it too, with no hint showing.
    EXPECT_EQ(r.learnt() & keys::kTutorialTill, keys::kTutorialTill);
  }
}

TEST(KeyLabel, ShowsTheStoredNumberAfterItsCaptionAndFollowsIt) {
  TestGame g;
  Text* text = nullptr;
  g.build([&](Scene& s) {
    GameObject& o = s.create("Bill");
    text = &o.addComponent<Text>();
    auto& k = o.addComponent<scenes::KeyLabel>();
    k.text = text;
    k.key = "totalbill";
    // The caption brings its own trailing space; the expected text is caption and number joined
    // with nothing between, as in "Bill to type: 24".
    k.caption = "Bill to type: ";
  });
  g.frame();
  EXPECT_EQ(text->text, "Bill to type: 0");
  // Covers a negative number and ends on 0, so the label must also return to zero after showing
  // something else.
  for (int v : {24, -3, 0}) {
    g.engine.services().prefs->setInt("totalbill", v);
    g.frame();
    EXPECT_EQ(text->text, "Bill to type: " + std::to_string(v));
  }
}

}  // namespace
