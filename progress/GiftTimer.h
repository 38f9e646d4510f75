// A limited life for an object (a gift offer): each show draws 35 to 50 s,
// the label shows the time left as minutes and seconds, the time runs down in
// game time and the object hides itself when it is out.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace progress {

inline constexpr float kGiftMinSeconds = 35.0f;
inline constexpr float kGiftMaxSeconds = 50.0f;  ///< inclusive

class GiftTimer : public platform::Behaviour {
  MINIMART_COMPONENT(GiftTimer)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Text* timer = nullptr;  ///< the countdown display
  float Count = 0.0f;               ///< seconds left

  void OnEnable() override;
  void Update() override;

  /// Shows `timedisplay` seconds as "mm:ss" (minutes and seconds rounded
  /// down, at least two digits each; below 0 shows 00:00).
  void Timetodisplay(float timedisplay);

 private:
  // What the label was last given: the same minutes and seconds on a label
  // that still reads so are not formatted again.
  long long shownMinutes_ = -1;
  long long shownSeconds_ = -1;
  std::string shownText_;
};

}  // namespace progress
