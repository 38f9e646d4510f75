#include "stock/ProductsManager.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Hero.h"
#include "progress/Keys.h"

namespace stock {

using progress::info;
using progress::kCatalogue;
using progress::ProductKind;

ProductsManager* ProductsManager::Instance = nullptr;

// The add buttons are bound by the catalogue's method names.
MINIMART_METHODS(ProductsManager, {"ProValues", &ProductsManager::ProValues},
                 {info(ProductKind::Banana).addMethod, &ProductsManager::AddBanana},
                 {info(ProductKind::RedApple).addMethod, &ProductsManager::AddRedApple},
                 {info(ProductKind::Ananas).addMethod, &ProductsManager::AddAnanas},
                 {info(ProductKind::WaterLemon).addMethod, &ProductsManager::AddWaterLemon},
                 {info(ProductKind::IceCream).addMethod, &ProductsManager::AddIceCream},
                 {info(ProductKind::Cake).addMethod, &ProductsManager::AddCake},
                 {info(ProductKind::Burger).addMethod, &ProductsManager::AddBurger},
                 {info(ProductKind::Donut).addMethod, &ProductsManager::AddDonuts},
                 {info(ProductKind::GreenApple).addMethod, &ProductsManager::AddGreenApple},
                 {info(ProductKind::Orange).addMethod, &ProductsManager::AddOrange},
                 {"ProductPlacing", &ProductsManager::ProductPlacing},
                 {"Playroot", &ProductsManager::Playroot},
                 {"SellPrice", &ProductsManager::SellPrice},
                 {"ProductsControll", &ProductsManager::ProductsControll})

void ProductsManager::Awake() {
  if (!Instance) Instance = this;
  ProductsControll();
  SellPrice();
}

void ProductsManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ProductsManager::Update() {
  if (!labels_.changed(prefs())) return;
  for (const auto& k : kCatalogue)
    if (platform::Text* t = stockText[progress::index(k.kind)])
      t->setNumber(prefs().getInt(k.shelfKey));
}

bool ProductsManager::placeUnit(ProductKind kind) {
  ObjectList& from = Out(kind);
  if (from.empty()) return false;
  platform::GameObject* unit = from.back();
  from.pop_back();
  In(kind).push_back(unit);
  if (unit) unit->setActive(true);
  return true;
}

void ProductsManager::ProductsControll() {
  for (const auto& k : kCatalogue) {
    // A stored count comes from the settings file, which a damaged or edited
    // store may leave negative or above the shelf's slots: the shelf shows
    // what it can, and the key is written back so that it matches the shelf.
    const std::int32_t stored = prefs().getInt(k.shelfKey);
    const auto slots = static_cast<std::int32_t>(Out(k.kind).size());
    In(k.kind).reserve(Out(k.kind).size());  // units only move between the two lists
    const std::int32_t shown = std::clamp(stored, std::int32_t{0}, slots);
    for (std::int32_t i = 0; i < shown; ++i) placeUnit(k.kind);
    if (shown != stored) prefs().setInt(k.shelfKey, shown);
  }
}

void ProductsManager::SellPrice() {
  for (const auto& k : kCatalogue) prefs().setInt(k.saleKey, k.defaultPrice);
}

void ProductsManager::ProValues() {
  for (const auto& k : kCatalogue) Units(k.kind) = prefs().getInt(k.shelfKey);
}

void ProductsManager::add(ProductKind kind) {
  const progress::KindInfo& k = info(kind);
  if (clickbtn) clickbtn->Play();
  progress::Hero* hero = progress::Hero::Instance;
  const std::int32_t money = prefs().getInt(progress::keys::kMoney);
  if (money <= k.unitCost) {
    if (hero && hero->LowCash) hero->LowCash->setActive(true);
    return;
  }
  std::int32_t& counter = Units(kind);
  if (counter >= k.capacity) {
    if (hero && hero->FullRack) hero->FullRack->setActive(true);
    return;
  }
  ++counter;
  progress::addToKey(prefs(), progress::keys::kMoney, -k.unitCost);
  if (platform::GameObject* marker = Positions[static_cast<std::size_t>(k.marker)])
    marker->setActive(true);
  progress::addToKey(prefs(), k.orderCostKey, k.unitCost);
  progress::addToKey(prefs(), k.orderUnitsKey, 1);
  progress::addToKey(prefs(), progress::keys::kOrderTotal, k.unitCost);
  prefs().setInt(k.deliveryKey, 1);
}

void ProductsManager::ProductPlacing() {
  for (const auto& k : kCatalogue) {
    if (prefs().getInt(k.deliveryKey) != 1) continue;
    if (platform::GameObject* van = delivery[progress::index(k.kind)]) van->setActive(true);
    prefs().setInt(k.deliveryKey, 0);
    return;
  }
  prefs().setInt(progress::keys::kOrderOpen, 0);
}

void ProductsManager::Playroot() {
  ProductPlacing();
}

void ProductsManager::declareWires(platform::Wiring& w) {
  w.optional("txtani", txtani).optional("Addproani", Addproani).required("clickbtn", clickbtn);
  for (const auto& k : progress::kCatalogue) {
    w.required(k.stockText, stockText[progress::index(k.kind)]);
    w.required(k.deliveryObject, delivery[progress::index(k.kind)]);
  }
}

}  // namespace stock
