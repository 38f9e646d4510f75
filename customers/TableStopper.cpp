#include "customers/TableStopper.h"

namespace customers {

TableStopper* TableStopper::inst = nullptr;

MINIMART_METHODS(TableStopper, {"NewFun", &TableStopper::NewFun})

void TableStopper::Awake() {}
void TableStopper::OnDestroy() {}
void TableStopper::OnTriggerEnter(platform::GameObject&) {}
void TableStopper::OnTriggerStay(platform::GameObject&) {}
void TableStopper::OnTriggerExit(platform::GameObject&) {}
void TableStopper::NewFun() {}

}  // namespace customers
