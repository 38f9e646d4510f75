// Settings keys shared by the whole game (each product kind's own keys are
// in Catalogue.h). Every key is a named signed 32-bit integer; a key never
// written reads as 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {
class SettingsStore;
}

namespace progress::keys {

inline constexpr std::string_view kMoney = "paisa";     ///< the player's money
inline constexpr std::string_view kBill = "totalbill";  ///< bill of the shopper at the counter
inline constexpr std::string_view kTaskEarnings = "allkmaie";  ///< money taken in this task
inline constexpr std::string_view kFirstRun = "checkpref";     ///< 2 once the splash handed over
inline constexpr std::string_view kOrderOpen =
    "storebtn";  ///< 1 while an order is open or delivering
inline constexpr std::string_view kCheckoutAdsOff =
    "removeads";  ///< 2: no loading-panel interstitials
inline constexpr std::string_view kOrderTotal = "Totalcostbuy";  ///< money spent on the open order
inline constexpr std::string_view kFacadeAdsOff =
    "AdsRemoved";  ///< 1: facade banners/interstitials off
/// The first-run tutorial's steps the player has done, one bit each
/// (`TutorialStep`); all of them set: the tutorial is over for good.
inline constexpr std::string_view kTutorial = "tutorial";

/// Every key above: a key added here belongs in this list too, which the
/// tools that check a key's name read (each kind's keys are in Catalogue.h).
inline constexpr std::array kShared{kMoney,      kBill,         kTaskEarnings,
                                    kFirstRun,   kOrderOpen,    kCheckoutAdsOff,
                                    kOrderTotal, kFacadeAdsOff, kTutorial};

/// A step of the first-run tutorial, as a bit of `kTutorial`.
enum TutorialStep : int {
  kTutorialTill = 1,      ///< walked to the till
  kTutorialScan = 2,      ///< scanned a basket
  kTutorialCash = 4,      ///< took a shopper's money
  kTutorialStock = 8,     ///< ordered stock
  kTutorialShelved = 16,  ///< saw a delivery fill a shelf
  kTutorialTask = 32,     ///< completed a task
  kTutorialSummary = 64,  ///< ended a shift and saw its taxed summary
  kTutorialAll = 127,
  /// Set when this tutorial starts. Progress that has the first four steps
  /// without it was made when the tutorial ended at ordering stock: it counts
  /// as a tutorial done.
  kTutorialLong = 128,
  kTutorialFirstFour = 15,
};

inline constexpr int kFirstRunDone = 2;
inline constexpr int kCheckoutAdsOffValue = 2;
inline constexpr int kStartingMoney = 200;

}  // namespace progress::keys

namespace progress {

/// a + b, held at the ends of the 32-bit range instead of wrapping around.
[[nodiscard]] constexpr std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
  const std::int64_t r = static_cast<std::int64_t>(a) + b;
  if (r > INT32_MAX) return INT32_MAX;
  if (r < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(r);
}

/// Read-modify-write of a key in one call; the sum saturates at the 32-bit range.
std::int32_t addToKey(platform::SettingsStore& prefs, std::string_view key, std::int64_t amount);

}  // namespace progress
