// The store's stock pieces: the ten shelves with their slot objects, tagged
// volumes and stock labels; the ProductsManager; the order panel and the
// price board with their HUD buttons; and per kind a delivery van on its
// route past the "VanStop" and "VanEnding" volumes, with its robot walking a
// path from the van to the kind's shelf volume and back to "offrobot".
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "checkout/BtnController.h"
#include "platform/PathFollower.h"
#include "progress/Catalogue.h"
#include "progress/ObjectNames.h"
#include "scenes/KeyLabel.h"
#include "scenes/PlayerWords.h"
#include "scenes/ProductLooks.h"
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"
#include "stock/OrderPanel.h"
#include "stock/PlusOneAni.h"
#include "stock/ProductsManager.h"
#include "stock/RackFourProducts.h"
#include "stock/RackOnePrices.h"
#include "stock/RackTwoProducts.h"
#include "stock/RacksScript.h"
#include "stock/RestockRobot.h"
#include "stock/ShelfFill.h"
#include "stock/VanScripts.h"

namespace scenes {

namespace names = progress::names;

using namespace platform;
using progress::kCatalogue;

/// The order panel's racks and the price board hold the kinds in two
/// columns, the first one the longer.
constexpr std::size_t kHalfOfKinds = (progress::kKindCount + 1) / 2;
using progress::KindInfo;
using progress::ProductKind;
namespace L = layout;

namespace {

// --- How things look ---------------------------------------------------------

constexpr glm::vec4 kShelfColour{0.62f, 0.47f, 0.32f, 1.0f};
constexpr glm::vec4 kVanColour{0.92f, 0.92f, 0.95f, 1.0f};
constexpr glm::vec4 kRobotColour{0.55f, 0.70f, 0.85f, 1.0f};
constexpr glm::vec4 kMarkerColour{0.30f, 0.85f, 0.40f, 0.6f};

constexpr glm::vec3 kVanSize{1.8f, 2.0f, 4.4f};    ///< local: width, height, length (z forward)
constexpr glm::vec3 kRobotSize{0.6f, 1.2f, 0.6f};  ///< local
constexpr int kUnitRows = 2;
constexpr float kFrontOffset = 0.45f;  ///< units stand at the aisle side of the shelf (+x)

// --- Volumes -----------------------------------------------------------------
constexpr glm::vec3 kVanStopSize{0.5f, 3.0f,
                                 2.4f};  ///< thin across the lane: the van halts on touching it
constexpr glm::vec3 kVanEndSize{1.0f, 3.0f, 3.0f};
constexpr glm::vec3 kOffRobotSize{1.2f, 2.0f, 1.0f};
/// The robots' service lanes run this far on the +x side of the shelf volumes,
/// clear of them, so a robot walking back does not enter its shelf again.
constexpr float kLaneOffset = 1.2f;
constexpr float kInsideDoorZ = -0.8f;
constexpr float kBeforeDoorZ = -4.0f;
constexpr float kDoorLaneX = -0.5f;

std::string kindName(const KindInfo& k) {
  return std::string(k.kindName);
}

/// A tagged trigger volume turned to look along `facing`, whose box covers
/// `worldSize` along the world axes (a turn by a right angle swaps x and z).
GameObject& facingVolume(Scene& s, std::string name, std::string_view tag, glm::vec3 pos,
                         glm::vec3 worldSize, glm::vec3 facing, GameObject* parent) {
  GameObject& o = kit::node(s, std::move(name), parent, pos);
  o.setTag(std::string(tag));
  o.lookAlong(facing);
  const glm::mat3 r = glm::mat3_cast(o.rotation());
  glm::vec3 local;
  for (int i = 0; i < 3; ++i) local[i] = glm::dot(glm::abs(r[i]), worldSize);
  Collider::box(o, local, true);
  return o;
}

/// The robot's walk, at its body's mid-height: out of the van, through the
/// door, up its service lane, through the shelf volume (in which it halts),
/// back down the lane beside the volume, out of the door and into "offrobot".
std::vector<glm::vec3> robotPath(const L::ShelfSpot& spot) {
  const glm::vec3 v = spot.volume;
  const float lane = v.x + kLaneOffset;
  const float before = v.z - 1.2f, after = v.z + 1.2f;
  const std::vector<glm::vec3> floor{
      L::kRobotOut,
      {kDoorLaneX, 0, kBeforeDoorZ},
      {kDoorLaneX, 0, kInsideDoorZ},
      {lane, 0, kInsideDoorZ},
      {lane, 0, before},
      {v.x, 0, before},
      {v.x, 0, after},
      {lane, 0, after},
      {lane, 0, kInsideDoorZ},
      {kDoorLaneX, 0, kInsideDoorZ},
      {kDoorLaneX, 0, kBeforeDoorZ},
      L::kOffRobot,
  };
  std::vector<glm::vec3> path;
  for (glm::vec3 p : floor) path.push_back(p + glm::vec3(0, kRobotSize.y / 2, 0));
  return path;
}

constexpr float kPlusOneSeconds = 0.4f;  ///< the "+1" rises this long at most, then hides

struct Shelf {
  GameObject* object = nullptr;
  std::vector<GameObject*> slots;
  Text* stockText = nullptr;
};

Shelf buildShelf(Scene& s, GameObject& parent, const KindInfo& k) {
  const std::size_t i = progress::index(k.kind);
  const L::ShelfSpot& spot = L::kShelves[i];
  Shelf out;
  GameObject& shelf = kit::shape(s, std::string(k.robotShelfField), Shape::Box,
                                 spot.shelf + glm::vec3(0, L::kShelfSize.y / 2, 0), L::kShelfSize,
                                 kShelfColour, &parent, true, "shelf");
  shelf.addComponent<stock::ShelfFill>(k.kind).setEnabled(false);
  out.object = &shelf;

  // Slot objects in rows along the shelf's width, all hidden in the reserve.
  const ProductLook& look = kProductLooks[i];
  const int cols = (k.capacity + kUnitRows - 1) / kUnitRows;
  const float width = L::kShelfSize.z - 0.4f;
  for (int n = 0; n < k.capacity; ++n) {
    const int row = n / cols, col = n % cols;
    const float z = cols > 1 ? -width / 2 + width * static_cast<float>(col) / (cols - 1) : 0.0f;
    const float y = -L::kShelfSize.y / 2 + 0.5f + 0.6f * static_cast<float>(row);
    out.slots.push_back(&kit::shape(s, kindName(k) + "Slot" + std::to_string(n), look.shape,
                                    {kFrontOffset, y, z}, look.size, look.colour, &shelf, false));
  }

  // The shoppers and the robot stop in this volume, turned to face the shelf.
  facingVolume(s, kindName(k) + "ShelfVolume", k.tag, spot.volume, L::kShelfVolumeSize,
               spot.shelf - spot.volume, &parent);

  out.stockText = &kit::worldLabel(s, std::string(k.stockText), &shelf,
                                   {kFrontOffset, L::kShelfSize.y / 2 + 0.3f, 0}, "0");
  // "+1" over the shelf for each unit the fill places: it rises and, at the
  // end of its rise, hides itself.
  const glm::vec3 plusAt{kFrontOffset, L::kShelfSize.y / 2 + 0.5f, 0};
  // Gone before the next unit comes, so each unit has its own "+1".
  const float riseSeconds = std::min(kPlusOneSeconds, k.fillUnitWait * 0.8f);
  WorldText& plus = kit::worldLabel(s, kindName(k) + "PlusOne", &shelf, plusAt, "+1", 22.0f);
  plus.colour = kit::kGood;
  GameObject& plusObject = plus.gameObject();
  plusObject.setActive(false);
  plusObject.addComponent<stock::PlusOneAni>();
  Clip rise;
  rise.keys = {{0.0f, plusAt, {1, 0, 0, 0}},
               {riseSeconds, plusAt + glm::vec3(0, 0.6f, 0), {1, 0, 0, 0}}};
  auto& riser = plusObject.addComponent<Animator>();
  riser.setClip(std::move(rise));
  riser.addEvent(riseSeconds, "AnimOf");
  shelf.getComponent<stock::ShelfFill>()->PlusOne = &plusObject;
  // The shelf's sign: what it holds and what it sells for, read again every frame.
  WorldText& sign = kit::worldLabel(s, kindName(k) + "Sign", &shelf,
                                    {kFrontOffset, L::kShelfSize.y / 2 + 0.75f, 0}, "", 18.0f);
  sign.colour = kit::kHighlight;
  auto& signPrice = sign.gameObject().addComponent<KeyLabel>();
  signPrice.text = &sign;
  signPrice.key = std::string(k.saleKey);
  signPrice.caption = std::string(displayName(k.kind)) + ": ";
  signPrice.suffix = " coins";
  return out;
}

}  // namespace

void buildStockPieces(StoreContext& ctx) {
  Scene& s = ctx.scene;
  GameObject& canvas = *ctx.canvas;
  GameObject& btnObject = s.get("BtnController");
  auto* btn = btnObject.getComponent<checkout::BtnController>();

  // --- Shelves -----------------------------------------------------------------
  GameObject& shelves = kit::node(s, "Shelves");
  std::array<Shelf, progress::kKindCount> shelf{};
  for (const auto& k : kCatalogue) shelf[progress::index(k.kind)] = buildShelf(s, shelves, k);

  // --- The registry --------------------------------------------------------------
  GameObject& pmObject = kit::node(s, "ProductsManager");
  auto& pm = pmObject.addComponent<stock::ProductsManager>();
  pm.clickbtn = &pmObject.addComponent<AudioSource>("click");
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    pm.out[i] = shelf[i].slots;
    pm.stockText[i] = shelf[i].stockText;
  }

  // --- HUD buttons (left column) ---------------------------------------------------
  kit::button(s, names::kStoreBtn, &canvas, {0, 0}, {20, L::kLeftColumnY}, L::kLeftButtonSize,
              "Order stock")
      .bind(btnObject, "AddProBtn");
  GameObject& board = kit::panel(s, names::kPriceBoard, &canvas, {0.5f, 0.5f}, {0, 0},
                                 L::kModalSize, kit::kPanel, false);
  board.addComponent<ShowHide>();
  setLayer(board, Layer::Panel, true);
  kit::button(s, names::kPriceBtn, &canvas, {0, 0}, {20, L::kLeftColumnY + L::kLeftColumnGap},
              L::kLeftButtonSize, "Prices")
      .bind(board, "show");

  // --- Order panel -------------------------------------------------------------------
  // Two racks of five kinds side by side; on a narrow screen the panel is one
  // column, the second rack under the first.
  const glm::vec2 narrowOrder = L::kOrderNarrowSize;
  GameObject& racks =
      kit::rect(s, names::kRacksCheck, &canvas, {0.5f, 0.5f}, {0, 0}, L::kModalSize, false);
  kit::narrow(racks, {0, 0}, narrowOrder);
  racks.addComponent<stock::RacksScript>();
  setLayer(racks, Layer::Panel, true);
  if (btn) btn->RacksCheck = &racks;
  GameObject& panelObject = kit::panel(s, "OrderPanel", &racks, {0, 0}, {0, 0}, L::kModalSize);
  kit::narrow(panelObject, {0, 0}, narrowOrder);
  auto& order = panelObject.addComponent<stock::OrderPanel>();
  kit::narrow(kit::label(s, "OrderTitle", &panelObject, {0, 0}, {20, 10}, {500, 40},
                         "Order stock (cost per unit)", 28),
              {16, 10}, {330, 40});
  kit::narrow(kit::button(s, "RackCloseBtn", &panelObject, {0, 0}, {740, 10}, {44, 44}, "X")
                  .bind(btnObject, "OffRackPnl"),
              {354, 10});
  // Each rack is a table: a row of column heads, each over its own column,
  // then a row per kind, the heads and the cells sharing one list of columns.
  // The columns are wide enough, and the product cells tall enough for two
  // lines, that the texts still fit when a small screen draws the panel at
  // half its size with the smallest readable text.
  const glm::vec2 rackSize{390, 380};
  GameObject& rackLeft = kit::rect(s, "RackTwo", &panelObject, {0, 0}, {10, 52}, rackSize);
  rackLeft.addComponent<stock::RackTwoProducts>();
  GameObject& rackRight = kit::rect(s, "RackFour", &panelObject, {0, 0}, {400, 52}, rackSize);
  kit::narrow(rackRight, {10, 52 + rackSize.y}, rackSize);
  rackRight.addComponent<stock::RackFourProducts>();
  enum Column { kProduct, kAdd, kUnits, kCost };
  const struct {
    const char* name;
    float x, width;
  } columns[] = {{"Product", 0, 176}, {"Add", 180, 50}, {"Units", 234, 66}, {"Cost", 304, 58}};
  constexpr float kMarkerX = 366;  ///< the delivery marker, right of the cost
  constexpr float kHeadHeight = 28, kFirstRow = 38, kRowStep = 70;
  for (int rack = 0; rack < 2; ++rack)
    for (const auto& c : columns)
      kit::label(s, std::string("OrderHead") + c.name + std::to_string(rack),
                 rack ? &rackRight : &rackLeft, {0, 0}, {c.x, 0}, {c.width, kHeadHeight}, c.name,
                 kit::kSmallText)
          .colour = kit::kHighlight;
  auto cell = [&](Column c, float y) {
    return glm::vec2(columns[c].x, c == kProduct ? y - 10.0f : y);
  };
  auto cellSize = [&](Column c) { return glm::vec2(columns[c].width, c == kProduct ? 60 : 40); };
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    GameObject& col = i < kHalfOfKinds ? rackLeft : rackRight;
    const float y = kFirstRow + kRowStep * static_cast<float>(i % kHalfOfKinds);
    kit::label(s, kindName(k) + "OrderName", &col, {0, 0}, cell(kProduct, y), cellSize(kProduct),
               kindName(k) + " (" + std::to_string(k.unitCost) + ")", kit::kSmallText);
    kit::button(s, std::string(k.addMethod), &col, {0, 0}, cell(kAdd, y), cellSize(kAdd), "+")
        .bind(pmObject, std::string(k.addMethod));
    order.unitsText[i] = &kit::label(s, std::string(k.orderUnitsText), &col, {0, 0},
                                     cell(kUnits, y), cellSize(kUnits), "0");
    order.costText[i] = &kit::label(s, std::string(k.orderCostText), &col, {0, 0}, cell(kCost, y),
                                    cellSize(kCost), "0");
    GameObject& marker = kit::panel(s, "Positions" + std::to_string(k.marker), &col, {0, 0},
                                    {kMarkerX, y + 8}, {24, 24}, kMarkerColour, false);
    pm.Positions[static_cast<std::size_t>(k.marker)] = &marker;
  }
  const float narrowFoot = 52 + 2 * rackSize.y;
  kit::narrow(
      kit::label(s, "TotalBuyCaption", &panelObject, {0, 0}, {20, 440}, {120, 40}, "Total", 24),
      {20, narrowFoot});
  order.TotalBuy = &kit::label(s, "TotalBuy", &panelObject, {0, 0}, {140, 440}, {120, 40}, "0", 24);
  kit::narrow(*order.TotalBuy, {140, narrowFoot});
  kit::narrow(kit::button(s, names::kPlaceOrderBtn, &panelObject, {0, 0}, {420, 480}, {170, 56},
                          "Place order")
                  .bind(panelObject, "PlaceOrder"),
              {20, narrowFoot + 52});
  kit::narrow(
      kit::button(s, "CancelOrderBtn", &panelObject, {0, 0}, {610, 480}, {170, 56}, "Cancel")
          .bind(panelObject, "CancelOrder"),
      {220, narrowFoot + 52});

  // --- Price board -------------------------------------------------------------------
  // Two columns of five kinds, each a name over its slider; on a narrow
  // screen one column of ten, each kind on one line.
  constexpr float kNarrowPriceTop = 64, kNarrowPriceStep = 52;
  kit::narrow(
      board, {0, 0},
      {410, kNarrowPriceTop + static_cast<float>(progress::kKindCount) * kNarrowPriceStep + 16});
  auto& prices = board.addComponent<stock::RackOnePrices>();
  kit::narrow(
      kit::label(s, "PriceTitle", &board, {0, 0}, {20, 10}, {500, 40}, "Selling prices", 28),
      {16, 10}, {330, 40});
  kit::narrow(kit::button(s, names::kPriceCloseBtn, &board, {0, 0}, {740, 10}, {44, 44}, "X")
                  .bind(btnObject, "ChangrPriCross")
                  .bind(board, "hide"),
              {354, 10});
  constexpr float kLowestPrice = 1.0f, kHighestPrice = 60.0f;
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    const float x = i < kHalfOfKinds ? 20.0f : 410.0f;
    const float y = 70.0f + 90.0f * static_cast<float>(i % kHalfOfKinds);
    const float narrowY = kNarrowPriceTop + kNarrowPriceStep * static_cast<float>(i);
    kit::narrow(kit::label(s, kindName(k) + "PriceName", &board, {0, 0}, {x, y}, {250, 30},
                           kindName(k), 20),
                {16, narrowY}, {136, 40});
    // The board keeps two labels per price; the player reads the one beside
    // the slider, so this one is see-through.
    prices.priceTag[i] =
        &kit::label(s, std::string(k.priceTag), &board, {0, 0}, {x + 170, y}, {60, 30}, "0", 20);
    prices.priceTag[i]->colour = glm::vec4(0.0f);
    kit::narrow(*prices.priceTag[i], {346, narrowY + 5}, {50, 30});
    Slider& slider = kit::slider(s, std::string(k.priceSlider), &board, {0, 0}, {x, y + 34},
                                 {250, 30}, kLowestPrice, kHighestPrice, true);
    slider.bind(board, std::string(k.priceSetter));
    kit::narrow(slider, {156, narrowY + 5}, {184, 30});
    prices.priceSlider[i] = &slider;
    prices.priceLabel[i] = &kit::label(s, "Price" + std::string(k.priceLabel), &board, {0, 0},
                                       {x + 260, y + 34}, {60, 30}, "0", 20);
    kit::narrow(*prices.priceLabel[i], {346, narrowY + 5}, {50, 30});
  }

  // --- Deliveries ----------------------------------------------------------------------
  const glm::vec3 vanLift{0, kVanSize.y / 2, 0};
  kit::volume(s, "VanStop", "VanStop", L::kVanStop, kVanStopSize);
  kit::volume(s, "VanEnding", "VanEnding", L::kVanEnd, kVanEndSize);
  kit::volume(s, "offrobot", "offrobot", L::kOffRobot, kOffRobotSize);
  GameObject& deliveries = kit::node(s, "Deliveries");
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    const L::ShelfSpot& spot = L::kShelves[i];

    GameObject& van =
        kit::shape(s, std::string(k.deliveryObject), Shape::Box, L::kVanStart + vanLift, kVanSize,
                   kVanColour, nullptr, false, "van");
    van.addComponent<Rigidbody>().isKinematic = true;
    Collider::box(van, kVanSize, false);
    van.addComponent<Animator>().setClip(kit::route(
        {L::kVanStart + vanLift, L::kVanStop + vanLift, L::kVanEnd + vanLift}, L::kVanSpeed));
    auto& vanScript = van.addComponent<stock::VanScripts>();
    vanScript.notifi = &van.addComponent<AudioSource>("truck");
    vanScript.StartPosition =
        &kit::node(s, "StartPosition" + kindName(k), &deliveries, L::kVanStart + vanLift);
    // The notice strip places it; its rect gives its size.
    GameObject& notice = kit::panel(s, "TruckNotification" + kindName(k), &canvas, {0.5f, 1},
                                    {0, 0}, {L::kNoticeSize.x, 50}, kit::kNotice, false);
    kit::label(s, "TruckNotificationText" + kindName(k), &notice, {0.5f, 0.5f}, {0, 0},
               {L::kNoticeSize.x - 20, 40}, "Delivery: " + kindName(k) + " van at the door",
               kit::kBodyText);
    setLayer(notice, Layer::Notice);
    vanScript.TruckNotification = &notice;
    pm.delivery[i] = &van;

    const std::vector<glm::vec3> path = robotPath(spot);
    GameObject& robot = kit::shape(s, "RobotIn" + kindName(k), Shape::Capsule, path.front(),
                                   kRobotSize, kRobotColour, nullptr, false, "robot");
    robot.addComponent<Rigidbody>().isKinematic = true;
    Collider::box(robot, kRobotSize, false);
    robot.addComponent<PathFollower>().waypoints = path;
    auto& robotScript = robot.addComponent<stock::RestockRobot>(k.kind);
    robotScript.shelf = shelf[i].object;
    GameObject& take = kit::node(s, "Take" + kindName(k), &robot, {0, 0.2f, 0.4f});
    GameObject& load = kit::shape(s, "TakeBox" + kindName(k), Shape::Box, {0, 0, 0},
                                  {0.5f, 0.3f, 0.3f}, kShelfColour, &take);
    for (int n = 0; n < 3; ++n)
      kit::shape(s, "TakeItem" + kindName(k) + std::to_string(n), kProductLooks[i].shape,
                 {-0.15f + 0.15f * static_cast<float>(n), 0.22f, 0}, kProductLooks[i].size,
                 kProductLooks[i].colour, &load);
    robotScript.Take = &take;
    robotScript.Van = &van;
    robotScript.RobotPositions =
        &kit::shape(s, "RobotPositions" + kindName(k), Shape::Cylinder, spot.volume,
                    {1.0f, 0.02f, 1.0f}, kMarkerColour, &deliveries, false);
    vanScript.RobotIn = &robot;
  }
}

}  // namespace scenes
