#include "customers/CustomerHandler.h"

namespace customers {

CustomerHandler* CustomerHandler::Instance = nullptr;

MINIMART_METHODS(CustomerHandler, {"RandomTim", &CustomerHandler::RandomTim}, {"MangTme", &CustomerHandler::MangTme}, {"NextBtn", &CustomerHandler::NextBtn}, {"NxtCashoff", &CustomerHandler::NxtCashoff}, {"NexBt", &CustomerHandler::NexBt})

void CustomerHandler::Awake() {}
void CustomerHandler::Update() {}
void CustomerHandler::OnDestroy() {}
void CustomerHandler::RandomTim() {}
void CustomerHandler::MangTme() {}
void CustomerHandler::NextBtn() {}
void CustomerHandler::NxtCashoff() {}
void CustomerHandler::NexBt() {}

}  // namespace customers
