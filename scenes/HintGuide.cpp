#include "scenes/HintGuide.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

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
      .required("text", text);
}

void HintGuide::say(const char* hint) {
  text->setText(hint);
  if (!plate->activeSelf()) plate->setActive(true);
  if (serveHint->activeSelf()) serveHint->setActive(false);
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
        if (shown(calculator)) plate->setActive(false);
      } else if (shown(scan) && step_ != Step::TakingCash) {
        step_ = Step::Scanning;
        say("Press Scan for each item in the basket");
      } else if (!shown(atTill) && step_ != Step::Waiting) {
        step_ = Step::Waiting;  // left the till mid-sale: the game's own hints lead again
        plate->setActive(false);
      }
      break;
    case Step::Sold:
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
