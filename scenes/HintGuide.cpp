/*
 * Steers a new player through a first shift by choosing at most one hint per frame. Update records
 * steps as done from what is visible or stored, and runs down a list of tests, returning at the
 * first that fits, so the order of the tests is their priority: open panels, then the till, then
 * the next step not yet learnt. Steps are bits in learnt_, mirrored in the settings store by
 * learnt(). Once done_ is set, Update only keeps the old hints hidden.
 */
#include "scenes/HintGuide.h"

#include "checkout/BtnController.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Catalogue.h"
#include "progress/Keys.h"

namespace scenes {

namespace keys = progress::keys;
using platform::GameObject;

MINIMART_METHODS(HintGuide, {"finish", &HintGuide::finish})

namespace {

/// Earnings from which the summary's 10 % tax is at least 1.
constexpr int kTaxedEarnings = 10;

// A null pointer counts as not shown, so the branch of an optional object that is not wired is
// simply skipped.
bool shown(const GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

// plate, text and serveHint are used without a null test, so they have to stay required. Optional
// targets may be null: say() then points at nothing.
void HintGuide::declareWires(platform::Wiring& w) {
  w.required("atTill", atTill)
      .required("scan", scan)
      .required("takeCash", takeCash)
      .required("paid", paid)
      .required("calculator", calculator)
      .required("serveHint", serveHint)
      .required("plate", plate)
      .required("text", text)
      .optional("welcome", welcome)
      .optional("orderPanel", orderPanel)
      .optional("coinStore", coinStore)
      .optional("taskPanel", taskPanel)
      .optional("confirm", confirm)
      .optional("summary", summary)
      .optional("storeButton", storeButton)
      .optional("addButton", addButton)
      .optional("placeButton", placeButton)
      .optional("coinStoreClose", coinStoreClose)
      .optional("okButton", okButton)
      .optional("nextTask", nextTask)
      .optional("confirmYes", confirmYes)
      .optional("summaryOk", summaryOk)
      .optional("way", way)
      .optional("firstRunOnly", firstRunOnly)
      .optional("gameHints", gameHints)
      .optional("notices", notices);
}

bool HintGuide::over() const {
  return knows(keys::kTutorialAll);
}

void HintGuide::Start() {
  learnt_ = prefs().getInt(keys::kTutorial);
  // Progress from when the tutorial ended at ordering stock: that one was done.
  if (!knows(keys::kTutorialLong) && knows(keys::kTutorialFirstFour)) learnt(keys::kTutorialAll);
  // Has to follow the test above: with this bit already set, the first four steps would never be
  // turned into a finished tutorial.
  learnt(keys::kTutorialLong);
  if (!over()) return;
  done_ = true;
  plate->setActive(false);
  if (way) way->setActive(false);
  hideFirstRunHints();
}

// Update calls this on each frame that a step's sign is visible; the early return keeps that to
// one write to the store. `step` may join several bits, and counts as known only when all of them
// are set.
void HintGuide::learnt(int step) {
  if (knows(step)) return;
  learnt_ |= step;
  prefs().setInt(keys::kTutorial, learnt_);
}

void HintGuide::hideFirstRunHints() {
  if (serveHint->activeSelf()) serveHint->setActive(false);
  for (GameObject* o : firstRunOnly)
    if (o && o->activeSelf()) o->setActive(false);
}

void HintGuide::say(std::string_view hint, const GameObject* target, bool overPanel) {
  text->setText(hint);
  // Over a panel the plate is a notice; otherwise one of the HUD's readouts.
  if (auto* layer = plate->getComponent<platform::ScreenLayer>();
      layer && layer->enabled() != overPanel)
    layer->setEnabled(overPanel);
  // Over a panel another message (not enough money, a full shelf) has the strip.
  bool yields = false;
  for (const GameObject* n : notices) yields = yields || (overPanel && shown(n));
  if (yields) {
    // Leaves before the target is updated; a later frame's call puts the plate back once the
    // notice has gone.
    if (plate->activeSelf()) plate->setActive(false);
    return;
  }
  if (!target)
    text->pointsAt.clear();
  else if (text->pointsAt != target->name())
    text->pointsAt = target->name();
  if (!plate->activeSelf()) plate->setActive(true);
  // The sign shows only while the hint leads to it. `way` is tested first because a null target
  // would equal a null way.
  if (way && way->activeSelf() != (target == way)) way->setActive(target == way);
}

// With check 4 and acts 2, left is 4 + 1 - 2 = 3, giving "Serve 3 more shoppers". Without a
// counter, or with none left to serve, the text asks the player to wait.
void HintGuide::sayServeMore() {
  const checkout::BtnController* counter = checkout::BtnController::Instance;
  const int left = counter ? counter->check + 1 - counter->acts : 0;
  if (left <= 0) return say("Sold! Wait for the next shopper", nullptr);
  // leftToServe_ starts at -1, which no positive count equals, so the first call builds the text;
  // later calls reuse it until the count changes.
  if (left != leftToServe_) {
    leftToServe_ = left;
    served_ = "Sold! Serve " + std::to_string(left) + " more shopper" + (left == 1 ? "" : "s") +
              " to finish the task";
  }
  say(served_, nullptr);
}

int HintGuide::unitsInOrder() const {
  int units = 0;
  for (const auto& k : progress::kCatalogue) units += prefs().getInt(k.orderUnitsKey);
  return units;
}

bool HintGuide::anyShelfStocked() const {
  for (const auto& k : progress::kCatalogue)
    if (prefs().getInt(k.shelfKey) > 0) return true;
  return false;
}

void HintGuide::Update() {
  if (done_) {
    // The game shows its hints as the player walks in: keep them away.
    hideFirstRunHints();
    return;
  }
  for (GameObject* o : gameHints)
    if (o && o->activeSelf()) o->setActive(false);
  if (serveHint->activeSelf()) serveHint->setActive(false);

  if (shown(welcome) || shown(atTill)) entered_ = true;
  if (shown(atTill)) learnt(keys::kTutorialTill);
  if (shelves_.changed(prefs())) stocked_ = anyShelfStocked();
  if (stocked_) learnt(keys::kTutorialShelved);
  // An order is placed when its panel closes and the order still stands
  // (cancelling, or placing nothing, gives the store button back at once).
  const bool orderOpen = shown(orderPanel);
  if (orderOpen_ && !orderOpen && prefs().getInt(keys::kOrderOpen) != 0)
    learnt(keys::kTutorialStock);
  // Kept for the next frame, and only after the test above: stored earlier, the closing of the
  // panel would never be seen.
  orderOpen_ = orderOpen;

  if (shown(summary)) {
    learnt(keys::kTutorialSummary);
    return say("The day's sales, less 10 % tax. Press OK", summaryOk, true);
  }
  if (knows(keys::kTutorialSummary) && over()) return finish();
  if (shown(confirm)) return say("Shoppers still inside go home unserved", confirmYes, true);
  if (shown(taskPanel)) {
    learnt(keys::kTutorialTask);
    return say("Task complete! Press Next task", nextTask, true);
  }
  if (shown(coinStore)) return say("The coin store: press Back to the order", coinStoreClose, true);
  if (orderOpen) {
    // Units of all kinds count together: with unitsToOrder at 5, 3 of one kind and 1 of another
    // stay at this hint, and one more unit moves on to Place order.
    if (unitsInOrder() < unitsToOrder)
      return say("Press + to add stock: 5 units or more", addButton, true);
    return say("Press Place order: a van brings it", placeButton, true);
  }
  if (shown(calculator)) return say("Press OK, or type the bill and press =", okButton);
  if (shown(takeCash)) {
    learnt(keys::kTutorialScan);
    return say("All scanned: take the cash", takeCash);
  }
  if (shown(scan)) return say("Press Scan for each item in the basket", scan);
  if (shown(paid)) {
    // The stamp proves both steps, even if Update never saw the take-cash button active.
    learnt(keys::kTutorialScan | keys::kTutorialCash);
    return sayServeMore();
  }
  // Sold out with nothing on its way: more stock, or no shopper buys anything.
  if (knows(keys::kTutorialShelved) && !stocked_ && prefs().getInt(keys::kOrderOpen) == 0)
    return say("The shelves are empty: press Order stock", storeButton);
  if (!knows(keys::kTutorialStock)) {
    if (!entered_) return say("Walk into your store: drag the stick", way);
    return say("Shelves are empty: press Order stock", storeButton);
  }
  if (!knows(keys::kTutorialShelved))
    return say("Watch the van: its robot fills the shelf", nullptr);
  if (!shown(atTill)) return say("Now go to the till behind the counter", way);
  if (knows(keys::kTutorialTask)) {
    // The next task starts its earnings afresh: sales first, enough for the
    // summary to have a tax to take.
    if (prefs().getInt(keys::kTaskEarnings) >= kTaxedEarnings)
      return say("Press End shift to see the sales and the tax", atTill);
    return say("Serve a few more shoppers, then end the shift", nullptr);
  }
  if (knows(keys::kTutorialCash)) return sayServeMore();
  say("A shopper is coming: wait at the till", nullptr);
}

// Sets every tutorial bit, so a call part-way through ends the guide for later visits as well.
void HintGuide::finish() {
  learnt(keys::kTutorialAll);
  done_ = true;
  plate->setActive(false);
  if (way) way->setActive(false);
  serveHint->setActive(false);
  hideFirstRunHints();
}

}  // namespace scenes
