#include "app/Invariants.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include "checkout/ShiftReport.h"
#include "progress/ShiftHistory.h"

#include "ads/AdmobManager.h"
#include "checkout/BtnController.h"
#include "checkout/BuyerProduct.h"
#include "checkout/ManagerScript.h"
#include "checkout/Price.h"
#include "customers/Customrs.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PathFollower.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "progress/ObjectNames.h"
#include "scenes/Scenes.h"
#include "stock/ProductsManager.h"

namespace app {

namespace names = progress::names;

using platform::GameObject;
using platform::Micros;

namespace {

// What a shopper's visit holds besides walking: a stop at each of the ten
// shelves, the basket handed over and the bag taken (game seconds).
constexpr double kPickStopSeconds = 1.9;
constexpr double kCounterStopsSeconds = 1.5 + 1.5;
constexpr double kSlowestWalk = 2.0;  ///< the slowest path speed the game sets for a shopper

// Null counts as not shown, so objects that a scene lacks can be passed in unchecked.
bool shown(const GameObject* o) {
  return o && o->activeInHierarchy();
}

bool hasShownButton(const GameObject& root) {
  // Walks the tree with a stack of its own. A hidden object is dropped with everything under it,
  // and a button that cannot be pressed does not count.
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    if (const auto* b = o->getComponent<platform::Button>(); b && b->interactable) return true;
    for (const GameObject* c : o->children()) stack.push_back(c);
  }
  return false;
}

std::string seconds(Micros us) {
  std::ostringstream o;
  o.precision(1);
  o << std::fixed << static_cast<double>(us) / 1e6 << " s";
  return o.str();
}

/// Where a shopper stands and how it goes, for the message of a shopper that stays too long.
std::string whereItStands(const GameObject& shopper) {
  std::ostringstream o;
  o.precision(2);
  o << std::fixed;
  const glm::vec3 p = shopper.position();
  o << "; it stands at (" << p.x << ", " << p.z << ")";
  if (const auto* path = shopper.getComponent<platform::PathFollower>())
    o << ", path speed " << path->speed << ", heading for waypoint " << path->targetIndex()
      << " of " << path->waypoints.size() << (path->finished() ? " (path ended)" : "");
  return o.str();
}

}  // namespace

InvariantChecker::InvariantChecker(platform::Engine& engine, platform::SettingsStore& prefs)
    : engine_(engine), prefs_(prefs) {
  previous_ = progress::Ledger::active;
  progress::Ledger::active = &ledger_;
  rebase();
}

InvariantChecker::~InvariantChecker() {
  // Leaves the global pointer alone if a later checker has taken it over, so nested checkers have
  // to end in reverse order.
  if (progress::Ledger::active == &ledger_) progress::Ledger::active = previous_;
}

namespace {
/// A shift's money figures by cause, signed as the ledger books them.
std::array<std::int64_t, progress::kMoneyCauseCount> byCause(const progress::ShiftRecord& r) {
  using progress::MoneyCause;
  std::array<std::int64_t, progress::kMoneyCauseCount> c{};
  c[static_cast<std::size_t>(MoneyCause::Sale)] = r.takings;
  c[static_cast<std::size_t>(MoneyCause::TaskBonus)] = r.bonuses;
  c[static_cast<std::size_t>(MoneyCause::Reward)] = r.rewards;
  c[static_cast<std::size_t>(MoneyCause::Purchase)] = r.coinPacks;
  c[static_cast<std::size_t>(MoneyCause::Order)] = -r.stockBought;
  c[static_cast<std::size_t>(MoneyCause::Refund)] = r.refunds;
  c[static_cast<std::size_t>(MoneyCause::Tax)] = -r.tax;
  return c;
}
}  // namespace

std::array<std::int64_t, progress::kMoneyCauseCount> InvariantChecker::reported() {
  const auto& rows = prefs_.history();
  if (historyWatch_.changed(prefs_)) {
    // Only the last row is ever amended: the others are added up again only
    // when their number changes.
    const std::size_t finished = rows.empty() ? 0 : rows.size() - 1;
    if (finished != rowsSummed_) {
      rowsSum_ = {};
      for (std::size_t i = 0; i < finished; ++i) {
        const auto c = byCause(progress::ShiftRecord::fromRow(rows[i]));
        for (std::size_t k = 0; k < c.size(); ++k) rowsSum_[k] += c[k];
      }
      rowsSummed_ = finished;
    }
    lastRow_ = rows.empty() ? std::array<std::int64_t, progress::kMoneyCauseCount>{}
                            : byCause(progress::ShiftRecord::fromRow(rows.back()));
  }
  auto out = byCause(checkout::ShiftReport::of(engine_).sinceLastSummary());
  for (std::size_t k = 0; k < out.size(); ++k) out[k] += rowsSum_[k] + lastRow_[k];
  return out;
}

bool InvariantChecker::checkReport(std::string& why) {
  if (prefs_.history().size() < rowsAtStart_) {
    // The history was wiped (a first-run reset): what the ledger saw before stays unreported.
    rowsAtStart_ = 0;
    const auto now = reported();
    for (std::size_t k = 0; k < now.size(); ++k) reportedStart_[k] = now[k] - ledger_.money[k];
  }
  const auto now = reported();
  for (std::size_t k = 0; k < now.size(); ++k) {
    const auto cause = static_cast<progress::MoneyCause>(k);
    if (cause == progress::MoneyCause::Reset) continue;  // no shift's doing
    if (now[k] - reportedStart_[k] != ledger_.money[k]) {
      why = "report: the shifts' " + std::string(progress::causeName(cause)) + " add up to " +
            std::to_string(now[k] - reportedStart_[k]) + " but the ledger has " +
            std::to_string(ledger_.money[k]);
      return false;
    }
  }
  return true;
}

void InvariantChecker::rebase() {
  rowsAtStart_ = prefs_.history().size();
  reportedStart_ = reported();
  ledger_ = {};
  salesSeen_ = 0;
  salesMoneySeen_ = 0;
  rewardsEarnedStart_ = ads::AdmobManager::rewardsEarned(engine_);
  rewardsPaidStart_ = 0;
  moneyStart_ = prefs_.getInt(progress::keys::kMoney);
  inheritedOwed_ = false;
  for (const auto& k : progress::kCatalogue) {
    owedStart_[progress::index(k.kind)] = prefs_.getInt(progress::owedKey(k.kind));
    inheritedOwed_ = inheritedOwed_ || owedStart_[progress::index(k.kind)] != 0;
  }
  // A store already open has settled what an earlier game left owed.
  if (inStore() && stock::ProductsManager::Instance) inheritedOwed_ = false;
}

bool InvariantChecker::inStore() const {
  const platform::Scene* s = engine_.scene();
  return s && s->number() == scenes::kStore;
}

bool InvariantChecker::check(std::string& why) {
  if (engine_.scenesLoaded() != loads_) sceneChanged();
  const bool ok = checkLedger(why) && checkShoppers(why) && checkCounter(why) &&
                  checkLoading(why) && checkPaused(why) && checkModals(why) && checkReport(why) &&
                  checkBilling(why) && checkTakeCash(why) && checkTill(why) && checkRewards(why) &&
                  checkJoystick(why) && checkControls(why);
  lastGame_ = engine_.time().gameNowMicros();
  return ok;
}

void InvariantChecker::sceneChanged() {
  scene_ = engine_.scene();
  loads_ = engine_.scenesLoaded();
  shoppers_.clear();
  inside_.clear();
  basketStuckFor_ = 0;
  loadingSince_ = -1;
  shopperBound_ = 0;
  basketShows_ = 0;
  basketDue_ = 0;
  acts_ = 0;
  scanIdle_ = 0;
  checkOutIdle_ = 0;
  modals_.clear();
  if (!scene_) return;
  // Looked up once per scene: the objects live as long as it does.
  collectModals();
  calculator_ = engine_.find(names::kCalculatorPnl);
  taskPanel_ = engine_.find(names::kCompleteTask);
  countdown_ = engine_.find("_Timer_Panel");
  pausedSince_ = -1;
  menuLoading_ = scene_->number() == scenes::kMenu ? engine_.find("loading") : nullptr;
  double slowestVisit = 0;
  for (const auto& o : scene_->objects()) {
    if (!o->getComponent<customers::Customrs>()) continue;
    shoppers_.push_back(o.get());
    double length = 0;
    if (const auto* path = o->getComponent<platform::PathFollower>())
      for (std::size_t i = 1; i < path->waypoints.size(); ++i)
        length += glm::distance(path->waypoints[i - 1], path->waypoints[i]);
    const double visit = length / kSlowestWalk +
                         kPickStopSeconds * static_cast<double>(progress::kKindCount) +
                         kCounterStopsSeconds;
    slowestVisit = std::max(slowestVisit, visit);
  }
  // Every other shopper of the ring may be ahead of this one in the queue.
  shopperBound_ = slowestVisit * static_cast<double>(shoppers_.size()) + limits.shopperSlackSeconds;
  if (limits.shopperBoundOverride > 0) shopperBound_ = limits.shopperBoundOverride;
}

bool InvariantChecker::checkLedger(std::string& why) {
  if (storeWatch_.changed(prefs_)) {
    money_ = prefs_.getInt(progress::keys::kMoney);
    orderOpen_ = prefs_.getInt(progress::keys::kOrderOpen);
    for (const auto& k : progress::kCatalogue)
      owed_[progress::index(k.kind)] = prefs_.getInt(progress::owedKey(k.kind));
  }
  const std::int64_t money = money_;
  const std::int64_t expected = moneyStart_ + ledger_.moneyTotal();
  if (money != expected) {
    why = "ledger: the money is " + std::to_string(money) + " but its causes add up to " +
          std::to_string(expected) + " (" + std::to_string(money - expected) +
          " changed with no cause)";
    return false;
  }
  const bool inStore = scene_ && scene_->number() == scenes::kStore;
  bool atRest = !inStore;
  // Stock owed by a game that ended while it was on order is given back when
  // the store opens (ProductsManager); until then it may stand.
  if (inStore && stock::ProductsManager::Instance) inheritedOwed_ = false;
  if (inStore) {
    const auto* btn = checkout::BtnController::Instance;
    const auto* pm = stock::ProductsManager::Instance;
    atRest = pm && pm->suppliesSettled() && orderOpen_ == 0 && !(btn && shown(btn->RacksCheck));
  }
  for (const auto& k : progress::kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    const std::int64_t owed = owed_[i];
    const std::int64_t booked = owedStart_[i] + ledger_.unitsPaid[i] - ledger_.unitsPlaced[i] -
                                ledger_.unitsRefunded[i] - ledger_.unitsWiped[i];
    if (owed != booked) {
      why = "ledger: " + std::string(k.kindName) + " units owed " + std::to_string(owed) +
            ", but paid, placed and refunded leave " + std::to_string(booked);
      return false;
    }
    if (atRest && owed != 0 && !inheritedOwed_) {
      why = "ledger: " + std::to_string(owed) + " " + std::string(k.kindName) +
            " unit(s) paid for, with no delivery on its way and no refund";
      return false;
    }
  }
  return true;
}

bool InvariantChecker::checkShoppers(std::string& why) {
  const Micros dt = std::max<Micros>(0, engine_.time().gameNowMicros() - lastGame_);
  const auto* btn = checkout::BtnController::Instance;
  // While a basket is on the counter the queue waits on the player, not on the paths.
  const bool counterBusy = btn && shown(btn->BillTokri);
  for (GameObject* s : shoppers_) {
    if (!s->activeInHierarchy()) {
      inside_.erase(s);
      continue;
    }
    Micros& t = inside_[s];
    if (!counterBusy) t += dt;
    if (static_cast<double>(t) > shopperBound_ * 1e6) {
      why = "shoppers: " + s->name() + " has been in the store for " + seconds(t) +
            " of walking time (the paths allow " + seconds(platform::toMicros(shopperBound_)) +
            ")" + whereItStands(*s);
      return false;
    }
  }
  return true;
}

bool InvariantChecker::checkCounter(std::string& why) {
  const auto* btn = checkout::BtnController::Instance;
  if (!btn || !shown(btn->BillTokri)) {
    basketStuckFor_ = 0;
    return true;
  }
  if (!shown(btn->CurrentCustmr)) {
    why = "counter: a basket lies on the counter and its shopper has gone";
    return false;
  }
  if (const auto* basket = checkout::BuyerProduct::instance; basket && basket->Dummy.empty()) {
    why = "counter: " + btn->CurrentCustmr->name() + " handed over an empty basket";
    return false;
  }
  const bool canGoOn = shown(btn->ScannerBtn) || shown(btn->CashReceiveb) || shown(calculator_) ||
                       shown(btn->Stamppaid);
  if (canGoOn) {
    basketStuckFor_ = 0;
    return true;
  }
  // Adds up frames in a row without a way on, in game time, so a paused game adds nothing. A
  // button that comes back sets it to zero above.
  basketStuckFor_ += std::max<Micros>(0, engine_.time().gameNowMicros() - lastGame_);
  if (static_cast<double>(basketStuckFor_) > limits.basketWithoutButtonSeconds * 1e6) {
    why = "counter: a basket has lain on the counter for " + seconds(basketStuckFor_) +
          " with no button to scan it or take the cash";
    return false;
  }
  return true;
}

bool InvariantChecker::checkLoading(std::string& why) {
  bool leaving = false;
  if (scene_ && scene_->number() == scenes::kStore) {
    const auto* btn = checkout::BtnController::Instance;
    leaving = btn && btn->leaving();
  } else if (scene_ && scene_->number() == scenes::kMenu) {
    leaving = shown(menuLoading_);
  }
  if (!leaving) {
    loadingSince_ = -1;
    return true;
  }
  // Real time, because a loading screen that hangs at game speed 0 would not be noticed on a game
  // clock that stands still.
  const Micros now = engine_.time().realNowMicros();
  if (loadingSince_ < 0) loadingSince_ = now;
  if (static_cast<double>(now - loadingSince_) > limits.loadingSeconds * 1e6) {
    why = "loading: the loading screen has been up for " + seconds(now - loadingSince_) +
          " and the next scene has not come (game speed " +
          std::to_string(engine_.time().timeScale()) + ")";
    return false;
  }
  return true;
}

bool InvariantChecker::checkPaused(std::string& why) {
  // The game stands still only under what lets the player go on: the
  // task-complete panel (its next-task button) or an advert's countdown.
  const bool resumable = shown(taskPanel_) || shown(countdown_);
  if (engine_.time().timeScale() > 0.0f || resumable) {
    pausedSince_ = -1;
    return true;
  }
  const Micros now = engine_.time().realNowMicros();
  // The pause is timed from the first frame that finds it; any frame that moves or can be resumed
  // clears the start time above.
  if (pausedSince_ < 0) pausedSince_ = now;
  if (static_cast<double>(now - pausedSince_) > limits.pausedSeconds * 1e6) {
    why = "paused: the game has stood still for " + seconds(now - pausedSince_) +
          " with nothing on screen to go on";
    return false;
  }
  return true;
}

void InvariantChecker::collectModals() {
  // Every element its scene marks modal (`setLayer(..., true)`): a panel
  // added to a scene is checked without being listed here. The persistent
  // scene's screens are made as they are first needed (the house ads'), so
  // they are looked at again whenever that scene grows.
  modals_.clear();
  const platform::Scene& kept = engine_.persistentScene();
  persistentObjects_ = kept.objects().size();
  for (const platform::Scene* s : {static_cast<const platform::Scene*>(scene_), &kept}) {
    if (!s) continue;
    for (const auto& o : s->objects())
      if (const auto* layer = o->getComponent<platform::ScreenLayer>(); layer && layer->modal)
        modals_.push_back(o.get());
  }
}

bool InvariantChecker::checkModals(std::string& why) {
  if (engine_.persistentScene().objects().size() != persistentObjects_) collectModals();
  for (const GameObject* panel : modals_) {
    if (!shown(panel) || hasShownButton(*panel)) continue;
    why = "modals: " + panel->name() + " is shown with no button to leave it";
    return false;
  }
  return true;
}

namespace {

/// The scene's counter hub, or null outside the store.
const checkout::BtnController* counterOf(const platform::Scene* scene) {
  if (!scene || scene->number() != scenes::kStore) return nullptr;
  return checkout::BtnController::Instance;
}

/// The basket on the counter, while it is shown.
const checkout::BuyerProduct* basketOn(const checkout::BtnController& btn) {
  const auto* basket = checkout::BuyerProduct::instance;
  return basket && shown(btn.BillTokri) ? basket : nullptr;
}

/// Products of the basket scanned so far, and how many it holds.
bool fullyScanned(const checkout::BtnController& btn, const checkout::BuyerProduct& basket) {
  return btn.po >= 0 && static_cast<std::size_t>(btn.po) >= basket.Dummy.size();
}

}  // namespace

bool InvariantChecker::checkBilling(std::string& why) {
  const Micros now = engine_.time().gameNowMicros();
  const auto* btn = counterOf(scene_);
  if (btn) {
    // What the basket is due, from the prices its products carried when it
    // was put on the counter; worked out once per basket.
    if (const auto* basket = basketOn(*btn); basket && basket->showCount() != basketShows_) {
      basketShows_ = basket->showCount();
      basketDue_ = 0;
      for (const GameObject* product : basket->Dummy)
        if (const auto* p = product->getComponent<checkout::Price>()) basketDue_ += p->price;
      // The bill is a stored 32-bit number: it cannot hold more.
      basketDue_ = std::min<std::int64_t>(basketDue_, INT32_MAX);
    }
    // Each packing counts the shopper towards the task (the next task starts the count again).
    if (btn->acts > acts_)
      for (std::int32_t i = acts_; i < btn->acts; ++i) dues_.push_back({basketDue_, now});
    acts_ = btn->acts;
  }
  const auto sale = static_cast<std::size_t>(progress::MoneyCause::Sale);
  const std::int64_t sales = ledger_.changes[sale] - salesSeen_;
  if (sales > 0) {
    const std::int64_t got = ledger_.money[sale] - salesMoneySeen_;
    salesSeen_ = ledger_.changes[sale];
    salesMoneySeen_ = ledger_.money[sale];
    if (static_cast<std::size_t>(sales) > dues_.size()) {
      why = "billing: " + std::to_string(sales) + " bill(s) taken into the money with " +
            std::to_string(dues_.size()) + " basket(s) packed to pay for";
      return false;
    }
    std::int64_t due = 0;
    for (std::int64_t i = 0; i < sales; ++i) due += dues_[static_cast<std::size_t>(i)].amount;
    dues_.erase(dues_.begin(), dues_.begin() + sales);
    // Money held at its 32-bit end takes less than the bill.
    const bool atTheTop = money_ >= INT32_MAX && got <= due;
    if (got != due && !atTheTop) {
      why = "billing: a packed basket was billed " + std::to_string(got) + " where " +
            std::to_string(due) + " was due for its products";
      return false;
    }
  }
  if (!dues_.empty() &&
      static_cast<double>(now - dues_.front().packedAt) > limits.saleSeconds * 1e6) {
    why = "billing: a basket packed " + seconds(now - dues_.front().packedAt) +
          " ago has not been billed (" + std::to_string(dues_.front().amount) + " due)";
    return false;
  }
  return true;
}

bool InvariantChecker::checkTakeCash(std::string& why) {
  const auto* btn = counterOf(scene_);
  if (!btn || !shown(btn->CashReceiveb)) return true;
  const auto* basket = basketOn(*btn);
  if (!basket) {
    why = "take cash: the take-cash button is offered with no basket on the counter";
    return false;
  }
  if (!fullyScanned(*btn, *basket)) {
    why = "take cash: the take-cash button is offered with " + std::to_string(btn->po) + " of " +
          std::to_string(basket->Dummy.size()) + " product(s) scanned";
    return false;
  }
  return true;
}

bool InvariantChecker::checkTill(std::string& why) {
  const auto* btn = counterOf(scene_);
  const auto* cashier = checkout::ManagerScript::Instance;
  if (!btn || !cashier || !cashier->SpeedBol || !shown(btn->ChkOutPnl)) return true;
  why = "till: the cashier holds the till behind the sales summary of the shift it ended";
  return false;
}

bool InvariantChecker::checkRewards(std::string& why) {
  const std::int64_t earned = ads::AdmobManager::rewardsEarned(engine_) - rewardsEarnedStart_;
  const std::int64_t paid =
      ledger_.changes[static_cast<std::size_t>(progress::MoneyCause::Reward)] - rewardsPaidStart_;
  if (earned == paid) return true;
  why = "rewards: " + std::to_string(earned) + " reward(s) earned and " + std::to_string(paid) +
        " paid";
  return false;
}

bool InvariantChecker::checkJoystick(std::string& why) {
  const auto* cashier = counterOf(scene_) ? checkout::ManagerScript::Instance : nullptr;
  if (!cashier || cashier->SpeedBol || shown(cashier->jystick)) return true;
  why = "joystick: the cashier is free to walk and the joystick is hidden";
  return false;
}

bool InvariantChecker::checkControls(std::string& why) {
  const Micros dt = std::max<Micros>(0, engine_.time().gameNowMicros() - lastGame_);
  const auto* btn = counterOf(scene_);
  if (!btn) return true;
  const auto* basket = basketOn(*btn);
  const bool scanIdle = shown(btn->ScannerBtn) && (!basket || fullyScanned(*btn, *basket));
  scanIdle_ = scanIdle ? scanIdle_ + dt : 0;
  const auto* cashier = checkout::ManagerScript::Instance;
  const bool checkOutIdle = shown(btn->CheckOutBtn) && cashier && !cashier->SpeedBol;
  checkOutIdle_ = checkOutIdle ? checkOutIdle_ + dt : 0;
  const double limit = limits.idleControlSeconds * 1e6;
  if (static_cast<double>(scanIdle_) > limit) {
    why = "controls: the scan button has been shown for " + seconds(scanIdle_) +
          " with nothing to scan";
    return false;
  }
  if (static_cast<double>(checkOutIdle_) > limit) {
    why = "controls: the checkout button has been shown for " + seconds(checkOutIdle_) +
          " with no shift to end";
    return false;
  }
  return true;
}

}  // namespace app
