/*
 * Plays the wired sound once when an object tagged "prct" enters the trigger; staying inside does
 * not replay it.
 */
#include "checkout/PrctScript.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace checkout {

MINIMART_METHODS(PrctScript)

void PrctScript::OnTriggerEnter(platform::GameObject& other) {
  if (other.compareTag("prct")) scan->Play();
}

void PrctScript::declareWires(platform::Wiring& w) {
  w.required("scan", scan);
}

}  // namespace checkout
