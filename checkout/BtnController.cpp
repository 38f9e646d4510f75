#include "checkout/BtnController.h"

#include "checkout/BuyerProduct.h"
#include "checkout/CustomerSide.h"
#include "checkout/ManagerScript.h"
#include "checkout/Price.h"
#include "checkout/ShiftReport.h"
#include "platform/Analytics.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Hero.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace checkout {

namespace keys = progress::keys;
using platform::GameObject;

BtnController* BtnController::Instance = nullptr;

MINIMART_METHODS(
    BtnController, {"ScannerBtns_", &BtnController::ScannerBtns_},
    {"AnimationOns", &BtnController::AnimationOns}, {"OkBtn", &BtnController::OkBtn},
    {"BillBtn", &BtnController::BillBtn}, {"CustmrTruChk", &BtnController::CustmrTruChk},
    {"OffcashIn", &BtnController::OffcashIn}, {"BillReceived", &BtnController::BillReceived},
    {"PackingPack", &BtnController::PackingPack}, {"TaskComPnl", &BtnController::TaskComPnl},
    {"TImeControlTwo", &BtnController::TImeControlTwo}, {"AddProBtn", &BtnController::AddProBtn},
    {"OffRackPnl", &BtnController::OffRackPnl}, {"ChangrPriCross", &BtnController::ChangrPriCross},
    {"HomeBtn", &BtnController::HomeBtn}, {"RestartBtn", &BtnController::RestartBtn})

namespace {

constexpr float kTypingDelaySeconds = 0.4f;   ///< scan press -> the cashier types
constexpr float kShopperPaysSeconds = 0.2f;   ///< cash taken -> the shopper hands it over
constexpr float kCashInSeconds = 1.0f;        ///< cash taken -> the money rises by the bill
constexpr float kBillClearedSeconds = 2.0f;   ///< cash taken -> the bill returns to 0
constexpr float kTaskCompleteSeconds = 3.0f;  ///< last packing -> the task-complete panel
constexpr float kHomeSeconds = 7.5f;          ///< home button -> the menu loads
constexpr int kMenuScene = 1;
constexpr float kShopperLeavesSpeed = 2.0f;  ///< path speed from the payment to the packing point

void setFlag(GameObject* shopper, const char* flag, bool on) {
  if (!shopper) return;
  if (auto* a = shopper->getComponent<platform::Animator>()) a->SetBool(flag, on);
}

}  // namespace

void BtnController::Awake() {
  if (!Instance) Instance = this;
  acts = 0;
  check = 4;
  prefs().setInt(keys::kTaskEarnings, 0);
  prefs().setInt(keys::kOrderOpen, 0);
}

void BtnController::Start() {
  analytics().logEvent("Session_Start");
}

void BtnController::Update() {
  if (!labels_.changed(prefs())) return;
  total->setNumber(prefs().getInt(keys::kBill));
  TotalCoins->setNumber(prefs().getInt(keys::kMoney));
}

void BtnController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {
/// The basket's products are sold: the billing list holds the basket's own
/// product objects, one per kind, at the kind's place in `Products`.
void noteSold(const BuyerProduct& basket, ShiftReport& report) {
  for (const GameObject* product : basket.Dummy)
    for (std::size_t k = 0; k < basket.Products.size() && k < progress::kKindCount; ++k)
      if (basket.Products[k] == product) report.unitSold(progress::kCatalogue[k].kind);
}
}  // namespace

BuyerProduct* BtnController::basketAtCounter() const {
  BuyerProduct* basket = BuyerProduct::instance;
  if (!CurrentCustmr || !basket || !basket->isLive()) return nullptr;
  return basket;
}

void BtnController::ScannerBtns_() {
  BuyerProduct* basket = basketAtCounter();
  if (!basket) {
    // A basket that reached the scanner after its last scan shows the scan
    // button again; once that basket has been packed the button has nothing
    // to scan, so the press only puts it away.
    hide(ScannerBtn);
    return;
  }
  const auto& list = basket->Dummy;
  if (po >= 0 && static_cast<std::size_t>(po) < list.size()) {
    GameObject* product = list[static_cast<std::size_t>(po)];
    if (auto* scanAnimation = product->getComponent<platform::Animator>())
      scanAnimation->setEnabled(true);
    const Price* p = product->getComponent<Price>();
    const std::int32_t amount = p ? p->price : 0;
    pname->setText(product->name());
    price->setNumber(amount);
    progress::addToKey(prefs(), keys::kBill, amount);
    ++po;
    invoke<&BtnController::AnimationOns>(kTypingDelaySeconds);
  }
  if (po < 0 || static_cast<std::size_t>(po) >= list.size()) {
    show(CashReceiveb);
    hide(ScannerBtn);
  }
}

void BtnController::AnimationOns() {
  if (ManagerScript::Instance) ManagerScript::Instance->type = true;
}

void BtnController::OkBtn() {
  BillBtn();
  PackingPack();
}

void BtnController::BillBtn() {
  BuyerProduct* basket = basketAtCounter();
  // One payment per basket handed over: a second OK press or a second correct
  // calculator answer must not take the same bill again.
  if (!basket || basket->showCount() == paidShow_) return;
  paidShow_ = basket->showCount();
  payingCustmr_ = CurrentCustmr;
  noteSold(*basket, ShiftReport::of(engine()));

  if (ManagerScript::Instance) ManagerScript::Instance->Caash = true;
  CashReciv->setNumber(prefs().getInt(keys::kBill));
  hide(CashReceiveb);
  invoke<&BtnController::BillReceived>(kBillClearedSeconds);
  invoke<&BtnController::OffcashIn>(kCashInSeconds);
  invoke<&BtnController::CustmrTruChk>(kShopperPaysSeconds);
  Casho->Play();
}

void BtnController::CustmrTruChk() {
  setFlag(payingCustmr_, "tokri", true);
  CashReciv->gameObject().setActive(true);
  show(Stamppaid);
}

void BtnController::OffcashIn() {
  const std::int32_t bill = prefs().getInt(keys::kBill);
  progress::changeMoney(prefs(), bill, progress::MoneyCause::Sale);
  progress::addToKey(prefs(), keys::kTaskEarnings, bill);
  setFlag(payingCustmr_, "tokri", false);
  CashReciv->gameObject().setActive(false);
}

void BtnController::BillReceived() {
  hide(Stamppaid);
  prefs().setInt(keys::kBill, 0);
}

void BtnController::PackingPack() {
  // Packing sends the shopper on and counts it towards the task, so it runs
  // once per basket: the basket is hidden below, and a second call finds no
  // shopper at the counter.
  if (!basketAtCounter()) return;
  GameObject* shopper = CurrentCustmr;
  if (ManagerScript* cashier = ManagerScript::Instance) {
    cashier->Packing_ = true;
    show(cashier->Bag);
  }
  hide(BillTokri);
  pname->setText("--");
  price->setText("--");
  if (auto* path = shopper->getComponent<platform::PathFollower>())
    path->setSpeed(kShopperLeavesSpeed);
  setFlag(shopper, "tokri", false);
  setFlag(shopper, "walk", true);
  po = 0;
  if (acts == check) invoke<&BtnController::TaskComPnl>(kTaskCompleteSeconds);
  acts = progress::saturatingAdd(acts, 1);
  ShiftReport::of(engine()).shopperServed();
}

void BtnController::TaskComPnl() {
  show(CompleteTask);
}

void BtnController::TImeControlTwo() {
  engine().time().setTimeScale(1.0f);
}

void BtnController::AddProBtn() {
  if (prefs().getInt(keys::kOrderOpen) != 0) {
    show(StoreNotifications);
    return;
  }
  show(RacksCheck);
  if (progress::Hero::Instance) show(progress::Hero::Instance->InappPnl);
  prefs().setInt(keys::kOrderOpen, 1);
}

void BtnController::OffRackPnl() {
  hide(RacksCheck);
  if (prefs().getInt(keys::kCheckoutAdsOff) != keys::kCheckoutAdsOffValue) show(LoadingPnl);
}

void BtnController::ChangrPriCross() {
  if (prefs().getInt(keys::kCheckoutAdsOff) != keys::kCheckoutAdsOffValue) show(LoadingPnl);
}

void BtnController::HomeBtn() {
  // The wait runs in game time; a pause of the store's own (the task-complete
  // panel) must not keep the player from leaving, nor carry over to the menu.
  engine().time().setTimeScale(1.0f);
  leaving_ = true;
  show(LoadingPnl);
  startRoutine(LoadScren(kMenuScene, kHomeSeconds));
}

void BtnController::RestartBtn() {
  if (ManagerScript::Instance) ManagerScript::Instance->CheckOutFuns();
  if (counterGate) counterGate->releaseGate();
  hide(Timering);
}

platform::Routine BtnController::LoadScren(int scene, float dely) {
  co_await platform::WaitForSeconds{dely};
  engine().loadScene(scene);
}

void BtnController::declareWires(platform::Wiring& w) {
  w.required("ScannerBtn", ScannerBtn)
      .required("BillTokri", BillTokri)
      .required("CashReceiveb", CashReceiveb)
      .required("CheckOutBtn", CheckOutBtn)
      .required("ChkOutPnl", ChkOutPnl)
      .required("Timering", Timering)
      .required("Stamppaid", Stamppaid)
      .required("InitilParti", InitilParti)
      .required("LoadingPnl", LoadingPnl)
      .required("StoreNotifications", StoreNotifications)
      .required("CompleteTask", CompleteTask)
      .required("NextCash", NextCash)
      .required("CashReciv", CashReciv)
      .required("TotalCoins", TotalCoins)
      .required("pname", pname)
      .required("price", price)
      .required("total", total)
      .required("Billon", Billon)
      .required("Casho", Casho)
      .optional("RacksCheck", RacksCheck)
      .optional("DummyTokri", DummyTokri)
      .optional("counterGate", counterGate);
}

}  // namespace checkout
