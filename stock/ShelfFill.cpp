#include "stock/ShelfFill.h"

#include "platform/Error.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"
#include "stock/ProductsManager.h"

namespace stock {

MINIMART_METHODS(ShelfFill)

void ShelfFill::declareWires(platform::Wiring& w) {
  w.optional("PlusOne", PlusOne);
}

void ShelfFill::OnEnable() {
  startRoutine(fill());
}

platform::Routine ShelfFill::fill() {
  const progress::KindInfo& k = progress::info(kind_);
  MINIMART_EXPECTS(ProductsManager::Instance, "a shelf fills in a store with its stock registry");
  ProductsManager::Instance->fillStarted(kind_);
  co_await platform::WaitForSeconds{k.fillFirstWait};
  for (std::int32_t i = 0;; ++i) {
    // The registry is looked up after every wait: the routine outlives frames
    // (it ends with the scene, and the registry with it).
    ProductsManager* pm = ProductsManager::Instance;
    MINIMART_EXPECTS(pm, "the stock registry lives as long as the shelves");
    bool reserveLeft = true;
    if (i < pm->Units(kind_)) {
      // Steps below the units already on the shelf place nothing; a step after
      // a shopper took units places as many as it takes to hold i + 1.
      bool placed = false;
      while (reserveLeft && static_cast<std::int32_t>(pm->In(kind_).size()) <= i) {
        reserveLeft = pm->fillUnit(kind_);
        placed = placed || reserveLeft;
      }
      if (placed && PlusOne) {
        // Shown afresh, so its rise starts over for every unit.
        PlusOne->setActive(false);
        PlusOne->setActive(true);
      }
    }
    if (i >= pm->Units(kind_) || !reserveLeft) {
      pm->fillEnded(kind_);
      co_return;
    }
    co_await platform::WaitForSeconds{k.fillUnitWait};
  }
}

}  // namespace stock
