// The names of the scene objects that code beyond the scene that builds them
// looks up: the bot, the monkey, the invariants, the hint follower and the
// house-ad screens. The builder makes each object under the name here and
// the others find it by the same constant, so a rename is one line. The
// names are the game's own and scenarios spell them as they stand, so none
// of them may change; a component's wired field keeps the field's name.
#pragma once

namespace progress::names {

// Menu.
inline constexpr const char* kPlayBtn = "PlayBtn";

// The counter.
inline constexpr const char* kTillSpot = "TillSpot";  ///< the cashier's place at the till
inline constexpr const char* kCheckOutBtn = "CheckOutBtn";
inline constexpr const char* kScannerBtn = "ScannerBtn";
inline constexpr const char* kCashReceiveb = "CashReceiveb";
inline constexpr const char* kCalculatorPnl = "CalculatorPnl";
inline constexpr const char* kOkBtn = "OkBtn";
inline constexpr const char* kCompleteTask = "CompleteTask";
inline constexpr const char* kNextTaskBtn = "NextTaskBtn";
inline constexpr const char* kChkOutPnl = "ChkOutPnl";  ///< the sales summary
inline constexpr const char* kChkOutOkBtn = "ChkOutOkBtn";
inline constexpr const char* kHomeBtn = "HomeBtn";
inline constexpr const char* kTotalCoins = "TotalCoins";  ///< the HUD's money
inline constexpr const char* kEndShiftYes = "EndShiftYes";
inline constexpr const char* kWelcomeOk = "WelcomeOk";
inline constexpr const char* kInappClose = "InappClose";

// Stock.
inline constexpr const char* kStoreBtn = "StoreBtn";
inline constexpr const char* kRacksCheck = "RacksCheck";  ///< the order panel
inline constexpr const char* kPlaceOrderBtn = "PlaceOrderBtn";
inline constexpr const char* kPriceBtn = "PriceBtn";
inline constexpr const char* kPriceBoard = "PriceBoard";
inline constexpr const char* kPriceCloseBtn = "PriceCloseBtn";

// Ads.
inline constexpr const char* kRewardBtn = "RewardBtn";
inline constexpr const char* kNoadsavCloseBtn = "NoadsavCloseBtn";
inline constexpr const char* kLoadingCloseBtn = "LoadingCloseBtn";
inline constexpr const char* kConsentAcceptBtn = "ConsentAcceptBtn";
inline constexpr const char* kHouseAd = "HouseAd";  ///< the full-screen house ad
inline constexpr const char* kHouseAdCloseBtn = "HouseAdCloseBtn";
inline constexpr const char* kHouseAdClaimBtn = "HouseAdClaimBtn";

}  // namespace progress::names
