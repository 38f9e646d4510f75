/*
 * Cycles a caption through zero to three dots on unscaled time, starting bare each time it is
 * enabled.
 */
#include "scenes/LoadingDots.h"

#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(LoadingDots)

void LoadingDots::declareWires(platform::Wiring& w) {
  w.required("text", text);
}

void LoadingDots::OnEnable() {
  since_ = 0.0f;
  dots_ = 0;
  text->setText(caption);
}

void LoadingDots::Update() {
  since_ += time().unscaledDeltaTime();
  if (since_ < stepSeconds) return;
  since_ = 0.0f;
  // After three dots, (3 + 1) % 4 = 0 brings back the bare caption.
  dots_ = (dots_ + 1) % 4;
  text->setText(caption + std::string(static_cast<std::size_t>(dots_), '.'));
}

}  // namespace scenes
