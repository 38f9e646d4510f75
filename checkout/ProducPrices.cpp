/*
 * Copies the selling prices and the bill from the settings store to their labels. A table pairs
 * each price label with its product kind, and Update walks it when the change watch reports a
 * change, so other frames set no text.
 */
#include "checkout/ProducPrices.h"

#include <array>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"

namespace checkout {

using progress::ProductKind;

MINIMART_METHODS(ProducPrices)

namespace {

// The label is a pointer to member, so one constant table serves every instance; Update binds it
// with this->*.
struct PriceLabel {
  platform::Text* ProducPrices::*label;
  ProductKind kind;
};

// An entry too many does not compile, but a missing one would leave a null label for Update to
// follow.
constexpr std::array<PriceLabel, progress::kKindCount> kLabels{{
    {&ProducPrices::BananaAvl, ProductKind::Banana},
    {&ProducPrices::CreamAvl, ProductKind::IceCream},
    {&ProducPrices::RedApAvl, ProductKind::RedApple},
    {&ProducPrices::CakeAvl, ProductKind::Cake},
    {&ProducPrices::AnanasAvl, ProductKind::Ananas},
    {&ProducPrices::BurgerAvl, ProductKind::Burger},
    {&ProducPrices::OrangAvl, ProductKind::Orange},
    {&ProducPrices::LemonAvl, ProductKind::WaterLemon},
    {&ProducPrices::DonutAvl, ProductKind::Donut},
    {&ProducPrices::GreenAplAvl, ProductKind::GreenApple},
}};

}  // namespace

void ProducPrices::Update() {
  if (!labels_.changed(prefs())) return;
  for (const PriceLabel& l : kLabels)
    (this->*l.label)->setNumber(prefs().getInt(progress::info(l.kind).saleKey));
  totalbill->setNumber(prefs().getInt(progress::keys::kBill));
}

void ProducPrices::declareWires(platform::Wiring& w) {
  w.required("BananaAvl", BananaAvl)
      .required("CreamAvl", CreamAvl)
      .required("RedApAvl", RedApAvl)
      .required("CakeAvl", CakeAvl)
      .required("AnanasAvl", AnanasAvl)
      .required("BurgerAvl", BurgerAvl)
      .required("OrangAvl", OrangAvl)
      .required("LemonAvl", LemonAvl)
      .required("DonutAvl", DonutAvl)
      .required("GreenAplAvl", GreenAplAvl)
      .required("totalbill", totalbill);
}

}  // namespace checkout
