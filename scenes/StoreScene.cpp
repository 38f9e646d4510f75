/*
 * Passes one context through the builders in turn, then runs their deferred wiring.
 */
#include "scenes/Scenes.h"
#include "scenes/StorePieces.h"

namespace scenes {

void buildStoreScene(platform::Scene& scene, const GameSettings& settings) {
  StoreContext ctx{scene, settings, nullptr, {}};
  buildStoreWorld(ctx);
  buildCheckoutPieces(ctx);
  buildStockPieces(ctx);
  buildCustomerPieces(ctx);
  buildCleaningPieces(ctx);
  buildAdPieces(ctx);
  // Callbacks must not append to `late`, since growth can invalidate this loop.
  for (auto& f : ctx.late) f();
}

}  // namespace scenes
