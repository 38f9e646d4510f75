// The money count that runs up to the stored money, with its "+N", and the
// caption that keeps moving while something loads.
#include <gtest/gtest.h>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "scenes/CoinTicker.h"
#include "scenes/LoadingDots.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Drives a CoinTicker through stored money: the rig stores an amount, builds the ticker with its
// count and gain label, and runs one frame. Tests then change the stored value and advance time by
// the ticker's own durations, so they hold if those are tuned. The LoadingDots test builds its own
// scene and steps its caption in the same way.
struct TickerRig {
  TestGame g;
  scenes::CoinTicker* ticker = nullptr;
  explicit TickerRig(int money) {
    g.engine.services().prefs->setInt("paisa", money);
    g.build([&](Scene& s) {
      GameObject& o = s.create("CoinsShown");
      auto& t = o.addComponent<scenes::CoinTicker>();
      t.shown = &o.addComponent<Text>();
      GameObject& gain = s.create("CoinsGain");
      t.gain = &gain;
      t.gainText = &gain.addComponent<Text>();
      t.key = "paisa";
      ticker = &t;
    });
    g.frame();
  }
  // Only stores the value; the ticker picks it up in a later frame.
  void money(int v) { g.engine.services().prefs->setInt("paisa", v); }
  const std::string& shown() const { return ticker->shown->text; }
  bool gainShown() { return g.get("CoinsGain").activeSelf(); }
};

TEST(CoinTicker, TheCountRunsToTheMoneyAndARiseShowsItsAmountForAMoment) {
  TickerRig r(100);
  EXPECT_EQ(r.shown(), "100") << "a store start shows the money at once";
  EXPECT_FALSE(r.gainShown());

  r.money(150);
  r.g.frame();
  EXPECT_TRUE(r.gainShown());
  EXPECT_EQ(r.ticker->gainText->text, "+50");
  // One frame after the rise from 100 to 150, the number must lie strictly between the two.
  EXPECT_GT(r.ticker->showing(), 100);
  EXPECT_LT(r.ticker->showing(), 150) << "it runs up rather than jumps";
  r.g.advance(r.ticker->catchUpSeconds);
  EXPECT_EQ(r.shown(), "150");
  // By now the gain has been up for the catch-up time as well, so its own time has surely run out.
  r.g.advance(r.ticker->gainSeconds);
  EXPECT_FALSE(r.gainShown());

  // A fall (tax, an order) runs down with no "+N"; a negative money shows as it is.
  r.money(-20);
  r.g.advance(r.ticker->catchUpSeconds + 0.1);
  EXPECT_EQ(r.shown(), "-20");
  EXPECT_FALSE(r.gainShown());
}

TEST(CoinTicker, ItRunsWhileTheGameIsPaused) {
  TickerRig r(0);
  r.g.engine.time().setTimeScale(0.0f);
  r.money(40);
  // The margin of 0.1 s keeps the check clear of the exact end of the run.
  r.g.advance(r.ticker->catchUpSeconds + 0.1);
  EXPECT_EQ(r.shown(), "40");
}

TEST(LoadingDots, TheCaptionCountsDotsInRealTimeAndStartsAfreshWhenShown) {
  TestGame g;
  Text* text = nullptr;
  scenes::LoadingDots* dots = nullptr;
  g.build([&](Scene& s) {
    GameObject& o = s.create("Loading");
    text = &o.addComponent<Text>();
    dots = &o.addComponent<scenes::LoadingDots>();
    dots->text = text;
    dots->caption = "Going home";
  });
  g.engine.time().setTimeScale(0.0f);
  const char* seen[] = {"Going home", "Going home.", "Going home..", "Going home...", "Going home"};
  // The text is checked before each step: no dot, one, two, three, then none again.
  for (const char* want : seen) {
    EXPECT_EQ(text->text, want);
    g.advance(dots->stepSeconds);
  }
  g.get("Loading").setActive(false);
  // After five steps the caption stands at one dot, so reading it without dots shows that the
  // count restarted.
  g.get("Loading").setActive(true);
  EXPECT_EQ(text->text, "Going home");
}

}  // namespace
