// Wires a scene must set: a required one left empty stops the scene's build
// with the object's path and the field; an optional one does not.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Wiring.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Builds small scenes around a Panel and checks what the wiring check reports at the end of the
// build. Panel's declareWires registers a pointer, a vector, an array, an optional pointer and a
// method name. The parameterised test wires a Panel fully, lets a WireCase undo one thing, and
// then expects either a clean build or a SceneBuildError with the given text. The plain tests
// cover two faulty panels in one scene, and the null handling of show and hide.
class Panel : public Behaviour {
  MINIMART_COMPONENT(Panel)
 public:
  GameObject* Door = nullptr;          // required
  std::vector<GameObject*> Lamps;      // required, at least one
  std::array<GameObject*, 2> Signs{};  // required, both
  GameObject* Bell = nullptr;          // optional
  std::string byName = "Ring";         // called by a name learnt at run time
  void Ring() {}
  void declareWires(Wiring& w) override {
    w.required("Door", Door)
        .required("Lamps", Lamps)
        .required("Signs", Signs)
        .optional("Bell", Bell)
        .callsByName(byName);
  }
};

// Publishes Ring under its string name. The check of byName looks there, so "Ring" passes and the
// misspelt "Rnig" is reported.
MINIMART_METHODS(Panel, {"Ring", &Panel::Ring})

struct WireCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(Panel&)> unwire;
  const char* expected;  ///< in the message; empty: the scene builds
};

class Wires : public ::testing::TestWithParam<WireCase> {};

TEST_P(Wires, ARequiredWireLeftEmptyStopsTheBuildNamingObjectAndField) {
  TestGame g;
  const WireCase& c = GetParam();
  auto build = [&] {
    g.build([&](Scene& s) {
      GameObject& hall = s.create("Hall");
      // Panel is a child of Hall, which is why the expected messages start with the path
      // "Hall/Panel".
      auto& panel = s.create("Panel", &hall).addComponent<Panel>();
      panel.Door = &s.create("Door");
      panel.Lamps = {&s.create("Lamp0"), &s.create("Lamp1")};
      panel.Signs = {&s.create("Sign0"), &s.create("Sign1")};
      // Runs last, after every required wire is set, so that a case fails for the one thing it
      // undoes.
      c.unwire(panel);
    });
  };
  if (std::string(c.expected).empty()) {
    EXPECT_NO_THROW(build());
    return;
  }
  try {
    build();
    // Reached only when build() did not throw. An exception of another type is not caught here and
    // fails the test too.
    FAIL() << "the scene built";
  } catch (const SceneBuildError& e) {
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wires,
    ::testing::Values(WireCase{"AllWired", [](Panel&) {}, ""},
                      WireCase{"OptionalLeftEmpty", [](Panel& p) { p.Bell = nullptr; }, ""},
                      WireCase{"Pointer", [](Panel& p) { p.Door = nullptr; },
                               "Hall/Panel: Panel.Door is not wired"},
                      WireCase{"EmptyList", [](Panel& p) { p.Lamps.clear(); },
                               "Hall/Panel: Panel.Lamps (empty list) is not wired"},
                      WireCase{"NullInList", [](Panel& p) { p.Lamps[1] = nullptr; },
                               "Hall/Panel: Panel.Lamps[1] is not wired"},
                      WireCase{"NullInArray", [](Panel& p) { p.Signs[0] = nullptr; },
                               "Hall/Panel: Panel.Signs[0] is not wired"},
                      WireCase{"UnknownMethodName", [](Panel& p) { p.byName = "Rnig"; },
                               "Hall/Panel: Panel calls a method 'Rnig' that it does not publish"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wires, EveryFaultOfTheSceneIsListedInOneError) {
  TestGame g;
  try {
    g.build([](Scene& s) {
      s.create("A").addComponent<Panel>();
      s.create("B").addComponent<Panel>();
    });
    FAIL() << "the scene built";
  } catch (const SceneBuildError& e) {
    const std::string m = e.what();
    // Each bare Panel gives 4 faults: Door, the empty Lamps list, Signs[0] and Signs[1]. Bell is
    // optional and "Ring" is published, so two panels give 8.
    EXPECT_NE(m.find("8 wiring fault(s)"), std::string::npos) << m;
    EXPECT_NE(m.find("A: Panel.Door"), std::string::npos) << m;
    EXPECT_NE(m.find("B: Panel.Signs[1]"), std::string::npos) << m;
  }
}

TEST(Wires, ShowAndHideLeaveAnAbsentObjectAlone) {
  TestGame g;
  GameObject* o = nullptr;
  // Created inactive, so that show(o) has a state to change.
  g.build([&](Scene& s) { o = &s.create("O", nullptr, false); });
  show(nullptr);
  hide(nullptr);
  show(o);
  EXPECT_TRUE(o->activeInHierarchy());
  hide(o);
  EXPECT_FALSE(o->activeInHierarchy());
}

}  // namespace
