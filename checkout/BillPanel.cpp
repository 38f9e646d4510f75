#include "checkout/BillPanel.h"

#include "checkout/BtnController.h"
#include "checkout/BuyerProduct.h"
#include "checkout/Price.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace checkout {

using platform::GameObject;

MINIMART_METHODS(BillPanel, {"BillerChecker", &BillPanel::BillerChecker})

namespace {

constexpr float kLineStep = 110.0f;  ///< reference pixels the strip offsets move per line

/// The text of a bill line's cell: the first child of the line's first
/// child's `cell`-th child.
platform::Text* cellText(GameObject* line, std::size_t cell) {
  GameObject* row = line ? line->child(0) : nullptr;
  GameObject* box = row ? row->child(cell) : nullptr;
  GameObject* text = box ? box->child(0) : nullptr;
  return text ? text->getComponent<platform::Text>() : nullptr;
}

const std::vector<GameObject*>* billingList() {
  return BuyerProduct::instance ? &BuyerProduct::instance->Dummy : nullptr;
}

}  // namespace

void BillPanel::Awake() {
  oneAtStart_ = one;
  twnAtStart_ = twn;
}

void BillPanel::OnEnable() {
  if (BtnController::Instance) BtnController::Instance->po = 0;
  // Each bill starts its strip offsets afresh, so its first line comes into
  // view where the earlier bills' first lines did.
  one = oneAtStart_;
  twn = twnAtStart_;
}

void BillPanel::BillerChecker() {
  if (mover->gameObject().activeInHierarchy()) startRoutine(BillProducts());
}

platform::Routine BillPanel::BillProducts() {
  for (std::size_t i = 0;; ++i) {
    const std::vector<GameObject*>* list = billingList();
    if (!list || i >= list->size()) co_return;
    co_await platform::WaitForSeconds{delay};
    // The basket may have gone (packed, or the shift ended) during the wait.
    list = billingList();
    if (!list || i >= list->size() || i >= billimg.size()) co_return;
    GameObject* product = (*list)[i];
    GameObject* line = billimg[i];
    line->setActive(true);
    one += kLineStep;
    twn -= kLineStep;
    const Price* p = product->getComponent<Price>();
    const std::int32_t amount = p ? p->price : 0;
    if (platform::Text* name = cellText(line, 0)) name->setText(product->name());
    if (platform::Text* cost = cellText(line, 1)) cost->setNumber(amount);
    progress::addToKey(prefs(), progress::keys::kBill, amount);
    // The strip's vertical position: one x (1 - pivot), then in the same step
    // twn x (2 - pivot), which is the value that stays.
    mover->anchoredPosition.y = one * (1.0f - mover->pivot.y);
    mover->anchoredPosition.y = twn * (2.0f - mover->pivot.y);
  }
}

void BillPanel::OnDisable() {
  mover->anchoredPosition.y = 0.0f;
  movertwo->anchoredPosition.y = 0.0f;
  for (GameObject* line : billimg) {
    line->setActive(false);
    if (platform::Text* name = cellText(line, 0)) name->setText("");
    if (platform::Text* cost = cellText(line, 1)) cost->setText("");
  }
}

void BillPanel::declareWires(platform::Wiring& w) {
  w.required("billimg", billimg).required("mover", mover).required("movertwo", movertwo);
}

}  // namespace checkout
