#include "stock/RackOnePrices.h"

#include <cmath>
#include <cstdint>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace stock {

using progress::info;
using progress::ProductKind;

namespace {
/// The slider setters, by the catalogue's names, each bound to its kind.
void setters(platform::MethodTable& t) {
  for (const auto& k : progress::kCatalogue)
    t.add<RackOnePrices>(k.priceSetter,
                         [kind = k.kind](RackOnePrices& board) { board.setPrice(kind); });
}

/// The board's own order of kinds, in which the sliders are set on show.
constexpr std::array<ProductKind, progress::kKindCount> kBoardOrder = [] {
  std::array<ProductKind, progress::kKindCount> order{};
  for (const auto& k : progress::kCatalogue) order[static_cast<std::size_t>(k.boardSlot)] = k.kind;
  return order;
}();
}  // namespace

MINIMART_METHODS_AND(RackOnePrices, setters)

void RackOnePrices::OnEnable() {
  check = true;
  for (ProductKind kind : kBoardOrder)
    priceSlider[progress::index(kind)]->setValue(
        static_cast<float>(prefs().getInt(info(kind).saleKey)));
}

void RackOnePrices::Update() {
  // While the board is hidden the first test ends the step, so the watch is not asked at all.
  if (!check || !labels_.changed(prefs())) return;
  for (ProductKind kind : kBoardOrder) {
    const std::size_t i = progress::index(kind);
    const std::int32_t price = prefs().getInt(info(kind).saleKey);
    priceLabel[i]->setNumber(price);
    priceTag[i]->setNumber(price);
  }
}

void RackOnePrices::OnDisable() {
  check = false;
}

void RackOnePrices::setPrice(ProductKind kind) {
  const platform::Slider* s = priceSlider[progress::index(kind)];  // a required wire
  // Toward zero, held inside the key's range whatever range the scene gives.
  const double whole = std::trunc(static_cast<double>(s->value()));
  const double held = std::fmin(std::fmax(whole, double{INT32_MIN}), double{INT32_MAX});
  prefs().setInt(info(kind).saleKey, static_cast<std::int32_t>(held));
}

void RackOnePrices::declareWires(platform::Wiring& w) {
  for (const auto& k : progress::kCatalogue) {
    w.required(k.priceLabel, priceLabel[progress::index(k.kind)]);
    w.required(k.priceTag, priceTag[progress::index(k.kind)]);
    w.required(k.priceSlider, priceSlider[progress::index(k.kind)]);
  }
}

}  // namespace stock
