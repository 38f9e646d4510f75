#include "stock/RacksScript.h"

namespace stock {

MINIMART_METHODS(RacksScript)

}  // namespace stock
