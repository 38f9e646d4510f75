/*
 * Asks the engine for the menu scene as soon as it starts.
 */
#include "progress/SceneLoad.h"

#include "platform/Engine.h"

namespace progress {

MINIMART_METHODS(SceneLoad)

void SceneLoad::Start() {
  engine().loadScene(kMenuScene);
}

}  // namespace progress
