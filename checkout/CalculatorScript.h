// The bill calculator: the keypad builds a number on the display and the
// equals key checks it against what the current shopper owes; when they agree
// the cash is taken and the goods packed, exactly as the OK button would.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace platform {
class AudioSource;
class GameObject;
class Text;
}  // namespace platform

namespace checkout {

class CalculatorScript : public platform::Behaviour {
  MINIMART_COMPONENT(CalculatorScript)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Text* total = nullptr;  ///< the display
  std::string currentInput;
  platform::AudioSource* click = nullptr;
  platform::GameObject* Incorect = nullptr;

  void OnEnable() override;

  void OnNumberButtonClick(const std::string& number);
  void RemoveLastCharacter();
  void OnClearButtonClick();
  void OnEqualsButtonClick();
};

}  // namespace checkout
