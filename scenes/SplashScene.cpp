#include "scenes/Scenes.h"

namespace scenes {

void buildSplashScene(platform::Scene& /*scene*/, const GameSettings& /*settings*/) {}

}  // namespace scenes
