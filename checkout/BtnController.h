// The store's hub for the till and its buttons: it walks whoever stands at
// the till through scanning, paying and packing, adds each bill to the cash,
// keeps the task's tally of served shoppers, and handles the store, close,
// home and restart buttons.
#pragma once

#include <cstdint>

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

 private:
  /// The basket of the shopper at the counter, or null when no shopper has
  /// handed one over: the checkout buttons then change nothing.
  [[nodiscard]] BuyerProduct* basketAtCounter() const;

  std::uint32_t paidShow_ = 0;  ///< BuyerProduct::showCount() of the basket last paid for
  platform::GameObject* payingCustmr_ = nullptr;
  bool leaving_ = false;  ///< the shopper whose cash is being taken
};

}  // namespace checkout
