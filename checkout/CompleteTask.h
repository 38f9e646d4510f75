// The task-complete panel: shows the money and the task's earnings and
// pauses the game until the next task starts.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace checkout {

class CompleteTask : public platform::Behaviour {
  MINIMART_COMPONENT(CompleteTask)
 public:
  platform::Text* TotalCoins = nullptr;
  platform::Text* LvlCoins = nullptr;

  void OnEnable() override;
};

}  // namespace checkout
