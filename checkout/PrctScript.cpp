#include "checkout/PrctScript.h"

#include "platform/AudioSource.h"
#include "platform/GameObject.h"

namespace checkout {

MINIMART_METHODS(PrctScript)

void PrctScript::OnTriggerEnter(platform::GameObject& other) {
  if (other.compareTag("prct") && scan) scan->Play();
}

}  // namespace checkout
