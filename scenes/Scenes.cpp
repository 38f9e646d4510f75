/*
 * Ties each scene number to a builder the engine can call, all sharing one settings object.
 */
#include "scenes/Scenes.h"

namespace scenes {

void registerGameScenes(platform::Engine& engine, const GameSettings& settings) {
  // Captured by reference, so a builder reads the settings as they are when it runs.
  engine.registerScene(kSplash, "splash",
                       [&settings](platform::Scene& s) { buildSplashScene(s, settings); });
  engine.registerScene(kMenu, "menu",
                       [&settings](platform::Scene& s) { buildMenuScene(s, settings); });
  engine.registerScene(kStore, "store",
                       [&settings](platform::Scene& s) { buildStoreScene(s, settings); });
}

}  // namespace scenes
