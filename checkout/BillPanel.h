// The bill panel: prints the basket's bill line by line on a strip that
// moves as lines are added.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
class RectTransform;
}  // namespace platform

namespace checkout {

class BillPanel : public platform::Behaviour {
  MINIMART_COMPONENT(BillPanel)
 public:
  void declareWires(platform::Wiring& w) override;
  /// Bill lines. Under each line sits one holder with two cells: the name
  /// cell's first child holds the product name, the price cell's the price.
  std::vector<platform::GameObject*> billimg;
  platform::RectTransform* mover = nullptr;
  platform::RectTransform* movertwo = nullptr;
  float one = 0.0f;
  float twn = 0.0f;
  float delay = 0.5f;  ///< seconds of game time before each line

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void BillerChecker();
  platform::Routine BillProducts();

 private:
  float oneAtStart_ = 0.0f;
  float twnAtStart_ = 0.0f;
};

}  // namespace checkout
