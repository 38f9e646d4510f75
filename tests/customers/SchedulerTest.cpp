// The arrival scheduler and the street ring: the ring rotation, the cashier
// gate, the random gaps in whole seconds, the task quota and the next-task
// bonus; NewController's ungated 5-9 s ring.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "customers/CustomerHandler.h"
#include "customers/NewController.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "tests/customers/CustomersRig.h"

using namespace platform;
using customers::CustomerHandler;
using customers::NewController;
using customers_tests::addShopper;
using customers_tests::line;
using customers_tests::Shopper;
using testing_support::TestGame;

namespace {

constexpr double kBigFrame = 0.25;  ///< s; a whole divisor of every gap, so due times meet frames

class SchedulerTest : public customers_tests::StoreRig {
 protected:
  /// A ring of `n` shoppers on long paths (nothing on them but an optional
  /// "ending" volume at x = 20); the last one sits in the head slot.
  void build(int n, bool withEnding = false) {
    g.build([&](Scene& s) {
      addStore(s);
      handler = &s.create("CustomerHandler").addComponent<CustomerHandler>();
      for (int i = 0; i < n; ++i)
        shoppers.push_back(addShopper(s, "S" + std::to_string(i), line(-2, 400, 3.0f * i)));
      if (withEnding) customers_tests::volumeAt(s, "End", "ending", 20, {0.6f, 2, 40});
      handler->Custmers = {shoppers.back().object};
      for (int i = 0; i + 1 < n; ++i) handler->Temprary.push_back(shoppers[i].object);
    });
  }
  /// The cashier takes its place at the till, as its till volume does.
  void cashierAtTill(bool on = true) {
    cashier->SpeedBol = on;
    if (on) handler->Cutsms = true;
  }
  GameObject* head() const { return handler->Custmers.empty() ? nullptr : handler->Custmers[0]; }

  TestGame g{7};
  CustomerHandler* handler = nullptr;
  std::vector<Shopper> shoppers;
};

TEST_F(SchedulerTest, StartsWithNoReleasePendingAndTheQuotaOfFour) {
  build(2);
  EXPECT_EQ(CustomerHandler::Instance, handler);
  EXPECT_FALSE(handler->Cutsms);
  EXPECT_EQ(handler->act, 0);
  EXPECT_EQ(handler->check, 4);
  g.advance(60);
  EXPECT_FALSE(shoppers[0].shown());
  EXPECT_FALSE(shoppers[1].shown());
}

TEST_F(SchedulerTest, AOneShopperRingReleasesTheSameShopperEveryTime) {
  build(1, /*withEnding=*/true);
  Shopper& a = shoppers[0];
  cashierAtTill();
  g.frame();
  ASSERT_TRUE(a.shown());
  EXPECT_EQ(handler->Custmers, std::vector<GameObject*>{a.object});
  EXPECT_TRUE(handler->Temprary.empty());

  // Released again while still walking: it walks on from where it is.
  g.advance(3);
  const float x = a.pos().x;
  ASSERT_GT(x, 5.0f);
  handler->MangTme();
  g.frame();
  EXPECT_TRUE(a.shown());
  EXPECT_GT(a.pos().x, x);
  EXPECT_EQ(handler->Custmers, std::vector<GameObject*>{a.object});

  // It hides itself at "ending"; the next release brings it back from the start.
  g.advance(6);
  ASSERT_FALSE(a.shown());
  handler->MangTme();
  g.frame();
  ASSERT_TRUE(a.shown());
  EXPECT_LT(a.pos().x, -1.9f);
  EXPECT_TRUE(handler->Temprary.empty());
}

TEST_F(SchedulerTest, EachReleaseRotatesTheRingAndLeavesAWalkingShopperAlone) {
  build(3);
  cashierAtTill();
  std::vector<GameObject*> released;
  float firstX = 0.0f;
  for (int i = 0; i < 4; ++i) {
    g.frame();
    released.push_back(head());
    ASSERT_EQ(handler->Custmers.size(), 1u);
    ASSERT_EQ(handler->Temprary.size(), 2u);
    if (i == 0) {
      g.advance(2);
      firstX = shoppers[0].pos().x;
    }
    handler->MangTme();
  }
  // Head slot S2 at the start: S0, S1, S2, then S0 again.
  EXPECT_EQ(released, (std::vector<GameObject*>{shoppers[0].object, shoppers[1].object,
                                                shoppers[2].object, shoppers[0].object}));
  EXPECT_EQ(handler->Temprary, (std::vector<GameObject*>{shoppers[1].object, shoppers[2].object}));
  // S0 was still on its walk when its turn came again: not sent back to the start.
  EXPECT_GE(shoppers[0].pos().x, firstX);
  for (const Shopper& s : shoppers) EXPECT_TRUE(s.shown());
}

TEST_F(SchedulerTest, NoReleaseWhileTheCashierIsAwayAndOneInTheFirstFrameBack) {
  build(3);
  handler->Cutsms = true;  // pending, but the cashier is not at the till
  g.advance(300);
  for (const Shopper& s : shoppers) EXPECT_FALSE(s.shown());
  EXPECT_TRUE(handler->Cutsms);
  EXPECT_EQ(g.engine.pendingInvokes(), 0u);  // no gap drawn either

  handler->MangTme();  // more firings while away merge into the one release
  handler->MangTme();
  cashier->SpeedBol = true;
  g.frame();
  EXPECT_TRUE(shoppers[0].shown());
  EXPECT_FALSE(shoppers[1].shown());
  EXPECT_FALSE(handler->Cutsms);
  EXPECT_EQ(g.engine.pendingInvokes(), 1u);  // exactly one next release scheduled
}

TEST_F(SchedulerTest, NoReleaseWithoutACashier) {
  build(2);
  checkout::ManagerScript::Instance = nullptr;
  handler->Cutsms = true;
  g.advance(30);
  EXPECT_FALSE(shoppers[0].shown());
  EXPECT_TRUE(handler->Cutsms);
}

struct GapCase {
  const char* name;
  int act, check;  ///< long gaps once act has reached check
  std::set<int> expected;
  int actAfter;  ///< act after the draw
};
void PrintTo(const GapCase& c, std::ostream* os) {
  *os << c.name;
}

class GapTest : public SchedulerTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, GapsAreWholeSecondsAndReachBothEndsOfTheirRange) {
  build(1);  // the cashier stays away: the test watches the release flag only
  const GapCase& c = GetParam();
  std::set<int> seen;
  for (int draw = 0; draw < 300; ++draw) {
    handler->act = c.act;
    handler->check = c.check;
    handler->Cutsms = false;
    const Micros from = g.engine.time().gameNowMicros();
    handler->RandomTim();
    EXPECT_EQ(handler->act, c.actAfter);
    while (!handler->Cutsms) g.frame(kBigFrame);
    const Micros gap = g.engine.time().gameNowMicros() - from;
    ASSERT_EQ(gap % kMicrosPerSecond, 0) << "not whole seconds: " << gap;
    seen.insert(static_cast<int>(gap / kMicrosPerSecond));
  }
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, GapTest,
    ::testing::Values(GapCase{"short", 2, 4, {15, 16, 17, 18, 19, 20, 21, 22}, 3},
                      GapCase{"long", 4, 4, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 4},
                      GapCase{
                          "longPastTheQuota", 7, 7, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ThreeNextTasksRaiseTheQuotaToSevenShortGaps) {
  Button* next = nullptr;
  g.build([&](Scene& s) {
    addStore(s);
    GameObject& h = s.create("CustomerHandler");
    handler = &h.addComponent<CustomerHandler>();
    for (int i = 0; i < 3; ++i)
      shoppers.push_back(addShopper(s, "S" + std::to_string(i), line(-2, 4000, 3.0f * i)));
    handler->Custmers = {shoppers.back().object};
    handler->Temprary = {shoppers[0].object, shoppers[1].object};
    next = &s.create("NextTaskBtn").addComponent<Button>();
    next->bind(h, "NextBtn");
  });
  counter->acts = 3;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(next->click());
  EXPECT_EQ(handler->check, 7);
  EXPECT_EQ(handler->act, 0);
  EXPECT_EQ(counter->check, 7);
  EXPECT_EQ(counter->acts, 0);
  EXPECT_TRUE(handler->Cutsms);

  // The cashier at the till: the pending release comes at once, then the
  // gaps follow the quota: seven short ones, then long ones.
  cashier->SpeedBol = true;
  std::vector<Micros> releases;
  GameObject* last = nullptr;
  while (releases.size() < 10) {
    g.frame(kBigFrame);
    if (head() != last) {
      last = head();
      releases.push_back(g.engine.time().gameNowMicros());
    }
  }
  EXPECT_EQ(releases[0], toMicros(kBigFrame));
  for (std::size_t i = 1; i < releases.size(); ++i) {
    // A release runs in the frame after its timer fired.
    const double gap = toSeconds(releases[i] - releases[i - 1]) - kBigFrame;
    if (i <= 7) {
      EXPECT_GE(gap, 15.0) << "gap " << i;
      EXPECT_LE(gap, 22.0) << "gap " << i;
    } else {
      EXPECT_GE(gap, 30.0) << "gap " << i;
      EXPECT_LE(gap, 39.0) << "gap " << i;
    }
  }
  EXPECT_EQ(handler->act, 7);
}

struct BonusCase {
  const char* name;
  std::int32_t money, paid;
};
void PrintTo(const BonusCase& c, std::ostream* os) {
  *os << c.name;
}

class BonusTest : public SchedulerTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTest, TheNextTaskPaysItsBonusOf50After5s) {
  build(1);
  const BonusCase& c = GetParam();
  g.prefs.setInt("paisa", c.money);
  g.prefs.setInt("allkmaie", 37);
  completeTask->setActive(true);
  g.engine.time().setTimeScale(0.0f);  // the task-complete panel pauses the game

  handler->NextBtn();
  EXPECT_FALSE(completeTask->activeSelf());
  EXPECT_TRUE(loadingPnl->activeSelf());
  EXPECT_EQ(g.prefs.getInt("allkmaie"), 0);
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);

  g.advance(2.95);
  EXPECT_FALSE(nextCash->activeSelf());
  g.advance(0.1);  // 3.05 s
  EXPECT_TRUE(nextCash->activeSelf());
  g.advance(1.9);  // 4.95 s
  EXPECT_EQ(g.prefs.getInt("paisa"), c.money);
  g.advance(0.1);  // 5.05 s
  EXPECT_EQ(g.prefs.getInt("paisa"), c.paid);
  EXPECT_FALSE(nextCash->activeSelf());
  g.advance(30);
  EXPECT_EQ(g.prefs.getInt("paisa"), c.paid);  // once
}

INSTANTIATE_TEST_SUITE_P(Money, BonusTest,
                         ::testing::Values(BonusCase{"ordinary", 100, 150},
                                           BonusCase{"belowZero", -70, -20},
                                           BonusCase{"heldAtTheTop", INT32_MAX - 10, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, AReleaseScheduledBeforeTheNextTaskStillComes) {
  build(3);
  cashierAtTill();
  int releases = 0;
  GameObject* last = nullptr;
  const auto count = [&] {
    if (head() != last) ++releases;
    last = head();
  };
  g.frame();  // first release; its next one is drawn, 15-22 s on
  count();
  runUntil(
      g, [] { return false; }, 1.0, count);
  handler->NextBtn();  // a release at once, whose own gap is drawn again
  // Within 22 s of the button both the old and the new gap have run out.
  runUntil(
      g, [] { return false; }, 22.05, count);
  EXPECT_EQ(releases, 4);
}

// --- NewController --------------------------------------------------------------

class NewControllerTest : public ::testing::Test {
 protected:
  void build(int n) {
    g.build([&](Scene& s) {
      ring = &s.create("Walkers").addComponent<NewController>();
      for (int i = 0; i < n; ++i)
        figures.push_back(&s.create("W" + std::to_string(i), nullptr, false));
      ring->Custmers = {figures.back()};
      ring->Temprary.assign(figures.begin(), figures.end() - 1);
    });
  }
  TestGame g{11};
  NewController* ring = nullptr;
  std::vector<GameObject*> figures;
};

TEST_F(NewControllerTest, ReleasesInTheFirstFrameWithNoCashierAtAll) {
  build(3);
  EXPECT_TRUE(ring->Cutsms);
  ASSERT_EQ(checkout::ManagerScript::Instance, nullptr);
  g.frame();
  EXPECT_TRUE(figures[0]->activeSelf());
  EXPECT_FALSE(figures[1]->activeSelf());
}

TEST_F(NewControllerTest, GapsAreWholeSecondsFromFiveToNine) {
  build(2);
  std::set<int> seen;
  Micros last = -1;
  GameObject* head = nullptr;
  while (g.engine.time().time() < 1500.0f) {
    g.frame(kBigFrame);
    if (ring->Custmers[0] == head) continue;
    head = ring->Custmers[0];
    const Micros now = g.engine.time().gameNowMicros();
    if (last >= 0) {
      const Micros gap = now - last - toMicros(kBigFrame);  // released the frame after
      ASSERT_EQ(gap % kMicrosPerSecond, 0);
      seen.insert(static_cast<int>(gap / kMicrosPerSecond));
    }
    last = now;
  }
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
}

}  // namespace
