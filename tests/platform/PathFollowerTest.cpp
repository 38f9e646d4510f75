// Paths: a body walks its waypoints at its speed; speed 0 stands, and showing
// the object again starts the walk over.
#include <gtest/gtest.h>

#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

struct World {
  TestGame g;
  GameObject* walker = nullptr;
  PathFollower* path = nullptr;

  World() {
    g.build([&](Scene& s) {
      walker = &s.create("Walker");
      walker->addComponent<Rigidbody>().isKinematic = true;
      Collider::capsule(*walker, 0.3f, 1.8f, false);
      path = &walker->addComponent<PathFollower>();
      path->waypoints = {{0, 0, 0}, {10, 0, 0}};
      path->speed = 2.0f;
    });
  }
};

}  // namespace

TEST(PathFollower, SpeedZeroStandsAndShowingRestartsAtTheFirstWaypoint) {
  World w;
  w.g.advance(1.0);
  const float x = w.walker->position().x;
  EXPECT_NEAR(x, 2.0f, 0.05f);
  w.path->speed = 0;
  w.g.advance(1.0);
  EXPECT_EQ(w.walker->position().x, x);
  w.walker->setActive(false);
  w.walker->setActive(true);
  EXPECT_EQ(w.walker->position(), glm::vec3(0, 0, 0));
}
