// The ad facade's object as every scene that holds one builds it: the facade,
// its unit manager and the consent step beneath it, the consent screen, and
// the countdown overlay. The first facade created stays across scene loads;
// the copies of later scenes remove themselves.
#pragma once

#include "platform/Scene.h"
#include "scenes/GameSettings.h"

namespace scenes {

/// Builds the facade's object ("AdsController") as a root of `scene`.
platform::GameObject& buildAdFacade(platform::Scene& scene, const GameSettings& settings);

}  // namespace scenes
