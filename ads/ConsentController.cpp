/*
 * Runs the consent step against the ad network and reports its end through callbacks.
 * gatherConsent first refreshes the consent info, then ends the step if there was an error, no
 * answer is required or there is no form; otherwise the callback waits in waiting_ while the form
 * is up. accept and decline both go through answer, which stores the choice, hides the form and
 * releases the waiting callbacks.
 */
#include "ads/ConsentController.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ads {

MINIMART_METHODS(ConsentController, {"accept", &ConsentController::accept},
                 {"decline", &ConsentController::decline})

platform::AdSdk* ConsentController::sdk() const {
  return engine().services().ads;
}

void ConsentController::Awake() {
  if (form && !asking()) form->setActive(false);
}

void ConsentController::OnDestroy() {
  life_.reset();
}

void ConsentController::gatherConsent(platform::ConsentCallback done) {
  platform::AdSdk* ads = sdk();
  if (!ads) {
    if (done) done(std::string("no ad network"));
    return;
  }
  // OnDestroy resets life_, so an expired copy tells a late reply not to touch this object's
  // members.
  std::weak_ptr<bool> alive = life_;
  ads->requestConsentInfoUpdate(
      [this, alive, ads, done = std::move(done)](std::optional<std::string> error) {
        if (alive.expired()) {
          // The screen is gone with its scene: end the step without an answer.
          if (done) done(std::string("consent screen closed"));
          return;
        }
        if (error || ads->consentStatus() != platform::ConsentStatus::Required) {
          if (done) done(std::move(error));
          return;
        }
        if (!form) {
          // Nothing to ask with: end the step so that the ads set-up goes on.
          if (done) done(std::string("no consent screen"));
          return;
        }
        waiting_.push_back(done);
        form->setActive(true);
      });
}

void ConsentController::accept() {
  answer(true);
}
void ConsentController::decline() {
  answer(false);
}

void ConsentController::answer(bool personalised) {
  if (!asking()) return;
  if (platform::AdSdk* ads = sdk()) ads->setConsentChoice(personalised);
  if (form) form->setActive(false);
  std::vector<platform::ConsentCallback> done;
  // Emptying waiting_ first makes asking() false before the callbacks run, so one of them may call
  // gatherConsent without disturbing this loop.
  done.swap(waiting_);
  for (auto& d : done)
    if (d) d(std::nullopt);
}

}  // namespace ads
