// The hint guide at the till and the label that reads a stored number.
#include <gtest/gtest.h>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "scenes/HintGuide.h"
#include "scenes/KeyLabel.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Plays the game's part for a HintGuide: tests switch the till's objects on and off, and the guide
// answers by showing, changing or hiding its own hint. The rig creates those objects hidden, apart
// from WalkInHint, and can store tutorial steps as if from earlier visits. Progress is kept as
// bits under kTutorial, so tests check both what is visible and what has been stored. The KeyLabel
// test at the end has its own small scene.
struct GuideRig {
  TestGame g;
  scenes::HintGuide* guide = nullptr;
  /// `learnt`: the tutorial steps stored before this visit.
  explicit GuideRig(int learnt = 0) {
    // With 0 the key is left unset, as on a fresh install.
    if (learnt != 0) g.prefs.setInt(progress::keys::kTutorial, learnt);
    g.build([&](Scene& s) {
      auto& o = s.create("HintGuide").addComponent<scenes::HintGuide>();
      o.atTill = &s.create("AtTill", nullptr, false);
      o.scan = &s.create("Scan", nullptr, false);
      o.takeCash = &s.create("TakeCash", nullptr, false);
      o.paid = &s.create("Paid", nullptr, false);
      o.calculator = &s.create("Calculator", nullptr, false);
      o.serveHint = &s.create("ServeHint", nullptr, false);
      GameObject& plate = s.create("GuideHint", nullptr, false);
      // The text sits on the plate itself, so hiding the plate hides the hint with it.
      o.plate = &plate;
      o.text = &plate.addComponent<Text>();
      // The game's own hints that belong to the tutorial only. The guide keeps them hidden once
      // the tutorial is over, even when the game switches them on.
      o.firstRunOnly = {&s.create("WalkInHint", nullptr, true), o.serveHint};
      guide = &o;
    });
  }
  void set(const char* name, bool on) {
    g.get(name).setActive(on);
    // The guide reacts as frames run, so each change needs one before its effect can be checked.
    g.frame();
  }
  bool shown(const char* name) { return g.get(name).activeSelf(); }
  const std::string& hint() { return guide->text->text; }
};

TEST(HintGuide, EachHintFollowsTheStepInFrontOfThePlayerAndAllGoAfterTheFirstSale) {
  GuideRig r;
  r.set("AtTill", true);
  r.set("ServeHint", true);
  EXPECT_FALSE(r.shown("GuideHint")) << "nothing to add while waiting for a shopper";

  const struct {
    const char* show;
    const char* hide;
    const char* says;
  } steps[] = {
      {"Scan", nullptr, "Press Scan for each item in the basket"},
      {"TakeCash", "Scan", "Take the cash, or type the bill on the calculator"},
      {"Paid", "TakeCash", "Sold! Order stock before the shelves run empty"},
  };
  for (const auto& s : steps) {
    // The next step's object comes on before the previous one goes off, so for one frame both are
    // active and the guide must not fall back to waiting.
    r.set(s.show, true);
    if (s.hide) r.set(s.hide, false);
    EXPECT_TRUE(r.shown("GuideHint")) << s.show;
    EXPECT_FALSE(r.shown("ServeHint")) << "one hint at a time";
    EXPECT_EQ(r.hint(), s.says);
  }
  r.set("Paid", false);
  // Checks half a second before the last hint's time is up, then half a second after it.
  r.g.advance(r.guide->lastHintSeconds - 0.5);
  EXPECT_TRUE(r.shown("GuideHint")) << "the last hint stays its time";
  r.g.advance(1.0);
  EXPECT_FALSE(r.shown("GuideHint"));
  // The guide ends for this visit although ordering stock has not been stored as done.
  EXPECT_EQ(r.guide->step(), scenes::HintGuide::Step::Done);

  // The next shopper needs no guide, and the game's hint at the till stays away.
  r.set("ServeHint", true);
  r.set("Scan", true);
  EXPECT_FALSE(r.shown("GuideHint"));
  EXPECT_FALSE(r.shown("ServeHint"));
}

TEST(HintGuide, LeavingTheTillMidSaleHandsTheHintsBackToTheGame) {
  GuideRig r;
  r.set("AtTill", true);
  r.set("Scan", true);
  ASSERT_TRUE(r.shown("GuideHint"));
  r.set("Scan", false);
  // Nothing was sold, so the guide goes back to Waiting rather than Done and can start again with
  // the next shopper.
  r.set("AtTill", false);
  EXPECT_FALSE(r.shown("GuideHint"));
  EXPECT_EQ(r.guide->step(), scenes::HintGuide::Step::Waiting);
}

TEST(HintGuide, TheCashHintWaitsWhileTheCalculatorIsOpen) {
  GuideRig r;
  r.set("AtTill", true);
  r.set("TakeCash", true);
  ASSERT_TRUE(r.shown("GuideHint"));
  // TakeCash stays active throughout. The guide only holds its hint back, and closing the
  // calculator brings it up again.
  r.set("Calculator", true);
  EXPECT_FALSE(r.shown("GuideHint")) << "the calculator shows the bill itself";
  r.set("Calculator", false);
  EXPECT_TRUE(r.shown("GuideHint"));
}

namespace keys = progress::keys;

// What was stored on earlier visits decides whether the tutorial runs: only
// every step done ends it; until then it runs in full.
TEST(HintGuide, TheTutorialRunsUntilEveryStepHasBeenDoneOnSomeVisit) {
  const struct {
    const char* name;
    int learnt;
    bool tutorial;
  } cases[] = {
      {"fresh", 0, true},
      {"sold but never ordered stock",
       keys::kTutorialTill | keys::kTutorialScan | keys::kTutorialCash, true},
      {"ordered stock but never sold", keys::kTutorialTill | keys::kTutorialStock, true},
      {"every step", keys::kTutorialAll, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuideRig r(c.learnt);
    r.set("AtTill", true);
    r.set("ServeHint", true);
    r.set("Scan", true);
    EXPECT_EQ(r.shown("GuideHint"), c.tutorial);
    EXPECT_EQ(r.shown("WalkInHint"), c.tutorial);
    // Hidden for two different reasons: during the tutorial the guide's own hint replaces it, and
    // afterwards it counts as a first-run hint.
    EXPECT_FALSE(r.shown("ServeHint")) << "one hint at a time, or none";
    // Hiding it once at the start is not enough; the guide has to take it away again whenever the
    // game shows it.
    r.set("WalkInHint", true);  // the game shows its hint again as the player walks in
    EXPECT_EQ(r.shown("WalkInHint"), c.tutorial);
    // Arriving at the till adds its bit to those already stored. Scan is on show but not yet done,
    // so it adds nothing; with every bit set the value stays the same.
    EXPECT_EQ(r.g.prefs.getInt(keys::kTutorial), c.learnt | keys::kTutorialTill);
  }
}

TEST(HintGuide, EachStepIsStoredAsItIsDoneAndOrderingStockEndsTheTutorial) {
  GuideRig r;
  const struct {
    const char* show;
    int learnt;
  } steps[] = {
      {"AtTill", keys::kTutorialTill},
      {"Scan", keys::kTutorialTill},
      {"TakeCash", keys::kTutorialTill | keys::kTutorialScan},
      {"Paid", keys::kTutorialTill | keys::kTutorialScan | keys::kTutorialCash},
  };
  for (const auto& s : steps) {
    r.set(s.show, true);
    // A step is stored when the next one appears, not when its own hint does: Scan leaves the
    // value as it was, TakeCash adds the scan bit, and Paid adds the cash bit. Arriving at the
    // till counts at once.
    EXPECT_EQ(r.g.prefs.getInt(keys::kTutorial), s.learnt) << s.show;
  }
  ASSERT_TRUE(r.shown("GuideHint"));
  // An open order is how the guide learns that stock was ordered. It supplies the last bit still
  // missing, so the hint goes at once instead of staying its full time.
  r.g.prefs.setInt(keys::kOrderOpen, 1);
  r.g.frame();
  EXPECT_EQ(r.g.prefs.getInt(keys::kTutorial), keys::kTutorialAll);
  EXPECT_FALSE(r.shown("GuideHint")) << "the ordering hint goes once stock is ordered";
  r.set("WalkInHint", true);
  EXPECT_FALSE(r.shown("WalkInHint"));
}

TEST(HintGuide, StockOrderedBeforeTheFirstSaleEndsTheTutorialWithThatSale) {
  GuideRig r;
  r.g.prefs.setInt(keys::kOrderOpen, 1);
  r.set("AtTill", true);
  // Paid alone completes the value, though Scan and TakeCash were never shown: a finished sale
  // counts as having done both. With stock already ordered there is nothing left to say, so no
  // last hint appears.
  r.set("Paid", true);
  EXPECT_EQ(r.g.prefs.getInt(keys::kTutorial), keys::kTutorialAll);
  EXPECT_FALSE(r.shown("GuideHint"));
  EXPECT_EQ(r.guide->step(), scenes::HintGuide::Step::Done);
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
    k.caption = "Bill to type: ";
  });
  g.frame();
  // The key has never been stored, and the label reads it as 0 instead of staying blank.
  EXPECT_EQ(text->text, "Bill to type: 0");
  // Covers a rise, a negative number and the return to 0, which must be written out like any other
  // value.
  for (int v : {24, -3, 0}) {
    g.engine.services().prefs->setInt("totalbill", v);
    g.frame();
    EXPECT_EQ(text->text, "Bill to type: " + std::to_string(v));
  }
}

}  // namespace
