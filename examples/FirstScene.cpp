// A first scene on the engine alone: the code to read after the README.
//
// Everything in the game is made of the pieces below, and nothing here needs
// the game, a window or a disk:
//   1. an Engine with its services (the in-memory ones the tests use too);
//   2. a scene builder that creates objects, adds components and wires them;
//   3. a component with Start and Update, methods published by name, a
//      button bound to one of them, a delayed call and a routine that waits
//      in game time;
//   4. a body walking a path into a trigger volume;
//   5. frames stepped by hand, then the state read back.
//
// Run it with `build/examples/first_scene`: it tells the story of the run and
// exits with 1 if anything went other than the comments say (CI runs it).
#include <iostream>
#include <string>

#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

using namespace platform;

namespace {

// A till: a button adds a coin, and the till thanks the player two seconds
// (game time) after each coin. A component publishes the methods that scenes
// and delayed calls may name (MINIMART_METHODS below); nothing else can be
// reached by a string.
class Till : public Behaviour {
  MINIMART_COMPONENT(Till)
 public:
  Text* label = nullptr;  ///< wired by the scene builder
  int coins = 0;
  int thanks = 0;
  bool openedForBusiness = false;

  void Start() override { startRoutine(OpenAfterOneSecond()); }
  // Update runs once per frame; labels are set here, from the state.
  void Update() override { label->setNumber(coins); }

  void AddCoin() {
    ++coins;
    invoke("Thank", 2.0f);
  }
  void Thank() { ++thanks; }

 private:
  // A routine: a coroutine the engine resumes when its wait is over.
  Routine OpenAfterOneSecond() {
    co_await WaitForSeconds{1.0f};
    openedForBusiness = true;
  }
};
MINIMART_METHODS(Till, {"AddCoin", &Till::AddCoin}, {"Thank", &Till::Thank})

// A doorway that counts who walks in: trigger volumes send enter, stay and
// exit events to the components of both objects.
class Doorway : public Behaviour {
  MINIMART_COMPONENT(Doorway)
 public:
  int visitors = 0;
  void OnTriggerEnter(GameObject& other) override {
    if (other.compareTag("Shopper")) ++visitors;
  }
};
MINIMART_METHODS(Doorway)

// The scene builder: plain C++ that makes objects and wires them. Bindings
// (the button's click) are checked when the builder returns: a misspelt
// method name stops the load with a SceneBuildError naming the object.
void buildFirstScene(Scene& s) {
  GameObject& till = s.create("Till");
  Till& logic = till.addComponent<Till>();
  GameObject& coinsLabel = createRect(s, "Coins", nullptr, {0, 0}, {20, 20}, {200, 40});
  logic.label = &coinsLabel.addComponent<Text>();
  GameObject& coinButton = createRect(s, "CoinBtn", nullptr, {0, 1}, {20, -20}, {160, 60});
  coinButton.addComponent<Button>().bind(till, "AddCoin");

  GameObject& door = s.create("Door");
  door.setLocalPosition({0, 0, 5});
  Collider::box(door, {2, 2, 0.5f}, true);  // a trigger: it reports, it does not block
  door.addComponent<Doorway>();

  GameObject& shopper = s.create("Shopper");
  shopper.setTag("Shopper");
  shopper.addComponent<Rigidbody>().isKinematic = true;  // moved by its path, not pushed
  Collider::capsule(shopper, 0.3f, 1.8f, false);
  auto& path = shopper.addComponent<PathFollower>();
  path.waypoints = {{0, 0, 0}, {0, 0, 10}};
  path.speed = 2.0f;  // units per second of game time
}

bool check(bool ok, const std::string& what) {
  std::cout << (ok ? "  ok   " : "  FAIL ") << what << "\n";
  return ok;
}

}  // namespace

int main() {
  // 1. Services the engine reaches through interfaces; it does not own them.
  MemorySettingsStore prefs;
  Random random(1);
  FakeDevice device;
  MemoryAnalytics analytics;
  Engine engine(Services{&prefs, &random, &device, &analytics, nullptr});

  // 2. Scenes are registered by number and loaded by number.
  engine.registerScene(0, "first", buildFirstScene);
  engine.loadSceneNow(0);

  // 5. Frames: each step advances real time; game time follows it through
  // the time scale. Everything below is in game time.
  constexpr double kFrame = 1.0 / 60.0;
  Till& till = *engine.find("Till")->getComponent<Till>();
  Button& coinButton = *engine.find("CoinBtn")->getComponent<Button>();

  bool ok = true;
  engine.run(0.5, kFrame);
  ok &= check(!till.openedForBusiness, "half a second in, the till is still closed");
  engine.run(0.6, kFrame);
  ok &= check(till.openedForBusiness, "after one second the routine opened it");

  ok &= check(coinButton.click(), "the coin button takes a click (a player's click)");
  engine.step(kFrame);
  ok &= check(engine.find("Coins")->getComponent<Text>()->text == "1", "the label shows 1 coin");
  engine.run(1.9, kFrame);
  ok &= check(till.thanks == 0, "no thanks before two seconds have passed");
  engine.run(0.2, kFrame);
  ok &= check(till.thanks == 1, "the delayed call thanked once");

  engine.find("CoinBtn")->setActive(false);
  ok &= check(!coinButton.click(), "a hidden button refuses the click");

  engine.run(3.0, kFrame);
  ok &= check(engine.find("Door")->getComponent<Doorway>()->visitors == 1,
              "the shopper walked through the doorway once");

  std::cout << (ok ? "first scene: all as described\n" : "first scene: something differs\n");
  return ok ? 0 : 1;
}
