// The sweeper robots' route: stage order and same-frame hand-over, exact
// arrival, speed in game time, facing, and the two endings (Sweapermode hides
// itself; ThirdSweaper also ends the cleaning run).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "cleaning/Sweapermahol.h"
#include "cleaning/Sweapermode.h"
#include "cleaning/ThirdSweaper.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "tests/cleaning/CleaningRig.h"
#include "tests/support/TestGame.h"

using namespace platform;
using cleaning_tests::activeStage;
using cleaning_tests::kPointOrder;
using cleaning_tests::kStageOrder;
using testing_support::TestGame;

namespace {

// One frame of the test clock (1/60 s in whole microseconds) of driving.
const float kStep60 = 2.5f * toSeconds(toMicros(TestGame::kFrame));

using Points = std::array<glm::vec3, 8>;  // in route order T8P, T1P, ..., T7P

/// A robot at `start` with its route points; T8 set unless told otherwise.
template <class Robot>
struct RouteRig {
  TestGame g;
  GameObject* robot = nullptr;
  Robot* route = nullptr;

  void build(const Points& points, glm::vec3 start = {}, bool deploy = true,
             std::function<void(Scene&)> extra = {}) {
    g.build([&](Scene& s) {
      if (extra) extra(s);
      robot = &s.create("Robot");
      robot->setLocalPosition(start);
      route = &robot->addComponent<Robot>();
      for (std::size_t i = 0; i < 8; ++i) {
        GameObject& p = s.create("P" + std::to_string(i));
        p.setLocalPosition(points[i]);
        route->*kPointOrder[i] = &p;
      }
      route->T8 = deploy;
    });
  }
  glm::vec3 pos() const { return robot->position(); }
};

Points line(glm::vec3 last) {
  Points p;
  p.fill(last);
  return p;
}

glm::vec3 forward(const GameObject& o) {
  return o.rotation() * glm::vec3(0, 0, 1);
}

void expectNear(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// Points that coincide with where the robot stands end their stages in the
// frame they begin, and the next stage drives a full step in that same frame.
TEST(SweeperRoute, StagesThatEndHandOverWithinTheFrame) {
  struct Case {
    const char* what;
    Points points;
    int stageAfterOneFrame;  // -1: route done, robot hidden
    glm::vec3 posAfterOneFrame;
  };
  const glm::vec3 far{10, 0, 0};
  const Case cases[] = {
      {"T8P and T1P on the start",
       {glm::vec3{}, glm::vec3{}, far, far, far, far, far, far},
       2,
       {kStep60, 0, 0}},
      {"T8P just ahead, then a full step on to T1P",
       {glm::vec3{0.01f, 0, 0}, glm::vec3{0.01f, 0, 10}, far, far, far, far, far, far},
       1,
       {0.01f, 0, kStep60}},
      {"every point on the start", line({}), -1, {}},
      {"T7P alone elsewhere",
       {glm::vec3{}, glm::vec3{}, glm::vec3{}, glm::vec3{}, glm::vec3{}, glm::vec3{}, glm::vec3{},
        far},
       7,
       {kStep60, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteRig<cleaning::Sweapermode> r;
    r.build(c.points);
    r.g.frame();
    EXPECT_EQ(activeStage(*r.route), c.stageAfterOneFrame);
    EXPECT_EQ(r.robot->activeSelf(), c.stageAfterOneFrame != -1);
    expectNear(r.pos(), c.posAfterOneFrame, 1e-6f);
  }
}

// The robot covers 2.5 units per second of game time: the same distance with
// long frames, short frames and a slowed game.
TEST(SweeperRoute, DrivesTwoAndAHalfUnitsPerSecondOfGameTime) {
  struct Case {
    double frame;
    float timeScale;
    float expected;  // after 2 s of real time
  };
  const Case cases[] = {{1.0 / 30, 1.0f, 5.0f},
                        {1.0 / 60, 1.0f, 5.0f},
                        {1.0 / 144, 1.0f, 5.0f},
                        {1.0 / 60, 0.5f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    RouteRig<cleaning::Sweapermode> r;
    r.build(line({100, 0, 0}));
    r.g.engine.time().setTimeScale(c.timeScale);
    r.g.advance(2.0, c.frame);
    EXPECT_NEAR(r.pos().x, c.expected, 1e-3f);  // the clock counts whole microseconds
  }
}

// The whole route takes its length over 2.5 s, give or take the part-frames
// that each hand-over adds, whatever the frame length.
TEST(SweeperRoute, FinishesItsRouteAtTheSameTimeWithShortAndLongFrames) {
  const Points square{glm::vec3{5, 0, 0}, {5, 0, 5}, {0, 0, 5}, {0, 0, 0},
                      {5, 0, 0},          {5, 0, 5}, {0, 0, 5}, {0, 0, 0}};  // 40 units
  for (double frame : {1.0 / 30, 1.0 / 144}) {
    SCOPED_TRACE(frame);
    RouteRig<cleaning::Sweapermode> r;
    r.build(square);
    r.g.advance(15.6, frame);  // 39 units, and at most a step more per hand-over
    EXPECT_TRUE(r.robot->activeSelf());
    r.g.advance(0.45, frame);
    EXPECT_FALSE(r.robot->activeSelf());
    EXPECT_EQ(r.pos(), glm::vec3(0, 0, 0));
  }
}

TEST(SweeperRoute, GameSpeedZeroHoldsTheRobotAndItResumesWhereItWas) {
  RouteRig<cleaning::Sweapermode> r;
  r.build(line({100, 0, 0}));
  r.g.advance(1.0);
  const glm::vec3 held = r.pos();
  r.g.engine.time().setTimeScale(0.0f);
  r.g.advance(5.0);
  EXPECT_EQ(r.pos(), held);
  EXPECT_EQ(activeStage(*r.route), 0);
  r.g.engine.time().setTimeScale(1.0f);
  r.g.advance(1.0);
  EXPECT_NEAR(r.pos().x, held.x + 2.5f, 1e-4f);
}

TEST(SweeperRoute, ARobotWithNoStageSetStaysWhereItIs) {
  RouteRig<cleaning::Sweapermode> r;
  r.build(line({100, 0, 0}), {1, 0, 2}, /*deploy=*/false);
  r.g.advance(3.0);
  EXPECT_EQ(r.pos(), glm::vec3(1, 0, 2));
  EXPECT_TRUE(r.robot->activeSelf());
}

// It faces the point it drives to, upright; standing on its last point it
// keeps the facing of the last leg instead of turning to some default.
TEST(SweeperRoute, FacesItsPointUprightAndKeepsTheLastFacingOnArrival) {
  RouteRig<cleaning::Sweapermode> r;
  r.build({glm::vec3{3, 0, 4},
           {3, 0, 4},
           {3, 0, 4},
           {3, 0, 4},
           {3, 0, 4},
           {3, 0, 4},
           {3, 0, 4},
           {1, 0, 4}});
  r.g.frame();
  expectNear(forward(*r.robot), {0.6f, 0, 0.8f}, 1e-5f);
  expectNear(r.robot->rotation() * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f);
  r.g.advance(3.0);
  ASSERT_FALSE(r.robot->activeSelf());
  EXPECT_EQ(r.pos(), glm::vec3(1, 0, 4));
  expectNear(forward(*r.robot), {-1, 0, 0}, 1e-5f);
}

// A robot whose parent is moved and turned still arrives: the arrival does not
// hang on reading its own position back through the parent's transform.
TEST(SweeperRoute, ArrivesUnderAMovedAndTurnedParent) {
  RouteRig<cleaning::Sweapermode> r;
  r.build(line({7.3f, 0, -2.9f}));
  GameObject& parent = r.g.scene().create("Parent");
  parent.setLocalPosition({4.0f, 0.0f, -8.5f});
  parent.setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  r.robot->setParent(&parent);
  r.g.advance(6.0);
  EXPECT_FALSE(r.robot->activeSelf());
  EXPECT_EQ(activeStage(*r.route), -1);
}

TEST(SweeperRoute, ShowingAFinishedRobotAgainRestartsNothing) {
  RouteRig<cleaning::Sweapermode> r;
  r.build(line({1, 0, 0}));
  r.g.advance(1.0);
  ASSERT_FALSE(r.robot->activeSelf());
  r.robot->setActive(true);
  r.g.advance(1.0);
  EXPECT_TRUE(r.robot->activeSelf());
  EXPECT_EQ(r.pos(), glm::vec3(1, 0, 0));
  EXPECT_EQ(activeStage(*r.route), -1);
}

// --- The last robot -----------------------------------------------------------

class ThirdSweaperTest : public cleaning_tests::WithCounter {
 protected:
  /// The robot under a car object whose Sweapermahol is switched off, so only
  /// its car animation takes part.
  void build(const Points& points, glm::vec3 start) {
    r.build(points, start, true, [&](Scene& s) {
      addCounter(s);
      GameObject& carObject = s.create("RobotCar");
      auto& mahol = carObject.addComponent<cleaning::Sweapermahol>();
      mahol.setEnabled(false);
      GameObject& body = s.create("CarRobt", &carObject);
      carAnim = &body.addComponent<Animator>();
      carAnim->setEnabled(false);  // the car stands while the robots drive
      mahol.CarRobt = &body;
      testing_support::fillStandIns(s, mahol);
      car = &carObject;
    });
    r.robot->setParent(car);
  }

  RouteRig<cleaning::ThirdSweaper> r;
  GameObject* car = nullptr;
  Animator* carAnim = nullptr;
};

// Arriving while the game stands still: InitilParti at once, Btnads and the
// car's departure once the game has run for 1 s again.
TEST_F(ThirdSweaperTest, LastArrivalAtGameSpeedZero) {
  const glm::vec3 end{2, 0, 3};
  build(line(end), end);
  r.route->T8 = false;
  r.route->T7 = true;
  r.g.engine.time().setTimeScale(0.0f);
  r.g.frame();
  EXPECT_FALSE(r.robot->activeSelf());
  EXPECT_TRUE(initilParti->activeSelf());
  EXPECT_FALSE(btnads->activeSelf());
  r.g.advance(5.0);
  EXPECT_FALSE(btnads->activeSelf());
  EXPECT_FALSE(carAnim->enabled());
  r.g.engine.time().setTimeScale(1.0f);
  r.g.advance(0.98);
  EXPECT_FALSE(btnads->activeSelf());
  EXPECT_FALSE(carAnim->enabled());
  r.g.advance(0.04);
  EXPECT_TRUE(btnads->activeSelf());
  EXPECT_TRUE(carAnim->enabled());
}

TEST_F(ThirdSweaperTest, DrivesItsRouteLikeTheOthersAndEndsTheRunOnArrival) {
  build(line({1.5f, 0, 0}), {});
  r.g.advance(0.58);  // 1.45 units
  EXPECT_TRUE(r.robot->activeSelf());
  EXPECT_FALSE(initilParti->activeSelf());
  r.g.advance(0.04);
  EXPECT_FALSE(r.robot->activeSelf());
  EXPECT_TRUE(initilParti->activeSelf());
  EXPECT_FALSE(btnads->activeSelf());
  r.g.advance(1.02);
  EXPECT_TRUE(btnads->activeSelf());
  EXPECT_TRUE(carAnim->enabled());
}

// Without a cashier or counter in the scene the car still leaves.
TEST_F(ThirdSweaperTest, TheCarLeavesEvenWithoutCashierOrCounter) {
  build(line({}), {});
  checkout::BtnController::Instance = nullptr;
  checkout::ManagerScript::Instance = nullptr;
  r.g.advance(1.1);
  EXPECT_FALSE(r.robot->activeSelf());
  EXPECT_TRUE(carAnim->enabled());
  EXPECT_FALSE(initilParti->activeSelf());
  EXPECT_FALSE(btnads->activeSelf());
}

// The other robots end their route quietly.
TEST_F(ThirdSweaperTest, AnOrdinarySweeperOnlyHidesItself) {
  RouteRig<cleaning::Sweapermode> plain;
  plain.build(line({0.5f, 0, 0}), {}, true, [&](Scene& s) { addCounter(s); });
  plain.g.advance(2.0);
  EXPECT_FALSE(plain.robot->activeSelf());
  EXPECT_EQ(plain.pos(), glm::vec3(0.5f, 0, 0));
  EXPECT_FALSE(initilParti->activeSelf());
  EXPECT_FALSE(btnads->activeSelf());
  EXPECT_EQ(plain.g.engine.pendingInvokes(), 0u);
}
