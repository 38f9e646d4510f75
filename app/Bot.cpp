#include "app/Bot.h"

#include <algorithm>
#include <charconv>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/ObjectNames.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

namespace app {

namespace names = progress::names;

using platform::Engine;
using platform::GameObject;

namespace {

// What the bot looks for on screen, by object name.
namespace ui {
constexpr const char* kPlay = names::kPlayBtn;
constexpr const char* kTill = names::kTillSpot;
constexpr const char* kCheckOut = names::kCheckOutBtn;
constexpr const char* kScan = names::kScannerBtn;
constexpr const char* kTakeCash = names::kCashReceiveb;
constexpr const char* kCalculator = names::kCalculatorPnl;
constexpr const char* kOk = names::kOkBtn;
constexpr const char* kEquals = "=";
constexpr const char* kBill = "total";
constexpr const char* kScanned = "pname";
constexpr const char* kTaskPanel = names::kCompleteTask;
constexpr const char* kNextTask = names::kNextTaskBtn;
constexpr const char* kSummary = names::kChkOutPnl;
constexpr const char* kSummaryOk = names::kChkOutOkBtn;
constexpr const char* kTax = "taxpaisa";
constexpr const char* kHome = names::kHomeBtn;
constexpr const char* kStore = names::kStoreBtn;
constexpr const char* kOrderPanel = names::kRacksCheck;
constexpr const char* kPlace = names::kPlaceOrderBtn;
constexpr const char* kOrderTotal = "TotalBuy";
constexpr const char* kPriceBtn = names::kPriceBtn;
constexpr const char* kPriceBoard = names::kPriceBoard;
constexpr const char* kPriceClose = names::kPriceCloseBtn;
constexpr const char* kReward = names::kRewardBtn;
constexpr const char* kMoney = names::kTotalCoins;
// Notices and overlays a player closes when they appear.
constexpr const char* kDismiss[] = {
    names::kConsentAcceptBtn,  "LowCashClose",          "FullRackClose",
    "StoreNotificationsClose", names::kWelcomeOk,       names::kInappClose,
    names::kNoadsavCloseBtn,   names::kLoadingCloseBtn, names::kHouseAdCloseBtn,
    names::kEndShiftYes};  // the bot asked to end the shift: it means it
constexpr const char* kAdClaim = names::kHouseAdClaimBtn;
}  // namespace ui

constexpr platform::Micros kThink = 250'000;  ///< real microseconds between two clicks
constexpr platform::Micros kLook = 100'000;   ///< real microseconds between two looks at the screen
constexpr platform::Micros kMinute = 60 * platform::kMicrosPerSecond;
constexpr int kLowStock = 3;    ///< a shelf with fewer units gets restocked
constexpr int kKeepMoney = 60;  ///< money the bot keeps when ordering

int parseNumber(const std::string& s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

Bot::Bot(std::uint64_t seed, int shifts, int tasksPerShift)
    : rng_(seed * 7919 + 17),
      shifts_(shifts),
      tasksPerShift_(tasksPerShift),
      walker_({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()}) {}

GameObject* Bot::find(Engine& e, const char* name) const {
  if (foundIn_ != &e || foundAt_ != e.namesVersion()) {
    found_.clear();
    foundIn_ = &e;
    foundAt_ = e.namesVersion();
  }
  for (const Found& f : found_)
    if (f.asked == name && f.name == name) return f.object;
  GameObject* o = e.find(name);
  found_.push_back({name, name, o});
  return o;
}

bool Bot::shown(Engine& e, const char* name) const {
  GameObject* o = find(e, name);
  return o && o->activeInHierarchy();
}

bool Bot::click(Engine& e, const char* name) {
  GameObject* o = find(e, name);
  if (!o) return false;
  auto* b = o->getComponent<platform::Button>();
  if (!b || !b->click()) return false;
  lastAction_ = std::string("clicked ") + name;
  nextActionAt_ = e.time().realNowMicros() + kThink;
  return true;
}

std::string Bot::text(Engine& e, const char* name) const {
  GameObject* o = find(e, name);
  if (!o) return {};
  auto* t = o->getComponent<platform::Text>();
  return t ? t->text : std::string{};
}

int Bot::number(Engine& e, const char* name) const {
  return parseNumber(text(e, name));
}

bool Bot::clickLabel(Engine& e, const char* panel, const std::string& label) {
  GameObject* root = e.find(panel);
  if (!root || !root->activeInHierarchy()) return false;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (auto* b = o->getComponent<platform::Button>(); b && b->label == label && b->click()) {
      lastAction_ = "pressed " + label;
      nextActionAt_ = e.time().realNowMicros() + kThink / 2;
      return true;
    }
    for (GameObject* c : o->children()) stack.push_back(c);
  }
  return false;
}

bool Bot::dismissNotices(Engine& e) {
  for (const char* n : ui::kDismiss)
    if (shown(e, n) && click(e, n)) return true;
  return false;
}

void Bot::tick(Engine& e) {
  if (done_ || !e.scene()) return;
  const int scene = e.scene()->number();
  if (scene != sceneSeen_) {
    sceneSeen_ = scene;
    if (scene == scenes::kStore) {
      atTill_ = walking_ = endingShift_ = summaryClosed_ = goingHome_ = false;
      tasksThisShift_ = 0;
      servedThisTask_ = 0;
      orderStage_ = 0;
      shoppersSinceOrder_ = 99;  // a store just opened: check the shelves
      typing_.clear();
    }
  }
  // Walking needs the stick every frame.
  if (walking_) {
    if (walker_.steer(e)) walking_ = false;
  }
  if (e.time().realNowMicros() < nextActionAt_) return;
  // A player takes in the screen about ten times a second.
  nextActionAt_ = e.time().realNowMicros() + kLook;
  if (watchingAd_) {
    if (watchAd(e)) return;
  }
  if (dismissNotices(e)) return;
  if (scene == scenes::kMenu) {
    if (stats_.shifts >= shifts_) {
      done_ = true;
      return;
    }
    click(e, ui::kPlay);
    return;
  }
  if (scene == scenes::kStore) store(e);
}

void Bot::store(Engine& e) {
  if (shown(e, ui::kSummary)) {
    if (!summaryClosed_) {
      stats_.tax += number(e, ui::kTax);
      if (click(e, ui::kSummaryOk)) summaryClosed_ = true;
    }
    return;
  }
  if (goingHome_) return;  // the menu loads in a moment
  if (endingShift_) {
    if (summaryClosed_ && click(e, ui::kHome)) {
      ++stats_.shifts;
      endingShift_ = false;
      goingHome_ = true;
    }
    return;
  }
  if (!atTill_) {
    if (shown(e, ui::kCheckOut)) {
      atTill_ = true;
      walker_.cancel(e);
      walking_ = false;
      return;
    }
    if (!walking_) {
      std::string why;
      walking_ = walker_.begin(e, ui::kTill, why);
      lastAction_ = "walking to the till";
    }
    return;
  }
  if (shown(e, ui::kTaskPanel)) {
    if (click(e, ui::kNextTask)) {
      ++stats_.tasks;
      ++stats_.bonuses;
      ++tasksThisShift_;
      servedThisTask_ = 0;
    }
    return;
  }
  if (paying_ != Paying::None || !typing_.empty() || shown(e, ui::kTakeCash) ||
      shown(e, ui::kCalculator)) {
    if (pay(e)) return;
  }
  if (shown(e, ui::kScan)) {
    if (click(e, ui::kScan)) {
      if (auto k = progress::kindByProductName(text(e, ui::kScanned)))
        ++stats_.unitsSold[progress::index(*k)];
      billCounted_ = false;
    }
    return;
  }
  // Between shoppers: end the shift, restock, change a price, watch an ad.
  if (orderStage_ != 0) {
    order(e);
    return;
  }
  // The shift ends a little way into the task after the last full one, so
  // that the summary has earnings to tax.
  if (tasksThisShift_ >= tasksPerShift_ && servedThisTask_ >= 2) {
    if (click(e, ui::kCheckOut)) {
      endingShift_ = true;
      summaryClosed_ = false;
      atTill_ = false;
    }
    return;
  }
  if (order(e)) return;
  if (changePrice(e)) return;
  if (shown(e, ui::kReward) && rng_.range(0, 600) == 0 && click(e, ui::kReward)) {
    watchingAd_ = true;
    adStartedAt_ = e.time().realNowMicros();
  }
}

bool Bot::pay(Engine& e) {
  if (paying_ != Paying::None) {
    // The take-cash button goes once the cash is taken: that is the sign a
    // player gets that the shopper has paid.
    if (!shown(e, ui::kTakeCash)) {
      ++stats_.shoppersServed;
      ++(paying_ == Paying::Ok ? stats_.paidWithOk : stats_.paidByTyping);
      ++servedThisTask_;
      ++shoppersSinceOrder_;
      ++shoppersSincePrice_;
      paying_ = Paying::None;
      return false;
    }
    paying_ = Paying::None;  // not taken: look again
  }
  if (!billCounted_) {
    stats_.earnings += number(e, ui::kBill);
    billCounted_ = true;
    payByTyping_ = !payByTyping_;
  }
  if (!typing_.empty()) {
    const std::string key(1, typing_.front());
    if (clickLabel(e, ui::kCalculator, key)) typing_.erase(typing_.begin());
    if (typing_.empty()) {
      if (clickLabel(e, ui::kCalculator, ui::kEquals)) paying_ = Paying::Typed;
    }
    return true;
  }
  if (!shown(e, ui::kCalculator)) return shown(e, ui::kTakeCash) && click(e, ui::kTakeCash);
  {
    if (payByTyping_) {
      typing_ = text(e, ui::kBill);
      if (typing_.empty()) typing_ = "0";
      return true;
    }
    if (click(e, ui::kOk)) {
      paying_ = Paying::Ok;
      return true;
    }
  }
  return false;
}

bool Bot::order(Engine& e) {
  // One step per look at the screen, as a player would: open the panel, add
  // the units one press at a time, read the total, place the order.
  if (orderStage_ == 1) {
    if (!shown(e, ui::kOrderPanel)) {
      orderStage_ = 0;
      return false;
    }
    while (!toAdd_.empty()) {
      const std::string add = toAdd_.back();
      toAdd_.pop_back();
      if (click(e, add.c_str())) return true;
    }
    orderStage_ = 2;
    return true;
  }
  if (orderStage_ == 2) {
    orderStage_ = 0;
    const int total = number(e, ui::kOrderTotal);
    if (click(e, ui::kPlace)) {
      stats_.stockBought += total;
      ++stats_.ordersPlaced;
    }
    return true;
  }
  // Look at the shelves after a couple of shoppers, or after a quiet minute
  // (empty shelves bring no shopper to the counter).
  const bool quiet = e.time().realNowMicros() - lastOrderLook_ > kMinute;
  if ((shoppersSinceOrder_ < 2 && !quiet) || !shown(e, ui::kStore)) return false;
  lastOrderLook_ = e.time().realNowMicros();
  // Wide enough for any stored money less any unit cost (the money may be
  // anything a 32-bit key holds, the smallest value included).
  std::int64_t money = number(e, ui::kMoney);
  toAdd_.clear();
  for (const auto& k : progress::kCatalogue) {
    const std::string label = std::string(k.robotShelfField) + "/" + std::string(k.stockText);
    const int have = number(e, label.c_str());
    if (have >= kLowStock) continue;
    for (int i = have; i < k.capacity / 2 && money - k.unitCost > kKeepMoney; ++i) {
      toAdd_.emplace_back(k.addMethod);
      money -= k.unitCost;
    }
  }
  if (toAdd_.empty()) return false;
  shoppersSinceOrder_ = 0;
  std::reverse(toAdd_.begin(), toAdd_.end());  // taken from the back: catalogue order
  if (!click(e, ui::kStore) || !shown(e, ui::kOrderPanel)) {
    toAdd_.clear();
    return false;
  }
  orderStage_ = 1;
  return true;
}

bool Bot::changePrice(Engine& e) {
  if (shoppersSincePrice_ < 7 || !shown(e, ui::kPriceBtn)) return false;
  shoppersSincePrice_ = 0;
  if (!click(e, ui::kPriceBtn) || !shown(e, ui::kPriceBoard)) return false;
  const auto& k = progress::kCatalogue[static_cast<std::size_t>(
      rng_.range(0, static_cast<int>(progress::kKindCount)))];
  if (GameObject* o = e.find(k.priceSlider)) {
    if (auto* s = o->getComponent<platform::Slider>()) {
      s->setValue(static_cast<float>(k.defaultPrice + rng_.range(0, 4)));
      ++stats_.priceChanges;
    }
  }
  click(e, ui::kPriceClose);
  return true;
}

bool Bot::watchAd(Engine& e) {
  // A rewarded house ad can be claimed once it has run to its end.
  if (shown(e, ui::kAdClaim) && click(e, ui::kAdClaim)) {
    ++stats_.rewards;
    watchingAd_ = false;
    return true;
  }
  if (e.time().realNowMicros() - adStartedAt_ > kMinute) watchingAd_ = false;  // nothing came
  return shown(e, names::kHouseAd);
}

}  // namespace app
