// The store's hub for the till and its buttons: it walks whoever stands at
// the till through scanning, paying and packing, adds each bill to the cash,
// keeps the task's tally of served shoppers, and handles the store, close,
// home and restart buttons.
//
// The counter's stage lives here and nowhere else (CounterStage.h has the
// stages and their moves); the scan and take-cash buttons are shown exactly
// in the stage that uses them, and every delayed step of a checkout carries
// the checkout it belongs to, so one that outlives it does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "checkout/CounterStage.h"
#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

namespace platform {
class AudioSource;
class GameObject;
class Text;
}  // namespace platform

namespace checkout {

class BuyerProduct;
class CounterGateControl;

class BtnController : public platform::Behaviour {
  MINIMART_COMPONENT(BtnController)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
  void declareWires(platform::Wiring& w) override;
  static BtnController* Instance;

  platform::GameObject* ScannerBtn = nullptr;
  platform::GameObject* BillTokri = nullptr;
  platform::GameObject* CurrentCustmr = nullptr;
  platform::GameObject* CashReceiveb = nullptr;
  platform::GameObject* RacksCheck = nullptr;
  platform::GameObject* CheckOutBtn = nullptr;
  platform::GameObject* ChkOutPnl = nullptr;
  platform::GameObject* Timering = nullptr;
  platform::GameObject* DummyTokri = nullptr;
  platform::GameObject* Stamppaid = nullptr;
  platform::GameObject* InitilParti = nullptr;
  platform::GameObject* LoadingPnl = nullptr;
  platform::GameObject* StoreNotifications = nullptr;
  platform::GameObject* CompleteTask = nullptr;
  platform::GameObject* NextCash = nullptr;
  platform::Text* CashReciv = nullptr;
  platform::Text* TotalCoins = nullptr;
  std::int32_t po = 0;
  std::int32_t acts = 0;
  std::int32_t check = 4;
  platform::Text* pname = nullptr;  ///< in-world label at the till
  platform::Text* price = nullptr;  ///< in-world label
  platform::Text* total = nullptr;  ///< in-world label
  platform::AudioSource* Billon = nullptr;
  platform::AudioSource* Casho = nullptr;
  CounterGateControl* counterGate = nullptr;  ///< the gate in front of the counter

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ScannerBtns_();
  void AnimationOns();
  void OkBtn();
  void BillBtn();
  void CustmrTruChk();
  void OffcashIn();
  void BillReceived();
  void PackingPack();
  void TaskComPnl();
  void TImeControlTwo();
  void AddProBtn();
  void OffRackPnl();
  void ChangrPriCross();
  void HomeBtn();
  void RestartBtn();
  platform::Routine LoadScren(int scene, float dely);

  /// The home button was pressed: the menu loads in a moment.
  [[nodiscard]] bool leaving() const { return leaving_; }

  // --- The counter's stage ---------------------------------------------------
  [[nodiscard]] CounterStage stage() const { return stage_; }
  /// A shopper has handed its basket over (it is on the counter 1.5 s later).
  void basketHandedOver();
  /// The counter basket has been shown: a new checkout, whose scanning
  /// starts at the basket's first product.
  void basketShown();
  /// The shopper has put its basket on the counter: the checkout begins,
  /// unless the basket's showing began it already.
  void basketOnCounter();
  /// The basket is there to scan (handed over, or at the scanner): the scan
  /// button shows while there is something to scan.
  void offerScan();
  /// The cashier took the till: a new shift's counter, with no one at it.
  void tillTaken();
  /// The shift ends: nothing of the checkout at the counter goes on, but for
  /// the bill of a cash already taken, which still reaches the money.
  void endShift();
  /// Hides the scan button outside scanning; shows take cash exactly while paying.
  void showButtons();

 private:
  /// The basket of the shopper at the counter, or null when no shopper has
  /// handed one over: the checkout buttons then change nothing.
  [[nodiscard]] BuyerProduct* basketAtCounter() const;
  void moveTo(CounterStage next);
  /// Every payment whose bill has not reached the money yet is added now (the
  /// store closes before its delayed step could run).
  void settlePayments();

  /// One taken cash: its bill and shopper, carried by the three delayed steps
  /// that follow it (the k-th call of each step serves the k-th payment).
  struct Payment {
    std::uint32_t checkout = 0;  ///< the checkout_ it was taken in
    platform::GameObject* shopper = nullptr;
    std::int32_t bill = 0;
    bool cashedIn = false;  ///< the bill has reached the money
  };
  static constexpr std::uint32_t kPaymentRoom = 8;
  [[nodiscard]] Payment& payment(std::uint32_t n) { return payments_[n % kPaymentRoom]; }

  CounterStage stage_ = CounterStage::NoShopper;
  /// Counts checkouts: a new one starts with each basket on the counter and
  /// with each end of the shift. A delayed step stamped with an older one
  /// belongs to a checkout that is over.
  std::uint32_t checkout_ = 0;
  DelayedStamps typingStamps_;  ///< AnimationOns
  std::array<Payment, kPaymentRoom> payments_{};
  std::uint32_t paymentsTaken_ = 0;
  std::uint32_t shopperPaid_ = 0;  ///< payments whose CustmrTruChk has run
  std::uint32_t cashedIn_ = 0;     ///< payments whose OffcashIn has run
  std::uint32_t cleared_ = 0;      ///< payments whose BillReceived has run
  bool leaving_ = false;           ///< the home button was pressed
};

}  // namespace checkout
