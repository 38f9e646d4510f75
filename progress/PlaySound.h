// Lets a button play the sound source on its own object.
#pragma once

#include "platform/Behaviour.h"

namespace progress {

class PlaySound : public platform::Behaviour {
  MINIMART_COMPONENT(PlaySound)
 public:
  /// Plays this object's sound source from the start.
  void PlayMusc();
};

}  // namespace progress
