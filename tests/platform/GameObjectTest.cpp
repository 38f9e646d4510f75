// Objects' world transforms: kept between calls and worked out again when the
// object or anything above it moves or changes parent.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

void expectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

struct Chain {
  TestGame g;
  GameObject* root = nullptr;
  GameObject* mid = nullptr;
  GameObject* leaf = nullptr;
  Chain() {
    g.build([&](Scene& sc) {
      root = &sc.create("Root");
      mid = &sc.create("Mid", root);
      leaf = &sc.create("Leaf", mid);
    });
    mid->setLocalPosition({1, 0, 0});
    leaf->setLocalPosition({0, 0, 2});
    expectNear(leaf->position(), {1, 0, 2});  // read once, so the cache is filled
  }
};

}  // namespace

TEST(WorldTransform, FollowsEveryChangeAboveIt) {
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* name;
    void (*change)(Chain&, glm::quat);
    glm::vec3 leafAfter;
  };
  const Case cases[] = {
      {"root moved",
       [](Chain& c, glm::quat) {
         c.root->setLocalPosition({0, 5, 0});
       },
       {1, 5, 2}},
      {"root turned", [](Chain& c, glm::quat q) { c.root->setLocalRotation(q); }, {2, 0, -1}},
      {"root scaled", [](Chain& c, glm::quat) { c.root->setLocalScale(glm::vec3(2)); }, {2, 0, 4}},
      {"mid placed in the world",
       [](Chain& c, glm::quat) {
         c.mid->setPosition({-3, 0, 0});
       },
       {-3, 0, 2}},
      {"mid placed again after the root moved",
       [](Chain& c, glm::quat) {
         c.mid->setPosition({-3, 0, 0});
         c.root->setLocalPosition({0, 4, 0});
         c.mid->setPosition({-3, 0, 0});
       },
       {-3, 0, 2}},
      {"mid turned in the world", [](Chain& c, glm::quat q) { c.mid->setRotation(q); }, {3, 0, 0}},
      {"leaf moved to the root", [](Chain& c, glm::quat) { c.leaf->setParent(c.root); }, {0, 0, 2}},
      {"mid unparented", [](Chain& c, glm::quat) { c.mid->setParent(nullptr); }, {1, 0, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chain c;
    c.root->setLocalPosition({0, 0, 0});
    k.change(c, quarterTurn);
    expectNear(c.leaf->position(), k.leafAfter);
    expectNear(glm::vec3(c.leaf->worldMatrix()[3]), k.leafAfter);
  }
}

TEST(WorldTransform, RotationAndMatrixAgreeAfterRepeatedMoves) {
  Chain c;
  const glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  for (int i = 1; i <= 12; ++i) {
    c.root->setLocalRotation(
        glm::angleAxis(glm::radians(30.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
    c.mid->setLocalRotation(q);
    const glm::quat world = c.leaf->rotation();
    const glm::vec3 forward = glm::vec3(c.leaf->worldMatrix() * glm::vec4(0, 0, 1, 0));
    expectNear(forward, world * glm::vec3(0, 0, 1));
  }
  // Twelve turns of the root and one of the middle: the leaf faces 30 degrees round.
  expectNear(c.leaf->rotation() * glm::vec3(0, 0, 1), q * glm::vec3(0, 0, 1));
}
