// Vans and robots, moved by their clips and paths through the trigger
// volumes of the stock pieces: the stop, the robot's walk, its pause at the
// shelf, the return, the route's end and the next kind; all in game time.
#include <array>
#include <map>

#include "tests/stock/StockStore.h"

namespace stock_test {
namespace {

using Delivery = StockStore;

/// The game time at which each step of one kind's delivery was first seen.
struct Timeline {
  // Every mark starts at -1, which stands for not seen yet; a mark that has been reached holds a
  // game time of zero or more, so the checks use >= 0 to ask whether a step has happened.
  double vanShown = -1, stopped = -1, robotOut = -1, atShelf = -1, walksOn = -1, noticeGone = -1,
         robotIn = -1, vanGone = -1;
};

// Polls the scene objects of one kind instead of listening for events, so it knows only what was
// true when sample() ran. A step counts as reached at the first sample that sees it, and a state
// that came and went between two samples is missed. It keeps a reference to the fixture and must
// not outlive the test.
class DeliveryWatch {
 public:
  DeliveryWatch(Delivery& t, ProductKind k) : t_(t), k_(k) {}
  void sample(double now) {
    auto& van = t_.van(k_);
    auto& robot = t_.robot(k_);
    const bool fillOn = t_.fill(k_).enabled();
    mark(tl.vanShown, van.activeSelf(), now);
    // The stop is read from the notice, not from the van's position: the notice coming on is taken
    // as the moment the van stands.
    mark(tl.stopped, t_.notice(k_).activeSelf(), now);
    mark(tl.robotOut, robot.activeSelf(), now);
    mark(tl.atShelf, fillOn, now);
    // An ending counts only after its beginning. The fill is also off before the robot arrives,
    // and van and robot may be hidden before their turn, so without the >= 0 guards these marks
    // would be set by the very first sample.
    mark(tl.walksOn, tl.atShelf >= 0 && !fillOn, now);
    mark(tl.noticeGone, tl.stopped >= 0 && !t_.notice(k_).activeSelf(), now);
    mark(tl.robotIn, tl.robotOut >= 0 && !robot.activeSelf(), now);
    mark(tl.vanGone, tl.vanShown >= 0 && !van.activeSelf(), now);
    // Counts changes from off to on, not samples spent on, so a pause of several seconds adds one
    // and a second entry into the shelf volume would add another.
    if (fillOn && !fillWasOn_) ++fillSwitchOns;
    fillWasOn_ = fillOn;
  }
  Timeline tl;
  int fillSwitchOns = 0;

 private:
  static void mark(double& at, bool reached, double now) {
    // The first sighting is kept; later samples with the same state leave the time alone.
    if (at < 0 && reached) at = now;
  }
  Delivery& t_;
  ProductKind k_;
  bool fillWasOn_ = false;
};

// Both ends of a measured interval are noticed at a sample, not at the moment they happen, so a
// difference of two marks can miss the true length by a little.
constexpr double kFrameSlack =
    2 * testing_support::TestGame::kFrame + 0.02;  // a frame and a fixed step

TEST_F(Delivery, OneKindFromDispatchToTheRoutesEnd) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 4);
  click("PlaceOrderBtn");
  // Checked before any game time runs, because the van leaves this place as soon as frames
  // advance.
  EXPECT_EQ(van(ProductKind::Banana).position(), g.get("StartPositionBanana").position());

  DeliveryWatch w(*this, ProductKind::Banana);
  GameObject& goods = *g.get("TakeBanana").child(0);
  // The first flag remembers a single sighting of goods in the robot's arms during the pause; the
  // second holds only what the last sample of the pause saw.
  bool goodsSeenAtShelf = false, markerAtShelf = false;
  const bool done = runUntil(
      [&] {
        const double now = g.engine.time().time();
        // Sampling comes first, so in the sample where the fill goes off walksOn is already set
        // and the block below no longer counts it as part of the pause.
        w.sample(now);
        if (w.tl.atShelf >= 0 && w.tl.walksOn < 0) {
          goodsSeenAtShelf = goodsSeenAtShelf || goods.child(0)->activeSelf();
          markerAtShelf = g.get("RobotPositionsBanana").activeSelf();
        }
        return w.tl.vanGone >= 0;
      },
      60.0);
  ASSERT_TRUE(done);
  const Timeline& tl = w.tl;
  EXPECT_NEAR(tl.robotOut - tl.stopped, 2.0, kFrameSlack);
  EXPECT_NEAR(tl.walksOn - tl.atShelf, info(ProductKind::Banana).robotPause, kFrameSlack);
  EXPECT_NEAR(tl.noticeGone - tl.stopped, 12.0, kFrameSlack);
  // The chain also proves that no step was skipped: a mark still at -1 cannot be greater than the
  // one before it, and without atShelf the walksOn mark stays at -1 as well.
  EXPECT_LT(tl.atShelf, tl.walksOn);
  EXPECT_LT(tl.walksOn, tl.robotIn);
  EXPECT_LT(tl.robotIn, tl.vanGone);
  EXPECT_EQ(w.fillSwitchOns, 1);  // the walk back does not pass the shelf volume again
  EXPECT_FALSE(goodsSeenAtShelf);
  EXPECT_TRUE(markerAtShelf);
  EXPECT_FALSE(g.get("RobotPositionsBanana").activeSelf());
  EXPECT_FALSE(robot(ProductKind::Banana).activeSelf());

  EXPECT_EQ(pm().In(progress::ProductKind::Banana).size(), 4u);
  EXPECT_EQ(g.prefs.getInt("bananap"), 4);
  // Banana was the only kind ordered, so the end of its van's route also ends the order.
  EXPECT_EQ(g.prefs.getInt("storebtn"), 0);
  EXPECT_EQ(g.device.vibrations(), 1u);
  EXPECT_EQ(g.engine.audioCount("truck"), 1u);
}

TEST_F(Delivery, EveryTripOfARobotLeavesTheVanWithGoodsInItsArms) {
  // Two orders of bananas in one visit: the robot's second trip carries goods
  // out too, and puts them on the shelf like the first.
  g.prefs.setInt("paisa", 100);
  build();
  GameObject& goods = *g.get("TakeBanana").child(0);
  for (int trip = 0; trip < 2; ++trip) {
    openOrderPanel();
    add(ProductKind::Banana, 2);
    click("PlaceOrderBtn");
    bool carriedOut = false, putDown = false;
    ASSERT_TRUE(runUntil(
        [&] {
          // Only the way out counts: once the goods have been put down, the walk back with empty
          // arms is left out. activeInHierarchy also requires the robot carrying them to be shown.
          if (robot(ProductKind::Banana).activeSelf() && !fill(ProductKind::Banana).enabled() &&
              !putDown)
            carriedOut = carriedOut || goods.child(0)->activeInHierarchy();
          if (fill(ProductKind::Banana).enabled()) putDown = !goods.child(0)->activeSelf();
          // Placing the order sets storebtn to 1, so this cannot hold before the trip has begun;
          // waiting for the hidden van as well lets the second order start from rest.
          return g.prefs.getInt("storebtn") == 0 && !van(ProductKind::Banana).activeSelf();
        },
        60.0))
        << "trip " << trip;
    EXPECT_TRUE(carriedOut) << "trip " << trip;
    EXPECT_TRUE(putDown) << "trip " << trip;
  }
  EXPECT_EQ(pm().In(ProductKind::Banana).size(), 4u);
}

TEST_F(Delivery, TheNextKindsVanComesWhenTheFirstHasGone) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  // Orange is added first on purpose: the banana van still goes first, since the dispatch follows
  // the catalogue and not the order of the presses.
  add(ProductKind::Orange, 2);
  add(ProductKind::Banana, 3);
  click("PlaceOrderBtn");
  DeliveryWatch banana(*this, ProductKind::Banana), orange(*this, ProductKind::Orange);
  ASSERT_TRUE(runUntil(
      [&] {
        // One reading of the clock serves both watches, which is what lets the marks of two kinds
        // be compared for equality below.
        const double now = g.engine.time().time();
        banana.sample(now);
        orange.sample(now);
        // The order must stay open across the change of vans, so storebtn is checked in every
        // sample up to the one that first sees the orange van.
        if (orange.tl.vanShown < 0) {
          EXPECT_EQ(g.prefs.getInt("storebtn"), 1);
        }
        return g.prefs.getInt("storebtn") == 0;
      },
      90.0));
  EXPECT_GE(banana.tl.vanGone, 0.0);
  EXPECT_DOUBLE_EQ(orange.tl.vanShown, banana.tl.vanGone);  // shown as the banana van hides
  EXPECT_DOUBLE_EQ(g.engine.time().time(), orange.tl.vanGone);
  EXPECT_EQ(g.prefs.getInt("bananap"), 3);
  EXPECT_EQ(g.prefs.getInt("orangep"), 2);
}

TEST_F(Delivery, AFullDonutFillOutlastsTheRobotsPause) {
  g.prefs.setInt("paisa", 1000);
  build();
  openOrderPanel();
  add(ProductKind::Donut, 12);
  click("PlaceOrderBtn");
  // This is the fill component itself, not a copied flag, so each enabled() below reads its
  // present state.
  auto& fillOn = fill(ProductKind::Donut);
  // Two waits are needed: the fill is off before the robot arrives, and waiting only for it to be
  // off would end at once.
  ASSERT_TRUE(runUntil([&] { return fillOn.enabled(); }, 30.0));
  ASSERT_TRUE(runUntil([&] { return !fillOn.enabled(); }, 10.0));
  // The robot leaves with 8 to 11 of the 12 donuts shelved; the rest must still land while it
  // walks back, although the fill is already disabled.
  const std::size_t whenLeaving = pm().In(progress::ProductKind::Donut).size();
  EXPECT_LT(whenLeaving, 12u);
  EXPECT_GE(whenLeaving, 8u);
  EXPECT_GT(robot(ProductKind::Donut).getComponent<platform::PathFollower>()->speed, 0.0f);
  ASSERT_TRUE(runUntil([&] { return pm().In(progress::ProductKind::Donut).size() == 12u; }, 5.0));
  EXPECT_TRUE(robot(ProductKind::Donut).activeSelf());  // still on its way back
  EXPECT_EQ(g.prefs.getInt("donutsp"), 12);
}

TEST_F(Delivery, GameSpeedZeroHoldsVanRobotAndFill) {
  g.prefs.setInt("paisa", 100);
  build();
  openOrderPanel();
  add(ProductKind::Banana, 4);
  click("PlaceOrderBtn");
  auto& time = g.engine.time();
  GameObject& v = van(ProductKind::Banana);
  GameObject& r = robot(ProductKind::Banana);

  g.advance(1.0);  // the van on its way
  time.setTimeScale(0.0f);
  glm::vec3 held = v.position();
  // With the scale at zero this runs frames while game time stands still, so anything that moves
  // here is not following game time.
  g.advance(5.0);
  EXPECT_EQ(v.position(), held);
  EXPECT_FALSE(notice(ProductKind::Banana).activeSelf());
  time.setTimeScale(1.0f);

  ASSERT_TRUE(runUntil([&] { return notice(ProductKind::Banana).activeSelf(); }, 10.0));
  g.advance(1.0);
  time.setTimeScale(0.0f);
  g.advance(10.0);
  EXPECT_FALSE(r.activeSelf());  // Vanoff's 2 s stand still
  time.setTimeScale(1.0f);
  // 1.0 s before the hold and 0.9 s after it make 1.9 s, just short of the 2 s wait; the next 0.2
  // s brings it to 2.1 s. The ten held seconds add nothing.
  g.advance(0.9);
  EXPECT_FALSE(r.activeSelf());
  g.advance(0.2);
  EXPECT_TRUE(r.activeSelf());

  g.advance(0.5);  // walking
  time.setTimeScale(0.0f);
  held = r.position();
  g.advance(5.0);
  EXPECT_EQ(r.position(), held);
  time.setTimeScale(1.0f);

  auto& f = fill(ProductKind::Banana);
  ASSERT_TRUE(runUntil([&] { return f.enabled(); }, 10.0));
  // Taken in game time, so the 20 s hold below does not enter the difference, which must still
  // come out at the banana robot's 5 s pause.
  const double arrived = time.time();
  g.advance(0.6);  // the first banana is on the shelf
  ASSERT_EQ(pm().In(progress::ProductKind::Banana).size(), 1u);
  time.setTimeScale(0.0f);
  held = r.position();
  g.advance(20.0);
  EXPECT_EQ(r.position(), held);
  EXPECT_EQ(pm().In(progress::ProductKind::Banana).size(), 1u);
  EXPECT_TRUE(f.enabled());  // the pause stands still too
  time.setTimeScale(1.0f);
  ASSERT_TRUE(runUntil([&] { return !f.enabled(); }, 10.0));
  EXPECT_NEAR(time.time() - arrived, 5.0, kFrameSlack);
  EXPECT_EQ(pm().In(progress::ProductKind::Banana).size(), 4u);
}

TEST_F(Delivery, EveryKindArrivesInCatalogueOrderAndFillsItsOwnShelf) {
  g.prefs.setInt("paisa", 1000);
  build();
  openOrderPanel();
  for (const auto& k : progress::kCatalogue) add(k.kind);
  click("PlaceOrderBtn");

  std::vector<std::unique_ptr<DeliveryWatch>> watch;
  for (const auto& k : progress::kCatalogue)
    watch.push_back(std::make_unique<DeliveryWatch>(*this, k.kind));
  ASSERT_TRUE(runUntil(
      [&] {
        // All watches are sampled before the end is tested, so the last van's disappearance is
        // recorded in the same pass that ends the wait.
        for (auto& w : watch) w->sample(g.engine.time().time());
        return g.prefs.getInt("storebtn") == 0;
      },
      400.0));
  for (std::size_t i = 0; i < watch.size(); ++i) {
    const auto& k = progress::kCatalogue[i];
    SCOPED_TRACE(k.kindName);
    const Timeline& tl = watch[i]->tl;
    EXPECT_GE(tl.vanGone, 0.0);
    // The first van has no predecessor; each later one must appear in the very sample in which the
    // one before it is gone.
    if (i > 0) {
      EXPECT_DOUBLE_EQ(tl.vanShown, watch[i - 1]->tl.vanGone);
    }
    EXPECT_EQ(watch[i]->fillSwitchOns, 1);
    EXPECT_NEAR(tl.walksOn - tl.atShelf, k.robotPause, kFrameSlack);
    EXPECT_GE(tl.noticeGone, 0.0);
    EXPECT_EQ(pm().In(k.kind).size(), 1u);
    EXPECT_EQ(g.prefs.getInt(k.shelfKey), 1);
    EXPECT_FALSE(robot(k.kind).activeSelf());
  }
}

// The robot's body swept along its path, as the path follower moves and
// turns it: out of "offrobot" at the start, into it at the end, and into its
// own shelf volume exactly once (a second entry would start a second pause).
TEST_F(Delivery, RobotPathsLeaveOffrobotEnterTheirShelfOnceAndEndInOffrobot) {
  // Nothing is ordered and no time is advanced here: the robot is placed by hand along its
  // waypoints and the overlaps are asked for directly.
  build();
  const auto* off = g.get("offrobot").getComponent<platform::Collider>();
  for (const auto& k : progress::kCatalogue) {
    SCOPED_TRACE(k.kindName);
    GameObject& r = robot(k.kind);
    const auto* body = r.getComponent<platform::Collider>();
    const auto* own = g.get(name(k.kind) + "ShelfVolume").getComponent<platform::Collider>();
    const auto& path = r.getComponent<platform::PathFollower>()->waypoints;
    ASSERT_GE(path.size(), 2u);
    const auto at = [&](glm::vec3 p, glm::vec3 heading) {
      r.setPosition(p);
      // The height part of the heading is dropped, so the body turns about the vertical axis only,
      // even on a sloping leg.
      r.lookAlong({heading.x, 0, heading.z});
    };
    at(path.front(), path[1] - path[0]);
    EXPECT_FALSE(platform::PhysicsWorld::overlaps(*body, *off));
    int entries = 0;
    bool inside = false, offBeforeEnd = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
      const glm::vec3 d = path[i] - path[i - 1];
      // Steps stay at or below 0.05 units, short enough to notice a brief touch. A leg of 1.02
      // gives 20 + 1 = 21 steps of about 0.049; the added one also keeps a very short leg from
      // dividing by zero.
      const int steps = static_cast<int>(glm::length(d) / 0.05f) + 1;
      for (int n = 1; n <= steps; ++n) {
        at(path[i - 1] + d * (static_cast<float>(n) / static_cast<float>(steps)), d);
        const bool now = platform::PhysicsWorld::overlaps(*body, *own);
        // inside lives outside both loops, so a body that stays in the volume across a waypoint is
        // not counted as entering again.
        entries += now && !inside ? 1 : 0;
        inside = now;
        // The last leg is left out, since somewhere along it the body has to enter offrobot.
        if (i + 1 < path.size())
          offBeforeEnd = offBeforeEnd || platform::PhysicsWorld::overlaps(*body, *off);
      }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(offBeforeEnd);
    EXPECT_TRUE(platform::PhysicsWorld::overlaps(*body, *off));  // at the last waypoint
  }
}

}  // namespace
}  // namespace stock_test
