// A label (on the screen or in the store) that shows a stored number between
// a caption and a suffix, read again every frame ("Bill to type: 24" on the
// calculator, "Banana: 8 coins" on a shelf's sign).
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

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
  std::string suffix;  ///< after the number ("Banana: 8 coins")

  void declareWires(platform::Wiring& w) override;
  void Update() override;

 private:
  int shown_ = 0;
  bool drawn_ = false;
  platform::ChangeWatch changes_;
};

}  // namespace scenes
