#include "checkout/BuyerProduct.h"

#include "checkout/BtnController.h"
#include "checkout/CounterShopper.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"

namespace checkout {

using platform::GameObject;

BuyerProduct* BuyerProduct::instance = nullptr;

MINIMART_METHODS(BuyerProduct)

void BuyerProduct::Awake() {
  if (!instance) instance = this;
}

void BuyerProduct::OnEnable() {
  ++shows_;
  prefs().setInt(progress::keys::kBill, 0);
  Dummy.clear();
  GameObject* shopper = BtnController::Instance ? BtnController::Instance->CurrentCustmr : nullptr;
  const CounterShopper* carrier = shopper ? shopper->getComponent<CounterShopper>() : nullptr;
  if (carrier) {
    const auto& carried = carrier->carriedItems();
    // A carried-items array shorter than the basket leaves the missing kinds
    // out instead of reading past its end.
    for (std::size_t i = 0; i < Products.size() && i < carried.size(); ++i) {
      if (!carried[i] || !carried[i]->activeSelf() || !Products[i]) continue;
      Products[i]->setActive(true);  // its Price reads the selling price now
      Dummy.push_back(Products[i]);
    }
  }
  // Each basket's scanning starts at its first product.
  if (BtnController::Instance) BtnController::Instance->basketShown();
}

void BuyerProduct::OnTriggerEnter(GameObject& other) {
  if (!other.compareTag("scanner")) return;
  scnrsound->Play();
  // The slide stops where the basket met the scanner.
  if (auto* slide = gameObject().getComponent<platform::Animator>()) slide->setEnabled(false);
  // The scan button shows again for a basket still to scan.
  if (BtnController::Instance) BtnController::Instance->offerScan();
}

void BuyerProduct::OnDisable() {
  Dummy.clear();
  for (GameObject* product : Products) {
    if (!product) continue;
    product->setActive(false);
    // A scanned product's animation waits for its next scan, so the next
    // basket does not replay it when the product is shown again.
    if (auto* scanAnimation = product->getComponent<platform::Animator>())
      scanAnimation->setEnabled(false);
  }
}

void BuyerProduct::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BuyerProduct::declareWires(platform::Wiring& w) {
  w.required("Products", Products).required("scnrsound", scnrsound);
}

}  // namespace checkout
