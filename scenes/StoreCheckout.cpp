#include "scenes/StorePieces.h"

namespace scenes {

void buildCheckoutPieces(StoreContext& /*ctx*/) {}

}  // namespace scenes
