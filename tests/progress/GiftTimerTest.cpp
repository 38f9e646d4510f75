// The gift countdown: a fresh 35 to 50 s on every show, the "mm:ss" display,
// the countdown in game time and the object hiding itself; and PlaySound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "progress/GiftTimer.h"
#include "progress/PlaySound.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

struct GiftRig {
  TestGame g{7};
  GameObject* offer = nullptr;
  progress::GiftTimer* gift = nullptr;
  Text* label = nullptr;

  explicit GiftRig(bool shown = true) {
    g.build([&](Scene& s) {
      offer = &s.create("GiftOffer", nullptr, shown);
      label = &s.create("timer", offer).addComponent<Text>();
      gift = &offer->addComponent<progress::GiftTimer>();
      gift->timer = label;
    });
  }
};

}  // namespace

TEST(GiftTimer, ShowsMinutesAndSecondsRoundedDown) {
  struct Case {
    float seconds;
    const char* shown;
  };
  const Case cases[] = {
      {47.9f, "00:47"},    {0.0f, "00:00"},
      {-3.5f, "00:00"},    {0.99f, "00:00"},
      {59.99f, "00:59"},   {60.0f, "01:00"},
      {125.5f, "02:05"},   {3599.9f, "59:59"},
      {6000.0f, "100:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
  };
  GiftRig r;
  for (const Case& c : cases) {
    r.gift->Timetodisplay(c.seconds);
    EXPECT_EQ(r.label->text, c.shown) << c.seconds;
  }
}

// The label is written again whenever it does not read the time left, even
// when that time has not moved on since the last write.
TEST(GiftTimer, RewritesALabelThatSomethingElseChanged) {
  GiftRig r;
  r.gift->Timetodisplay(47.9f);
  r.label->text = "gift!";
  r.gift->Timetodisplay(47.5f);
  EXPECT_EQ(r.label->text, "00:47");
  r.gift->Timetodisplay(46.9f);
  EXPECT_EQ(r.label->text, "00:46");
}

// Drawn as 35.0: 00:35 in the first frame, 00:34 once a second has passed,
// gone at 35 s.
TEST(GiftTimer, CountsDownInGameTimeAndHidesItsObjectWhenOut) {
  GiftRig r;
  r.gift->Count = 35.0f;
  r.g.frame();
  EXPECT_EQ(r.label->text, "00:35");
  r.g.advance(1.0 - TestGame::kFrame);
  EXPECT_EQ(r.label->text, "00:34");
  r.g.advance(33.95);
  EXPECT_TRUE(r.offer->activeSelf());
  EXPECT_EQ(r.label->text, "00:00");
  r.g.advance(0.1);
  EXPECT_FALSE(r.offer->activeSelf());
}

TEST(GiftTimer, StandsStillAtGameSpeedZero) {
  GiftRig r;
  r.gift->Count = 35.0f;
  r.g.advance(2.5);
  const float left = r.gift->Count;
  r.g.engine.time().setTimeScale(0.0f);
  r.g.advance(60.0);
  EXPECT_EQ(r.gift->Count, left);
  EXPECT_TRUE(r.offer->activeSelf());
  EXPECT_EQ(r.label->text, "00:32");
}

// Every show draws a new time from 35 to 50 s, also after a countdown that was
// cut short by hiding the object.
TEST(GiftTimer, EveryShowDrawsAFreshTime) {
  GiftRig r(/*shown=*/false);
  std::set<float> draws;
  for (int i = 0; i < 20; ++i) {
    r.offer->setActive(true);
    const float drawn = r.gift->Count;
    EXPECT_GE(drawn, progress::kGiftMinSeconds);
    EXPECT_LE(drawn, progress::kGiftMaxSeconds);
    draws.insert(drawn);
    r.g.advance(10.0);
    EXPECT_NEAR(r.gift->Count, drawn - 10.0f, 1e-3f);
    r.offer->setActive(false);
  }
  EXPECT_GT(draws.size(), 15u);
}

TEST(PlaySound, PlaysTheSoundOnItsOwnObjectOnEveryPress) {
  TestGame g;
  Button* button = nullptr;
  g.build([&](Scene& s) {
    GameObject& b = s.create("GiftBtn");
    b.addComponent<AudioSource>("chime");
    b.addComponent<progress::PlaySound>();
    s.create("Other").addComponent<AudioSource>("other");
    button = &b.addComponent<Button>();
    button->bind(b, "PlayMusc");
  });
  g.frame();
  ASSERT_TRUE(button->click());
  ASSERT_TRUE(button->click());
  EXPECT_EQ(g.engine.audioCount("chime"), 2u);
  EXPECT_EQ(g.engine.audioCount("other"), 0u);
}
