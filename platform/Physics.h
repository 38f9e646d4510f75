// Physics: box, sphere and capsule colliders (solid or trigger), rigid bodies
// with a kinematic switch, trigger events.
//
// Overlaps are found after each fixed step. A pair reports events only when
// at least one of the two is a trigger and at least one of the two objects has
// a Rigidbody (on itself or a parent). A new overlap sends OnTriggerEnter to
// the components of both objects, a continuing one OnTriggerStay, an ended one
// OnTriggerExit. Hiding an object or switching a collider off ends its
// overlaps silently; switching it on again reports a fresh enter for whatever
// is inside. Solid colliders push dynamic (non-kinematic) bodies out.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

class Rigidbody;

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

class Collider : public Behaviour {
  MINIMART_COMPONENT(Collider)
 public:
  static Collider& box(GameObject& o, glm::vec3 size, bool trigger, glm::vec3 center = {});
  static Collider& sphere(GameObject& o, float radius, bool trigger, glm::vec3 center = {});
  /// A capsule standing along the object's up axis; `height` includes both caps.
  static Collider& capsule(GameObject& o, float radius, float height, bool trigger,
                           glm::vec3 center = {});

  ColliderShape shape = ColliderShape::Box;
  glm::vec3 center{0.0f};  ///< local
  glm::vec3 size{1.0f};    ///< box, local
  float radius = 0.5f;
  float height = 2.0f;
  bool isTrigger = false;

  void OnEnable() override;
  void OnDisable() override;

  /// World-space axis-aligned bounds.
  void worldBounds(glm::vec3& min, glm::vec3& max) const;
  [[nodiscard]] Rigidbody* body() const { return body_; }

 private:
  friend class PhysicsWorld;
  Rigidbody* body_ = nullptr;
  std::uint64_t serial_ = nextSerial();  ///< creation order, for a repeatable event order
  static std::uint64_t nextSerial() {
    static std::uint64_t n = 0;
    return ++n;
  }
  std::uint32_t epoch_ = 0;
  bool inWorld_ = false;
  // World-space shape, worked out once per detect pass.
  glm::vec3 min_{0.0f}, max_{0.0f};
  glm::vec3 segA_{0.0f}, segB_{0.0f};
  float segR_ = 0.0f;
};

class Rigidbody : public Behaviour {
  MINIMART_COMPONENT(Rigidbody)
 public:
  /// A kinematic body is moved neither by physics nor by the movement controller.
  bool isKinematic = false;
};

class PhysicsWorld {
 public:
  PhysicsWorld() = default;
  void add(Collider& c);
  void remove(Collider& c);
  /// Finds overlaps and sends the trigger events (after each fixed step).
  void detect();
  /// Pushes a dynamic body's colliders out of solid colliders (horizontal plane).
  void resolvePenetration(GameObject& body);
  static bool overlaps(const Collider& a, const Collider& b);
  /// Works out a collider's world-space shape for the pair tests of a pass.
  static void cache(Collider& c);
  /// The pair test on shapes cached by cache().
  static bool overlapsCached(const Collider& a, const Collider& b);
  [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

 private:
  struct Pair {
    Collider* a;
    Collider* b;
    std::uint32_t epochA;
    std::uint32_t epochB;
    // Ordered by creation, never by address, so events come in the same
    // order in every run with the same seed.
    bool operator<(const Pair& o) const {
      return a->serial_ != o.a->serial_ ? a->serial_ < o.a->serial_ : b->serial_ < o.b->serial_;
    }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  [[nodiscard]] bool alive(const Pair& p) const {
    return p.a->inWorld_ && p.b->inWorld_ && p.a->epoch_ == p.epochA && p.b->epoch_ == p.epochB;
  }
  void send(int kind, Collider& self, Collider& other);

  std::vector<Collider*> colliders_;
  std::vector<Collider*> bodies_;  ///< colliders with a rigid body
  std::vector<Pair> current_;
  std::vector<Pair> next_;
  std::vector<Pair> prev_;
  std::vector<Behaviour*> scratch_;
  std::uint32_t epochCounter_ = 0;
};

}  // namespace platform
