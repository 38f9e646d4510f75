// The shift report panel: the last finished shift's figures (shoppers,
// sales, cost of the goods, tax, profit, tasks, rewards and stock), the units
// sold and missed of each kind, and the hints for the next order. Opened from
// the sales summary, and from the menu's history after it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "progress/Catalogue.h"

namespace platform {
class Text;
}

namespace scenes {

class ReportPanel : public platform::Behaviour {
  MINIMART_COMPONENT(ReportPanel)
 public:
  /// The figures' captions, in the order of `figures`.
  static constexpr std::array<std::string_view, 11> kFigureCaptions{
      "Shoppers served", "Turned away", "Units sold",   "Takings",        "Cost of goods", "Tax",
      "Profit",          "Tasks done",  "Task bonuses", "Rewards, coins", "Stock (net)"};

  void declareWires(platform::Wiring& w) override;
  platform::Text* title = nullptr;
  std::vector<platform::Text*> figures;  ///< one per caption of kFigureCaptions
  std::array<platform::Text*, progress::kKindCount> kinds{};  ///< "sold / found empty" per kind
  std::vector<platform::Text*> hints;                         ///< the hints, one line each

  /// Reads the last shift of the history.
  void OnEnable() override;
};

}  // namespace scenes
