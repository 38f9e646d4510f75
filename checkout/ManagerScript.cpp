#include "checkout/ManagerScript.h"

#include "checkout/BtnController.h"
#include "checkout/CheckOut.h"
#include "checkout/CustomerSide.h"
#include "checkout/ShiftReport.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace checkout {

using platform::GameObject;

ManagerScript* ManagerScript::Instance = nullptr;

MINIMART_METHODS(ManagerScript, {"CashFalfi", &ManagerScript::CashFalfi},
                 {"TypeFalsi", &ManagerScript::TypeFalsi},
                 {"PackingFalse", &ManagerScript::PackingFalse},
                 {"Jystckss", &ManagerScript::Jystckss},
                 {"Secondentry", &ManagerScript::Secondentry},
                 {"CheckOutFuns", &ManagerScript::CheckOutFuns})

namespace {

constexpr float kCashSeconds = 1.1f;         ///< the cash action
constexpr float kTypingSeconds = 1.0f;       ///< the typing action
constexpr float kPackingSeconds = 1.4f;      ///< the packing action
constexpr float kJoystickOffSeconds = 2.0f;  ///< till taken -> the joystick hides

// An index past the end is ignored, so with two hints wired a call for hint 2 does nothing; an
// entry in range must not be null.
void showText(const std::vector<GameObject*>& texts, std::size_t i, bool on) {
  if (i < texts.size()) texts[i]->setActive(on);
}
BtnController* counter() {
  return BtnController::Instance;
}

}  // namespace

void ManagerScript::Start() {
  animator = gameObject().getComponent<platform::Animator>();
  Instance = this;
  Caash = false;
  SpeedBol = false;
  showText(AllText, 0, true);
  if (counter()) hide(counter()->CheckOutBtn);
}

void ManagerScript::OnDestroy() {
  // Cleared only if it still points here, so destroying an older cashier does not drop a newer one
  // that has already started.
  if (Instance == this) Instance = nullptr;
}

void ManagerScript::Update() {
  GameObject& me = gameObject();
  if (Caash) {
    if (animator) {
      animator->SetBool("cash", true);
      animator->SetBool("Jump", false);
      animator->applyRootMotion = false;
    }
    me.setRotation(CashPoint->rotation());
    if (cashStamps_.push(stint_)) invoke<&ManagerScript::CashFalfi>(kCashSeconds);
    Caash = false;
  }
  if (type) {
    if (animator) animator->SetBool("type", true);
    invoke<&ManagerScript::TypeFalsi>(kTypingSeconds);
    type = false;
  }
  if (Packing_) {
    if (animator) animator->SetBool("packing", true);
    me.setRotation(CashPoint->rotation());
    me.setPosition(CashPoint->position());
    invoke<&ManagerScript::PackingFalse>(kPackingSeconds);
    Packing_ = false;
  }
  // Last, so that while the till is held the cashier ends every frame on the
  // till spot, also after the cash and packing poses above.
  if (SpeedBol && dumyposition) {
    me.setPosition(dumyposition->position());
    me.setRotation(dumyposition->rotation());
  }
}

void ManagerScript::CashFalfi() {
  if (animator) {
    animator->SetBool("cash", false);
    animator->applyRootMotion = true;
  }
  // The paid stamp belongs to the till the cash was taken at; a shift ended
  // since has put it away.
  if (cashStamps_.take() == stint_ && counter()) show(counter()->Stamppaid);
}

void ManagerScript::TypeFalsi() {
  if (animator) animator->SetBool("type", false);
}

void ManagerScript::PackingFalse() {
  if (animator) animator->SetBool("packing", false);
}

void ManagerScript::OnTriggerEnter(GameObject& other) {
  if (other.compareTag("positions")) {
    if (SpeedBol) return;  // already holding a till
    // The shift just ended: the till is taken again once its summary is closed.
    if (counter() && counter()->ChkOutPnl && counter()->ChkOutPnl->activeInHierarchy()) return;
    ++stint_;
    if (auto* body = gameObject().getComponent<platform::Rigidbody>()) body->isKinematic = true;
    if (counter()) show(counter()->CheckOutBtn);
    dumyposition = &other;
    if (animator) animator->SetFloat("Speed", 0.0f);
    SpeedBol = true;
    if (arrivals) arrivals->setArrivalPending(true);
    if (joystickStamps_.push(stint_)) invoke<&ManagerScript::Jystckss>(kJoystickOffSeconds);
    if (counter()) counter()->tillTaken();
    prefs().setInt(progress::keys::kTaskEarnings, 0);
    // The task's earnings start again from 0, none of them taxed yet.
    if (counter() && counter()->ChkOutPnl)
      if (auto* summary = counter()->ChkOutPnl->getComponent<CheckOut>()) summary->tillTaken();
    ShiftReport::of(engine()).tillTaken();
    hide(other.child(0));
    showText(AllText, 1, false);
    showText(AllText, 2, true);
  } else if (other.compareTag("door")) {
    show(Btnads);
    show(WelcomeTxt);
    showText(AllText, 0, false);
    showText(AllText, 1, true);
  }
}

void ManagerScript::OnTriggerStay(GameObject& other) {
  if (other.compareTag("positions")) hide(other.child(0));
}

void ManagerScript::OnTriggerExit(GameObject& other) {
  if (other.compareTag("positions")) show(other.child(0));
}

void ManagerScript::Jystckss() {
  // Only while the cashier still holds the till it took 2 s ago: after the
  // shift ended the joystick stays, or the cashier could not walk.
  if (joystickStamps_.take() == stint_ && SpeedBol) hide(jystick);
}

void ManagerScript::Secondentry() {
  if (counter()) show(counter()->InitilParti);
  show(Btnads);
}

void ManagerScript::CheckOutFuns() {
  BtnController* c = counter();
  // Before the summary reads the task's earnings: a bill being taken counts
  // in this shift, and the checkout at the counter ends here.
  if (c) c->endShift();
  ++stint_;
  // Requests from the till not served yet are dropped: the packing pose would
  // put the cashier back on the till behind the summary.
  Caash = false;
  type = false;
  Packing_ = false;
  SpeedBol = false;
  if (arrivals) arrivals->setArrivalPending(false);
  if (c) {
    hide(c->CheckOutBtn);
    show(c->ChkOutPnl);
  }
  if (auto* body = gameObject().getComponent<platform::Rigidbody>()) body->isKinematic = false;
  show(jystick);
  gameObject().setPosition(ChkPos->position());
  gameObject().setRotation(ChkPos->rotation());
  if (arrivals) arrivals->hideAllShoppers();
  if (c) hide(c->ScannerBtn);
  hide(Bag);
  if (c) hide(c->BillTokri);
}

void ManagerScript::declareWires(platform::Wiring& w) {
  w.required("CashPoint", CashPoint)
      .required("Bag", Bag)
      .required("ChkPos", ChkPos)
      .required("WelcomeTxt", WelcomeTxt)
      .required("jystick", jystick)
      .required("Btnads", Btnads)
      .required("AllText", AllText)
      .optional("arrivals", arrivals);
}

}  // namespace checkout
