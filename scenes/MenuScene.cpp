#include "scenes/Scenes.h"

namespace scenes {

void buildMenuScene(platform::Scene& /*scene*/, const GameSettings& /*settings*/) {}

}  // namespace scenes
