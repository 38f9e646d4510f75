#include "stock/OrderPanel.h"

#include "checkout/BtnController.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"
#include "stock/ProductsManager.h"

namespace stock {

using progress::kCatalogue;
namespace keys = progress::keys;

OrderPanel* OrderPanel::instance = nullptr;

MINIMART_METHODS(OrderPanel, {"PlaceOrder", &OrderPanel::PlaceOrder},
                 {"CancelOrder", &OrderPanel::CancelOrder})

namespace {

checkout::BtnController& counter() {
  MINIMART_EXPECTS(checkout::BtnController::Instance,
                   "the order panel is opened from the counter's store button");
  return *checkout::BtnController::Instance;
}

void hideContainer() {
  platform::hide(counter().RacksCheck);  // an optional wire of the counter
}

void showLoading() {
  counter().LoadingPnl->setActive(true);
}

ProductsManager& registry() {
  MINIMART_EXPECTS(ProductsManager::Instance, "the order panel belongs to a store with its stock");
  return *ProductsManager::Instance;
}

}  // namespace

void OrderPanel::Awake() {
  instance = this;
}

void OrderPanel::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OrderPanel::OnEnable() {
  open_ = true;
  for (const auto& k : kCatalogue) {
    prefs().setInt(k.deliveryKey, 0);
    prefs().setInt(k.orderCostKey, 0);
    prefs().setInt(k.orderUnitsKey, 0);
  }
  prefs().setInt(keys::kOrderTotal, 0);
  ProductsManager& pm = registry();
  pm.ProValues();
  for (platform::GameObject* marker : pm.Positions) platform::hide(marker);
}

void OrderPanel::Update() {
  if (!labels_.changed(prefs())) return;
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    costText[i]->setNumber(prefs().getInt(k.orderCostKey));
    unitsText[i]->setNumber(prefs().getInt(k.orderUnitsKey));
  }
  TotalBuy->setNumber(prefs().getInt(keys::kOrderTotal));
}

void OrderPanel::OnDisable() {
  // Closed without being placed or cancelled (the cross, or the store going
  // away under it): nothing was sent for, so the order is given back like a
  // cancel and the store button opens the panel again.
  if (!open_) return;
  refundOrder();
  prefs().setInt(keys::kOrderOpen, 0);
}

void OrderPanel::refundOrder() {
  open_ = false;
  // Each kind's units of this order go back at the cost they were paid at;
  // together that is the order's total.
  for (const auto& k : kCatalogue)
    progress::refundOwedUnits(prefs(), k.kind, prefs().getInt(k.orderUnitsKey));
}

void OrderPanel::PlaceOrder() {
  open_ = false;
  hideContainer();
  registry().ProductPlacing();
  engine().time().setTimeScale(1.0f);
  showLoading();
}

void OrderPanel::CancelOrder() {
  refundOrder();
  hideContainer();
  engine().time().setTimeScale(1.0f);
  showLoading();
  prefs().setInt(keys::kOrderOpen, 0);
}

void OrderPanel::declareWires(platform::Wiring& w) {
  w.required("TotalBuy", TotalBuy);
  for (const auto& k : progress::kCatalogue) {
    w.required(k.orderCostText, costText[progress::index(k.kind)]);
    w.required(k.orderUnitsText, unitsText[progress::index(k.kind)]);
  }
}

}  // namespace stock
