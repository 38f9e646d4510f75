// The price board: one slider per kind whose whole-number value becomes the
// kind's selling price key, with a price label and a price tag per kind
// showing the stored price while the board is shown.
#pragma once

#include <array>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace stock {

class RackOnePrices : public platform::Behaviour {
  MINIMART_COMPONENT(RackOnePrices)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
  void declareWires(platform::Wiring& w) override;
  // Per kind, indexed by ProductKind; wired under the names in the kind's
  // catalogue row (bannaslider, BananaAvl, Btxt, ...).
  std::array<platform::Text*, progress::kKindCount> priceLabel{};
  std::array<platform::Text*, progress::kKindCount> priceTag{};
  std::array<platform::Slider*, progress::kKindCount> priceSlider{};

  bool check = false;  ///< true while the board is shown

  /// Puts each slider at its kind's stored price (a price outside the
  /// slider's range is pulled into it, and the setter writes it back).
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  /// The kind's slider setter (BananaPrice, ... named in the catalogue): the
  /// slider's value without its fraction becomes the price.
  void setPrice(progress::ProductKind kind);
};

}  // namespace stock
