// The hint guide at the till and the label that reads a stored number.
#include <gtest/gtest.h>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "scenes/HintGuide.h"
#include "scenes/KeyLabel.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

struct GuideRig {
  TestGame g;
  scenes::HintGuide* guide = nullptr;
  GuideRig() {
    g.build([&](Scene& s) {
      auto& o = s.create("HintGuide").addComponent<scenes::HintGuide>();
      o.atTill = &s.create("AtTill", nullptr, false);
      o.scan = &s.create("Scan", nullptr, false);
      o.takeCash = &s.create("TakeCash", nullptr, false);
      o.paid = &s.create("Paid", nullptr, false);
      o.calculator = &s.create("Calculator", nullptr, false);
      o.serveHint = &s.create("ServeHint", nullptr, false);
      GameObject& plate = s.create("GuideHint", nullptr, false);
      o.plate = &plate;
      o.text = &plate.addComponent<Text>();
      guide = &o;
    });
  }
  void set(const char* name, bool on) {
    g.get(name).setActive(on);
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
    r.set(s.show, true);
    if (s.hide) r.set(s.hide, false);
    EXPECT_TRUE(r.shown("GuideHint")) << s.show;
    EXPECT_FALSE(r.shown("ServeHint")) << "one hint at a time";
    EXPECT_EQ(r.hint(), s.says);
  }
  r.set("Paid", false);
  r.g.advance(r.guide->lastHintSeconds - 0.5);
  EXPECT_TRUE(r.shown("GuideHint")) << "the last hint stays its time";
  r.g.advance(1.0);
  EXPECT_FALSE(r.shown("GuideHint"));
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
  r.set("AtTill", false);
  EXPECT_FALSE(r.shown("GuideHint"));
  EXPECT_EQ(r.guide->step(), scenes::HintGuide::Step::Waiting);
}

TEST(HintGuide, TheCashHintWaitsWhileTheCalculatorIsOpen) {
  GuideRig r;
  r.set("AtTill", true);
  r.set("TakeCash", true);
  ASSERT_TRUE(r.shown("GuideHint"));
  r.set("Calculator", true);
  EXPECT_FALSE(r.shown("GuideHint")) << "the calculator shows the bill itself";
  r.set("Calculator", false);
  EXPECT_TRUE(r.shown("GuideHint"));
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
  EXPECT_EQ(text->text, "Bill to type: 0");
  for (int v : {24, -3, 0}) {
    g.engine.services().prefs->setInt("totalbill", v);
    g.frame();
    EXPECT_EQ(text->text, "Bill to type: " + std::to_string(v));
  }
}

}  // namespace
