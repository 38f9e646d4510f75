// The robot car's sequence: it drives in, and 3.1 s, 4.1 s and 5.1 s after
// reaching the drop point (game time) one robot leaves it; hiding the car
// stops it and a new show starts it afresh.
#include <gtest/gtest.h>

#include <array>

#include <glm/gtc/quaternion.hpp>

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
using testing_support::TestGame;

namespace {

constexpr glm::vec3 kCarFrom{10, 0, 0};
constexpr glm::vec3 kCarStop{0, 0, 0};
constexpr glm::vec3 kCarTo{-10, 0, 0};

// Builds a hidden car with its body, drop point and three robots. Nothing runs until a test shows
// the car, so each test's time counts from its own setActive call.
class SweapermaholTest : public cleaning_tests::WithCounter {
 protected:
  void SetUp() override {
    g.build([&](Scene& s) {
      addCounter(s);
      car = &s.create("RobotCar", nullptr, false);
      mahol = &car->addComponent<cleaning::Sweapermahol>();
      body = &s.create("CarRobt", car);
      carAnim = &body->addComponent<Animator>();
      Clip c;
      // The car arrives at 3.1 s, stands until 3.3 s and would be at kCarTo by 5 s. The 0.2 s hold
      // lets a release that falls a frame late still find the body exactly at kCarStop.
      c.keys = {Keyframe{0.0f, kCarFrom}, Keyframe{3.1f, kCarStop}, Keyframe{3.3f, kCarStop},
                Keyframe{5.0f, kCarTo}};
      carAnim->setClip(c);
      drop = &s.create("Postn", car);
      // An offset and a turn that differ from the defaults, so a robot left at its own origin or
      // unrotated would fail the placement checks.
      drop->setLocalPosition({2, 0, -1});
      drop->setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
      GameObject& far = s.create("Far");
      far.setLocalPosition({50, 0, 50});  // the robots stay out for the whole test
      for (int i = 0; i < 3; ++i) {
        GameObject& robot = s.create("RobotGet" + std::to_string(i), car, false);
        cleaning::SweeperRoute* route = nullptr;
        if (i < 2)
          route = &robot.addComponent<cleaning::Sweapermode>();
        else
          route = &robot.addComponent<cleaning::ThirdSweaper>();
        // All eight route points share one object about 70 units from the drop point. No robot
        // arrives during a test, so its stage stays at 0.
        for (auto point : kPointOrder) route->*point = &far;
        robots[static_cast<std::size_t>(i)] = &robot;
        routes[static_cast<std::size_t>(i)] = route;
      }
      mahol->RobotGet = {robots[0], robots[1], robots[2]};
      mahol->Postn = drop;
      mahol->CarRobt = body;
    });
  }

  bool out(int i) const { return robots[static_cast<std::size_t>(i)]->activeSelf(); }
  // Comparing with 0 also rules out a second stage under way, since activeStage gives -2 for that
  // and -1 for none.
  int stage(int i) const { return activeStage(*routes[static_cast<std::size_t>(i)]); }
  void speed(float s) { g.engine.time().setTimeScale(s); }

  TestGame g;
  GameObject* car = nullptr;
  cleaning::Sweapermahol* mahol = nullptr;
  GameObject* body = nullptr;
  Animator* carAnim = nullptr;
  GameObject* drop = nullptr;
  std::array<GameObject*, 3> robots{};
  std::array<cleaning::SweeperRoute*, 3> routes{};
};

void expectNear(glm::vec3 a, glm::vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(SweapermaholTest, CarDrivesInAndLetsTheRobotsOutAt31_41_51FromTheDropPoint) {
  car->setActive(true);
  EXPECT_TRUE(carAnim->enabled());
  const float release[] = {3.1f, 4.1f, 5.1f};
  // A value of -1 means not out yet; afterwards it holds the game time of the first frame that
  // showed the robot, so the placement checks run once per robot.
  float seen[] = {-1, -1, -1};
  for (int f = 0; f < 6 * 60; ++f) {
    // Read before the frame runs, because the first robot's release switches the car's animator
    // off within that same frame.
    const bool carWasDriving = carAnim->enabled();
    g.frame();
    for (int i = 0; i < 3; ++i) {
      if (seen[i] >= 0 || !out(i)) continue;
      SCOPED_TRACE(i);
      seen[i] = g.engine.time().time();
      // Let out this frame: it has not driven yet.
      expectNear(robots[static_cast<std::size_t>(i)]->position(), drop->position(), 1e-6f);
      const glm::quat q = robots[static_cast<std::size_t>(i)]->rotation();
      // Two unit quaternions have a dot product of 1 when they hold the same rotation.
      EXPECT_NEAR(glm::dot(q, drop->rotation()), 1.0f, 1e-6f);
      EXPECT_EQ(stage(i), 0);
      if (i == 0) {
        EXPECT_TRUE(carWasDriving);
        EXPECT_FALSE(carAnim->enabled());
        expectNear(body->position(), kCarStop, 1e-4f);
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(seen[i], release[i]);
    // Releases happen on whole frames, so two frames of lateness are allowed: the first robot must
    // appear from 3.1 s to just under 3.134 s.
    EXPECT_LT(seen[i], release[i] + 2.0f / 60.0f);
  }
  // The car stands while the robots drive.
  g.advance(10.0);
  // Had the clip kept playing, the body would long since have been at kCarTo.
  EXPECT_FALSE(carAnim->enabled());
  expectNear(body->position(), kCarStop, 1e-4f);
}

TEST_F(SweapermaholTest, GameSpeedZeroHoldsTheCarAndTheRobotsStillToCome) {
  car->setActive(true);
  g.advance(1.0);
  const glm::vec3 carAt = body->position();
  speed(0.0f);
  g.advance(10.0);
  EXPECT_FALSE(out(0));
  EXPECT_EQ(body->position(), carAt);
  speed(1.0f);
  // Only running time counts: 1.0 + 2.05 = 3.05 s is just short of the 3.1 s release, and the next
  // 0.1 s passes it.
  g.advance(2.05);
  EXPECT_FALSE(out(0));
  g.advance(0.1);
  ASSERT_TRUE(out(0));
  speed(0.0f);
  g.advance(5.0);
  EXPECT_FALSE(out(1));
  speed(1.0f);
  // The second release is due at 4.1 s. The car has run for 3.15 s, so this reaches 4.05 s and the
  // following 0.15 s goes past it.
  g.advance(0.9);
  EXPECT_FALSE(out(1));
  g.advance(0.15);
  EXPECT_TRUE(out(1));
}

TEST_F(SweapermaholTest, HidingTheCarStopsTheRobotsStillToCome) {
  car->setActive(true);
  // Falls between the second release at 4.1 s and the third at 5.1 s, leaving exactly one robot
  // still to come.
  g.advance(4.5);
  ASSERT_TRUE(out(0));
  ASSERT_TRUE(out(1));
  ASSERT_FALSE(out(2));
  car->setActive(false);
  g.advance(10.0);
  EXPECT_FALSE(out(2));
  EXPECT_EQ(stage(2), -1);
  // The release sequence itself must have ended, not merely be waiting for the car to be shown
  // again.
  EXPECT_EQ(g.engine.liveRoutines(), 0u);
}

// Hidden while the car stood and robots drove, then shown again: the car
// drives in from the start (not off from where it stood), the robots that were
// out go back in, and each comes out again with a single stage under way.
TEST_F(SweapermaholTest, ASecondShowStartsTheRunAfresh) {
  car->setActive(true);
  g.advance(4.5);
  ASSERT_FALSE(carAnim->enabled());
  car->setActive(false);
  g.advance(1.0);
  car->setActive(true);
  EXPECT_FALSE(out(0));
  EXPECT_FALSE(out(1));
  // Going back in must also clear the stage flags, or a robot would be hidden with a stage still
  // marked as under way.
  EXPECT_EQ(stage(0), -1);
  EXPECT_EQ(stage(1), -1);
  EXPECT_TRUE(carAnim->enabled());
  expectNear(body->position(), kCarFrom, 1e-6f);
  g.advance(3.05);
  EXPECT_FALSE(out(0));
  // At 3.05 s after the second show the car is still to the right of its stop, so the clip and the
  // release delay restarted together.
  EXPECT_GT(body->position().x, kCarStop.x);
  g.advance(0.1);
  ASSERT_TRUE(out(0));
  EXPECT_EQ(stage(0), 0);
  expectNear(body->position(), kCarStop, 1e-4f);
  g.advance(1.0);
  ASSERT_TRUE(out(1));
  EXPECT_EQ(stage(1), 0);
  EXPECT_EQ(stage(0), 0);
}
