// The shopper: the gate table, taking units from the shelves, the queue, the
// hand-over, payment and packing stops, the reset on show, and a picking
// check that finds its shelf emptied during the wait. Every event comes from
// the shopper's body walking into a volume along its path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "tests/customers/CustomersRig.h"

using namespace platform;
using customers_tests::addShopper;
using customers_tests::kQueueLeft;
using customers_tests::kWalkOn;
using customers_tests::line;
using customers_tests::Shopper;
using customers_tests::touchX;
using customers_tests::volumeAt;
using progress::info;
using progress::ProductKind;
using testing_support::TestGame;

namespace {

constexpr float kSpacing = 3.0f;  ///< m between volumes along the path
constexpr float kFirstX = 2.0f;   ///< the first volume's centre

/// The store's order of shelf volumes along the shoppers' path.
const std::vector<std::string> kStoreOrder{"banana", "apple",  "pineapple", "water",  "icecream",
                                           "cake",   "burger", "donut",     "orange", "appleg"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ShopperTest : public customers_tests::StoreRig {
 protected:
  /// Volumes with `tags` along +x from x = 2, every 3 m; `units` of each
  /// kind in `stocked` on its shelf; `extra` adds to the scene.
  void build(const std::vector<std::string>& tags, const std::vector<ProductKind>& stocked = {},
             int units = 2, const std::function<void(Scene&)>& extra = {},
             glm::vec3 facing = customers_tests::kAside) {
    g.build([&](Scene& s) {
      addStore(s);
      for (std::size_t i = 0; i < tags.size(); ++i)
        volumes.push_back(&volumeAt(s, tags[i] + "Volume" + std::to_string(i), tags[i], xOf(i),
                                    {customers_tests::kVolumeWidth, 2, 1.2f}, 0, facing));
      for (ProductKind k : stocked) stock(s, k, units);
      a = addShopper(s, "A", line(-2, 400));
      if (extra) extra(s);
    });
  }
  static float xOf(std::size_t i) { return kFirstX + kSpacing * static_cast<float>(i); }
  GameObject& volume(std::size_t i) { return *volumes[i]; }
  int shelfKey(ProductKind k) { return g.prefs.getInt(info(k).shelfKey); }

  TestGame g;
  std::vector<GameObject*> volumes;
  Shopper a;
};

// --- The gate ---------------------------------------------------------------------

struct GateCase {
  const char* name;
  std::vector<std::string> tags;
  std::vector<ProductKind> stocked;  ///< two units each
  std::vector<ProductKind> taken;    ///< in catalogue order
  bool pdcAfter;
};
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.name;
}

class ShopperGateTest : public ShopperTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ShopperGateTest, AcceptsEachVolumeOnlyWithTheGateValueItNeeds) {
  const GateCase& c = GetParam();
  build(c.tags, c.stocked);
  a.object->setActive(true);
  int stops = 0;
  bool moving = true;
  runUntil(
      g, [&] { return a.pos().x > xOf(c.tags.size()); }, 120,
      [&] {
        if (moving && a.speed() == 0.0f) ++stops;
        moving = a.speed() > 0.0f;
      });
  EXPECT_EQ(a.carried(), c.taken);
  EXPECT_EQ(stops, static_cast<int>(c.taken.size())) << "a refused volume stopped the shopper";
  EXPECT_EQ(a.logic->pdc, c.pdcAfter);
  for (ProductKind k : c.stocked) {
    const bool took = std::find(c.taken.begin(), c.taken.end(), k) != c.taken.end();
    EXPECT_EQ(shelves->In(k).size(), took ? 1u : 2u) << info(k).kindName;
    EXPECT_EQ(shelfKey(k), took ? 1 : 0) << info(k).kindName;  // written only by a take
  }
}

using K = ProductKind;
INSTANTIATE_TEST_SUITE_P(
    Table, ShopperGateTest,
    ::testing::Values(
        // The red apple needs the gate true: met right after show it changes
        // nothing, not even the gate, so the banana after it is still taken.
        GateCase{"wrongGroupFirstChangesNothing",
                 {"apple", "banana"},
                 {K::Banana, K::RedApple},
                 {K::Banana},
                 true},
        GateCase{"groupsMustAlternate",
                 {"banana", "pineapple", "apple", "water", "cake"},
                 {K::Banana, K::Ananas, K::RedApple, K::WaterLemon, K::Cake},
                 {K::Banana, K::RedApple},
                 false},
        // An empty shelf is passed without a stop but still flips the gate.
        GateCase{
            "emptyShelfFlipsTheGate", {"banana", "apple"}, {K::RedApple}, {K::RedApple}, false},
        GateCase{"greenAppleIsNotTheRedApplesTag",
                 {"banana", "appleg", "apple"},
                 {K::Banana, K::GreenApple, K::RedApple},
                 {K::Banana, K::GreenApple},
                 false},
        GateCase{"theStoresOrderTakesOneOfEachKind",
                 kStoreOrder,
                 {K::Banana, K::RedApple, K::Ananas, K::WaterLemon, K::IceCream, K::Cake, K::Burger,
                  K::Donut, K::GreenApple, K::Orange},
                 {K::Banana, K::RedApple, K::Ananas, K::WaterLemon, K::IceCream, K::Cake, K::Burger,
                  K::Donut, K::GreenApple, K::Orange},
                 false},
        // The counter points follow the same gate: "cashgive" needs true.
        GateCase{
            "counterPointsAreGatedToo", {"cashgive", "counter", "banana"}, {K::Banana}, {}, true},
        GateCase{"unknownTagsAreIgnored", {"door", "banana"}, {K::Banana}, {K::Banana}, true}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Shelves ---------------------------------------------------------------------

TEST_F(ShopperTest, StopsAtAStockedShelfAndTakesTheFrontUnitAfterOnePointNineSeconds) {
  build({"banana"}, {ProductKind::Banana}, 3);
  GameObject* front = shelves->In(progress::ProductKind::Banana)[0];
  GameObject* second = shelves->In(progress::ProductKind::Banana)[1];
  a.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return a.speed() == 0.0f; }, 5));
  const double stoppedAt = g.engine.time().time();
  EXPECT_TRUE(a.flag("pick"));
  EXPECT_NEAR(a.pos().x, touchX(xOf(0)), 0.07f);
  EXPECT_EQ(a.object->rotation(), volume(0).rotation());  // faces the shelf
  EXPECT_TRUE(a.logic->buyprod);

  ASSERT_TRUE(runUntil(
      g, [&] { return a.speed() > 0.0f; }, 3));
  EXPECT_NEAR(g.engine.time().time() - stoppedAt, 1.9, 0.02);
  EXPECT_EQ(a.speed(), kWalkOn);
  EXPECT_FALSE(a.flag("pick"));
  EXPECT_TRUE(a.logic->carried[0]->activeSelf());
  ASSERT_EQ(shelves->In(progress::ProductKind::Banana).size(), 2u);
  EXPECT_EQ(shelves->In(progress::ProductKind::Banana)[0], second);
  EXPECT_EQ(shelves->Out(progress::ProductKind::Banana), std::vector<GameObject*>{front});
  EXPECT_FALSE(front->activeSelf());
  EXPECT_EQ(shelfKey(ProductKind::Banana), 2);
}

TEST_F(ShopperTest, AOneUnitShelfIsTakenByTheFirstShopperAndPassedByTheNext) {
  Shopper b;
  build({"banana", "apple", "ending"}, {ProductKind::RedApple}, 2, [&](Scene& s) {
    stock(s, ProductKind::Banana, 1);
    b = addShopper(s, "B", line(-2, 400));
  });
  a.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return !a.shown(); }, 30));
  EXPECT_EQ(a.carried(), (std::vector<ProductKind>{ProductKind::Banana, ProductKind::RedApple}));
  EXPECT_EQ(shelfKey(ProductKind::Banana), 0);
  EXPECT_TRUE(shelves->In(progress::ProductKind::Banana).empty());

  b.object->setActive(true);
  bool stoppedBeforeTheApple = false;
  ASSERT_TRUE(runUntil(
      g, [&] { return !b.shown(); }, 30,
      [&] {
        if (b.pos().x < touchX(xOf(1)) && b.speed() == 0.0f) stoppedBeforeTheApple = true;
      }));
  EXPECT_FALSE(stoppedBeforeTheApple);
  // The empty banana shelf still flipped the gate, so the apple was taken.
  EXPECT_EQ(b.carried(), std::vector<ProductKind>{ProductKind::RedApple});
  EXPECT_EQ(shelfKey(ProductKind::RedApple), 0);
  EXPECT_EQ(shelves->Out(progress::ProductKind::Banana).size(), 1u);
}

TEST_F(ShopperTest, WithEveryShelfEmptyItNeverStopsAndNeverReachesTheCounter) {
  GameObject* earlier = nullptr;
  build(kStoreOrder + std::vector<std::string>{"counter", "cashgive", "packing", "ending"}, {}, 0,
        [&](Scene& s) { earlier = &s.create("EarlierShopper"); });
  counter->CurrentCustmr = earlier;
  a.object->setActive(true);
  bool alwaysWalking = true, basketShown = false;
  ASSERT_TRUE(runUntil(
      g, [&] { return !a.shown(); }, 60,
      [&] {
        if (a.shown() && (a.speed() != kWalkOn || !a.flag("walk"))) alwaysWalking = false;
        basketShown = basketShown || billTokri->activeSelf() || scannerBtn->activeSelf();
      }));
  EXPECT_TRUE(alwaysWalking);
  EXPECT_FALSE(basketShown);
  EXPECT_EQ(counter->CurrentCustmr, earlier);
  EXPECT_EQ(g.engine.audioCount(customers_tests::kBillon), 0u);
  EXPECT_FALSE(a.logic->buyprod);
  // Walked the whole way at its starting pace.
  EXPECT_NEAR(g.engine.time().time(), (touchX(xOf(13)) + 2) / kWalkOn, 0.1);
}

// --- Queueing ----------------------------------------------------------------------

TEST_F(ShopperTest, LeavingAQueueResumesAtTwoWhileATakenUnitResumesAtThreePointOne) {
  // The shelf volume faces along the path, so A's queue volume stays behind it.
  Shopper b;
  build(
      {"banana"}, {ProductKind::Banana}, 2,
      [&](Scene& s) { b = addShopper(s, "B", line(-5, 400)); }, customers_tests::kAhead);
  a.object->setActive(true);
  b.object->setActive(true);
  // A stops to take a banana; B walks into A's queue volume and stands.
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() == 0.0f; }, 5));
  EXPECT_FALSE(b.flag("walk"));
  EXPECT_FALSE(b.flag("pick"));
  EXPECT_TRUE(a.flag("pick"));
  EXPECT_LT(b.pos().x, a.pos().x - 1.4f);
  EXPECT_LT(b.pos().x, touchX(xOf(0)));  // short of the shelf: a queue stop

  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() > 0.0f; }, 3));
  EXPECT_EQ(a.speed(), kWalkOn);
  EXPECT_EQ(b.speed(), kQueueLeft);
  EXPECT_TRUE(b.flag("walk"));
  // B then takes its own banana and walks on at 3.1.
  ASSERT_TRUE(runUntil(
      g, [&] { return b.logic->carried[0]->activeSelf(); }, 5));
  EXPECT_EQ(b.speed(), kWalkOn);
}

// --- The counter --------------------------------------------------------------------

TEST_F(ShopperTest, HandsOverItsBasketWaitsAtTheTillAndTakesItsBag) {
  const std::vector<std::string> tags{"tokri",   "banana",   "apple",   "pineapple", "water",
                                      "counter", "cashgive", "packing", "ending"};
  build(tags, {ProductKind::Banana, ProductKind::WaterLemon}, 1,
        [&](Scene& s) { addDisplay(s, bag); });
  a.object->setActive(true);

  // Hand-over at "counter".
  ASSERT_TRUE(runUntil(
      g, [&] { return a.flag("tokri"); }, 30));
  EXPECT_EQ(a.speed(), 0.0f);
  EXPECT_EQ(a.object->rotation(), volume(5).rotation());
  EXPECT_EQ(counter->CurrentCustmr, a.object);
  EXPECT_EQ(g.engine.audioCount(customers_tests::kBillon), 1u);
  EXPECT_TRUE(a.logic->Tokri->activeSelf());
  EXPECT_FALSE(billTokri->activeSelf());
  g.advance(1.49);
  EXPECT_TRUE(a.flag("tokri"));
  EXPECT_EQ(a.speed(), 0.0f);
  g.advance(0.02);
  EXPECT_FALSE(a.flag("tokri"));
  EXPECT_EQ(a.speed(), kWalkOn);
  EXPECT_TRUE(billTokri->activeSelf());
  EXPECT_TRUE(scannerBtn->activeSelf());
  EXPECT_FALSE(a.logic->Tokri->activeSelf());

  // It stands at the payment point for as long as the checkout takes.
  ASSERT_TRUE(runUntil(
      g, [&] { return a.speed() == 0.0f; }, 5));
  EXPECT_FALSE(a.flag("walk"));
  EXPECT_EQ(a.object->rotation(), volume(6).rotation());
  const glm::vec3 waitingAt = a.pos();
  g.advance(20);
  EXPECT_EQ(a.pos(), waitingAt);

  // The checkout packs and sends it on (what its OK button does to the
  // shopper): the display shows exactly the two products it carries.
  bag->setActive(true);
  billTokri->setActive(false);
  a.path->setSpeed(kQueueLeft);
  a.animator->SetBool("walk", true);
  EXPECT_EQ(displayed(), (std::vector<ProductKind>{ProductKind::Banana, ProductKind::WaterLemon}));
  g.advance(1.05);
  EXPECT_EQ(displayed().size(), 2u);
  EXPECT_FALSE(packedBag->activeSelf());
  g.advance(0.1);
  EXPECT_TRUE(displayed().empty());
  EXPECT_TRUE(packedBag->activeSelf());

  // The bag at "packing".
  ASSERT_TRUE(runUntil(
      g, [&] { return a.flag("pack"); }, 5));
  EXPECT_EQ(a.speed(), 0.0f);
  EXPECT_EQ(a.object->rotation(), volume(7).rotation());
  g.advance(1.49);
  EXPECT_TRUE(bag->activeSelf());
  g.advance(0.02);
  EXPECT_FALSE(a.flag("pack"));
  EXPECT_EQ(a.speed(), kWalkOn);
  EXPECT_FALSE(bag->activeSelf());
  EXPECT_TRUE(a.logic->shopngBg->activeSelf());

  ASSERT_TRUE(runUntil(
      g, [&] { return !a.shown(); }, 5));
  EXPECT_EQ(a.carried(), (std::vector<ProductKind>{ProductKind::Banana, ProductKind::WaterLemon}));
}

TEST_F(ShopperTest, ACheckoutDoneBeforeItReachesThePaymentPointDoesNotLeaveItWaiting) {
  build({"banana", "apple", "counter", "cashgive", "packing", "ending"}, {ProductKind::Banana}, 1,
        [&](Scene& s) { addDisplay(s, bag); });
  a.object->setActive(true);
  // The scan button shows as the basket lands on the counter; a quick player
  // scans and takes the cash before the shopper has walked to the till.
  ASSERT_TRUE(runUntil(
      g, [&] { return billTokri->activeSelf(); }, 30));
  // What the checkout's packing does to the shopper it sends on.
  bag->setActive(true);
  billTokri->setActive(false);
  a.path->setSpeed(kQueueLeft);
  a.animator->SetBool("walk", true);
  a.logic->sentOn();
  bool stood = false;
  ASSERT_TRUE(runUntil(
      g, [&] { return a.flag("pack"); }, 5,
      [&] { stood = stood || (a.speed() == 0.0f && !a.flag("pack")); }));
  EXPECT_FALSE(stood) << "waited at the payment point";
  ASSERT_TRUE(runUntil(
      g, [&] { return !a.shown(); }, 10));
  EXPECT_TRUE(a.logic->shopngBg->activeSelf());
  EXPECT_FALSE(bag->activeSelf());
}

TEST_F(ShopperTest, PacksItsBagOnlyIfItBoughtSomething) {
  build({"banana", "counter", "cashgive", "packing", "ending"});
  billTokri->setActive(true);  // another shopper's basket on the counter
  a.object->setActive(true);
  bool stopped = false;
  ASSERT_TRUE(runUntil(
      g, [&] { return !a.shown(); }, 30,
      [&] { stopped = stopped || (a.shown() && a.speed() != kWalkOn); }));
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(billTokri->activeSelf());
  EXPECT_FALSE(a.logic->shopngBg->activeSelf());
}

// --- Show again ----------------------------------------------------------------------

TEST_F(ShopperTest, ShowingItAgainStartsAFreshVisitFromItsStartPoint) {
  build({"banana", "apple", "counter", "cashgive", "packing", "ending"}, {ProductKind::Banana}, 2);
  a.object->setActive(true);
  // The shift ends while it waits at the till: it is hidden standing still.
  ASSERT_TRUE(runUntil(
      g, [&] { return billTokri->activeSelf() && a.speed() == 0.0f; }, 30));
  ASSERT_FALSE(a.flag("walk"));
  a.object->setActive(false);
  a.logic->shopngBg->setActive(true);
  a.logic->Tokri->setActive(true);
  g.advance(3);

  a.object->setActive(true);
  EXPECT_EQ(a.pos(), a.logic->postions->position());
  EXPECT_FALSE(a.logic->pdc);
  EXPECT_FALSE(a.logic->buyprod);
  EXPECT_FALSE(a.logic->Tokri->activeSelf());
  EXPECT_FALSE(a.logic->shopngBg->activeSelf());
  EXPECT_TRUE(a.carried().empty());
  EXPECT_TRUE(a.flag("walk"));
  // It walks again, at the pace its path starts with, and buys again.
  EXPECT_EQ(a.speed(), kWalkOn);
  g.advance(0.5);
  EXPECT_GT(a.pos().x, -2.0f + 1.0f);
  ASSERT_TRUE(runUntil(
      g, [&] { return a.logic->carried[0]->activeSelf(); }, 5));
  EXPECT_EQ(shelfKey(ProductKind::Banana), 0);
}

struct CutShortCase {
  const char* name;
  const char* flag;
  std::vector<std::string> tags;  ///< the path up to the volume where it is hidden
};

class VisitCutShort : public ShopperTest, public ::testing::WithParamInterface<CutShortCase> {};

// The shift ends (the shopper is hidden) while it picks, hands over or packs:
// its next visit starts with its arms down, walking.
TEST_P(VisitCutShort, TheNextVisitStartsWithTheArmDown) {
  const CutShortCase& c = GetParam();
  build(c.tags, {ProductKind::Banana}, 2);
  a.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g,
      [&] {
        // Waiting to pay: the checkout sends it on, as its OK button does.
        if (billTokri->activeSelf() && a.speed() == 0.0f && !a.flag("walk")) {
          billTokri->setActive(false);
          a.path->setSpeed(kQueueLeft);
          a.animator->SetBool("walk", true);
        }
        return a.flag(c.flag);
      },
      30));
  a.object->setActive(false);
  g.advance(3);
  a.object->setActive(true);
  for (const char* flag : {"pick", "tokri", "pack"}) EXPECT_FALSE(a.flag(flag)) << flag;
  EXPECT_TRUE(a.flag("walk"));
}

INSTANTIATE_TEST_SUITE_P(
    Shopper, VisitCutShort,
    ::testing::Values(
        CutShortCase{"picking", "pick", {"banana"}},
        CutShortCase{"handingOver", "tokri", {"banana", "apple", "counter"}},
        CutShortCase{"packing", "pack", {"banana", "apple", "counter", "cashgive", "packing"}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- A shelf emptied during the wait --------------------------------------------------

TEST_F(ShopperTest, AShelfEmptiedDuringTheWaitGivesNothingAndTheShopperWalksOn) {
  // Two shoppers side by side reach a one-unit shelf together: both see the
  // unit and stop; the first check takes it, the second finds the shelf empty.
  Shopper b;
  g.build([&](Scene& s) {
    addStore(s);
    volumes.push_back(&volumeAt(s, "BananaVolume", "banana", kFirstX, {0.6f, 2, 2.4f}, 0.45f,
                                customers_tests::kAhead));
    stock(s, ProductKind::Banana, 1);
    a = addShopper(s, "A", line(-2, 400, 0.0f));
    b = addShopper(s, "B", line(-2.2f, 400, 0.9f));
  });
  GameObject* unit = shelves->In(progress::ProductKind::Banana)[0];
  a.object->setActive(true);
  b.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() == 0.0f; }, 5));
  EXPECT_EQ(a.speed(), 0.0f);
  EXPECT_TRUE(b.flag("pick"));

  ASSERT_TRUE(runUntil(
      g, [&] { return a.logic->carried[0]->activeSelf(); }, 3));
  const std::uint64_t writes = g.prefs.writeCount();
  ASSERT_EQ(b.speed(), 0.0f);  // its check is still to come
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() > 0.0f; }, 1));
  EXPECT_EQ(b.speed(), kWalkOn);
  EXPECT_FALSE(b.flag("pick"));
  EXPECT_FALSE(b.logic->carried[0]->activeSelf());  // nothing handed over
  EXPECT_TRUE(shelves->In(progress::ProductKind::Banana).empty());
  EXPECT_EQ(shelves->Out(progress::ProductKind::Banana), std::vector<GameObject*>{unit});
  EXPECT_EQ(g.prefs.writeCount(), writes);  // the shelf count is left alone
  EXPECT_EQ(shelfKey(ProductKind::Banana), 0);
  g.advance(1);
  EXPECT_GT(b.pos().x, touchX(kFirstX) + 2.0f);
}

}  // namespace

TEST_F(ShopperTest, AShopperBeatenToTheLastUnitWalksPastTheCounterWithNothing) {
  // As above, with the counter points after the shelf: the shopper that got
  // nothing walks through them like one that found every shelf empty, and
  // never hands an empty basket over.
  Shopper b;
  g.build([&](Scene& s) {
    addStore(s);
    volumes.push_back(&volumeAt(s, "BananaVolume", "banana", kFirstX, {0.6f, 2, 2.4f}, 0.45f,
                                customers_tests::kAhead));
    const char* counterTags[] = {"counter", "cashgive", "packing"};
    for (int i = 0; i < 3; ++i)
      volumes.push_back(&volumeAt(s, std::string(counterTags[i]) + "Volume", counterTags[i],
                                  kFirstX + kSpacing * static_cast<float>(i + 1), {0.6f, 2, 2.4f},
                                  0.45f, customers_tests::kAhead));
    stock(s, ProductKind::Banana, 1);
    a = addShopper(s, "A", line(-2, 400, 0.0f));
    b = addShopper(s, "B", line(-2.2f, 400, 0.9f));
  });
  a.object->setActive(true);
  b.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() == 0.0f && b.flag("pick"); }, 5));
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() > 0.0f; }, 3));
  ASSERT_FALSE(b.logic->carried[0]->activeSelf());
  EXPECT_FALSE(b.logic->buyprod);
  bool stopped = false, handedOver = false;
  ASSERT_TRUE(runUntil(
      g, [&] { return b.pos().x > touchX(kFirstX + 3 * kSpacing) + 1.0f; }, 20,
      [&] {
        stopped = stopped || b.speed() == 0.0f;
        handedOver = handedOver || b.flag("tokri") || counter->CurrentCustmr == b.object;
      }));
  EXPECT_FALSE(stopped) << "stopped at a counter point with nothing to pay for";
  EXPECT_FALSE(handedOver);
}
