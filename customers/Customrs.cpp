#include "customers/Customrs.h"

#include <optional>
#include <string_view>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "checkout/ShiftReport.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "stock/ProductsManager.h"

namespace customers {

using platform::GameObject;
using progress::info;
using progress::ProductKind;

namespace {
/// The picking checks, by the catalogue's names, each bound to its kind, so
/// a delayed call by the kind's check name reaches pickCheck(kind).
void pickChecks(platform::MethodTable& t) {
  for (const auto& k : progress::kCatalogue)
    t.add<Customrs>(k.pickCheck, [kind = k.kind](Customrs& c) { c.pickCheck(kind); });
}
}  // namespace

MINIMART_METHODS_AND(Customrs, pickChecks, {"TokriChk", &Customrs::TokriChk},
                     {"PakcingEvnt", &Customrs::PakcingEvnt})

namespace {

constexpr float kPickSeconds = 1.9f;         ///< stop at a shelf -> the unit is taken
constexpr float kHandOverSeconds = 1.5f;     ///< stop at the counter -> the basket is on it
constexpr float kCounterWaitSeconds = 0.5f;  ///< a shopper waiting for a busy counter looks again
constexpr float kBagSeconds = 1.5f;          ///< stop at the packing point -> the bag is taken
constexpr float kWalkOnSpeed = 3.1f;         ///< path speed after a unit, the basket or the bag
constexpr float kQueueLeftSpeed = 2.0f;      ///< path speed after waiting behind another shopper

}  // namespace

void Customrs::Awake() {
  animator = gameObject().getComponent<platform::Animator>();
  path_ = gameObject().getComponent<platform::PathFollower>();
  startSpeed_ = path_ ? path_->speed : 0.0f;
}

void Customrs::OnEnable() {
  ++visit_;
  gameObject().setPosition(postions->position());
  pdc = false;
  buyprod = false;
  paid_ = false;
  foundEmptyShelf_ = false;
  hide(Tokri);
  setFlag("walk", true);
  // A visit cut short (the shift ended while it picked, handed over or
  // packed) leaves no arm up for the next one.
  setFlag("pick", false);
  setFlag("tokri", false);
  setFlag("pack", false);
  hide(shopngBg);
  for (GameObject* item : AllBuypr) hide(item);
  // The path follower starts over at its first waypoint; it starts at the
  // scene's speed too, so a shopper hidden while it stood (the shift ended
  // while it waited at the till) walks again on its next visit.
  setSpeed(startSpeed_);
}

void Customrs::OnTriggerEnter(GameObject& other) {
  const std::string_view tag = other.tag();
  if (const auto kind = progress::kindByTag(tag)) {
    const std::optional<bool> needs = info(*kind).pickGate;
    if (needs && pdc != *needs) return;
    takeUnit(*kind, other);
    if (needs) pdc = !*needs;
  } else if (tag == "counter") {
    if (pdc) return;
    if (buyprod) handOver(other);
    pdc = true;
  } else if (tag == "cashgive") {
    if (!pdc) return;
    // Already paid for on its way here: it walks on to take its bag.
    if (buyprod && !paid_) {
      setFlag("walk", false);
      face(other);
      setSpeed(0.0f);
    }
    pdc = false;
  } else if (tag == "packing") {
    if (pdc) return;
    if (buyprod) takeBag(other);
    pdc = true;
  } else if (tag == "customers") {
    setSpeed(0.0f);
    setFlag("walk", false);
  } else if (tag == "tokri") {
    show(Tokri);
    if (checkout::BtnController* counter = checkout::BtnController::Instance)
      if (counter->DummyTokri)
        if (auto* stand = counter->DummyTokri->getComponent<platform::Animator>())
          stand->setEnabled(true);
  } else if (tag == "ending") {
    if (!buyprod && foundEmptyShelf_) checkout::ShiftReport::of(engine()).leftEmptyHanded();
    hide(&gameObject());
  }
}

void Customrs::OnTriggerExit(GameObject& other) {
  if (!other.compareTag("customers")) return;
  setSpeed(kQueueLeftSpeed);
  setFlag("walk", true);
}

void Customrs::takeUnit(ProductKind kind, GameObject& volume) {
  // The shelf is looked at now; the unit is taken by the check 1.9 s later.
  const stock::ProductsManager* shelves = stock::ProductsManager::Instance;
  MINIMART_EXPECTS(shelves, "shoppers walk a store with its stock registry");
  if (shelves->in[progress::index(kind)].empty()) {
    foundEmpty(kind);
    return;
  }
  setFlag("pick", true);
  setSpeed(0.0f);
  face(volume);
  stepVisit_ = visit_;
  invoke(info(kind).pickCheck, kPickSeconds);
  buyprod = true;
}

void Customrs::foundEmpty(ProductKind kind) {
  foundEmptyShelf_ = true;
  checkout::ShiftReport::of(engine()).shelfFoundEmpty(kind);
}

bool Customrs::current() const {
  return gameObject().activeInHierarchy() && stepVisit_ == visit_;
}

void Customrs::pickCheck(ProductKind kind) {
  if (!current()) return;  // gone from the store: it takes nothing off the shelf
  setFlag("pick", false);
  stock::ProductsManager* shelves = stock::ProductsManager::Instance;
  MINIMART_EXPECTS(shelves, "shoppers walk a store with its stock registry");
  // The shelf may have been emptied during the wait (another shopper took the
  // last unit first): then nothing is taken and the shelf and its count stay
  // as they are.
  if (shelves->takeUnit(kind)) {
    show(carried[progress::index(kind)]);
    if (shelves->In(kind).empty()) checkout::ShiftReport::of(engine()).shelfRanOut(kind);
  } else {
    foundEmpty(kind);
  }
  // Beaten to the last unit: a shopper whose basket holds nothing has bought
  // nothing, and walks past the counter like one that found empty shelves.
  buyprod = carriesAnything();
  setSpeed(kWalkOnSpeed);
}

void Customrs::handOver(GameObject& volume) {
  setFlag("tokri", true);
  face(volume);
  setSpeed(0.0f);
  stepVisit_ = visit_;
  if (counterBusy()) {
    // Another shopper's basket is on its way to the counter or on it (two
    // shoppers reached it in the same moment): this one waits with its basket
    // until the counter is free, rather than take the other's place.
    invoke<&Customrs::waitForCounter>(kCounterWaitSeconds);
    return;
  }
  giveBasket();
}

bool Customrs::counterBusy() const {
  const checkout::BtnController* counter = checkout::BtnController::Instance;
  if (!counter || counter->CurrentCustmr == &gameObject()) return false;
  const checkout::CounterStage s = counter->stage();
  return s == checkout::CounterStage::Landing || s == checkout::CounterStage::Scanning ||
         s == checkout::CounterStage::Paying;
}

void Customrs::waitForCounter() {
  if (!current()) return;
  if (counterBusy()) {
    invoke<&Customrs::waitForCounter>(kCounterWaitSeconds);
    return;
  }
  giveBasket();
}

void Customrs::giveBasket() {
  invoke<&Customrs::TokriChk>(kHandOverSeconds);
  if (checkout::BtnController* counter = checkout::BtnController::Instance) {
    counter->CurrentCustmr = &gameObject();
    counter->Billon->Play();
    counter->basketHandedOver();
  }
}

void Customrs::TokriChk() {
  if (!current()) return;  // gone from the store: no basket reaches the counter
  setFlag("tokri", false);
  setSpeed(kWalkOnSpeed);
  checkout::BtnController* counter = checkout::BtnController::Instance;
  if (counter) show(counter->BillTokri);
  hide(Tokri);
  if (counter) {
    counter->basketOnCounter();
    counter->offerScan();
  }
}

void Customrs::takeBag(GameObject& volume) {
  setFlag("pack", true);
  face(volume);
  if (checkout::BtnController* counter = checkout::BtnController::Instance)
    hide(counter->BillTokri);
  setSpeed(0.0f);
  stepVisit_ = visit_;
  invoke<&Customrs::PakcingEvnt>(kBagSeconds);
}

void Customrs::PakcingEvnt() {
  if (!current()) return;
  setFlag("pack", false);
  setSpeed(kWalkOnSpeed);
  if (checkout::ManagerScript* cashier = checkout::ManagerScript::Instance) hide(cashier->Bag);
  show(shopngBg);
}

bool Customrs::carriesAnything() const {
  for (const GameObject* item : carried)
    if (item->activeSelf()) return true;
  return false;
}

void Customrs::setSpeed(float speed) {
  if (path_) path_->setSpeed(speed);
}

void Customrs::setFlag(const char* flag, bool on) {
  if (animator) animator->SetBool(flag, on);
}

void Customrs::face(const GameObject& volume) {
  gameObject().setRotation(volume.rotation());
}

void Customrs::declareWires(platform::Wiring& w) {
  w.required("AllBuypr", AllBuypr)
      .required("Tokri", Tokri)
      .required("shopngBg", shopngBg)
      .required("postions", postions);
  for (const auto& k : progress::kCatalogue) {
    w.required(k.carriedItem, carried[progress::index(k.kind)]);
    // The picking check runs by the name the catalogue gives it.
    w.callsByName(k.pickCheck);
  }
}

}  // namespace customers
