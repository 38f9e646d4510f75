#include "scenes/AutoPress.h"

#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(AutoPress)

void AutoPress::declareWires(platform::Wiring& w) {
  w.required("button", button);
}

void AutoPress::OnEnable() {
  shownAt_ = time().gameNowMicros();
}

void AutoPress::Update() {
  if (time().gameNowMicros() - shownAt_ < afterMicros) return;
  // A press refused (the button hid meanwhile) has nothing left to do.
  static_cast<void>(button->click());
}

}  // namespace scenes
