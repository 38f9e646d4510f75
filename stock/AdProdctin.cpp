/*
 * Deactivates its own object when Adpon, bound by name, is called.
 */
#include "stock/AdProdctin.h"

#include "platform/GameObject.h"

namespace stock {

MINIMART_METHODS(AdProdctin, {"Adpon", &AdProdctin::Adpon})

void AdProdctin::Adpon() {
  gameObject().setActive(false);
}

}  // namespace stock
