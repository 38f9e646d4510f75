#include "stock/RackOnePrices.h"

#include <cmath>
#include <cstdint>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace stock {

using progress::info;
using progress::ProductKind;

MINIMART_METHODS(RackOnePrices,
                 {info(ProductKind::Banana).priceSetter, &RackOnePrices::BananaPrice},
                 {info(ProductKind::IceCream).priceSetter, &RackOnePrices::IcecreamPrice},
                 {info(ProductKind::RedApple).priceSetter, &RackOnePrices::RedApplePrice},
                 {info(ProductKind::Cake).priceSetter, &RackOnePrices::CakePrice},
                 {info(ProductKind::WaterLemon).priceSetter, &RackOnePrices::WaterLmon},
                 {info(ProductKind::GreenApple).priceSetter, &RackOnePrices::GreenApplePrice},
                 {info(ProductKind::Orange).priceSetter, &RackOnePrices::OrangePric},
                 {info(ProductKind::Ananas).priceSetter, &RackOnePrices::AnanasPrice},
                 {info(ProductKind::Donut).priceSetter, &RackOnePrices::DonutPrice},
                 {info(ProductKind::Burger).priceSetter, &RackOnePrices::BurgerPrice})

namespace {
/// The board's own order of kinds, in which the sliders are set on show.
constexpr std::array<ProductKind, progress::kKindCount> kBoardOrder{
    ProductKind::Banana,     ProductKind::IceCream,   ProductKind::RedApple, ProductKind::Cake,
    ProductKind::WaterLemon, ProductKind::GreenApple, ProductKind::Ananas,   ProductKind::Orange,
    ProductKind::Donut,      ProductKind::Burger};
}  // namespace

void RackOnePrices::OnEnable() {
  check = true;
  for (ProductKind kind : kBoardOrder)
    priceSlider[progress::index(kind)]->setValue(
        static_cast<float>(prefs().getInt(info(kind).saleKey)));
}

void RackOnePrices::Update() {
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
