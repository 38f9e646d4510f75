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
//
// A detection looks only at colliders that joined, moved (their objects tell
// the world) or switched between solid and trigger; the shape fields are read
// when a collider joins and whenever its object moves, so a change to them on
// a collider at rest takes effect when it is switched off and on again. Only
// pairs whose objects hear trigger events (a class overriding one of the
// three) are tracked.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

class Rigidbody;

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

class Collider final : public Behaviour {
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
  static constexpr std::uint32_t kNoLink = ~std::uint32_t{0};
  Rigidbody* body_ = nullptr;
  std::uint64_t serial_ = 0;  ///< creation order in its world, for a repeatable event order
  std::uint32_t epoch_ = 0;
  bool inWorld_ = false;
  // World-space shape, worked out again only when the object (or one above
  // it) has moved or the shape's fields changed since.
  glm::vec3 min_{0.0f}, max_{0.0f};
  glm::vec3 segA_{0.0f}, segB_{0.0f};
  float segR_ = 0.0f;
  std::uint32_t cachedVersion_ = 0;
  bool cached_ = false;
  ColliderShape cachedShape_ = ColliderShape::Box;
  glm::vec3 cachedCenter_{0.0f}, cachedSize_{0.0f};
  float cachedRadius_ = 0.0f, cachedHeight_ = 0.0f;
  // Where it sits in the world's grid (colliders without a body only).
  bool binned_ = false;
  bool binnedTrigger_ = false;
  bool binnedLoud_ = false;  ///< binned with the colliders whose objects hear events
  bool binnedBig_ = false;
  std::int32_t cell0x_ = 0, cell0z_ = 0, cell1x_ = 0, cell1z_ = 0;
  std::uint64_t visit_ = 0;        ///< last grid query that met it
  std::uint32_t shapes_ = 0;       ///< how many times its world shape was worked out
  std::uint32_t binnedShape_ = 0;  ///< ... as of its binning
  // Colliders with a body: the cell of their low corner in the bodies' grid.
  bool bodyBinned_ = false;
  bool bodyBig_ = false;
  std::uint8_t bodyTable_ = 0;  ///< which of the bodies' tables: trigger * 2 + heard
  std::int32_t bodyX_ = 0, bodyZ_ = 0;
  Collider* cellPrev_ = nullptr;
  Collider* cellNext_ = nullptr;
  // As the last detection saw it: anything different makes it one to test again.
  bool fresh_ = true;  ///< joined the world since
  bool detectedTrigger_ = false;
  std::uint8_t detectedHears_ = 0;
  std::uint32_t detectedShape_ = 0;
  bool dirty_ = false;             ///< tested again in the detection under way
  bool listedMoved_ = false;       ///< in the world's list of colliders to look at
  bool listening_ = false;         ///< in the world's list of colliders that hear stays
  std::uint32_t links_ = kNoLink;  ///< first of its contacts
};

class Rigidbody final : public Behaviour {
  MINIMART_COMPONENT(Rigidbody)
 public:
  /// A kinematic body is moved neither by physics nor by the movement controller.
  bool isKinematic = false;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  /// Gives a new collider its place in the creation order (the engine calls
  /// this when the component is made).
  void enroll(Collider& c) {
    c.serial_ = ++serials_;
    c.collider_ = true;
  }
  void add(Collider& c);
  void remove(Collider& c);
  /// The object moved, or its components came to hear more events (the
  /// object calls this for its colliders in the world): they are looked at
  /// in the next detection, and the others are not.
  void moved(GameObject& o);
  /// Finds overlaps and sends the trigger events (after each fixed step).
  void detect();
  /// Pushes a dynamic body's colliders out of solid colliders (horizontal plane).
  void resolvePenetration(GameObject& body);
  static bool overlaps(const Collider& a, const Collider& b);
  /// Works out a collider's world-space shape for the pair tests of a pass,
  /// unless nothing it depends on changed since the last time. Returns
  /// whether it changed.
  static bool cache(Collider& c);
  /// The pair test on shapes cached by cache().
  static bool overlapsCached(const Collider& a, const Collider& b);
  [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }
  /// Overlapping pairs that report events, as of the last step.
  [[nodiscard]] std::size_t contactCount() const { return linkCount_; }
  /// Pair tests made by the detections so far (for the benchmarks).
  [[nodiscard]] std::uint64_t pairTests() const { return pairTests_; }
  /// Makes room for these colliders (a scene's, when it loads), so that
  /// showing them later needs no memory.
  void makeRoom(const std::vector<Collider*>& all);

 private:
  struct Pair {
    Collider* a;
    Collider* b;
    std::uint64_t serialA;
    std::uint64_t serialB;
    std::uint32_t epochA;
    std::uint32_t epochB;
    // Ordered by creation, never by address, so events come in the same
    // order in every run with the same seed.
    bool operator<(const Pair& o) const {
      return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
  };
  /// A contact kept from step to step, in the lists of both its colliders.
  struct Link {
    Pair pair;
    std::uint32_t next[2];  ///< the next contact of pair.a (0) and of pair.b (1)
    std::uint32_t prev[2];
    std::uint32_t seen;    ///< the detection that last found the overlap
    std::uint32_t born;    ///< the detection that found it first
    std::uint32_t listed;  ///< the detection that listed its stay
  };
  enum class Event : std::uint8_t { Enter, Stay, Exit };
  struct Due {
    Pair pair;
    Event event;
    bool operator<(const Due& o) const { return pair < o.pair; }
  };
  /// Colliders without a body, binned by the ground cells (x, z) their
  /// bounds cover; a grid for triggers and one for solids, each split by
  /// whether the collider's object hears trigger events (a pair needs one
  /// that does, so a silent collider looks only among those). A collider too
  /// large for cells is kept in `big` and met by every query.
  /// Cell lists by cell key, in an open hash (cells are never dropped).
  class CellMap {
   public:
    [[nodiscard]] std::vector<Collider*>* find(std::uint64_t key);
    std::vector<Collider*>& at(std::uint64_t key);
    [[nodiscard]] bool empty() const { return lists_.empty(); }
    std::vector<std::vector<Collider*>>& lists() { return lists_; }

   private:
    void grow();
    std::vector<std::uint32_t> slots_;  ///< place in lists_ + 1, 0 empty
    std::vector<std::uint64_t> keys_;   ///< the key of each list
    std::vector<std::vector<Collider*>> lists_;
  };
  struct Grid {
    CellMap cells;
    std::vector<Collider*> big;
  };
  void bin(Collider& c);
  void unbin(Collider& c);
  /// Calls `f` once for each collider of these grids whose cells meet the bounds.
  template <class F>
  void query(Grid* const* grids, int count, glm::vec3 mn, glm::vec3 mx, F&& f);
  // The colliders with a body, each in the cell of its low corner (cells as
  // large as a walker, chained in a fixed table of buckets: no memory is
  // taken as they move); larger ones in `bodyBig_`, met by every query.
  void binBody(Collider& c);
  void unbinBody(Collider& c);
  /// Calls `f` for each body whose cell may meet the bounds, from the
  /// tables in `tables` (bit trigger * 2 + heard).
  template <class F>
  void queryBodies(glm::vec3 mn, glm::vec3 mx, unsigned tables, F&& f);
  [[nodiscard]] static std::uint8_t tableOf(const Collider& c, bool heard) {
    return static_cast<std::uint8_t>((c.isTrigger ? 2 : 0) + (heard ? 1 : 0));
  }
  /// Whether the two may form a contact that reports events.
  [[nodiscard]] static bool pairable(const Collider& a, const Collider& b);
  void found(Collider& a, Collider& b);
  std::uint32_t findLink(std::uint64_t a, std::uint64_t b) const;
  void dropLink(std::uint32_t i);
  void dropLinks(Collider& c);
  /// Works a collider's world shape out again (the rare part of cache()).
  static void reshape(Collider& c);
  [[nodiscard]] bool alive(const Pair& p) const {
    return p.a->inWorld_ && p.b->inWorld_ && p.a->epoch_ == p.epochA && p.b->epoch_ == p.epochB;
  }
  void send(Event kind, Collider& self, Collider& other);

  std::vector<Collider*> colliders_;
  std::vector<Collider*> bodies_;  ///< colliders with a rigid body
  Grid grids_[2][2];               ///< [trigger][heard]
  /// The bodies' grid, one table each for solids and triggers, heard or
  /// not: the first collider of each bucket.
  std::vector<Collider*> buckets_[4];
  std::vector<Collider*> bodyBig_[4];
  std::size_t tableSize_[4] = {0, 0, 0, 0};  ///< bodies in each table
  std::uint64_t visits_ = 0;
  std::uint64_t serials_ = 0;
  std::uint32_t epochCounter_ = 0;
  std::uint32_t pass_ = 0;  ///< detections so far
  std::uint64_t pairTests_ = 0;
  // The contacts, kept from step to step: a pool of links (free ones chained
  // from `freeLink_`) and an open hash by the two serials. A detection tests
  // only the colliders that changed since the last (`dirty_`); a contact
  // between two that did not is still there as it was.
  std::vector<Link> links_;
  std::uint32_t freeLink_ = Collider::kNoLink;
  std::size_t linkCount_ = 0;
  std::vector<std::uint32_t> table_;  ///< link + 1, 0 empty
  void listMoved(Collider& c);
  std::vector<Collider*> moved_;  ///< to look at in the next detection
  std::vector<Collider*> dirty_;
  std::vector<Collider*> listeners_;  ///< colliders whose object hears stays
  std::vector<Due> due_;              ///< this detection's events, sorted by pair
  void growTable();
};

}  // namespace platform
