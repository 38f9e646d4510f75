#include "scenes/StorePieces.h"

namespace scenes {

void buildAdPieces(StoreContext& /*ctx*/) {}

}  // namespace scenes
