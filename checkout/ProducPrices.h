// The price display at the counter: each kind's selling price and the
// running bill, set again whenever a stored value changed.
#pragma once

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace platform {
class Text;
}

namespace checkout {

class ProducPrices : public platform::Behaviour {
  MINIMART_COMPONENT(ProducPrices)
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
  void declareWires(platform::Wiring& w) override;
  /// Each kind's selling price label, indexed by ProductKind and wired under
  /// the kind's stock text name (BananaAvl, CreamAvl, ...).
  std::array<platform::Text*, progress::kKindCount> price{};
  platform::Text* totalbill = nullptr;

  /// The display's rows, top down: the till's own order for the game's ten
  /// kinds, then any other kind in catalogue order.
  static constexpr std::array<progress::ProductKind, progress::kKindCount> kOrder = [] {
    using K = progress::ProductKind;
    constexpr K tillOrder[] = {K::Banana, K::IceCream, K::RedApple,   K::Cake,  K::Ananas,
                               K::Burger, K::Orange,   K::WaterLemon, K::Donut, K::GreenApple};
    std::array<K, progress::kKindCount> order{};
    std::size_t n = 0;
    for (K k : tillOrder) order[n++] = k;
    for (const auto& k : progress::kCatalogue)
      if (std::find(std::begin(tillOrder), std::end(tillOrder), k.kind) == std::end(tillOrder))
        order[n++] = k.kind;
    return order;
  }();

  void Update() override;
};

}  // namespace checkout
