// The end-of-shift button's question: ending the shift sends every shopper
// out of the store, paid or not, so while anyone is in the store or a basket
// waits on the counter the button first asks; with the store empty it ends
// the shift at once.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}
namespace checkout {
class ManagerScript;
}

namespace scenes {

class ShiftEnd : public platform::Behaviour {
  MINIMART_COMPONENT(ShiftEnd)
 public:
  checkout::ManagerScript* cashier = nullptr;
  platform::GameObject* basket = nullptr;   ///< the basket on the counter
  platform::GameObject* confirm = nullptr;  ///< the question, with its two answers
  std::vector<platform::GameObject*> shoppers;

  void declareWires(platform::Wiring& w) override;
  /// The end-of-shift button: asks first when the shift's end would turn someone away.
  void Ask();
  /// The answer "End shift" to the question.
  void Confirm();
  /// The answer "Keep working".
  void KeepWorking();
  /// Someone is in the store or a basket is on the counter.
  [[nodiscard]] bool storeBusy() const;
};

}  // namespace scenes
