// What the cleaning tests share: the counter's InitilParti and the cashier's
// Btnads as the last sweeper reaches them, through the shared instances.
#pragma once

#include <array>

#include <gtest/gtest.h>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "cleaning/SweeperRoute.h"
#include "platform/Scene.h"
#include "tests/support/StandIns.h"

namespace cleaning_tests {

/// The stage flags in route order T8, T1, ..., T7.
inline constexpr std::array<bool cleaning::SweeperRoute::*, 8> kStageOrder{
    &cleaning::SweeperRoute::T8, &cleaning::SweeperRoute::T1, &cleaning::SweeperRoute::T2,
    &cleaning::SweeperRoute::T3, &cleaning::SweeperRoute::T4, &cleaning::SweeperRoute::T5,
    &cleaning::SweeperRoute::T6, &cleaning::SweeperRoute::T7};
inline constexpr std::array<platform::GameObject * cleaning::SweeperRoute::*, 8> kPointOrder{
    &cleaning::SweeperRoute::T8P, &cleaning::SweeperRoute::T1P, &cleaning::SweeperRoute::T2P,
    &cleaning::SweeperRoute::T3P, &cleaning::SweeperRoute::T4P, &cleaning::SweeperRoute::T5P,
    &cleaning::SweeperRoute::T6P, &cleaning::SweeperRoute::T7P};

/// Route position (0 = T8 ... 7 = T7) of the one stage under way, -1 for none,
/// -2 for more than one.
inline int activeStage(const cleaning::SweeperRoute& r) {
  int found = -1;
  for (int i = 0; i < 8; ++i)
    if (r.*kStageOrder[static_cast<std::size_t>(i)]) found = found == -1 ? i : -2;
  return found;
}

/// The counter and the cashier as far as the cleaning run uses them. Their
/// object stays hidden, so only their fields take part.
class WithCounter : public ::testing::Test {
 protected:
  void addCounter(platform::Scene& s) {
    auto& holder = s.create("CounterAndCashier", nullptr, false);
    counter = &holder.addComponent<checkout::BtnController>();
    cashier = &holder.addComponent<checkout::ManagerScript>();
    initilParti = &s.create("InitilParti", nullptr, false);
    btnads = &s.create("Btnads", nullptr, false);
    counter->InitilParti = initilParti;
    cashier->Btnads = btnads;
    testing_support::fillStandIns(s, *counter);
    testing_support::fillStandIns(s, *cashier);
    checkout::BtnController::Instance = counter;
    checkout::ManagerScript::Instance = cashier;
  }
  void TearDown() override {
    checkout::BtnController::Instance = nullptr;
    checkout::ManagerScript::Instance = nullptr;
  }

  checkout::BtnController* counter = nullptr;
  checkout::ManagerScript* cashier = nullptr;
  platform::GameObject* initilParti = nullptr;
  platform::GameObject* btnads = nullptr;
};

}  // namespace cleaning_tests
