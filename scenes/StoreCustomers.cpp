#include "scenes/StorePieces.h"

namespace scenes {

void buildCustomerPieces(StoreContext& /*ctx*/) {}

}  // namespace scenes
