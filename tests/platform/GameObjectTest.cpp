// Objects' world transforms: kept between calls and worked out again when the
// object or anything above it moves or changes parent.
#include <gtest/gtest.h>

#include <cmath>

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

// Shapes and matrices kept for an object stay valid only while it does not
// move: setting the value an object already holds is no move, any other value
// (even one step of the last bit, or a zero of the other sign) is one.
TEST(WorldTransform, SettingTheHeldValueIsNoMoveAndAnyOtherValueIs) {
  const float up = std::nextafter(2.0f, 3.0f);
  struct Case {
    const char* name;
    void (*set)(GameObject&, float);
    float value;
    bool moves;
  };
  const Case cases[] = {
      {"same local position",
       [](GameObject& o, float v) {
         o.setLocalPosition({0, v, 2});
       },
       2.0f, false},
      {"local position one bit up",
       [](GameObject& o, float v) {
         o.setLocalPosition({0, v, 2});
       },
       up, true},
      {"same world position under a parent",
       [](GameObject& o, float v) {
         o.setPosition({1, v, 2});
       },
       2.0f, false},
      {"world position one bit up",
       [](GameObject& o, float v) {
         o.setPosition({1, v, 2});
       },
       up, true},
      {"minus zero for zero",
       [](GameObject& o, float v) {
         o.setLocalPosition({v, 2, 2});
       },
       -0.0f, true},
      {"same scale", [](GameObject& o, float v) { o.setLocalScale(glm::vec3(v / 2.0f)); }, 2.0f,
       false},
      {"same rotation", [](GameObject& o, float) { o.setLocalRotation(o.localRotation()); }, 0.0f,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chain c;
    c.leaf->setLocalPosition({0, 2, 2});
    (void)c.leaf->worldMatrix();
    const std::uint32_t before = c.leaf->worldVersion();
    k.set(*c.leaf, k.value);
    EXPECT_EQ(c.leaf->worldVersion() != before, k.moves);
  }
}

// A walker turns to face its goal; the direction it is given wobbles in the
// last bits from step to step, which must not turn it, while any real turn,
// however slow, must.
TEST(Facing, LookAlongFollowsRealTurnsAndKeepsItsFacingThroughWobbles) {
  Chain c;
  auto forward = [&] { return c.leaf->rotation() * glm::vec3(0, 0, 1); };
  c.leaf->lookAlong({1, 0, 0});
  const glm::quat facing = c.leaf->rotation();
  const std::uint32_t version = c.leaf->worldVersion();
  c.leaf->lookAlong({3, 0, 3e-7f});  // the same way, a little noise
  EXPECT_EQ(c.leaf->worldVersion(), version);
  EXPECT_EQ(c.leaf->rotation(), facing);
  c.leaf->lookAlong({1, 0, 0.01f});
  expectNear(forward(), glm::normalize(glm::vec3(1, 0, 0.01f)));
  // A turn of a ten-millionth a step never leaves the facing behind.
  glm::vec3 d{1, 0, 0};
  for (int i = 0; i < 500; ++i) {
    d.z += 1e-7f;
    c.leaf->lookAlong(d);
    const glm::vec3 f = forward(), want = glm::normalize(d);
    ASSERT_LT(glm::length(f - want), 3e-6f) << "step " << i;
  }
}
