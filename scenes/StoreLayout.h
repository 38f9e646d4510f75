// Where things stand in the store scene. World units are metres: x to the
// right as seen from the street, z into the store, y up. The street is at
// z < -2, the front wall with the door at z = -2.
//
// Shoppers walk: street -> door -> basket stand -> aisle 1 (x = kAisle1X,
// shelves of the kinds banana, red apple, pineapple, watermelon, ice cream on
// the left wall) -> aisle 2 (x = kAisle2X, cake, burger, donut, orange,
// green apple on the island) -> the counter lane (z = kLaneZ, going +x:
// gate, "counter", "cashgive", "packing") -> back out through the door to
// the "ending" volume on the street. That order alternates the two shelf
// groups the shopper's gate accepts, so every kind gets one chance.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "progress/Catalogue.h"

namespace scenes::layout {

// --- Shell and street -------------------------------------------------------
inline constexpr float kFrontZ = -2.0f;
inline constexpr float kBackZ = 17.0f;
inline constexpr float kLeftX = -10.5f;
inline constexpr float kRightX = 11.0f;
inline constexpr float kWallHeight = 3.2f;
inline constexpr glm::vec3 kDoor{0.0f, 0.0f, kFrontZ};  ///< door opening centre (2.4 wide)
inline constexpr float kDoorWidth = 2.4f;
inline constexpr glm::vec3 kCashierStart{0.0f, 0.0f, -8.0f};
inline constexpr float kSidewalkZ = -6.0f;  ///< shoppers' start and end points
inline constexpr float kVanLaneZ = -11.0f;  ///< delivery vans drive along here
inline constexpr float kStreetZ = -15.0f;   ///< passers-by walk around here

// --- Aisles and shelves -------------------------------------------------------
inline constexpr float kAisle1X = -6.8f;  ///< walk line of aisle 1
inline constexpr float kAisle2X = -1.2f;  ///< walk line of aisle 2
inline constexpr float kWallShelfX = -9.2f;
inline constexpr float kIslandShelfX = -3.2f;
inline constexpr float kIslandX = -4.2f;      ///< island centre line
inline constexpr float kAisleTopZ = 15.6f;    ///< where shoppers cross from aisle 1 to 2
inline constexpr float kAisleBottomZ = 0.6f;  ///< where aisle 2 ends

struct ShelfSpot {
  glm::vec3 shelf;   ///< shelf centre (on the floor)
  glm::vec3 volume;  ///< centre of its tagged volume, on the walk line
  float facing;      ///< yaw in degrees the shelf front faces (shoppers face the volume's rotation)
};

/// Per ProductKind: aisle 1 going +z meets banana, apple, pineapple, water,
/// ice cream; aisle 2 going -z meets cake, burger, donut, orange, green apple.
inline constexpr auto kShelves = progress::perKind<ShelfSpot>({
    {{kWallShelfX, 0, 2.0f}, {kAisle1X, 0, 2.0f}, 90.0f},      // Banana: aisle 1, 1st
    {{kWallShelfX, 0, 5.0f}, {kAisle1X, 0, 5.0f}, 90.0f},      // RedApple: aisle 1, 2nd
    {{kWallShelfX, 0, 8.0f}, {kAisle1X, 0, 8.0f}, 90.0f},      // Ananas: aisle 1, 3rd
    {{kWallShelfX, 0, 11.0f}, {kAisle1X, 0, 11.0f}, 90.0f},    // WaterLemon: aisle 1, 4th
    {{kWallShelfX, 0, 14.0f}, {kAisle1X, 0, 14.0f}, 90.0f},    // IceCream: aisle 1, 5th
    {{kIslandShelfX, 0, 14.0f}, {kAisle2X, 0, 14.0f}, 90.0f},  // Cake: aisle 2, 1st
    {{kIslandShelfX, 0, 11.0f}, {kAisle2X, 0, 11.0f}, 90.0f},  // Burger: aisle 2, 2nd
    {{kIslandShelfX, 0, 8.0f}, {kAisle2X, 0, 8.0f}, 90.0f},    // Donut: aisle 2, 3rd
    {{kIslandShelfX, 0, 2.0f}, {kAisle2X, 0, 2.0f}, 90.0f},    // GreenApple: aisle 2, 5th
    {{kIslandShelfX, 0, 5.0f}, {kAisle2X, 0, 5.0f}, 90.0f},    // Orange: aisle 2, 4th
});
inline constexpr glm::vec3 kShelfSize{1.0f, 1.8f, 2.2f};  ///< shelf unit (x deep, z wide)
inline constexpr glm::vec3 kShelfVolumeSize{1.2f, 2.0f, 1.0f};

// --- Counter ------------------------------------------------------------------
inline constexpr float kLaneZ = 1.0f;  ///< the shoppers' lane in front of the counter (going +x)
inline constexpr float kDeskZ = 2.3f;  ///< counter desk centre line
inline constexpr float kDeskMinX = 3.0f;
inline constexpr float kDeskMaxX = 9.5f;
inline constexpr float kDeskHeight = 1.0f;
inline constexpr float kTillZ = 3.5f;  ///< where the cashier stands behind the desk
inline constexpr glm::vec3 kTillSpot{6.0f, 0.0f, kTillZ};
inline constexpr glm::vec3 kGateCentre{6.0f, 0.0f, kLaneZ};  ///< counter gate volume centre
inline constexpr glm::vec3 kGateSize{7.4f, 2.0f, 1.4f};      ///< spans x 2.3 .. 9.7
inline constexpr glm::vec3 kHandOver{4.0f, 0.0f, kLaneZ};    ///< "counter"
inline constexpr glm::vec3 kPayPoint{6.0f, 0.0f, kLaneZ};    ///< "cashgive"
inline constexpr glm::vec3 kPackPoint{8.6f, 0.0f, kLaneZ};   ///< "packing"
inline constexpr glm::vec3 kBasketOnDesk{4.2f, kDeskHeight + 0.05f,
                                         kDeskZ};  ///< basket slides from here
inline constexpr glm::vec3 kScanner{5.2f, kDeskHeight + 0.05f, kDeskZ};  ///< to the scanner
inline constexpr glm::vec3 kPackingDisplay{8.6f, kDeskHeight + 0.05f, kDeskZ};
inline constexpr glm::vec3 kChkPos{1.6f, 0.0f, 4.5f};        ///< where the shift ends
inline constexpr glm::vec3 kBasketStand{1.4f, 0.0f, -0.6f};  ///< "tokri" volume, inside the door

// --- Checkout pieces (counter, till, door) ----------------------------------------
inline constexpr glm::vec3 kDeskSize{kDeskMaxX - kDeskMinX, kDeskHeight, 0.8f};
inline constexpr glm::vec3 kTillSpotSize{1.0f, 2.0f, 1.0f};  ///< "positions" volume
inline constexpr glm::vec3 kCashPoint{6.3f, 0.0f, 3.4f};     ///< cash and packing pose
inline constexpr glm::vec3 kBagOnDesk{6.7f, kDeskHeight + 0.15f, 2.5f};
inline constexpr glm::vec3 kBasketSize{0.5f, 0.3f, 0.4f};
inline constexpr float kBasketSlideSpeed = 0.8f;  ///< m/s from kBasketOnDesk towards kScanner
inline constexpr glm::vec3 kScannerVolumeSize{0.2f, 0.6f, 0.8f};  ///< "scanner": stops the slide
/// The scanner head ("prct"): a product's scan animation lifts it through here.
inline constexpr glm::vec3 kScannerHead{kScanner.x - 0.4f, kDeskHeight + 0.7f, kDeskZ};
inline constexpr glm::vec3 kScannerHeadSize{1.4f, 0.3f, 0.9f};
inline constexpr float kScanLift = 0.6f;     ///< m a scanned product rises above the basket
inline constexpr float kScanSeconds = 0.6f;  ///< up and back down
inline constexpr glm::vec3 kTillDisplay{6.0f, kDeskHeight + 0.9f, kDeskZ};  ///< name, price, bill
inline constexpr glm::vec3 kPriceBoard{8.9f, 1.3f, kDeskZ + 0.2f};  ///< the ten prices and the bill
inline constexpr glm::vec3 kSparkles{6.0f, 2.4f, kDeskZ};           ///< InitilParti
inline constexpr glm::vec3 kDoorVolumeSize{kDoorWidth, 2.4f, 0.8f};
inline constexpr float kDoorSwingDegrees = 80.0f;
inline constexpr float kDoorSwingSeconds = 1.2f;  ///< open and shut again
inline constexpr float kCashierRadius = 0.35f;
inline constexpr float kCashierHeight = 1.8f;

// --- Shopper path (without the shelf points, which come from kShelves) ------
inline constexpr glm::vec3 kShopperStart{-1.0f, 0.0f, kSidewalkZ};
inline constexpr glm::vec3 kShopperEnd{4.0f, 0.0f, kSidewalkZ - 0.5f};  ///< "ending" volume

// --- Cashier walkway (for a steered walk from the street to the till) --------
inline constexpr std::array<glm::vec3, 5> kCashierWalk{{
    {0.0f, 0.0f, -8.0f},
    {0.0f, 0.0f, -1.0f},
    {1.6f, 0.0f, 2.0f},
    {1.8f, 0.0f, kTillZ},
    kTillSpot,
}};

// --- Deliveries ----------------------------------------------------------------
inline constexpr glm::vec3 kVanStart{-40.0f, 0.0f, kVanLaneZ};
inline constexpr glm::vec3 kVanStop{-6.0f, 0.0f, kVanLaneZ};  ///< "VanStop" volume
inline constexpr glm::vec3 kVanEnd{40.0f, 0.0f, kVanLaneZ};   ///< "VanEnding" volume
inline constexpr glm::vec3 kRobotOut{-6.0f, 0.0f, -9.4f};     ///< robot path start, beside the van
inline constexpr glm::vec3 kOffRobot{-7.6f, 0.0f, -9.6f};     ///< "offrobot" volume
inline constexpr float kVanSpeed = 12.0f;
inline constexpr float kRobotSpeed = 6.0f;

// --- Cleaning ------------------------------------------------------------------
inline constexpr glm::vec3 kCarStart{40.0f, 0.0f, -8.5f};
inline constexpr glm::vec3 kCarStop{4.0f, 0.0f, -8.5f};
inline constexpr glm::vec3 kCarEnd{-40.0f, 0.0f, -8.5f};
inline constexpr glm::vec3 kSweeperDrop{2.5f, 0.0f, -7.0f};

// --- Screen regions (1280x720 reference, y down) ---------------------------------
// The window keeps a banner's edge clear of everything else, so the regions
// below start at the top of the screen. Everything fits a 960x720 area, the
// narrowest the window gives (4:3, or a phone held upright).
// Top bar (y 12..60): money at the left, home / restart at the right, the
// hint on its plate below it in the middle.
inline constexpr float kTopBarY = 12.0f;
// Left column (x 20..200) from y 72: order stock, prices, rewarded ad, free coins.
inline constexpr float kLeftColumnY = 72.0f;
inline constexpr float kLeftColumnGap = 56.0f;
inline constexpr glm::vec2 kLeftButtonSize{180.0f, 48.0f};
// Bottom centre: the checkout buttons (scan, take cash); the end of the shift
// in the left column, apart from them.
// Right column (x > 960): the calculator.
// Centre: modal panels (order, price board, summaries), centred in the window.
inline constexpr glm::vec2 kModalSize{800.0f, 560.0f};
/// The order panel laid out in one column on a narrow screen (and the coin
/// store that opens over it, as large).
inline constexpr glm::vec2 kOrderNarrowSize{410.0f, 950.0f};

// Checkout HUD: money at the top left, home / restart / shift clock at the top
// right, hints and the paid stamp at the top centre, the checkout buttons at
// the bottom centre, the joystick at the bottom left (right of the left
// column), the calculator in the right column.
inline constexpr glm::vec2 kCheckoutButtonSize{140.0f, 64.0f};
inline constexpr float kCheckoutButtonsBottom = 20.0f;  ///< gap below the checkout buttons
inline constexpr float kScanButtonX = -100.0f;          ///< centre offsets from the screen centre
inline constexpr float kTakeCashButtonX = 60.0f;
/// The end-of-shift button: in the left column, a gap below the others.
inline constexpr glm::vec2 kEndShiftPos{20.0f, kLeftColumnY + 4 * kLeftColumnGap + 24.0f};
inline constexpr glm::vec2 kConfirmSize{600.0f, 260.0f};  ///< a question with two answers
inline constexpr glm::vec2 kJoystickPos{240.0f, -20.0f};  ///< from the bottom-left corner
inline constexpr glm::vec2 kJoystickSize{180.0f, 180.0f};
inline constexpr glm::vec2 kCalculatorPos{980.0f, 90.0f};  ///< top-left, screen
inline constexpr glm::vec2 kCalculatorSize{280.0f, 490.0f};
inline constexpr glm::vec2 kBillPanelPos{700.0f, 90.0f};
inline constexpr glm::vec2 kBillPanelSize{260.0f, 440.0f};
inline constexpr glm::vec2 kNoticeSize{420.0f, 60.0f};  ///< one slot of the notice strip
/// A notice's message, centred, clear of the close button at its top right.
inline constexpr glm::vec2 kNoticeTextSize{kNoticeSize.x - 100.0f, 44.0f};

}  // namespace scenes::layout
