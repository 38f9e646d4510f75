// The price display at the counter: the ten selling prices and the running
// bill, re-read from the settings store every frame.
#pragma once

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

namespace platform {
class Text;
}

namespace checkout {

class ProducPrices : public platform::Behaviour {
  MINIMART_COMPONENT(ProducPrices)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Text* BananaAvl = nullptr;
  platform::Text* CreamAvl = nullptr;
  platform::Text* RedApAvl = nullptr;
  platform::Text* CakeAvl = nullptr;
  platform::Text* AnanasAvl = nullptr;
  platform::Text* BurgerAvl = nullptr;
  platform::Text* OrangAvl = nullptr;
  platform::Text* LemonAvl = nullptr;
  platform::Text* DonutAvl = nullptr;
  platform::Text* GreenAplAvl = nullptr;
  platform::Text* totalbill = nullptr;

  void Update() override;
};

}  // namespace checkout
