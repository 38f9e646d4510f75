// A passer-by on the street: loops endlessly through the three waypoints
// T1P, T3P and T4P (then back to T1P), moving on the fixed physics step at
// 1 unit per second of game time.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace customers {

class Civillians : public platform::Behaviour {
  MINIMART_COMPONENT(Civillians)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::GameObject* T1P = nullptr;  ///< first corner of the loop
  platform::GameObject* T3P = nullptr;  ///< second corner
  platform::GameObject* T4P = nullptr;  ///< third corner
  platform::Animator* animator_ = nullptr;
  bool T1 = false;    ///< walking to T1P
  bool T2 = false;    ///< walking to T3P
  bool T3 = false;    ///< walking to T4P
  bool Main = false;  ///< master switch; while false the passer-by stands

  void Start() override;
  void FixedUpdate() override;

 private:
  /// One leg's step towards `corner`; true when the passer-by stands on it.
  bool walkTowards(const platform::GameObject* corner, float maxDistance);
};

}  // namespace customers
