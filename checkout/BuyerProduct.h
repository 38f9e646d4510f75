// The basket on the counter (BtnController::BillTokri): shows copies of the
// products the shopper at the counter carries and keeps them as the billing
// list, in which the scan button advances one product per press.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Behaviour.h"
#include "progress/Catalogue.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace checkout {

class BuyerProduct : public platform::Behaviour {
  MINIMART_COMPONENT(BuyerProduct)

 public:
  // Room for the billing list when the scene is built, not when the panel first shows.
  BuyerProduct() { Dummy.reserve(progress::kKindCount); }
  void declareWires(platform::Wiring& w) override;
  static BuyerProduct* instance;

  std::vector<platform::GameObject*> Products;  ///< one per ProductKind, in catalogue order
  std::vector<platform::GameObject*> Dummy;     ///< the billing list, in Products order
  platform::AudioSource* scnrsound = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::GameObject& other) override;

  /// How many times the basket has been shown: one per shopper handing over,
  /// so the checkout can tell a basket it has already been paid for.
  [[nodiscard]] std::uint32_t showCount() const { return shows_; }

 private:
  std::uint32_t shows_ = 0;
};

}  // namespace checkout
