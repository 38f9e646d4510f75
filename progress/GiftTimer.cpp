#include "progress/GiftTimer.h"

#include <cmath>
#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace progress {

MINIMART_METHODS(GiftTimer)

void GiftTimer::OnEnable() {
  Count = random().range(kGiftMinSeconds, kGiftMaxSeconds);
}

void GiftTimer::Update() {
  // The label shows the time left before this frame's share is taken off.
  Timetodisplay(Count);
  if (Count > 0.0f) Count -= time().deltaTime();
  if (Count <= 0.0f) gameObject().setActive(false);
}

void GiftTimer::Timetodisplay(float timedisplay) {
  // Below 0 (and NaN) shows 00:00; the cap keeps absurd values within the
  // whole numbers the display is made of, far beyond any countdown.
  constexpr float kLongest = 1e9f;
  const float t = !(timedisplay >= 0.0f) ? 0.0f : timedisplay > kLongest ? kLongest : timedisplay;
  const long long minutes = static_cast<long long>(std::floor(t / 60.0f));
  const long long seconds = static_cast<long long>(std::floor(std::fmod(t, 60.0f)));
  if (minutes == shownMinutes_ && seconds == shownSeconds_ && timer->text == shownText_) return;
  char buf[48];
  const int n = std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
  if (n <= 0) return;
  shownText_.assign(buf, static_cast<std::size_t>(n));
  shownMinutes_ = minutes;
  shownSeconds_ = seconds;
  timer->setText(shownText_);
}

void GiftTimer::declareWires(platform::Wiring& w) {
  w.required("timer", timer);
}

}  // namespace progress
