// The store fixtures around the shoppers: the counter gate, the packing
// display, the basket stand, the door, the passers-by on the fixed step and
// the figures that walk when shown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "customers/Civillians.h"
#include "customers/CivilliansIn.h"
#include "customers/DoorAnimation.h"
#include "tests/customers/CustomersRig.h"

using namespace platform;
using customers_tests::addShopper;
using customers_tests::kQueueLeft;
using customers_tests::line;
using customers_tests::Shopper;
using customers_tests::volumeAt;
using progress::ProductKind;
using testing_support::TestGame;

namespace {

// --- The counter gate -----------------------------------------------------------------

class GateTest : public customers_tests::StoreRig {
 protected:
  /// The gate spans x 4..8 and z -1..2; A walks at z = 0, B beside it at
  /// z = 0.9, a little behind, so they reach the gate together.
  void build(const std::function<void(Scene&)>& extra = {}) {
    g.build([&](Scene& s) {
      addStore(s);
      GameObject& o = volumeAt(s, "CounterGate", "Untagged", 6, {4, 2, 3}, 0.5f);
      gate = &o.addComponent<customers::TableStopper>();
      gateVolume = o.getComponent<Collider>();
      a = addShopper(s, "A", line(-2, 400, 0.0f));
      b = addShopper(s, "B", line(-2.3f, 400, 0.9f));
      if (extra) extra(s);
    });
  }
  TestGame g;
  customers::TableStopper* gate = nullptr;
  Collider* gateVolume = nullptr;
  Shopper a, b;
};

TEST_F(GateTest, TwoShoppersAtTheGateGoThroughOneAtATime) {
  build();
  EXPECT_EQ(customers::TableStopper::inst, gate);
  EXPECT_FALSE(gate->check);
  a.object->setActive(true);
  b.object->setActive(true);

  ASSERT_TRUE(runUntil(
      g, [&] { return gate->check; }, 5));
  EXPECT_EQ(a.speed(), kQueueLeft);  // the first walks through at 2
  EXPECT_TRUE(a.flag("walk"));
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() == 0.0f; }, 1));
  EXPECT_FALSE(b.flag("walk"));
  EXPECT_EQ(a.speed(), kQueueLeft);

  // A leaves the gate: the gate shuts for 1 s, then lets B through.
  ASSERT_TRUE(runUntil(
      g, [&] { return !gateVolume->enabled(); }, 5));
  EXPECT_FALSE(gate->check);
  EXPECT_GT(a.pos().x, 8.0f);
  const glm::vec3 waiting = b.pos();
  g.advance(0.98);
  EXPECT_EQ(b.speed(), 0.0f);
  EXPECT_EQ(b.pos(), waiting);
  ASSERT_TRUE(runUntil(
      g, [&] { return b.speed() > 0.0f; }, 0.1));
  EXPECT_EQ(b.speed(), kQueueLeft);
  EXPECT_TRUE(b.flag("walk"));
  EXPECT_TRUE(gate->check);
  EXPECT_TRUE(gateVolume->enabled());
}

TEST_F(GateTest, AShopperHeldAtTheGateStaysHeldWhenAQueueLetsItGo) {
  // B is held at the gate's entrance while A is inside. C crosses right in
  // front of B, so that B stands in C's queue volume for a moment; C walking
  // on (which sets a queued shopper walking at 2) must not take B through the
  // gate while A is still in it.
  customers::TableStopper* stopper = nullptr;
  Collider* volume = nullptr;
  Shopper front, back, crossing;
  g.build([&](Scene& s) {
    addStore(s);
    GameObject& o = volumeAt(s, "CounterGate", "Untagged", 5, {9.4f, 2, 1.4f});  // x 0.3 .. 9.7
    stopper = &o.addComponent<customers::TableStopper>();
    volume = o.getComponent<Collider>();
    volumeAt(s, "BananaVolume", "banana", 6, {0.6f, 2, 1.2f}, 0, customers_tests::kAhead);
    stock(s, ProductKind::Banana, 1);
    front = addShopper(s, "A", line(-4, 400));
    back = addShopper(s, "B", line(-7, 400));
    crossing = addShopper(s, "C", {{-0.1f, 0, 6}, {-0.1f, 0, -40}});
  });
  front.object->setActive(true);
  back.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return back.speed() == 0.0f; }, 5));
  EXPECT_TRUE(stopper->check);
  EXPECT_NEAR(back.pos().x, 0.0f, 0.07f);  // held at the entrance
  crossing.object->setActive(true);
  bool queued = false;  // C's leaving set B walking, for a step at most
  float furthest = -100.0f;
  ASSERT_TRUE(runUntil(
      g, [&] { return !volume->enabled(); }, 20,
      [&] {
        furthest = std::max(furthest, back.pos().x);
        queued = queued || back.flag("walk");
      }));
  EXPECT_TRUE(front.logic->carried[0]->activeSelf());
  EXPECT_TRUE(queued) << "C's queue volume never let B go";
  EXPECT_LT(crossing.pos().z, -5.0f);  // C went its way
  EXPECT_LT(furthest, 0.1f) << "B walked past the gate's entrance";
  EXPECT_FALSE(stopper->check);
  ASSERT_TRUE(runUntil(
      g, [&] { return back.speed() > 0.0f; }, 1.1));
  EXPECT_EQ(back.speed(), kQueueLeft);
}

TEST_F(GateTest, ItDoesNotSendOnAShopperThatStandsInItForAReasonOfItsOwn) {
  // B walks in while the gate is shut after A left it, and stops inside to
  // take a unit. The gate's fresh look 1 s after A left finds B standing:
  // B stays until its unit is taken, then walks on at 3.1.
  customers::TableStopper* stopper = nullptr;
  Collider* volume = nullptr;
  Shopper front, back;
  g.build([&](Scene& s) {
    addStore(s);
    GameObject& o = volumeAt(s, "CounterGate", "Untagged", 5, {9.4f, 2, 3}, 0.5f);
    stopper = &o.addComponent<customers::TableStopper>();
    volume = o.getComponent<Collider>();
    volumeAt(s, "BananaVolume", "banana", 2, {0.6f, 2, 0.8f}, 1.2f, customers_tests::kAhead);
    stock(s, ProductKind::Banana, 1);
    front = addShopper(s, "A", line(-4, 400, 0.0f));
    back = addShopper(s, "B", line(-1, 400, 1.2f));
  });
  front.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return !volume->enabled(); }, 10));  // A has left the gate
  back.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return back.flag("pick"); }, 1));
  const double stopped = g.engine.time().time();
  ASSERT_TRUE(runUntil(
      g, [&] { return back.speed() > 0.0f; }, 3));
  EXPECT_NEAR(g.engine.time().time() - stopped, 1.9, 0.02) << "sent on before its pick";
  EXPECT_EQ(back.speed(), customers_tests::kWalkOn);
  EXPECT_TRUE(back.logic->carried[0]->activeSelf());
  EXPECT_TRUE(volume->enabled());
  EXPECT_TRUE(stopper->check);  // B holds the gate
}

class GateRestartTest : public GateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GateRestartTest, AGateLeftOccupiedByAHiddenShopperFreesItself) {
  const bool restart = GetParam();
  build();
  a.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return gate->check; }, 5));
  // The shift ends with A inside the gate: hiding it ends the overlap without
  // an exit. The gate lets it go as if it had walked out, with or without
  // the restart button.
  a.object->setActive(false);
  g.advance(1);
  EXPECT_FALSE(gate->check);
  if (restart) customers::TableStopper::inst->check = false;
  b.object->setActive(true);
  ASSERT_TRUE(runUntil(
      g, [&] { return b.pos().x > 3.7f; }, 5));
  g.advance(0.1);
  EXPECT_EQ(b.speed(), kQueueLeft);
}

INSTANTIATE_TEST_SUITE_P(Restart, GateRestartTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "cleared" : "leftOccupied"; });

TEST_F(GateTest, OnlyWalkersTaggedFinishCount) {
  PathFollower* path = nullptr;
  build([&](Scene& s) {
    // A cashier-like body walks through: the gate stays free.
    GameObject& other = s.create("Walker");
    other.setTag("Player");
    other.addComponent<Rigidbody>().isKinematic = true;
    Collider::capsule(other, 0.3f, 1.8f, false, {0, 0.9f, 0});
    path = &other.addComponent<PathFollower>();
    path->waypoints = line(0, 20);
    path->speed = 3;
  });
  g.advance(5);
  EXPECT_GT(path->gameObject().position().x, 10.0f);
  EXPECT_EQ(path->speed, 3.0f);
  EXPECT_FALSE(gate->check);
  EXPECT_TRUE(gateVolume->enabled());
}

// --- The packing display -------------------------------------------------------------------

class DisplayTest : public customers_tests::StoreRig {
 protected:
  void build() {
    g.build([&](Scene& s) {
      addStore(s);
      addDisplay(s, bag);
      shopper = addShopper(s, "A", line(-2, 400), 0.0f, true);
    });
    counter->CurrentCustmr = shopper.object;
  }
  void carry(ProductKind k) { shopper.logic->AllBuypr[progress::index(k)]->setActive(true); }
  TestGame g;
  Shopper shopper;
};

TEST_F(DisplayTest, ShowsWhatTheShopperCarriedWhenShownThenTheBag) {
  build();
  carry(ProductKind::Banana);
  carry(ProductKind::Cake);
  carry(ProductKind::Orange);
  bag->setActive(true);
  EXPECT_EQ(displayed(), (std::vector<ProductKind>{ProductKind::Banana, ProductKind::Cake,
                                                   ProductKind::Orange}));
  // Taken after the display was shown: not shown.
  carry(ProductKind::Donut);
  g.advance(1.09);
  EXPECT_EQ(displayed().size(), 3u);
  EXPECT_FALSE(packedBag->activeSelf());
  g.advance(0.02);
  EXPECT_TRUE(displayed().empty());
  EXPECT_TRUE(packedBag->activeSelf());
  EXPECT_TRUE(packedBag->getComponent<Animator>()->enabled());  // the first child's animation

  bag->setActive(false);
  EXPECT_FALSE(packedBag->activeSelf());
  for (GameObject* p : display->Products) EXPECT_TRUE(p->getComponent<Animator>()->enabled());
}

TEST_F(DisplayTest, WithoutAShopperAtTheCounterOnlyTheBagComes) {
  build();
  carry(ProductKind::Banana);
  counter->CurrentCustmr = nullptr;
  bag->setActive(true);
  EXPECT_TRUE(displayed().empty());
  g.advance(1.2);
  EXPECT_TRUE(packedBag->activeSelf());
}

TEST_F(DisplayTest, ABagDueFromAnEarlierShowDoesNotCutTheNextOneShort) {
  build();
  carry(ProductKind::Burger);
  bag->setActive(true);
  g.advance(0.5);
  bag->setActive(false);  // hidden within its 1.1 s (the shift ended)
  g.advance(0.3);
  bag->setActive(true);  // the next shopper's packing
  g.advance(0.5);        // the first show's bag would be due now
  EXPECT_EQ(displayed(), std::vector<ProductKind>{ProductKind::Burger});
  EXPECT_FALSE(packedBag->activeSelf());
  g.advance(0.65);  // 1.15 s after the second show
  EXPECT_TRUE(packedBag->activeSelf());
  // Hidden before its bag: the bag stays hidden, also at the next show.
  bag->setActive(false);
  bag->setActive(true);
  g.advance(0.2);
  bag->setActive(false);
  g.advance(2);
  EXPECT_FALSE(packedBag->activeSelf());
}

// --- The basket stand ----------------------------------------------------------------------

class StandTest : public customers_tests::StoreRig {
 protected:
  TestGame g;
  Shopper a, b;
};

TEST_F(StandTest, EachShopperTakingABasketPlaysTheStandOnce) {
  g.build([&](Scene& s) {
    addStore(s);
    volumeAt(s, "BasketStandVolume", "tokri", 2);
    a = addShopper(s, "A", line(-2, 400));
    b = addShopper(s, "B", line(-2, 400));
  });
  auto* standAnim = stand->getComponent<Animator>();
  for (Shopper* sh : {&a, &b}) {
    sh->object->setActive(true);
    ASSERT_TRUE(runUntil(
        g, [&] { return standAnim->enabled(); }, 5));
    EXPECT_TRUE(sh->logic->Tokri->activeSelf());
    // The clip lifts the stand's baskets and its end event switches it off.
    float highest = 0.0f;
    ASSERT_TRUE(runUntil(
        g, [&] { return !standAnim->enabled(); }, 1,
        [&] { highest = std::max(highest, standBaskets->localPosition().y); }));
    EXPECT_GT(highest, 0.4f);
    EXPECT_NEAR(standBaskets->localPosition().y, 0.0f, 1e-4f);
    g.advance(2);
    EXPECT_FALSE(standAnim->enabled());
    sh->object->setActive(false);
  }
}

// --- The door --------------------------------------------------------------------------------

struct DoorCase {
  const char* tag;
  bool swings;
};
void PrintTo(const DoorCase& c, std::ostream* os) {
  *os << c.tag;
}

class DoorTest : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorTest, SwingsForTheCashierShoppersAndSweepersOnly) {
  constexpr float kSwing = 1.2f;
  TestGame g;
  Animator* door = nullptr;
  GameObject* walker = nullptr;
  g.build([&](Scene& s) {
    GameObject& d = volumeAt(s, "Door", "door", 5, {2.4f, 2.4f, 2.4f});
    s.create("DoorLeaf", &d);
    Clip swing;
    swing.target = "DoorLeaf";
    swing.loop = true;
    swing.keys = {{0.0f, {}, {1, 0, 0, 0}},
                  {kSwing / 2, {}, glm::angleAxis(glm::radians(-80.0f), glm::vec3(0, 1, 0))},
                  {kSwing, {}, {1, 0, 0, 0}}};
    door = &d.addComponent<Animator>();
    door->setClip(std::move(swing));
    door->addEvent(kSwing, "StopAni");
    door->setEnabled(false);
    d.addComponent<customers::DoorAnimation>();
    walker = &s.create("Walker");
    walker->setTag(GetParam().tag);
    walker->addComponent<Rigidbody>().isKinematic = true;
    Collider::box(*walker, {0.6f, 1.8f, 0.6f}, true, {0, 0.9f, 0});
    auto& path = walker->addComponent<PathFollower>();
    path.waypoints = line(0, 30);
    path.speed = 2;
  });
  // Count the swings: the door switched on, and off again by its end event.
  int starts = 0, stops = 0;
  bool on = false;
  for (int i = 0; i < 60 * 10; ++i) {
    g.frame();
    if (door->enabled() != on) (door->enabled() ? starts : stops)++;
    on = door->enabled();
  }
  // Walking in and walking out: one swing each (1.5 s apart at 2 m/s).
  EXPECT_EQ(starts, GetParam().swings ? 2 : 0);
  EXPECT_EQ(stops, starts);
}

INSTANTIATE_TEST_SUITE_P(Tags, DoorTest,
                         ::testing::Values(DoorCase{"Player", true}, DoorCase{"Finish", true},
                                           DoorCase{"wiper", true}, DoorCase{"customers", false},
                                           DoorCase{"Untagged", false}),
                         [](const auto& i) { return std::string(i.param.tag); });

// --- Passers-by -------------------------------------------------------------------------------

/// Records the passer-by after each of its fixed steps (it comes after the
/// Civillians component on the same object).
class StepProbe : public Behaviour {
  MINIMART_COMPONENT(StepProbe)
 public:
  struct Step {
    glm::vec3 pos;
    glm::quat rot;
    int stage;  ///< 1, 2, 3 for T1, T2, T3
  };
  customers::Civillians* walker = nullptr;
  std::vector<Step> steps;
  void FixedUpdate() override {
    const int stage = walker->T1 ? 1 : walker->T2 ? 2 : walker->T3 ? 3 : 0;
    steps.push_back({gameObject().position(), gameObject().rotation(), stage});
  }
};
MINIMART_METHODS(StepProbe)

struct Loop {
  glm::vec3 start, t1, t3, t4;
};

struct PasserbyRig {
  TestGame g;
  GameObject* figure = nullptr;
  customers::Civillians* walker = nullptr;
  StepProbe* probe = nullptr;
  Animator* animator = nullptr;

  void build(const Loop& l, glm::quat facing = {1, 0, 0, 0}) {
    g.build([&](Scene& s) {
      figure = &s.create("Passerby");
      figure->setLocalPosition(l.start);
      figure->setLocalRotation(facing);
      animator = &figure->addComponent<Animator>();
      walker = &figure->addComponent<customers::Civillians>();
      probe = &figure->addComponent<StepProbe>();
      probe->walker = walker;
      const auto corner = [&](const char* n, glm::vec3 p) {
        GameObject& c = s.create(n);
        c.setLocalPosition(p);
        return &c;
      };
      walker->T1P = corner("T1P", l.t1);
      walker->T3P = corner("T3P", l.t3);
      walker->T4P = corner("T4P", l.t4);
    });
  }
};

glm::vec3 forward(glm::quat q) {
  return q * glm::vec3(0, 0, 1);
}

TEST(Passerby, WalksItsTriangleAtOneUnitPerSecondLandingExactlyOnEachCorner) {
  PasserbyRig r;
  // Legs of 1.01, 2.03 and about 2.27 units: none a whole number of steps.
  const Loop l{{0, 0, 0}, {1.01f, 0, 0}, {1.01f, 0, 2.03f}, {0, 0, 0}};
  r.build(l);
  r.g.advance(1.0);
  ASSERT_EQ(r.probe->steps.size(), 50u);
  EXPECT_NEAR(r.figure->position().x, 1.0f, 1e-4f);  // 50 steps of 0.02 s at 1 unit/s
  EXPECT_NEAR(glm::length(forward(r.figure->rotation()) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  EXPECT_TRUE(r.animator->GetBool("walk"));

  r.g.advance(20.0);
  // Every corner is met exactly, the leg after T1P and T3P starting in the
  // same step (a full step on), the one after T4P in the next step.
  const auto& st = r.probe->steps;
  int laps = 0;
  for (std::size_t i = 1; i < st.size(); ++i) {
    if (st[i - 1].stage == 1 && st[i].stage == 2) {
      EXPECT_NEAR(glm::length(st[i].pos - l.t1), 0.02f, 1e-5f) << "step " << i;
    } else if (st[i - 1].stage == 2 && st[i].stage == 3) {
      EXPECT_NEAR(glm::length(st[i].pos - l.t3), 0.02f, 1e-5f) << "step " << i;
    } else if (st[i - 1].stage == 3 && st[i].stage == 1) {
      EXPECT_EQ(st[i].pos, l.t4) << "step " << i;  // stands on it for this step
      if (i + 1 < st.size()) {
        EXPECT_NE(st[i + 1].pos, l.t4);
      }
      ++laps;
    } else {
      EXPECT_EQ(st[i - 1].stage, st[i].stage);
      EXPECT_NEAR(glm::length(st[i].pos - st[i - 1].pos), 0.02f, 1e-5f) << "step " << i;
    }
  }
  // Perimeter about 5.31 units: 21 s make 3 laps and some.
  EXPECT_EQ(laps, 3);
}

TEST(Passerby, WalksInGameTimeAndStandsAtGameSpeedZero) {
  PasserbyRig r;
  r.build({{0, 0, 0}, {100, 0, 0}, {100, 0, 5}, {0, 0, 5}});
  r.g.engine.time().setTimeScale(0.5f);
  r.g.advance(2.0);
  EXPECT_NEAR(r.figure->position().x, 1.0f, 1e-4f);
  r.g.engine.time().setTimeScale(0.0f);
  r.g.advance(5.0);
  EXPECT_NEAR(r.figure->position().x, 1.0f, 1e-4f);
}

TEST(Passerby, CoincidingCornersEndTheirStagesInTheStepTheyBegin) {
  PasserbyRig r;
  // Starting on T1P, which is also T3P: T1 and T2 end in the first step and
  // T3 walks a full step towards T4P.
  r.build({{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 3}});
  r.g.advance(0.02);
  ASSERT_EQ(r.probe->steps.size(), 1u);
  EXPECT_EQ(r.probe->steps[0].stage, 3);
  EXPECT_NEAR(r.figure->position().z, 0.02f, 1e-6f);
  EXPECT_NEAR(glm::length(forward(r.figure->rotation()) - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST(Passerby, StandingOnAllThreeCornersKeepsItsFacing) {
  PasserbyRig r;
  const glm::quat facing = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  r.build({{4, 0, 4}, {4, 0, 4}, {4, 0, 4}, {4, 0, 4}}, facing);
  r.g.advance(1.0);
  EXPECT_EQ(r.figure->position(), glm::vec3(4, 0, 4));
  EXPECT_EQ(r.figure->rotation(), facing);
  for (const auto& s : r.probe->steps) EXPECT_EQ(s.stage, 1);  // each step runs the whole loop
  EXPECT_TRUE(r.animator->GetBool("walk"));
}

TEST(Passerby, StandsWhileItsMasterSwitchIsOff) {
  PasserbyRig r;
  r.build({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
  r.g.advance(0.5);
  r.walker->Main = false;
  const glm::vec3 at = r.figure->position();
  r.g.advance(2.0);
  EXPECT_EQ(r.figure->position(), at);
  EXPECT_FALSE(r.animator->GetBool("walk"));
  EXPECT_TRUE(r.walker->T1);
}

TEST(CivilliansIn, WalksWhenShown) {
  TestGame g;
  GameObject* figure = nullptr;
  g.build([&](Scene& s) {
    figure = &s.create("Figure", nullptr, false);
    figure->addComponent<Animator>();
    figure->addComponent<customers::CivilliansIn>();
  });
  auto* c = figure->getComponent<customers::CivilliansIn>();
  EXPECT_EQ(c->animator, nullptr);
  figure->setActive(true);
  EXPECT_EQ(c->animator, figure->getComponent<Animator>());
  EXPECT_TRUE(c->animator->GetBool("walk"));
}

}  // namespace
