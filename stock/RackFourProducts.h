// The other rack panel's component, the same as RackTwoProducts.
#pragma once

#include "stock/RackTwoProducts.h"

namespace stock {

class RackFourProducts : public RackPanelFlag {
  MINIMART_COMPONENT(RackFourProducts)
};

}  // namespace stock
