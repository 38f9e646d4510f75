// The cashier's mover: the joystick walks a non-kinematic body, walls stop
// it, and a kinematic body or a hidden joystick moves nothing.
#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

TEST(Mover, WalksWithTheStickOnlyWhenNotKinematicAndStopsAtWalls) {
  TestGame g;
  GameObject* cashier = nullptr;
  g.build([&](Scene& s) {
    auto& stick = s.create("jystick");
    auto& joy = stick.addComponent<Joystick>();
    cashier = &s.create("Cashier");
    cashier->addComponent<Rigidbody>();
    Collider::capsule(*cashier, 0.3f, 1.8f, false);
    cashier->addComponent<Animator>();
    // The mover reads the stick through this pointer, so the joystick is created before the
    // cashier.
    cashier->addComponent<ThirdPersonMover>().joystick = &joy;
    auto& wall = s.create("Wall");
    wall.setLocalPosition({0, 1, 3});
    Collider::box(wall, {10, 2, 0.2f}, false);
  });
  g.engine.input().stick = {0, 1};
  g.advance(0.5);
  // Half a second at full stick covers about 2 units, a walking speed of about 4 a second.
  EXPECT_NEAR(cashier->position().z, 2.0f, 0.1f);
  // The animator gets 1 at full stick, not the 4 units a second the body covers.
  EXPECT_FLOAT_EQ(cashier->getComponent<Animator>()->GetFloat("Speed"), 1.0f);
  g.advance(2.0);
  // The wall is centred at z = 3 and 0.2 thick, so its near face is at 2.9; less the capsule's
  // radius of 0.3, the centre can get no further than 2.6. Unhindered it would have walked to
  // about 10.
  EXPECT_LE(cashier->position().z, 3.0f - 0.1f - 0.3f + 1e-3f) << "the wall holds the cashier";
  cashier->getComponent<Rigidbody>()->isKinematic = true;
  const glm::vec3 p = cashier->position();
  g.advance(0.5);
  EXPECT_EQ(cashier->position(), p);
  g.get("jystick").setActive(false);
  cashier->getComponent<Rigidbody>()->isKinematic = false;
  g.advance(0.5);
  EXPECT_EQ(cashier->position(), p) << "a hidden joystick moves nothing";
}
