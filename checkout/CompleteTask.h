// The task-complete panel: puts the cash total and what this task earned on
// screen, and holds game time still until the player starts the next task.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace checkout {

class CompleteTask : public platform::Behaviour {
  MINIMART_COMPONENT(CompleteTask)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Text* TotalCoins = nullptr;
  platform::Text* LvlCoins = nullptr;

  void OnEnable() override;
};

}  // namespace checkout
