// Trigger events between bodies and volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

/// Records the trigger events its object gets, as "enter:tag" etc.
class Contacts : public Behaviour {
  MINIMART_COMPONENT(Contacts)
 public:
  std::vector<std::string> events;
  // Only counted, since a stay repeats for as long as the overlap lasts and would swamp the list
  // of events.
  int stays = 0;
  void OnTriggerEnter(GameObject& o) override { events.push_back("enter:" + o.tag()); }
  void OnTriggerStay(GameObject&) override { ++stays; }
  void OnTriggerExit(GameObject& o) override { events.push_back("exit:" + o.tag()); }
};
MINIMART_METHODS(Contacts)

struct World {
  TestGame g;
  GameObject* walker = nullptr;
  GameObject* zone = nullptr;
  Contacts* contacts = nullptr;
  PathFollower* path = nullptr;

  World() {
    g.build([&](Scene& s) {
      zone = &s.create("Zone");
      zone->setTag("shelf");
      zone->setLocalPosition({5, 0, 0});
      // The size is the full width, so the volume reaches from x = 4.5 to 5.5.
      Collider::box(*zone, {1, 2, 1}, true);
      walker = &s.create("Walker");
      walker->setTag("Finish");
      // At least one of the two objects needs a body for trigger events to be sent; the zone has
      // none, so the walker carries it.
      walker->addComponent<Rigidbody>().isKinematic = true;
      Collider::capsule(*walker, 0.3f, 1.8f, false);
      contacts = &walker->addComponent<Contacts>();
      path = &walker->addComponent<PathFollower>();
      path->waypoints = {{0, 0, 0}, {10, 0, 0}};
      path->speed = 2.0f;
    });
  }
};

}  // namespace

TEST(Triggers, EnterStayExitAsABodyWalksThroughAVolume) {
  World w;
  w.g.advance(2.0);  // front of the capsule reaches x = 4.5 - 0.3 at about 2.1 s
  EXPECT_TRUE(w.contacts->events.empty());
  // Now at 2.5 s and x = 5, in the middle of the volume.
  w.g.advance(0.5);
  EXPECT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf"}));
  // The back of the capsule leaves at x = 5.5 + 0.3, about 2.9 s in, and the walk of 10 units at 2
  // a second ends at 5 s, so both lie behind by now.
  w.g.advance(3.0);
  EXPECT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf", "exit:shelf"}));
  // The overlap lasts from x = 4.2 to 5.8, about 0.8 s, which at 0.02 s a step is some 40 stays;
  // 10 leaves ample room.
  EXPECT_GT(w.contacts->stays, 10);
  EXPECT_NEAR(w.walker->position().x, 10.0f, 1e-4f);
}

TEST(Triggers, SwitchingAVolumeOffEndsSilentlyAndOnGivesAFreshEnter) {
  World w;
  w.path->waypoints = {{5, 0, 0}};  // stands inside the volume
  // Hiding and showing starts the path over, which puts the walker on the new first waypoint at
  // once.
  w.walker->setActive(false);
  w.walker->setActive(true);
  w.g.advance(0.1);
  ASSERT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf"}));
  auto* vol = w.zone->getComponent<Collider>();
  vol->setEnabled(false);
  w.g.advance(0.1);
  EXPECT_EQ(w.contacts->events.size(), 1u) << "no exit when the volume is switched off";
  vol->setEnabled(true);
  w.g.advance(0.1);
  EXPECT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf", "enter:shelf"}));
  // Hiding the walker ends its overlaps silently too.
  w.walker->setActive(false);
  // Time passes while the walker is hidden, so an exit would have its chance to be reported before
  // the walker is back.
  w.g.advance(0.1);
  w.walker->setActive(true);
  w.g.advance(0.1);
  EXPECT_EQ(w.contacts->events.back(), "enter:shelf");
  EXPECT_EQ(std::count(w.contacts->events.begin(), w.contacts->events.end(), "exit:shelf"), 0);
}

TEST(Triggers, StaticVolumesWithoutBodiesReportNothing) {
  TestGame g;
  Contacts* c = nullptr;
  // Both boxes stay at the origin and overlap fully, so the missing bodies are the only reason for
  // silence.
  g.build([&](Scene& s) {
    auto& a = s.create("A");
    Collider::box(a, {2, 2, 2}, true);
    c = &a.addComponent<Contacts>();
    auto& b = s.create("B");
    Collider::box(b, {2, 2, 2}, true);
  });
  g.advance(0.2);
  EXPECT_TRUE(c->events.empty());
}

namespace {

/// Keeps the set of objects its own object is in contact with, from the events.
class ContactSet : public Behaviour {
  MINIMART_COMPONENT(ContactSet)
 public:
  // Changed by events alone: a missed enter leaves an object out and a missed exit leaves one in,
  // and either shows up when the set is compared with the real overlaps.
  std::set<const GameObject*> touching;
  void OnTriggerEnter(GameObject& o) override { touching.insert(&o); }
  void OnTriggerExit(GameObject& o) override { touching.erase(&o); }
};
MINIMART_METHODS(ContactSet)

/// Moves its object by a fixed velocity each fixed step, turning back at the edge of the yard.
class Drifter : public Behaviour {
  MINIMART_COMPONENT(Drifter)
 public:
  glm::vec3 velocity{0.0f};
  float spin = 0.0f;
  // The factor 0.02 is the length of a fixed step. A position past the edge is still stored and
  // only the velocity flips: from x = 11.98 at speed 4 it goes to 12.06, then back to 11.98.
  // Height is left alone.
  void FixedUpdate() override {
    glm::vec3 p = gameObject().localPosition() + velocity * 0.02f;
    for (int i : {0, 2})
      if (std::abs(p[i]) > 12.0f) velocity[i] = -velocity[i];
    gameObject().setLocalPosition(p);
    if (spin != 0.0f)
      gameObject().setLocalRotation(gameObject().localRotation() *
                                    glm::angleAxis(spin * 0.02f, glm::vec3(0, 1, 0)));
  }
};
MINIMART_METHODS(Drifter)

}  // namespace

TEST(Triggers, EveryOverlappingPairIsFoundWhateverMovesAndHowLargeItIs) {
  TestGame g;
  std::vector<GameObject*> shapes;  // one collider each
  // A fixed seed makes a failing layout come up again on the next run of the same build.
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  g.build([&](Scene& s) {
    // Gives an object one random shape and a ContactSet, and lists it for the check below, which
    // needs both on every listed object.
    auto collide = [&](GameObject& o, bool trigger) {
      switch (rng() % 3) {
        case 0:
          Collider::box(o, {uni(0.2f, 3), uni(0.2f, 3), uni(0.2f, 3)}, trigger);
          break;
        case 1:
          Collider::sphere(o, uni(0.1f, 1.5f), trigger);
          break;
        default:
          Collider::capsule(o, uni(0.1f, 0.6f), uni(0.5f, 3), trigger);
          break;
      }
      o.addComponent<ContactSet>();
      shapes.push_back(&o);
    };
    for (int i = 0; i < 70; ++i) {
      GameObject& o = s.create("S" + std::to_string(i));
      o.setLocalPosition({uni(-10, 10), uni(-1, 1), uni(-10, 10)});
      // Kind 0 rests, 1 drifts with a body, 2 and 4 drift without one, and 3 has a body and also
      // spins.
      const int kind = i % 5;  // resting, drifting with a body, drifting without one, ...
      if (kind == 1 || kind == 3) o.addComponent<Rigidbody>().isKinematic = true;
      if (kind != 0) {
        auto& d = o.addComponent<Drifter>();
        d.velocity = {uni(-4, 4), 0, uni(-4, 4)};
        d.spin = kind == 3 ? uni(-2, 2) : 0.0f;
      }
      // Every third shape is solid, the others are triggers, so solid against solid, which sends
      // no trigger events, occurs too.
      collide(o, i % 3 != 0);
    }
    // A body made of two parts (never in contact with each other), a
    // moving parent carrying a collider without a body, and one volume far
    // larger than the grid's cells.
    GameObject& cart = s.create("Cart");
    cart.addComponent<Rigidbody>().isKinematic = true;
    cart.addComponent<Drifter>().velocity = {3, 0, 1};
    for (const char* part : {"Front", "Back"}) {
      // The parts have colliders but no bodies of their own; both belong to the cart's body.
      GameObject& p = s.create(part, &cart);
      p.setLocalPosition({0, 0, part[0] == 'F' ? 0.5f : -0.5f});
      collide(p, true);
    }
    GameObject& carrier = s.create("Carrier");
    carrier.addComponent<Drifter>().velocity = {-2, 0, 3};
    // The load never moves itself: its collider changes place only because its parent does.
    GameObject& load = s.create("Load", &carrier);
    load.setLocalPosition({1, 0, 0});
    collide(load, true);
    GameObject& yard = s.create("Yard");
    // Added by hand, as collide would draw a random shape in place of this fixed one.
    Collider::box(yard, {60, 1, 60}, true, {30, 0, 0});
    yard.addComponent<ContactSet>();
    shapes.push_back(&yard);
  });
  int contacts = 0;
  for (int frame = 0; frame < 150; ++frame) {
    g.frame(0.02);  // one fixed step a frame
    for (GameObject* a : shapes) {
      const Collider& ca = *a->getComponent<Collider>();
      // The expected contacts come from testing every pair directly, with no grid, so a pair the
      // physics world overlooked cannot be missing here as well.
      std::set<const GameObject*> expected;
      for (GameObject* b : shapes) {
        const Collider& cb = *b->getComponent<Collider>();
        // Skipped are the object itself, two solids, two colliders without a body, and two parts
        // of the same body. The null test in the last case keeps two bodiless colliders from
        // counting as one body.
        if (a == b || (!ca.isTrigger && !cb.isTrigger) || (!ca.body() && !cb.body()) ||
            (ca.body() && ca.body() == cb.body()))
          continue;
        if (PhysicsWorld::overlaps(ca, cb)) expected.insert(b);
      }
      // Compared after every step, and the test stops at the first difference, since a set that
      // has missed an event would go on being wrong in later frames.
      ASSERT_EQ(a->getComponent<ContactSet>()->touching, expected)
          << a->name() << " at frame " << frame;
      // A touching pair is counted in every frame and from both sides.
      contacts += static_cast<int>(expected.size());
    }
  }
  // Guards against an empty pass: with hardly any overlaps the sets would agree without proving
  // anything.
  EXPECT_GT(contacts, 1000);  // the yard alone holds a fifth of the shapes at any time
}

namespace {

/// Where the heard events go, in the order they come: "self<other:kind".
std::vector<std::string>* gHeard = nullptr;

/// Hears all three events.
class Listener : public Behaviour {
  MINIMART_COMPONENT(Listener)
 public:
  void OnTriggerEnter(GameObject& o) override { note(o, "enter"); }
  void OnTriggerStay(GameObject& o) override { note(o, "stay"); }
  void OnTriggerExit(GameObject& o) override { note(o, "exit"); }
  void note(const GameObject& o, const char* kind) {
    gHeard->push_back(gameObject().name() + "<" + o.name() + ":" + kind);
  }
};
MINIMART_METHODS(Listener)

/// Hears enters and exits only (as the shoppers do).
class Greeter : public Behaviour {
  MINIMART_COMPONENT(Greeter)
 public:
  void OnTriggerEnter(GameObject& o) override { note(o, "enter"); }
  void OnTriggerExit(GameObject& o) override { note(o, "exit"); }
  void note(const GameObject& o, const char* kind) {
    gHeard->push_back(gameObject().name() + "<" + o.name() + ":" + kind);
  }
};
MINIMART_METHODS(Greeter)

/// Now and then switches its object's collider off or on, or between solid
/// and trigger, from a seeded sequence (at most one change a step).
class Fickle : public Behaviour {
  MINIMART_COMPONENT(Fickle)
 public:
  std::uint32_t state = 1;
  int changes = 0;
  void FixedUpdate() override {
    state = state * 1664525u + 1013904223u;
    auto* c = gameObject().getComponent<Collider>();
    const std::uint32_t roll = (state >> 8) % 64;
    if (roll == 0) {
      c->setEnabled(!c->enabled());
      ++changes;
    } else if (roll == 1) {
      c->isTrigger = !c->isTrigger;
      ++changes;
    }
  }
};
MINIMART_METHODS(Fickle)

}  // namespace

// The world tests only what changed since the last step and keeps the rest;
// what it reports, and in which order, must be what testing every pair at
// every step gives: each pair in creation order, its first object hearing
// before its second, enters, stays and exits as the overlaps come and go,
// nothing for a collider switched off.
TEST(Triggers, EventsAndTheirOrderMatchTestingEveryPairEveryStep) {
  std::vector<std::string> heard;
  gHeard = &heard;
  TestGame g;
  std::vector<GameObject*> shapes;  // one collider each, in creation order
  std::mt19937 rng(11);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  g.build([&](Scene& s) {
    for (int i = 0; i < 60; ++i) {
      GameObject& o = s.create("S" + std::to_string(i));
      o.setLocalPosition({uni(-6, 6), uni(-0.5f, 0.5f), uni(-6, 6)});
      const bool body = i % 4 != 0;
      if (body) o.addComponent<Rigidbody>().isKinematic = true;
      const bool trigger = i % 3 != 1;
      switch (i % 3) {
        case 0:
          Collider::box(o, {uni(0.2f, 2), uni(0.5f, 2), uni(0.2f, 2)}, trigger);
          break;
        case 1:
          Collider::sphere(o, uni(0.2f, 0.9f), trigger);
          break;
        default:
          Collider::capsule(o, uni(0.2f, 0.5f), uni(0.8f, 2), trigger);
          break;
      }
      if (i % 5 == 0) o.addComponent<Listener>();
      if (i % 5 == 1 || i % 5 == 2) o.addComponent<Greeter>();  // the rest hear nothing
      if (body && i % 2 == 0) {
        auto& d = o.addComponent<Drifter>();
        d.velocity = {uni(-6, 6), 0, uni(-6, 6)};
        d.spin = i % 8 == 0 ? uni(-2, 2) : 0.0f;
      }
      if (i % 7 == 3) o.addComponent<Fickle>().state = static_cast<std::uint32_t>(i);
      shapes.push_back(&o);
    }
    // One large volume and a shape far wider than a body's cell.
    GameObject& hall = s.create("Hall");
    Collider::box(hall, {8, 2, 8}, true);
    hall.addComponent<Listener>();
    shapes.push_back(&hall);
    GameObject& van = s.create("Van");
    van.addComponent<Rigidbody>().isKinematic = true;
    van.addComponent<Drifter>().velocity = {2.5f, 0, -1};
    Collider::box(van, {1.8f, 2, 4.4f}, false);
    van.addComponent<Greeter>();
    shapes.push_back(&van);
  });
  auto hearsStay = [](const GameObject& o) { return o.getComponent<Listener>() != nullptr; };
  auto hearsAny = [&](const GameObject& o) { return hearsStay(o) || o.getComponent<Greeter>(); };
  std::set<std::pair<std::size_t, std::size_t>> before;
  int enters = 0, stays = 0, exits = 0, changes = 0;
  for (int frame = 0; frame < 400; ++frame) {
    heard.clear();
    g.frame(0.02);  // one fixed step a frame
    // A collider switched off since ends its contacts without a word.
    for (auto it = before.begin(); it != before.end();)
      if (!shapes[it->first]->getComponent<Collider>()->isLive() ||
          !shapes[it->second]->getComponent<Collider>()->isLive())
        it = before.erase(it);
      else
        ++it;
    std::set<std::pair<std::size_t, std::size_t>> now;
    for (std::size_t i = 0; i < shapes.size(); ++i)
      for (std::size_t j = i + 1; j < shapes.size(); ++j) {
        const Collider& a = *shapes[i]->getComponent<Collider>();
        const Collider& b = *shapes[j]->getComponent<Collider>();
        if (!a.isLive() || !b.isLive() || (!a.isTrigger && !b.isTrigger) ||
            (!a.body() && !b.body()) || !(hearsAny(*shapes[i]) || hearsAny(*shapes[j])))
          continue;
        if (PhysicsWorld::overlaps(a, b)) now.insert({i, j});
      }
    std::set<std::pair<std::size_t, std::size_t>> all = before;
    all.insert(now.begin(), now.end());
    std::vector<std::string> expected;
    for (const auto& [i, j] : all) {
      const bool was = before.count({i, j}) > 0, is = now.count({i, j}) > 0;
      const char* kind = !was ? "enter" : is ? "stay" : "exit";
      (!was ? enters : is ? stays : exits) += 1;
      for (auto [self, other] : {std::pair{i, j}, std::pair{j, i}}) {
        const GameObject& o = *shapes[self];
        if (!(std::string(kind) == "stay" ? hearsStay(o) : hearsAny(o))) continue;
        expected.push_back(o.name() + "<" + shapes[other]->name() + ":" + kind);
      }
    }
    ASSERT_EQ(heard, expected) << "frame " << frame;
    before = std::move(now);
  }
  for (GameObject* o : shapes)
    if (auto* f = o->getComponent<Fickle>()) changes += f->changes;
  gHeard = nullptr;
  EXPECT_GT(enters, 150);
  EXPECT_GT(stays, 5000);
  EXPECT_GT(exits, 100);
  EXPECT_GT(changes, 20);
}
