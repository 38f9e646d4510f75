// Steering the cashier with the joystick along walkway points.
#include <gtest/gtest.h>

#include "app/Walker.h"
#include "platform/Animator.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {
// The stick object feeds the mover, so the walker has to move the cashier as a player would,
// through the joystick and not by setting a position.
void buildYard(Scene& s) {
  auto& stick = s.create("jystick");
  auto& joy = stick.addComponent<Joystick>();
  auto& me = s.create("Cashier");
  me.setTag("Player");
  me.addComponent<Rigidbody>();
  Collider::capsule(me, 0.3f, 1.8f, false);
  me.addComponent<Animator>();
  me.addComponent<ThirdPersonMover>().joystick = &joy;
  // A wall across the straight line; the walkway goes around its end.
  auto& wall = s.create("Wall");
  // Six wide and centred on x = 1, the wall covers x from -2 to 4. It blocks the line x = 0 to the
  // goal, while a walkway at x = 5 passes its end.
  wall.setLocalPosition({1, 1, 5});
  Collider::box(wall, {6, 2, 0.3f}, false);
  s.create("Goal").setLocalPosition({0, 0, 9});
}
}  // namespace

TEST(Walker, FollowsTheWalkwayAroundAWallToTheTarget) {
  TestGame g;
  g.build(buildYard);
  // The points lead out to x = 5 before the wall at z = 5 and return behind it.
  app::Walker w({{0, 0, 0}, {5, 0, 3}, {5, 0, 7}, {0, 0, 9}});
  std::string why;
  ASSERT_TRUE(w.walkTo(g.engine, "Goal", 1.0 / 60.0, why)) << why;
  EXPECT_LT(glm::length(g.get("Cashier").position() - glm::vec3(0, 0, 9)), 0.2f);
  // The stick must be let go on arrival, or the cashier would walk on in the next frame.
  EXPECT_EQ(g.engine.input().stick, glm::vec2(0, 0));
}

TEST(Walker, GivesUpAfterSixtySecondsWhenBlocked) {
  TestGame g;
  g.build(buildYard);
  // Without walkway points the walker heads directly for the goal.
  app::Walker w({});  // straight into the wall
  std::string why;
  // The limit is game time: 60 seconds are 1800 frames at this length.
  EXPECT_FALSE(w.walkTo(g.engine, "Goal", 1.0 / 30.0, why));
  EXPECT_NE(why.find("60 s"), std::string::npos);
  // An unknown target fails with a message of its own, which replaces the earlier text in `why`.
  EXPECT_FALSE(w.walkTo(g.engine, "Nowhere", 1.0 / 30.0, why));
  EXPECT_NE(why.find("no object"), std::string::npos);
}
