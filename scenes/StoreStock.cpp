#include "scenes/StorePieces.h"

namespace scenes {

void buildStockPieces(StoreContext& /*ctx*/) {}

}  // namespace scenes
