/*
 * Finds the sound source at each call; an object without one plays nothing.
 */
#include "progress/PlaySound.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace progress {

MINIMART_METHODS(PlaySound, {"PlayMusc", &PlaySound::PlayMusc})

void PlaySound::PlayMusc() {
  if (auto* source = gameObject().getComponent<platform::AudioSource>()) source->Play();
}

}  // namespace progress
