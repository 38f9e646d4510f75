#include "scenes/HintGuide.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace scenes {

MINIMART_METHODS(HintGuide, {"finish", &HintGuide::finish})

namespace {

bool shown(const platform::GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

void HintGuide::say(const char* hint) {
  if (text) text->setText(hint);
  if (plate && !plate->activeSelf()) plate->setActive(true);
  if (serveHint && serveHint->activeSelf()) serveHint->setActive(false);
}

void HintGuide::Update() {
  switch (step_) {
    case Step::Waiting:
    case Step::Scanning:
    case Step::TakingCash:
      if (shown(paid)) {
        step_ = Step::Sold;
        say("Sold! Order stock before the shelves run empty");
        invoke("finish", lastHintSeconds);
      } else if (shown(takeCash)) {
        step_ = Step::TakingCash;
        say("Take the cash, or type the bill on the calculator");
      } else if (shown(scan) && step_ != Step::TakingCash) {
        step_ = Step::Scanning;
        say("Press Scan for each item in the basket");
      } else if (!shown(atTill) && step_ != Step::Waiting) {
        step_ = Step::Waiting;  // left the till mid-sale: the game's own hints lead again
        if (plate) plate->setActive(false);
      }
      break;
    case Step::Sold:
      break;
    case Step::Done:
      if (serveHint && serveHint->activeSelf()) serveHint->setActive(false);
      break;
  }
}

void HintGuide::finish() {
  step_ = Step::Done;
  if (plate) plate->setActive(false);
  if (serveHint) serveHint->setActive(false);
}

}  // namespace scenes
