// Clips: moving their object or a named descendant, firing bound events,
// freezing when switched off and starting over when shown again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Animator.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

/// Records the clip events its object gets.
class EventLog : public Behaviour {
  MINIMART_COMPONENT(EventLog)
 public:
  std::vector<std::string> events;
  void Hit() { events.push_back("event"); }
};
// The table maps the string given to addEvent to a member function; a bound name has to be found
// on the object when its scene is built.
MINIMART_METHODS(EventLog, {"Hit", &EventLog::Hit})

}  // namespace

TEST(Animator, ClipMovesItsObjectFiresEventsAndFreezesWhenSwitchedOff) {
  TestGame g;
  GameObject* van = nullptr;
  EventLog* c = nullptr;
  g.build([&](Scene& s) {
    van = &s.create("Van");
    c = &van->addComponent<EventLog>();
    auto& an = van->addComponent<Animator>();
    Clip clip;
    // Two keys 20 units and 2 s apart make 10 units a second, so x is near 5 after 0.5 s.
    clip.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}}, {2.0f, {20, 0, 0}, {1, 0, 0, 0}}};
    an.setClip(clip);
    an.addEvent(1.0f, "Hit");
  });
  g.advance(0.5);
  EXPECT_NEAR(van->position().x, 5.0f, 0.3f);
  auto* an = van->getComponent<Animator>();
  an->setEnabled(false);
  const float x = van->position().x;
  g.advance(1.0);
  EXPECT_EQ(van->position().x, x);
  // The event lies at clip time 1.0 and the clip stands at about 0.5, though 1.5 s of game time
  // have passed.
  EXPECT_TRUE(c->events.empty());
  an->setEnabled(true);
  // 0.5 s before the stop plus 0.6 s now carries the clip to about 1.1, over the event once.
  g.advance(0.6);
  EXPECT_EQ(c->events, (std::vector<std::string>{"event"}));
  // This runs past the last key at 2.0, where the object must hold the end position.
  g.advance(2.0);
  EXPECT_NEAR(van->position().x, 20.0f, 1e-4f);
  // Showing the object again starts the clip over.
  van->setActive(false);
  van->setActive(true);
  // No frame runs in between, so showing the object must itself apply the first key.
  EXPECT_EQ(van->position().x, 0.0f);
}

TEST(Animator, ClipWithATargetMovesThatDescendantAndLeavesItsOwnObject) {
  TestGame g;
  GameObject *door = nullptr, *leaf = nullptr;
  g.build([&](Scene& s) {
    door = &s.create("Door");
    door->setLocalPosition({5, 0, 0});
    auto& frame = s.create("Frame", door);
    leaf = &s.create("Leaf", &frame);
    Clip clip;
    // The path starts below the object that carries the Animator, so "Door" is not part of it.
    clip.target = "Frame/Leaf";
    clip.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}}, {1.0f, {0, 0, 4}, {1, 0, 0, 0}}};
    door->addComponent<Animator>().setClip(clip);
  });
  g.advance(0.5);
  EXPECT_EQ(door->position(), glm::vec3(5, 0, 0));
  EXPECT_NEAR(leaf->localPosition().z, 2.0f, 0.1f);
  // Keys are local positions: x stays 0 under the frame, and the 5 comes from the door.
  EXPECT_NEAR(leaf->position().x, 5.0f, 1e-5f);
}

TEST(Animator, ABoundEventNameUnknownToTheObjectIsASceneBuildError) {
  TestGame g;
  g.engine.registerScene(0, "bad", [](Scene& s) {
    auto& o = s.create("Door");
    o.addComponent<Animator>().addEvent(1.0f, "StopAni");
  });
  // The error comes at load, not one second later when the event would be due.
  EXPECT_THROW(g.engine.loadSceneNow(0), SceneBuildError);
}

TEST(Animator, ASwitchedOffClipStartsOverWhenItsObjectIsShownAgain) {
  TestGame g;
  GameObject* car = nullptr;
  g.build([&](Scene& s) {
    auto& root = s.create("RobotCar");
    car = &s.create("CarRobt", &root);
    Clip clip;
    clip.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}}, {4.0f, {8, 0, 0}, {1, 0, 0, 0}}};
    car->addComponent<Animator>().setClip(clip);
  });
  auto* an = car->getComponent<Animator>();
  g.advance(1.0);
  an->setEnabled(false);  // the car stands
  // The parent is hidden, not the car, and the car's Animator is off at the time; the clip must
  // start over all the same.
  g.get("RobotCar").setActive(false);
  g.get("RobotCar").setActive(true);
  an->setEnabled(true);
  EXPECT_EQ(car->position().x, 0.0f) << "shown again: the drive starts over";
  g.advance(1.0);
  an->setEnabled(false);
  an->setEnabled(true);
  // One second at 8 units in 4 s gives 2, and switching off and on must not lose it.
  EXPECT_NEAR(car->position().x, 2.0f, 0.1f) << "only switched: it resumes";
}
