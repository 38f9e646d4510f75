// A sound source: Play() raises an audio event (source, clip) that the window
// plays and headless runs count.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace platform {

class AudioSource : public Behaviour {
  MINIMART_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clipName) : clip(std::move(clipName)) {}
  std::string clip;
  void Play();
};

}  // namespace platform
