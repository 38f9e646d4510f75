#include "stock/ProductsManager.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/Error.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Hero.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace stock {

using progress::info;
using progress::kCatalogue;
using progress::ProductKind;

ProductsManager* ProductsManager::Instance = nullptr;

namespace {
/// The add buttons, by the catalogue's method names, each bound to its kind.
void addButtons(platform::MethodTable& t) {
  for (const auto& k : kCatalogue)
    t.add<ProductsManager>(k.addMethod, [kind = k.kind](ProductsManager& pm) { pm.add(kind); });
}
}  // namespace

MINIMART_METHODS_AND(ProductsManager, addButtons, {"ProValues", &ProductsManager::ProValues},
                     {"ProductPlacing", &ProductsManager::ProductPlacing},
                     {"Playroot", &ProductsManager::Playroot},
                     {"SellPrice", &ProductsManager::SellPrice},
                     {"ProductsControll", &ProductsManager::ProductsControll})

void ProductsManager::Awake() {
  if (!Instance) Instance = this;
  // Stock paid for in an earlier visit and never placed (the store was left,
  // or the game ended, while it was ordered or on its way) is given back.
  progress::refundAllOwed(prefs());
  ProductsControll();
  SellPrice();
}

void ProductsManager::OnDestroy() {
  // Leaving the store ends every delivery with it: what is still owed is
  // given back now, so the menu shows the money as it stands.
  progress::refundAllOwed(prefs());
  if (Instance == this) Instance = nullptr;
}

void ProductsManager::Update() {
  if (!labels_.changed(prefs())) return;
  for (const auto& k : kCatalogue)
    stockText[progress::index(k.kind)]->setNumber(prefs().getInt(k.shelfKey));
}

bool ProductsManager::placeUnit(ProductKind kind) {
  ObjectList& from = Out(kind);
  if (from.empty()) return false;
  platform::GameObject* unit = from.back();
  from.pop_back();
  In(kind).push_back(unit);
  platform::show(unit);
  return true;
}

bool ProductsManager::fillUnit(ProductKind kind) {
  if (!placeUnit(kind)) return false;
  progress::addToKey(prefs(), info(kind).shelfKey, 1);
  progress::noteUnitPlaced(prefs(), kind);
  return true;
}

bool ProductsManager::takeUnit(ProductKind kind) {
  ObjectList& shelf = In(kind);
  if (shelf.empty()) return false;
  platform::GameObject* unit = shelf.front();
  shelf.erase(shelf.begin());
  platform::hide(unit);
  Out(kind).push_back(unit);
  prefs().setInt(info(kind).shelfKey, static_cast<std::int32_t>(shelf.size()));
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
  // Units paid for and still on their way (a fill of the last order that
  // runs on) count as on the shelf: the running fill keeps going up to the
  // new counter instead of stopping short of what was paid for.
  for (const auto& k : kCatalogue)
    Units(k.kind) = progress::saturatingAdd(prefs().getInt(k.shelfKey),
                                            prefs().getInt(progress::owedKey(k.kind)));
}

void ProductsManager::add(ProductKind kind) {
  const progress::KindInfo& k = info(kind);
  clickbtn->Play();
  progress::Hero* hero = progress::Hero::Instance;
  MINIMART_EXPECTS(hero, "the store scene holds the Hero that shows the order notices");
  const std::int32_t money = prefs().getInt(progress::keys::kMoney);
  if (money <= k.unitCost) {
    hero->LowCash->setActive(true);
    return;
  }
  std::int32_t& counter = Units(kind);
  if (counter >= k.capacity) {
    hero->FullRack->setActive(true);
    return;
  }
  ++counter;
  progress::changeMoney(prefs(), -k.unitCost, progress::MoneyCause::Order);
  progress::noteUnitPaid(prefs(), kind);
  platform::show(Positions[static_cast<std::size_t>(k.marker)]);
  progress::addToKey(prefs(), k.orderCostKey, k.unitCost);
  progress::addToKey(prefs(), k.orderUnitsKey, 1);
  progress::addToKey(prefs(), progress::keys::kOrderTotal, k.unitCost);
  prefs().setInt(k.deliveryKey, 1);
}

void ProductsManager::ProductPlacing() {
  for (const auto& k : kCatalogue) {
    if (prefs().getInt(k.deliveryKey) != 1) continue;
    delivery[progress::index(k.kind)]->setActive(true);
    prefs().setInt(k.deliveryKey, 0);
    onTheWay_[progress::index(k.kind)] = true;
    return;
  }
  prefs().setInt(progress::keys::kOrderOpen, 0);
}

void ProductsManager::fillStarted(ProductKind kind) {
  onTheWay_[progress::index(kind)] = false;
  ++fillsRunning_;
}

bool ProductsManager::suppliesSettled() const {
  if (fillsRunning_ > 0) return false;
  for (bool b : onTheWay_)
    if (b) return false;
  return true;
}

void ProductsManager::fillEnded(ProductKind kind) {
  // The fill tops the shelf up to the unit counter; a shelf that already held
  // more than was counted when the order was put together (an earlier fill
  // still running then) takes fewer units than were paid for. Those are
  // given back, unless the kind is ordered again and still to come.
  const progress::KindInfo& k = info(kind);
  if (fillsRunning_ > 0) --fillsRunning_;
  if (onTheWay_[progress::index(kind)] || prefs().getInt(k.deliveryKey) == 1) return;
  progress::refundOwedUnits(prefs(), kind, prefs().getInt(progress::owedKey(kind)));
}

void ProductsManager::Playroot() {
  ProductPlacing();
}

void ProductsManager::declareWires(platform::Wiring& w) {
  w.optional("txtani", txtani).optional("Addproani", Addproani).required("clickbtn", clickbtn);
  w.optional("Positions", Positions);  // the order markers only decorate the panel
  for (const auto& k : progress::kCatalogue) {
    w.required(k.stockText, stockText[progress::index(k.kind)]);
    w.required(k.deliveryObject, delivery[progress::index(k.kind)]);
  }
}

}  // namespace stock
