// The camera: where it stands while the player walks, while it is held at
// the till, and how a shake settles.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/Camera.h"
#include "frontend/DrawList.h"
#include "frontend/SceneView.h"
#include "platform/Physics.h"
#include "platform/Visual.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

TEST(Camera, FollowsFromBehindWhileWalkingAndLooksOverTheShoulderWhileHeld) {
  TestGame g;
  GameObject* p = nullptr;
  g.build([&](Scene& s) {
    p = &s.create("P");
    p->setTag("Player");
    p->setLocalPosition({6, 0, 3.5f});
    p->addComponent<Rigidbody>();
  });
  frontend::DrawList list;
  frontend::collectScene(g.scene(), 0.0f, list);
  frontend::CameraPose walk = frontend::desiredPose(list);
  EXPECT_LT(walk.eye.z, 3.5f - 3.0f);  // behind (the street side)
  EXPECT_GT(walk.eye.y, 3.0f);         // and above
  EXPECT_GT(walk.target.z, walk.eye.z);

  // Held at the till facing the street (-z): the camera stands behind it, on the store side.
  p->getComponent<Rigidbody>()->isKinematic = true;
  p->lookAlong({0, 0, -1});
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  const frontend::CameraPose held = frontend::desiredPose(list);
  EXPECT_GT(held.eye.z, 3.5f);
  EXPECT_LT(held.target.z, 3.5f);
  // Near enough to read the till, high enough that the cashier stands low in
  // the frame and the counter and the queue show over its head.
  EXPECT_LT(glm::length(glm::vec2(held.eye.x, held.eye.z) - glm::vec2(6, 3.5f)), 4.5f);
  EXPECT_GT(held.eye.y, 4.0f);
  // An upright window looks down more steeply and further ahead, past the counter.
  const frontend::CameraPose upright = frontend::desiredPose(list, 720.0f / 1280.0f);
  EXPECT_GT(upright.eye.y, held.eye.y);
  EXPECT_LT(upright.target.z, held.target.z);

  // The rig eases towards the new pose instead of jumping, and gets there.
  frontend::CameraRig rig;
  list.clear();
  p->getComponent<Rigidbody>()->isKinematic = false;
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  EXPECT_EQ(rig.pose().eye, walk.eye);
  p->getComponent<Rigidbody>()->isKinematic = true;
  list.clear();
  frontend::collectScene(g.scene(), 0.0f, list);
  rig.update(list, 1.0f / 60.0f);
  EXPECT_GT(glm::length(rig.pose().eye - held.eye), 1.0f);
  for (int i = 0; i < 180; ++i) rig.update(list, 1.0f / 60.0f);
  EXPECT_LT(glm::length(rig.pose().eye - held.eye), 0.01f);
}

// While a delivery van is shown, the camera at the till turns so that the
// road where the van stops shows over the front wall, and the counter and
// the queue stay in the frame. Positions are the store's: till at (6, 0, 3.5)
// facing the street, counter front at z 2.3, front wall at z -2 (3.2 high),
// the van's stop on the road at (-6, 0, -11).
TEST(Camera, ADeliveryOnItsWayTurnsTheTillViewToTheRoad) {
  TestGame g;
  GameObject* van = nullptr;
  g.build([&](Scene& s) {
    GameObject& p = s.create("P");
    p.setTag("Player");
    p.setLocalPosition({6, 0, 3.5f});
    p.addComponent<Rigidbody>().isKinematic = true;
    p.lookAlong({0, 0, -1});
    van = &s.create("Van", nullptr, false);
    van->setLocalPosition({-20, 0, -11});
    van->addComponent<Visual>(Shape::Box, glm::vec3(2, 2, 4), glm::vec4(1), "van");
  });
  const glm::vec3 road{-6, 0, -11};
  const glm::vec3 seen[] = {road, {3.0f, 1.0f, 2.3f}, {6.0f, 1.9f, 2.3f}, {2.3f, 1.7f, 1.0f}};
  for (const float aspect : {1920.0f / 1080.0f, 800.0f / 600.0f, 720.0f / 1280.0f}) {
    SCOPED_TRACE(aspect);
    frontend::DrawList list;
    frontend::collectScene(g.scene(), 0.0f, list);
    const frontend::CameraPose till = frontend::desiredPose(list, aspect);
    van->setActive(true);
    list.clear();
    frontend::collectScene(g.scene(), 0.0f, list);
    frontend::CameraRig rig;
    rig.snap(list, aspect);
    van->setActive(false);
    EXPECT_NE(rig.pose().eye, till.eye);
    const glm::mat4 m = rig.projection(aspect) * rig.view();
    for (const glm::vec3& point : seen) {
      const glm::vec4 clip = m * glm::vec4(point, 1.0f);
      ASSERT_GT(clip.w, 0.0f);
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      EXPECT_LT(std::abs(ndc.x), 0.9f) << point.x << " " << point.z;
      EXPECT_LT(std::abs(ndc.y), 0.9f) << point.x << " " << point.z;
    }
    // The sight line to the road passes over the front wall.
    const glm::vec3 eye = rig.pose().eye;
    const float t = (eye.z - -2.0f) / (eye.z - road.z);
    EXPECT_GT(eye.y + (road.y - eye.y) * t, 3.2f + 0.3f);
  }
}

TEST(Camera, AnUprightWindowKeepsTheWidthOfViewAndSeesMoreHeight) {
  frontend::CameraRig rig;
  // How far to the side a point at depth 10 may be and still show.
  auto halfWidthAt10 = [&](float aspect) {
    const glm::mat4 p = rig.projection(aspect);
    return 10.0f / p[0][0];
  };
  const float wide = halfWidthAt10(16.0f / 9.0f);
  EXPECT_NEAR(halfWidthAt10(1.3f), halfWidthAt10(720.0f / 1280.0f),
              0.1f);  // up to the tallest view
  EXPECT_GT(halfWidthAt10(720.0f / 1280.0f), 0.7f * wide);
  EXPECT_GT(rig.projection(720.0f / 1280.0f)[0][0], 0.0f);
}

TEST(Camera, AShakeMovesTheViewBrieflyThenSettles) {
  frontend::DrawList list;
  frontend::CameraRig rig;
  rig.update(list, 0.016f);
  const glm::mat4 still = rig.view();
  rig.shake(0.35f);
  rig.update(list, 0.016f);
  EXPECT_NE(rig.view(), still);
  for (int i = 0; i < 30; ++i) rig.update(list, 0.016f);
  EXPECT_EQ(rig.view(), still);
}

}  // namespace
