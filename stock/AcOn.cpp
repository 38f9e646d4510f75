/*
 * OnEnable starts PlayAni and the click together; OnDisable zeroes the scale that PlayAni restores
 * after its wait.
 */
#include "stock/AcOn.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace stock {

MINIMART_METHODS(AcOn)

void AcOn::OnEnable() {
  startRoutine(PlayAni());
  Click->Play();
}

void AcOn::OnDisable() {
  gameObject().setLocalScale(glm::vec3(0.0f));
}

platform::Routine AcOn::PlayAni() {
  co_await platform::WaitForSeconds{kPopInSeconds};
  gameObject().setLocalScale(glm::vec3(1.0f));
}

void AcOn::declareWires(platform::Wiring& w) {
  // Required because OnEnable plays Click without a null check.
  w.required("Click", Click);
}

}  // namespace stock
