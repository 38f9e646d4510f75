/*
 * Animates a displayed count towards the stored money. Start shows the stored value at once,
 * without a run or a gain plate. After that, Update notices a new value, restarts the run from the
 * count on show, and times the plate separately.
 */
#include "scenes/CoinTicker.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(CoinTicker)

void CoinTicker::declareWires(platform::Wiring& w) {
  w.required("shown", shown).required("gain", gain).required("gainText", gainText);
}

void CoinTicker::Start() {
  last_ = showing_ = from_ = prefs().getInt(key);
  run_ = catchUpSeconds;
  shown->setNumber(showing_);
  gain->setActive(false);
}

void CoinTicker::Update() {
  const float dt = time().unscaledDeltaTime();
  if (watch_.changed(prefs())) stored_ = prefs().getInt(key);
  const long long money = stored_;
  if (money != last_) {
    if (money > last_) {
      gainText->setText("+" + std::to_string(money - last_));
      gain->setActive(true);
      gainLeft_ = gainSeconds;
    }
    // Starting from the displayed count, not the old target, keeps a change in mid-run from making
    // the number jump.
    from_ = showing_;
    run_ = 0.0f;
    last_ = money;
  }
  if (showing_ != money) {
    run_ += dt;
    const float t = catchUpSeconds > 0.0f ? std::min(1.0f, run_ / catchUpSeconds) : 1.0f;
    // Fast at first, slowing at the end: from 100 to 200 over 0.6 s, 0.3 s gives t = 0.5, eased =
    // 0.75 and a count of 175.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    showing_ =
        from_ + static_cast<long long>(std::llround(eased * static_cast<double>(money - from_)));
    if (t >= 1.0f) showing_ = money;
  }
  shown->setNumber(showing_);
  if (gainLeft_ > 0.0f) {
    gainLeft_ -= dt;
    if (gainLeft_ <= 0.0f) gain->setActive(false);
  }
}

}  // namespace scenes
