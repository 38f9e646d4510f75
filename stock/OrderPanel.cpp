#include "stock/OrderPanel.h"

#include "checkout/BtnController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "stock/ProductsManager.h"

namespace stock {

using progress::kCatalogue;
namespace keys = progress::keys;

OrderPanel* OrderPanel::instance = nullptr;

MINIMART_METHODS(OrderPanel, {"PlaceOrder", &OrderPanel::PlaceOrder},
                 {"CancelOrder", &OrderPanel::CancelOrder})

namespace {

void hideContainer() {
  checkout::BtnController* btn = checkout::BtnController::Instance;
  if (!btn) return;
  if (btn->RacksCheck) btn->RacksCheck->setActive(false);
}

void showLoading() {
  checkout::BtnController* btn = checkout::BtnController::Instance;
  if (btn && btn->LoadingPnl) btn->LoadingPnl->setActive(true);
}

}  // namespace

void OrderPanel::Awake() {
  instance = this;
}

void OrderPanel::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OrderPanel::OnEnable() {
  for (const auto& k : kCatalogue) {
    prefs().setInt(k.deliveryKey, 0);
    prefs().setInt(k.orderCostKey, 0);
    prefs().setInt(k.orderUnitsKey, 0);
  }
  prefs().setInt(keys::kOrderTotal, 0);
  if (ProductsManager* pm = ProductsManager::Instance) {
    pm->ProValues();
    for (platform::GameObject* marker : pm->Positions)
      if (marker) marker->setActive(false);
  }
}

void OrderPanel::Update() {
  if (!labels_.changed(prefs())) return;
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    if (costText[i]) costText[i]->setNumber(prefs().getInt(k.orderCostKey));
    if (unitsText[i]) unitsText[i]->setNumber(prefs().getInt(k.orderUnitsKey));
  }
  if (TotalBuy) TotalBuy->setNumber(prefs().getInt(keys::kOrderTotal));
}

void OrderPanel::PlaceOrder() {
  hideContainer();
  if (ProductsManager* pm = ProductsManager::Instance) pm->ProductPlacing();
  engine().time().setTimeScale(1.0f);
  showLoading();
}

void OrderPanel::CancelOrder() {
  hideContainer();
  progress::addToKey(prefs(), keys::kMoney, prefs().getInt(keys::kOrderTotal));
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
