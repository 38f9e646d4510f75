/*
 * Plays nothing itself: hands the engine the owning object and clip name.
 */
#include "platform/AudioSource.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

MINIMART_METHODS(AudioSource)

void AudioSource::Play() {
  engine().raiseAudio(gameObject(), clip);
}

}  // namespace platform
