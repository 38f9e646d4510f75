#include "checkout/BtnController.h"

#include "checkout/BuyerProduct.h"
#include "checkout/CounterShopper.h"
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
  // The store closes (home, or the game ends): a bill already taken still
  // reaches the money, though its delayed step goes with the scene.
  settlePayments();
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

void BtnController::moveTo(CounterStage next) {
  stage_ = next;
  showButtons();
}

void BtnController::showButtons() {
  // The scan button is put up by the basket's arrival (offerScan); here it
  // only goes away outside the stage that scans.
  if (stage_ != CounterStage::Scanning) ScannerBtn->setActive(false);
  CashReceiveb->setActive(stage_ == CounterStage::Paying);
}

void BtnController::offerScan() {
  if (stage_ == CounterStage::Scanning) ScannerBtn->setActive(true);
}

void BtnController::basketHandedOver() {
  // A basket already on the counter keeps its checkout; otherwise the counter
  // waits for the one handed over.
  if (stage_ == CounterStage::Scanning || stage_ == CounterStage::Paying) return;
  moveTo(CounterStage::Landing);
}

void BtnController::basketShown() {
  ++checkout_;
  po = 0;
  moveTo(CounterStage::Scanning);
}

void BtnController::basketOnCounter() {
  if (stage_ == CounterStage::Scanning || stage_ == CounterStage::Paying) return;
  basketShown();
}

void BtnController::tillTaken() {
  if (stage_ == CounterStage::ShiftEnded) moveTo(CounterStage::NoShopper);
}

void BtnController::endShift() {
  // A bill being taken still reaches the money at its time (OffcashIn): the
  // cash was handed over before the shift ended.
  ++checkout_;
  po = 0;
  prefs().setInt(keys::kBill, 0);
  hide(Stamppaid);
  CashReciv->gameObject().setActive(false);
  pname->setText("--");
  price->setText("--");
  moveTo(CounterStage::ShiftEnded);
}

void BtnController::settlePayments() {
  for (std::uint32_t n = cashedIn_; n != paymentsTaken_; ++n) {
    Payment& p = payment(n);
    if (p.cashedIn) continue;
    p.cashedIn = true;
    progress::changeMoney(prefs(), p.bill, progress::MoneyCause::Sale);
    progress::addToKey(prefs(), keys::kTaskEarnings, p.bill);
  }
}

void BtnController::ScannerBtns_() {
  BuyerProduct* basket = basketAtCounter();
  if (stage_ != CounterStage::Scanning || !basket) {
    // Nothing to scan in this stage: the button should not be there.
    ScannerBtn->setActive(false);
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
    if (typingStamps_.push(checkout_)) invoke<&BtnController::AnimationOns>(kTypingDelaySeconds);
  }
  if (po < 0 || static_cast<std::size_t>(po) >= list.size()) moveTo(CounterStage::Paying);
}

void BtnController::AnimationOns() {
  // The cashier types only for the basket that was scanned, while it is there.
  if (typingStamps_.take() != checkout_) return;
  if (ManagerScript::Instance) ManagerScript::Instance->type = true;
}

void BtnController::OkBtn() {
  BillBtn();
  PackingPack();
}

void BtnController::BillBtn() {
  // The cash is taken once per basket, and only once every product of it has
  // been scanned: a second OK press or a second correct calculator answer
  // takes nothing more.
  if (stage_ != CounterStage::Paying || !basketAtCounter()) return;
  if (paymentsTaken_ - cleared_ == kPaymentRoom) return;  // cannot happen: one basket per 1.5 s
  Payment& p = payment(paymentsTaken_++);
  p = Payment{checkout_, CurrentCustmr, prefs().getInt(keys::kBill), false};
  moveTo(CounterStage::Settling);
  noteSold(*basketAtCounter(), ShiftReport::of(engine()));

  if (ManagerScript::Instance) ManagerScript::Instance->Caash = true;
  CashReciv->setNumber(p.bill);
  invoke<&BtnController::BillReceived>(kBillClearedSeconds);
  invoke<&BtnController::OffcashIn>(kCashInSeconds);
  invoke<&BtnController::CustmrTruChk>(kShopperPaysSeconds);
  Casho->Play();
}

void BtnController::CustmrTruChk() {
  const Payment& p = payment(shopperPaid_++);
  if (p.checkout != checkout_) return;  // the shift ended meanwhile
  setFlag(p.shopper, "tokri", true);
  CashReciv->gameObject().setActive(true);
  show(Stamppaid);
}

void BtnController::OffcashIn() {
  Payment& p = payment(cashedIn_++);
  if (!p.cashedIn) {
    // The bill that was taken, whatever the counter shows by now.
    p.cashedIn = true;
    progress::changeMoney(prefs(), p.bill, progress::MoneyCause::Sale);
    progress::addToKey(prefs(), keys::kTaskEarnings, p.bill);
  }
  if (p.checkout != checkout_) return;
  setFlag(p.shopper, "tokri", false);
  CashReciv->gameObject().setActive(false);
}

void BtnController::BillReceived() {
  const Payment& p = payment(cleared_++);
  // The stamp goes, unless a later cash taken shows it now.
  if (cleared_ == paymentsTaken_) hide(Stamppaid);
  // A basket put on the counter since has its own bill, and an ended shift
  // has cleared this one already.
  if (p.checkout != checkout_) return;
  prefs().setInt(keys::kBill, 0);
  if (stage_ == CounterStage::Settling) moveTo(CounterStage::NoShopper);
}

void BtnController::PackingPack() {
  // Packing follows the cash taken for the basket on the counter, once: the
  // basket is hidden below, and a second call finds no basket there.
  if (stage_ != CounterStage::Settling || !basketAtCounter()) return;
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
  if (auto* paid = shopper->getComponent<CounterShopper>()) paid->sentOn();
  po = 0;
  if (acts == check) invoke<&BtnController::TaskComPnl>(kTaskCompleteSeconds);
  acts = progress::saturatingAdd(acts, 1);
  ShiftReport::of(engine()).shopperServed();
}

void BtnController::TaskComPnl() {
  // On the way to the menu the store opens no panel: one that paused the
  // game would only stand over the loading screen.
  if (leaving_) return;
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
  // The wait runs in game time; should something pause the game after the
  // press (the task-complete panel, an advert's countdown), it goes on in
  // real time, so that the scene asked for always comes.
  const platform::Micros wait = platform::toMicros(dely);
  platform::Micros waited = 0;
  platform::Micros game = time().gameNowMicros();
  platform::Micros real = time().realNowMicros();
  while (waited < wait) {
    co_await platform::NextFrame{};
    const platform::Micros g = time().gameNowMicros();
    const platform::Micros r = time().realNowMicros();
    waited += time().timeScale() > 0.0f ? g - game : r - real;
    game = g;
    real = r;
  }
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
