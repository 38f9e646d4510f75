// A screen label that shows a stored number with a caption before it, read
// again every frame ("Bill to type: 24" on the calculator).
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace scenes {

class KeyLabel : public platform::Behaviour {
  MINIMART_COMPONENT(KeyLabel)
 public:
  platform::Text* text = nullptr;
  std::string key;
  std::string caption;

  void declareWires(platform::Wiring& w) override;
  void Update() override;

 private:
  int shown_ = 0;
  bool drawn_ = false;
};

}  // namespace scenes
