#include "checkout/ManagerScript.h"

namespace checkout {

ManagerScript* ManagerScript::Instance = nullptr;

MINIMART_METHODS(ManagerScript, {"CashFalfi", &ManagerScript::CashFalfi}, {"TypeFalsi", &ManagerScript::TypeFalsi}, {"PackingFalse", &ManagerScript::PackingFalse}, {"Jystckss", &ManagerScript::Jystckss}, {"Secondentry", &ManagerScript::Secondentry}, {"CheckOutFuns", &ManagerScript::CheckOutFuns})

void ManagerScript::Start() {}
void ManagerScript::Update() {}
void ManagerScript::OnDestroy() {}
void ManagerScript::OnTriggerEnter(platform::GameObject&) {}
void ManagerScript::OnTriggerStay(platform::GameObject&) {}
void ManagerScript::OnTriggerExit(platform::GameObject&) {}
void ManagerScript::CashFalfi() {}
void ManagerScript::TypeFalsi() {}
void ManagerScript::PackingFalse() {}
void ManagerScript::Jystckss() {}
void ManagerScript::Secondentry() {}
void ManagerScript::CheckOutFuns() {}

}  // namespace checkout
