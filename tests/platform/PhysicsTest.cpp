// Trigger events between bodies and volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      Collider::box(*zone, {1, 2, 1}, true);
      walker = &s.create("Walker");
      walker->setTag("Finish");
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
  w.g.advance(0.5);
  EXPECT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf"}));
  w.g.advance(3.0);
  EXPECT_EQ(w.contacts->events, (std::vector<std::string>{"enter:shelf", "exit:shelf"}));
  EXPECT_GT(w.contacts->stays, 10);
  EXPECT_NEAR(w.walker->position().x, 10.0f, 1e-4f);
}

TEST(Triggers, SwitchingAVolumeOffEndsSilentlyAndOnGivesAFreshEnter) {
  World w;
  w.path->waypoints = {{5, 0, 0}};  // stands inside the volume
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
  w.g.advance(0.1);
  w.walker->setActive(true);
  w.g.advance(0.1);
  EXPECT_EQ(w.contacts->events.back(), "enter:shelf");
  EXPECT_EQ(std::count(w.contacts->events.begin(), w.contacts->events.end(), "exit:shelf"), 0);
}

TEST(Triggers, StaticVolumesWithoutBodiesReportNothing) {
  TestGame g;
  Contacts* c = nullptr;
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
