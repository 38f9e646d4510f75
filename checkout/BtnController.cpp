#include "checkout/BtnController.h"

namespace checkout {

BtnController* BtnController::Instance = nullptr;

MINIMART_METHODS(BtnController, {"ScannerBtns_", &BtnController::ScannerBtns_}, {"AnimationOns", &BtnController::AnimationOns}, {"OkBtn", &BtnController::OkBtn}, {"BillBtn", &BtnController::BillBtn}, {"CustmrTruChk", &BtnController::CustmrTruChk}, {"OffcashIn", &BtnController::OffcashIn}, {"BillReceived", &BtnController::BillReceived}, {"PackingPack", &BtnController::PackingPack}, {"TaskComPnl", &BtnController::TaskComPnl}, {"TImeControlTwo", &BtnController::TImeControlTwo}, {"AddProBtn", &BtnController::AddProBtn}, {"OffRackPnl", &BtnController::OffRackPnl}, {"ChangrPriCross", &BtnController::ChangrPriCross}, {"HomeBtn", &BtnController::HomeBtn}, {"RestartBtn", &BtnController::RestartBtn})

void BtnController::Awake() {}
void BtnController::Start() {}
void BtnController::Update() {}
void BtnController::OnDestroy() {}
void BtnController::ScannerBtns_() {}
void BtnController::AnimationOns() {}
void BtnController::OkBtn() {}
void BtnController::BillBtn() {}
void BtnController::CustmrTruChk() {}
void BtnController::OffcashIn() {}
void BtnController::BillReceived() {}
void BtnController::PackingPack() {}
void BtnController::TaskComPnl() {}
void BtnController::TImeControlTwo() {}
void BtnController::AddProBtn() {}
void BtnController::OffRackPnl() {}
void BtnController::ChangrPriCross() {}
void BtnController::HomeBtn() {}
void BtnController::RestartBtn() {}
platform::Routine BtnController::LoadScren(int, float) { co_return; }

}  // namespace checkout
