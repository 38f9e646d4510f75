#include "customers/CustomerHandler.h"

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "customers/ShopperRing.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace customers {

using platform::GameObject;

CustomerHandler* CustomerHandler::Instance = nullptr;

MINIMART_METHODS(CustomerHandler, {"RandomTim", &CustomerHandler::RandomTim},
                 {"MangTme", &CustomerHandler::MangTme}, {"NextBtn", &CustomerHandler::NextBtn},
                 {"NxtCashoff", &CustomerHandler::NxtCashoff}, {"NexBt", &CustomerHandler::NexBt})

namespace {

// Gaps between releases, whole seconds, both ends possible (upper bounds of
// Random::range are excluded, hence the +1).
constexpr int kShortGapMin = 15;
constexpr int kShortGapMax = 22;
constexpr int kLongGapMin = 30;
constexpr int kLongGapMax = 39;
constexpr float kBonusNoticeSeconds = 3.0f;  ///< next task -> the bonus notice shows
constexpr float kBonusPaidSeconds = 2.0f;    ///< notice shown -> the bonus is paid
constexpr int kTaskBonus = 50;               ///< coins paid for starting the next task

}  // namespace

void CustomerHandler::Awake() {
  if (!Instance) Instance = this;
  Cutsms = false;
  act = 0;
  check = 4;
}

void CustomerHandler::setArrivalPending(bool pending) {
  Cutsms = pending;
}

void CustomerHandler::hideAllShoppers() {
  // By index: a shopper's hide step may touch these lists.
  for (std::size_t i = 0; i < Custmers.size(); ++i) hide(Custmers[i]);
  for (std::size_t i = 0; i < Temprary.size(); ++i) hide(Temprary[i]);
}

void CustomerHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CustomerHandler::Update() {
  if (!Cutsms) return;
  const checkout::ManagerScript* cashier = checkout::ManagerScript::Instance;
  if (!cashier || !cashier->SpeedBol) return;
  Cutsms = false;
  // A shopper still on its walk is shown already: showing it again changes
  // nothing for it.
  show(rotateRing(Custmers, Temprary));
  RandomTim();
}

void CustomerHandler::RandomTim() {
  if (act == check) {
    invoke<&CustomerHandler::MangTme>(
        static_cast<float>(random().range(kLongGapMin, kLongGapMax + 1)));
  } else {
    invoke<&CustomerHandler::MangTme>(
        static_cast<float>(random().range(kShortGapMin, kShortGapMax + 1)));
    act = progress::saturatingAdd(act, 1);
  }
}

void CustomerHandler::MangTme() {
  Cutsms = true;
}

void CustomerHandler::NextBtn() {
  checkout::BtnController* counter = checkout::BtnController::Instance;
  if (counter) {
    hide(counter->CompleteTask);
    show(counter->LoadingPnl);
    counter->acts = 0;
  }
  act = 0;
  check = progress::saturatingAdd(check, 1);
  if (counter) counter->check = progress::saturatingAdd(counter->check, 1);
  Cutsms = true;
  prefs().setInt(progress::keys::kTaskEarnings, 0);
  engine().time().setTimeScale(1.0f);
  invoke<&CustomerHandler::NxtCashoff>(kBonusNoticeSeconds);
}

void CustomerHandler::NxtCashoff() {
  if (checkout::BtnController* counter = checkout::BtnController::Instance) show(counter->NextCash);
  invoke<&CustomerHandler::NexBt>(kBonusPaidSeconds);
}

void CustomerHandler::NexBt() {
  if (checkout::BtnController* counter = checkout::BtnController::Instance) hide(counter->NextCash);
  progress::changeMoney(prefs(), kTaskBonus, progress::MoneyCause::TaskBonus);
}

void CustomerHandler::declareWires(platform::Wiring& w) {
  // A ring may be empty: there is simply no one to release.
  w.optional("Custmers", Custmers).optional("Temprary", Temprary);
}

}  // namespace customers
