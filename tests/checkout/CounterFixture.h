// A small counter for the checkout tests: the checkout controller and its
// objects, the cashier with its till spot and door, the counter basket with
// the ten products, three shoppers, the calculator, the bill panel and the
// two summary panels. Prices start at the catalogue defaults, money at 100.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "checkout/BillPanel.h"
#include "checkout/BtnController.h"
#include "checkout/BuyerProduct.h"
#include "checkout/CalculatorScript.h"
#include "checkout/CheckOut.h"
#include "checkout/CompleteTask.h"
#include "checkout/CounterShopper.h"
#include "checkout/ManagerScript.h"
#include "checkout/Price.h"
#include "customers/CustomerHandler.h"
#include "customers/TableStopper.h"
#include "platform/Animator.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "tests/support/TestGame.h"

namespace checkout_test {

using platform::GameObject;
using progress::ProductKind;

/// A shopper as the counter sees it: carried items shown per kind taken.
class TestShopper : public platform::Behaviour, public checkout::CounterShopper {
  MINIMART_COMPONENT(TestShopper)
 public:
  std::vector<GameObject*> AllBuypr;
  const std::vector<GameObject*>& carriedItems() const override { return AllBuypr; }
};

inline constexpr glm::vec3 kTill{6.0f, 0.0f, 3.5f};
inline constexpr glm::vec3 kDoor{0.0f, 0.0f, -2.0f};
inline constexpr glm::vec3 kCashierStart{0.0f, 0.0f, -8.0f};
inline constexpr glm::vec3 kChkPos{1.6f, 0.0f, 4.5f};
inline constexpr glm::vec3 kScannerAt{20.0f, 0.0f, 20.0f};  ///< away from everything else
inline constexpr int kStartMoney = 100;

struct Counter {
  testing_support::TestGame g;
  checkout::BtnController* counter = nullptr;
  checkout::ManagerScript* cashier = nullptr;
  checkout::BuyerProduct* basket = nullptr;
  checkout::CalculatorScript* calc = nullptr;
  checkout::CheckOut* summary = nullptr;
  checkout::CompleteTask* task = nullptr;
  checkout::BillPanel* bill = nullptr;
  customers::CustomerHandler* handler = nullptr;
  customers::TableStopper* gate = nullptr;
  std::vector<GameObject*> shoppers;  ///< Shopper0 is released last (Custmers), 1 and 2 wait

  Counter();
  ~Counter();
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;

  GameObject& get(std::string_view name) { return g.get(name); }
  bool shown(std::string_view name) { return g.get(name).activeInHierarchy(); }
  std::string text(std::string_view name) {
    return g.get(name).getComponent<platform::Text>()->text;
  }
  int key(std::string_view k) const { return g.prefs.getInt(k); }
  void setKey(std::string_view k, int v) { g.prefs.setInt(k, v); }
  int priceOf(ProductKind k) const { return key(progress::info(k).saleKey); }
  platform::Animator& animatorOf(std::string_view name) {
    return *g.get(name).getComponent<platform::Animator>();
  }

  /// What a shopper does at the counter: it carries `kinds`, becomes the
  /// current shopper, and its basket and the scan button show.
  void handOver(std::initializer_list<ProductKind> kinds, std::size_t shopper = 0);
  void scanAll();
  /// Puts the cashier into the till volume and runs a frame (trigger enter).
  void takeTill();

  /// Game time relative to a mark: mark() now, then at(t) advances to mark + t.
  void mark() { mark_ = g.engine.time().gameNowMicros(); }
  void at(double seconds);

 private:
  platform::Micros mark_ = 0;
};

}  // namespace checkout_test
