#include "stock/RackTwoProducts.h"

namespace stock {

MINIMART_METHODS(RackTwoProducts)

}  // namespace stock
