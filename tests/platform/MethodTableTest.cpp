// Methods by name: the only road from a string in a scene (a button's
// binding, an animation event, a delayed call) to a call on a component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MethodTable.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Writes down each call it receives, so a test can tell which method a name led to and with what
// text.
class Lamp : public Behaviour {
  MINIMART_COMPONENT(Lamp)
 public:
  std::vector<std::string> calls;
  void On() { calls.push_back("On"); }
  void Off() { calls.push_back("Off"); }
  void Colour(const std::string& c) { calls.push_back("Colour " + c); }
};
// The table learns from each method's signature whether it takes text: Colour does, On and Off do
// not.
MINIMART_METHODS(Lamp, {"On", &Lamp::On}, {"Off", &Lamp::Off}, {"Colour", &Lamp::Colour})

/// A lamp whose own "On" blinks first; the rest comes from the lamp's table.
class BlinkingLamp : public Lamp {
  MINIMART_COMPONENT(BlinkingLamp)
 public:
  void Blink() { calls.push_back("Blink"); }
};
// Written out here instead of with MINIMART_METHODS, because this table also names a base table.
// The call is virtual, so code holding a plain Lamp reference still gets the blinking lamp's
// table.
const MethodTable& BlinkingLamp::methods() const {
  return methodTable();
}
const MethodTable& BlinkingLamp::methodTable() {
  // Built once, on the first call. Asking for Lamp's table inside the initialiser makes sure the
  // base exists before this one refers to it.
  static const MethodTable table =
      MethodTable::of<BlinkingLamp>({{"On", &BlinkingLamp::Blink}}, &Lamp::methodTable());
  return table;
}

// The lamp belongs to the game passed in, so the reference is good only while that game lives.
Lamp& makeLamp(TestGame& g, bool blinking) {
  Lamp* lamp = nullptr;
  g.build([&](Scene& s) {
    GameObject& o = s.create("Lamp");
    lamp = blinking ? &o.addComponent<BlinkingLamp>() : &o.addComponent<Lamp>();
  });
  return *lamp;
}

}  // namespace

TEST(MethodTable, ACallByNameReachesTheMethodAndPassesItsText) {
  TestGame g;
  Lamp& lamp = makeLamp(g, false);
  const Behaviour& asBehaviour = lamp;  // how bindings see a component
  const Method* on = asBehaviour.methods().find("On");
  const Method* colour = asBehaviour.methods().find("Colour");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(colour, nullptr);
  EXPECT_FALSE(on->takesArgument);
  EXPECT_TRUE(colour->takesArgument);
  // A method without an argument can still be called with text, which is dropped.
  on->call(lamp, "ignored");
  colour->call(lamp, "red");
  EXPECT_EQ(lamp.calls, (std::vector<std::string>{"On", "Colour red"}));
}

TEST(MethodTable, NamesAreExactAndUnknownOnesAreNotFound) {
  TestGame g;
  Lamp& lamp = makeLamp(g, false);
  // Wrong case, a trailing space, an empty name, an unknown method and the class's own name must
  // all miss.
  for (const char* name : {"on", "On ", "", "Dim", "Lamp"})
    EXPECT_EQ(lamp.methods().find(name), nullptr) << '"' << name << '"';
  EXPECT_EQ(lamp.methods().methods().size(), 3u);
  EXPECT_EQ(MethodTable::empty().find("On"), nullptr);
}

TEST(MethodTable, AClassEntryHidesTheBaseOneAndTheBaseFillsTheRest) {
  TestGame g;
  Lamp& lamp = makeLamp(g, true);
  const MethodTable& table = lamp.methods();
  for (const char* name : {"On", "Off"}) {
    const Method* m = table.find(name);
    ASSERT_NE(m, nullptr) << name;
    // "On" is found in the class's own entries and runs Blink; "Off" is missing there and comes
    // from the base table.
    m->call(lamp, {});
  }
  EXPECT_EQ(lamp.calls, (std::vector<std::string>{"Blink", "Off"}));
}
