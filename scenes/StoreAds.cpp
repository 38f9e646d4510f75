// The store's ad pieces: a facade of its own (so the store also runs when it
// is the first scene; beside the splash's it removes itself).
#include "scenes/AdFacade.h"
#include "scenes/StorePieces.h"

namespace scenes {

void buildAdPieces(StoreContext& ctx) {
  buildAdFacade(ctx.scene, ctx.settings);
}

}  // namespace scenes
