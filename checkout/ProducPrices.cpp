/*
 * Polls the settings store every frame but rewrites the price labels and the bill only after a
 * change.
 */
#include "checkout/ProducPrices.h"

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"

namespace checkout {

MINIMART_METHODS(ProducPrices)

void ProducPrices::Update() {
  if (!labels_.changed(prefs())) return;
  for (const auto& k : progress::kCatalogue)
    price[progress::index(k.kind)]->setNumber(prefs().getInt(k.saleKey));
  totalbill->setNumber(prefs().getInt(progress::keys::kBill));
}

void ProducPrices::declareWires(platform::Wiring& w) {
  // Uses the same index as Update, so the label wired under a kind's stock text name shows that
  // kind's selling price.
  for (const auto& k : progress::kCatalogue)
    w.required(k.stockText, price[progress::index(k.kind)]);
  w.required("totalbill", totalbill);
}

}  // namespace checkout
