#include "customers/Shappar.h"

#include "checkout/BtnController.h"
#include "customers/Customrs.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace customers {

using platform::GameObject;

MINIMART_METHODS(Shappar, {"Tokinside", &Shappar::Tokinside})

namespace {

constexpr float kBagSeconds = 1.1f;  ///< goods shown -> the packed bag instead

void switchOn(GameObject* o) {
  if (!o) return;
  if (auto* animator = o->getComponent<platform::Animator>()) animator->setEnabled(true);
}

}  // namespace

void Shappar::OnEnable() {
  const checkout::BtnController* counter = checkout::BtnController::Instance;
  const GameObject* shopper = counter ? counter->CurrentCustmr : nullptr;
  const Customrs* buyer = shopper ? shopper->getComponent<Customrs>() : nullptr;
  if (buyer) {
    // A shopper's array shorter than the display leaves the rest unshown.
    const auto& carried = buyer->AllBuypr;
    for (std::size_t i = 0; i < Products.size() && i < carried.size(); ++i)
      if (carried[i]->activeSelf()) Products[i]->setActive(true);
  }
  bagDue_ = time().gameNowMicros() + platform::toMicros(kBagSeconds);
  invoke<&Shappar::Tokinside>(kBagSeconds);
}

void Shappar::Tokinside() {
  // Only the bag of the show that asked for it: a display hidden (or hidden
  // and shown again) within the 1.1 s neither shows a stale bag later nor cuts
  // the next shopper's goods short.
  if (!isLive() || time().gameNowMicros() < bagDue_) return;
  for (GameObject* product : Products) product->setActive(false);
  Shopr->setActive(true);
  switchOn(gameObject().child(0));
}

void Shappar::OnDisable() {
  Shopr->setActive(false);
  for (GameObject* product : Products) switchOn(product);
}

void Shappar::declareWires(platform::Wiring& w) {
  w.required("Products", Products).required("Shopr", Shopr);
}

}  // namespace customers
