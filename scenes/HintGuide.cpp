/*
 * Drives the till tutorial as a small state machine that polls which objects are visible each
 * frame. Visible objects choose the step and its hint, while finished steps gather as bits in the
 * store. The two are separate: the guide can be Done for this visit with bits still missing, and
 * then Update keeps noting the till and stock steps.
 */
#include "scenes/HintGuide.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace scenes {

namespace keys = progress::keys;

MINIMART_METHODS(HintGuide, {"finish", &HintGuide::finish})

namespace {

bool shown(const platform::GameObject* o) {
  return o->activeInHierarchy();
}

}  // namespace

void HintGuide::declareWires(platform::Wiring& w) {
  w.required("atTill", atTill)
      .required("scan", scan)
      .required("takeCash", takeCash)
      .required("paid", paid)
      .required("calculator", calculator)
      .required("serveHint", serveHint)
      .required("plate", plate)
      .required("text", text)
      .optional("firstRunOnly", firstRunOnly);
}

bool HintGuide::over() const {
  return (learnt_ & keys::kTutorialAll) == keys::kTutorialAll;
}

void HintGuide::Start() {
  learnt_ = prefs().getInt(keys::kTutorial);
  if (!over()) return;
  step_ = Step::Done;
  plate->setActive(false);
  hideFirstRunHints();
}

void HintGuide::learnt(int step) {
  // Writes only when a bit is new. With 1 stored, scan and cash together (2 | 4 = 6) give 7; stock
  // (8) then makes 15, which ends the tutorial.
  if ((learnt_ & step) == step) return;
  learnt_ |= step;
  prefs().setInt(keys::kTutorial, learnt_);
}

void HintGuide::hideFirstRunHints() {
  if (serveHint->activeSelf()) serveHint->setActive(false);
  for (platform::GameObject* o : firstRunOnly)
    if (o && o->activeSelf()) o->setActive(false);
}

void HintGuide::say(const char* hint) {
  text->setText(hint);
  if (!plate->activeSelf()) plate->setActive(true);
  // The game's own till hint gives way whenever this guide speaks, so the two are not up together.
  if (serveHint->activeSelf()) serveHint->setActive(false);
}

void HintGuide::Update() {
  if (step_ == Step::Done && over()) {
    // The game shows its hints as the player walks in: keep them away.
    hideFirstRunHints();
    return;
  }
  // An order counts at any step, even before the first sale, which is why the paid branch may find
  // the tutorial already over.
  if (orders_.changed(prefs()) && prefs().getInt(keys::kOrderOpen) != 0)
    learnt(keys::kTutorialStock);
  if (shown(atTill)) learnt(keys::kTutorialTill);
  switch (step_) {
    case Step::Waiting:
    case Step::Scanning:
    case Step::TakingCash:
      // Checked from the latest stage of a sale to the earliest, so the furthest one visible picks
      // the hint.
      if (shown(paid)) {
        learnt(keys::kTutorialScan | keys::kTutorialCash);
        if (over()) {  // stock ordered already: nothing left to point at
          finish();
          break;
        }
        step_ = Step::Sold;
        say("Sold! Order stock before the shelves run empty");
        // Called by name, so it must match the entry in MINIMART_METHODS. If an order ends the
        // guide sooner, a later call only sets the same state again.
        invoke("finish", lastHintSeconds);
      } else if (shown(takeCash)) {
        learnt(keys::kTutorialScan);
        step_ = Step::TakingCash;
        say("Take the cash, or type the bill on the calculator");
        // Has to follow say, which turns the plate on.
        if (shown(calculator)) plate->setActive(false);
      } else if (shown(scan) && step_ != Step::TakingCash) {
        // A scan button still visible once cash is being taken must not bring the scanning hint
        // back.
        step_ = Step::Scanning;
        say("Press Scan for each item in the basket");
      } else if (!shown(atTill) && step_ != Step::Waiting) {
        step_ = Step::Waiting;  // left the till mid-sale: the game's own hints lead again
        plate->setActive(false);
      }
      break;
    case Step::Sold:
      if (over()) finish();  // stock ordered: nothing left to point at
      break;
    case Step::Done:
      if (serveHint->activeSelf()) serveHint->setActive(false);
      break;
  }
}

void HintGuide::finish() {
  step_ = Step::Done;
  plate->setActive(false);
  serveHint->setActive(false);
}

}  // namespace scenes
