// The game's three scenes: splash (0), menu (1) and store (2).
#pragma once

#include "platform/Engine.h"
#include "scenes/GameSettings.h"

namespace scenes {

inline constexpr int kSplash = 0;
inline constexpr int kMenu = 1;
inline constexpr int kStore = 2;

void buildSplashScene(platform::Scene& scene, const GameSettings& settings);
void buildMenuScene(platform::Scene& scene, const GameSettings& settings);
void buildStoreScene(platform::Scene& scene, const GameSettings& settings);

/// For benchmarks of a crowd: builds `count` more shoppers into the waiting
/// part of a built store's ring (the game itself has six).
void addShoppers(platform::Scene& store, int count);

/// Registers the three scenes with the engine. `settings` must outlive it.
void registerGameScenes(platform::Engine& engine, const GameSettings& settings);

}  // namespace scenes
