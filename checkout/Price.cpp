#include "checkout/Price.h"

#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace checkout {

MINIMART_METHODS(Price)

void Price::OnEnable() {
  // The object's name picks the selling price key; any other name keeps its price.
  if (const auto kind = progress::kindByProductName(gameObject().name()))
    price = prefs().getInt(progress::info(*kind).saleKey);
}

}  // namespace checkout
