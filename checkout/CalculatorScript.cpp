/*
 * Holds the typed amount as text in currentInput; the digit, backspace and clear handlers edit it
 * and then copy it to the display. Equals compares that text with the stored bill and, on a match,
 * hands over to BtnController::Instance. It leaves currentInput as it is, so after a wrong amount
 * the player can go on editing the same digits.
 */
#include "checkout/CalculatorScript.h"

#include <charconv>

#include "checkout/BtnController.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace checkout {

MINIMART_METHODS(CalculatorScript, {"OnNumberButtonClick", &CalculatorScript::OnNumberButtonClick},
                 {"RemoveLastCharacter", &CalculatorScript::RemoveLastCharacter},
                 {"OnClearButtonClick", &CalculatorScript::OnClearButtonClick},
                 {"OnEqualsButtonClick", &CalculatorScript::OnEqualsButtonClick})

void CalculatorScript::OnEnable() {
  currentInput.clear();
  total->setText("");
}

void CalculatorScript::OnNumberButtonClick(const std::string& number) {
  currentInput += number;
  total->setText(currentInput);
  click->Play();
}

void CalculatorScript::RemoveLastCharacter() {
  // pop_back on an empty string is undefined, so backspace does nothing then.
  if (currentInput.empty()) return;
  currentInput.pop_back();
  total->setText(currentInput);
}

void CalculatorScript::OnClearButtonClick() {
  currentInput.clear();
  total->setText("");
}

void CalculatorScript::OnEqualsButtonClick() {
  // The check compares texts: the typed digits against the bill's decimal
  // text, so "037" is not 37 and an empty input is not 0.
  char buf[16];
  // to_chars writes no terminating zero, so the text's length comes from r.ptr: a bill of 37 fills
  // two characters.
  const auto r = std::to_chars(buf, buf + sizeof buf, prefs().getInt(progress::keys::kBill));
  const std::string_view bill(buf, static_cast<std::size_t>(r.ptr - buf));
  if (currentInput == bill) {
    if (BtnController* c = BtnController::Instance) {
      c->BillBtn();
      c->PackingPack();
    }
  } else {
    Incorect->setActive(true);
  }
}

void CalculatorScript::declareWires(platform::Wiring& w) {
  w.required("total", total).required("click", click).required("Incorect", Incorect);
}

}  // namespace checkout
