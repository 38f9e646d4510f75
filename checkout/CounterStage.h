// The stages of the checkout counter, and the stamps that let a delayed call
// know whether the stage it was scheduled in is still the one in force.
//
// The counter's stages and their moves (BtnController keeps the stage; the
// scan button may show only while scanning, take cash exactly while paying;
// docs/architecture.md has the table with what leaves each stage):
//
//   stage        scan  take cash  entered by
//   NoShopper    -     -          the till taken after a shift; 2 s after the cash
//   Landing      -     -          a shopper hands its basket over (1.5 s to the counter)
//   Scanning     yes   -          the basket shown on the counter (po back to 0)
//   Paying       -     yes        the press that scans the basket's final product
//   Settling     -     -          the cash taken (OK or the calculator's right answer)
//   ShiftEnded   -     -          the shift ends (check out, restart), from any stage
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace checkout {

enum class CounterStage : std::uint8_t {
  NoShopper,
  Landing,
  Scanning,
  Paying,
  Settling,
  ShiftEnded,
};

[[nodiscard]] constexpr std::string_view stageName(CounterStage s) {
  constexpr std::array<std::string_view, 6> kNames{"no shopper", "basket landing", "scanning",
                                                   "paying",     "settling",       "shift ended"};
  return kNames[static_cast<std::size_t>(s)];
}

/// The stamps of the pending delayed calls of one method that is always
/// scheduled with the same delay. Such calls come due in the order they were
/// scheduled (game time only moves on; ties go by order of scheduling), so a
/// queue pairs each call with the stamp it was scheduled with: push when
/// scheduling, take when the call runs. Fixed room, so a frame allocates nothing.
class DelayedStamps {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  static constexpr std::size_t kRoom = 32;

  /// False when the queue is full: the call must then not be scheduled.
  [[nodiscard]] bool push(std::uint32_t stamp) {
    if (count_ == kRoom) return false;
    ring_[(head_ + count_) % kRoom] = stamp;
    ++count_;
    return true;
  }
  /// The stamp of the call that is running now; kNone if none was pushed.
  [[nodiscard]] std::uint32_t take() {
    if (count_ == 0) return kNone;
    const std::uint32_t s = ring_[head_];
    head_ = (head_ + 1) % kRoom;
    --count_;
    return s;
  }
  [[nodiscard]] std::size_t pending() const { return count_; }

 private:
  std::array<std::uint32_t, kRoom> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace checkout
