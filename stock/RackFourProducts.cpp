/*
 * Gives RackFourProducts its method table, with no methods bound by name.
 */
#include "stock/RackFourProducts.h"

namespace stock {

MINIMART_METHODS(RackFourProducts)

}  // namespace stock
