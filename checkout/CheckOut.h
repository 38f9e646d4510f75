// The sales summary shown when the shift ends: the task's earnings as the
// total sale, a 10 % tax taken from the money, and the money left.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace checkout {

class CheckOut : public platform::Behaviour {
  MINIMART_COMPONENT(CheckOut)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Text* totalsale = nullptr;
  platform::Text* taxpaisa = nullptr;
  platform::Text* TotalIncome = nullptr;
  std::int32_t tax = 0;  ///< the tax taken at the last show

  void OnEnable() override;
  void OkBtn();

  /// The tax on `earnings`: 10 %, the quotient truncated toward zero.
  static std::int32_t taxOn(std::int32_t earnings);
  /// The cashier took the till: the earnings start again from 0, none of them taxed.
  void tillTaken() { taxedEarnings_ = 0; }

 private:
  /// The earnings ("allkmaie") already taxed since the till was last taken,
  /// so that showing the summary again (the restart button) taxes only what
  /// came in since.
  std::int32_t taxedEarnings_ = 0;
};

}  // namespace checkout
