#include "scenes/StorePieces.h"

namespace scenes {

void buildCleaningPieces(StoreContext& /*ctx*/) {}

}  // namespace scenes
