// The store scene is assembled from pieces, one builder per subsystem, run in
// the order of StoreScene.cpp. A piece creates its objects and wires what it
// owns; references to objects of pieces built later go into `late`, run once
// every piece is built.
#pragma once

#include <functional>
#include <vector>

#include "platform/Scene.h"
#include "scenes/GameSettings.h"

namespace scenes {

struct StoreContext {
  platform::Scene& scene;
  const GameSettings& settings;
  platform::GameObject* canvas = nullptr;  ///< root of the screen elements (1280x720)
  std::vector<std::function<void()>> late;
};

void buildStoreWorld(StoreContext& ctx);      // floor, walls, street, lights, canvas
void buildCheckoutPieces(StoreContext& ctx);  // counter, cashier, HUD, panels of the checkout
void buildStockPieces(StoreContext& ctx);     // shelves, order panel, price board, vans, robots
void buildCustomerPieces(StoreContext& ctx);  // shoppers, paths, gate, door, street life
void buildCleaningPieces(StoreContext& ctx);  // robot car, sweepers, gift offers
void buildAdPieces(StoreContext& ctx);        // loading panel ads, rewarded button, in-app store

}  // namespace scenes
