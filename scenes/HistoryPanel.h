// The store's history screen: takings and profit per shift over the last 30
// shifts as two charts, the totals, the best shift and the last shift's hints.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Behaviour.h"

namespace platform {
class Button;
class Chart;
class GameObject;
class Text;
}  // namespace platform

namespace scenes {

class HistoryPanel : public platform::Behaviour {
  MINIMART_COMPONENT(HistoryPanel)
 public:
  static constexpr std::size_t kShiftsCharted = 30;

  void declareWires(platform::Wiring& w) override;
  platform::Text* totals = nullptr;
  platform::Text* best = nullptr;
  platform::Chart* takings = nullptr;
  platform::Chart* profit = nullptr;
  platform::Text* takingsCaption = nullptr;
  platform::Text* profitCaption = nullptr;
  std::vector<platform::Text*> hints;
  /// Shown only when there is a shift to report (the charts and their captions).
  std::vector<platform::GameObject*> withShifts;
  /// Opens the last shift's report; it stays in place, greyed, while there is none.
  platform::Button* lastShift = nullptr;

  /// Reads the history.
  void OnEnable() override;
};

}  // namespace scenes
