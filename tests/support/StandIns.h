// Stand-ins for the neighbours of the component under test.
//
// A rig often builds a real component only for its shared instance (the
// counter hub, the cashier) and wires none of its fields. At the end of such
// a rig, fillStandIns gives every required wire of that neighbour still empty
// a hidden object named after its field (carrying the wire's component
// type), so the scene builds. The components under test are wired by the rig itself;
// the store scene's own build is checked without stand-ins.
#pragma once

#include <string>

#include "platform/Scene.h"
#include "platform/Wiring.h"

namespace testing_support {

inline void fillStandIns(platform::Scene& s, platform::Behaviour& neighbour) {
  platform::GameObject* root = s.find("StandIns");
  if (!root) root = &s.create("StandIns", nullptr, false);
  platform::Wiring w(neighbour);
  w.fillWith([&s, root](std::string_view field) -> platform::GameObject& {
    return s.create(std::string(field), root);
  });
  neighbour.declareWires(w);
}

}  // namespace testing_support
