/*
 * Rewrites a label from a stored integer, but only after a store write that changed the number.
 */
#include "scenes/KeyLabel.h"

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(KeyLabel)

void KeyLabel::declareWires(platform::Wiring& w) {
  w.required("text", text);
}

void KeyLabel::Update() {
  if (!changes_.changed(prefs())) return;  // nothing stored changed since the last look
  const int value = prefs().getInt(key);
  // Without drawn_, a first value of 0 would match the initial shown_ and never be drawn.
  if (drawn_ && value == shown_) return;
  shown_ = value;
  drawn_ = true;
  text->setText(caption + std::to_string(value) + suffix);
}

}  // namespace scenes
