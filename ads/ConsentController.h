// The consent step: asks the ad network for the consent status and, when the
// player's answer is required and not yet given, shows the consent screen
// until the player answers it. The answer goes to the ad network, which keeps
// it in its own store, so the question is asked once per install of the
// network's store, not once per run.
#pragma once

#include <memory>
#include <vector>

#include "platform/AdSdk.h"
#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace ads {

class ConsentController : public platform::Behaviour {
  MINIMART_COMPONENT(ConsentController)
 public:
  /// The consent screen; hidden except while the player is asked. Its buttons
  /// bind "accept" and "decline".
  platform::GameObject* form = nullptr;

  /// Runs the step; `done` runs once it ends, with an error text or none. Steps
  /// asked for while the screen is up end together with the answer.
  void gatherConsent(platform::ConsentCallback done);
  /// The player's answers (button bindings).
  void accept();
  void decline();
  [[nodiscard]] bool asking() const { return !waiting_.empty(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void answer(bool personalised);
  [[nodiscard]] platform::AdSdk* sdk() const;

  std::vector<platform::ConsentCallback> waiting_;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace ads
