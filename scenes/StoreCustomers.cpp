// The customer pieces of the store: the shoppers and their scheduler, the
// route they walk with its volumes (queue, counter gate, hand-over, payment,
// packing, basket stand, ending), the packing display, the door's animation
// stop and the street life.
//
// How the pieces fit:
// - Shoppers: six objects ("Shopper1".."Shopper6"), hidden at load, in the
//   ring of "CustomerHandler" (Shopper6 in the head slot, so Shopper1 comes
//   first). Each walks one path: street -> door -> basket stand -> aisle 1 ->
//   aisle 2 -> counter lane -> along the front wall -> out of the door ->
//   "ending". The shelf volumes themselves belong to the stock pieces; the
//   path runs through their centres (kShelves[k].volume) in the order
//   banana, apple, pineapple, water, ice cream, cake, burger, donut, orange,
//   green apple, which alternates the shopper's two gate groups, so every kind
//   gets one chance.
// - Queueing: each shopper carries a "customers" volume behind it. A shopper
//   walking into the one of the shopper in front stops and walks on (speed 2)
//   when that one moves away. The path is laid out so that no two legs walked
//   in opposite directions come closer than a queue volume's reach, so two
//   shoppers can never stand in each other's queue volume (which would hold
//   both for ever).
// - The packing display ("PackingDisplay", Shappar) hangs under the cashier's
//   bag (ManagerScript::Bag): the checkout shows the bag when it packs the
//   shopper at the counter and the shopper hides it when it takes the bag, so
//   the display is shown exactly while the checkout packs its current
//   shopper. Without a cashier's bag (a build of these pieces alone) the
//   display stays hidden.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "customers/Civillians.h"
#include "customers/CivilliansIn.h"
#include "customers/CustomerHandler.h"
#include "customers/Customrs.h"
#include "customers/DoorAnimation.h"
#include "customers/NewController.h"
#include "customers/Shappar.h"
#include "customers/TableStopper.h"
#include "customers/TokriAnimation.h"
#include "platform/PathFollower.h"
#include "progress/Catalogue.h"
#include "scenes/ProductLooks.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"
#include "scenes/StorePieces.h"

namespace scenes {

using namespace platform;
namespace L = layout;
using progress::kCatalogue;

namespace {

constexpr int kShopperCount = 6;
constexpr float kShopperStartSpeed = 3.1f;  ///< path speed a shopper enters the store with
constexpr float kShopperRadius = 0.3f;
constexpr float kShopperHeight = 1.8f;
/// The queue volume: behind the shopper, narrower than the shopper's body.
constexpr glm::vec3 kQueueSize{0.5f, kShopperHeight, 0.8f};
constexpr float kQueueBehind = 0.9f;  ///< centre distance behind the shopper's centre

constexpr glm::vec3 kPointVolumeSize{0.5f, 2.0f, 0.5f};  ///< "counter", "cashgive", "packing"
constexpr glm::vec3 kEndingSize{1.6f, 2.0f, 1.6f};
constexpr glm::vec3 kBasketStandVolumeSize{0.8f, 2.0f, 0.8f};  ///< "tokri"
constexpr glm::vec3 kDummyTokriPos{L::kBasketStand.x + 0.8f, 0.0f, L::kBasketStand.z};
constexpr float kStandBobSeconds = 0.6f;  ///< the stand's baskets lift and settle

// Shopper route points that are not shelf centres (y on the floor).
constexpr float kInLaneX = -0.6f;                ///< walking in: left half of the door
constexpr float kOutLaneX = 0.6f;                ///< walking out: right half of the door
constexpr float kBeforeDoorZ = -3.0f;            ///< on the pavement in front of the door
constexpr float kStandLegZ = L::kBasketStand.z;  ///< east leg to the basket stand
constexpr float kWestLegZ = 0.3f;    ///< back west to aisle 1, between the stand and the lane
constexpr float kLaneEndX = 10.2f;   ///< past the counter gate, short of the right wall
constexpr float kFrontLegZ = -1.5f;  ///< west along the front wall to the door

constexpr glm::vec4 kShopperColour{0.85f, 0.45f, 0.25f, 1.0f};
constexpr glm::vec4 kPasserbyColour{0.45f, 0.45f, 0.55f, 1.0f};
constexpr glm::vec4 kWalkerColour{0.35f, 0.55f, 0.45f, 1.0f};
constexpr glm::vec4 kBasketColour{0.75f, 0.2f, 0.2f, 1.0f};
constexpr glm::vec4 kBagColour{0.85f, 0.75f, 0.55f, 1.0f};
constexpr glm::vec4 kStandColour{0.4f, 0.4f, 0.45f, 1.0f};

glm::vec3 flat(glm::vec3 v) {
  return {v.x, 0.0f, v.z};
}

/// The shoppers' walk, from the street back to the street.
std::vector<glm::vec3> shopperPath() {
  std::vector<glm::vec3> p{
      L::kShopperStart,
      {kInLaneX, 0, kBeforeDoorZ},
      {kInLaneX, 0, kStandLegZ},
      {L::kBasketStand.x, 0, kStandLegZ},  // through the "tokri" volume
      {L::kBasketStand.x, 0, kWestLegZ},
      {L::kAisle1X, 0, kWestLegZ},
  };
  // Aisle 1 going +z, then aisle 2 going -z, through each shelf volume
  // centre: the shelves' places say which aisle each kind is in, and where.
  auto aisle = [](float x, bool up) {
    std::vector<glm::vec3> stops;
    for (const L::ShelfSpot& spot : L::kShelves)
      if (spot.volume.x == x) stops.push_back(flat(spot.volume));
    std::sort(stops.begin(), stops.end(),
              [up](glm::vec3 a, glm::vec3 b) { return up ? a.z < b.z : a.z > b.z; });
    return stops;
  };
  for (glm::vec3 stop : aisle(L::kAisle1X, true)) p.push_back(stop);
  p.push_back({L::kAisle1X, 0, L::kAisleTopZ});
  p.push_back({L::kAisle2X, 0, L::kAisleTopZ});
  for (glm::vec3 stop : aisle(L::kAisle2X, false)) p.push_back(stop);
  p.push_back({L::kAisle2X, 0, L::kLaneZ});
  // The counter lane: gate, "counter", "cashgive", "packing", out of the gate.
  p.push_back(flat(L::kHandOver));
  p.push_back(flat(L::kPayPoint));
  p.push_back(flat(L::kPackPoint));
  p.push_back({kLaneEndX, 0, L::kLaneZ});
  p.push_back({kLaneEndX, 0, kFrontLegZ});
  p.push_back({kOutLaneX, 0, kFrontLegZ});
  p.push_back({kOutLaneX, 0, kBeforeDoorZ});
  p.push_back(L::kShopperEnd);
  return p;
}

/// A trigger volume standing on the floor, turned to look along `facing`.
GameObject& floorVolume(Scene& s, std::string name, std::string tag, glm::vec3 pos, glm::vec3 size,
                        glm::vec3 facing = {0, 0, 1}) {
  GameObject& o = kit::volume(s, std::move(name), std::move(tag), pos, size);
  o.getComponent<Collider>()->center = {0, size.y / 2, 0};
  o.lookAlong(facing);
  return o;
}

/// A small hop of a child (its local position `at`) as a clip.
Clip hop(glm::vec3 at, float seconds) {
  Clip c;
  c.keys = {{0.0f, at, {1, 0, 0, 0}},
            {seconds / 2, at + glm::vec3(0, 0.15f, 0), {1, 0, 0, 0}},
            {seconds, at, {1, 0, 0, 0}}};
  c.length = seconds;
  return c;
}

customers::Customrs& buildShopper(Scene& s, int n, const std::vector<glm::vec3>& path) {
  const std::string id = std::to_string(n);
  GameObject& o = kit::shape(s, "Shopper" + id, Shape::Figure, path.front(),
                             {2 * kShopperRadius, kShopperHeight, 2 * kShopperRadius},
                             kShopperColour, nullptr, false, "shopper");
  o.setTag("Finish");
  o.lookAlong(path[1] - path[0]);
  o.addComponent<Rigidbody>().isKinematic = true;
  Collider::capsule(o, kShopperRadius, kShopperHeight, false, {0, kShopperHeight / 2, 0});
  auto& shopper = o.addComponent<customers::Customrs>();
  auto& follower = o.addComponent<PathFollower>();
  follower.waypoints = path;
  follower.speed = kShopperStartSpeed;
  auto& animator = o.addComponent<Animator>();
  for (const char* flag : {"walk", "pick", "tokri", "pack"}) animator.SetBool(flag, false);

  // The queue volume behind the shopper (local -z is behind). It shares the
  // shopper's body, so the shopper never stops on its own.
  kit::volume(s, "Shopper" + id + "Queue", "customers", {0, kShopperHeight / 2, -kQueueBehind},
              kQueueSize, &o);

  // What it carries, in front of it at hand height.
  shopper.Tokri = &kit::shape(s, "Tokri_" + id, Shape::Box, {0.25f, 0.8f, 0.35f},
                              {0.45f, 0.25f, 0.35f}, kBasketColour, &o, false, "basket");
  shopper.shopngBg = &kit::shape(s, "shopngBg_" + id, Shape::Box, {-0.25f, 0.8f, 0.3f},
                                 {0.35f, 0.35f, 0.2f}, kBagColour, &o, false, "bag");
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    const float x = 0.1f + 0.04f * static_cast<float>(i % 5);
    const float y = 0.95f + 0.08f * static_cast<float>(i / 5);
    const ProductLook look = productLook(i, 0.7f);
    GameObject& item = kit::shape(s, std::string(k.carriedItem) + "_" + id, look.shape,
                                  {x, y, 0.35f}, look.size, look.colour, &o, false);
    shopper.carried[i] = &item;
    shopper.AllBuypr.push_back(&item);
  }
  shopper.postions = &kit::node(s, "postions_" + id, nullptr, path.front());
  return shopper;
}

void buildShoppers(Scene& s) {
  const std::vector<glm::vec3> path = shopperPath();
  GameObject& handlerObject = kit::node(s, "CustomerHandler");
  auto& handler = handlerObject.addComponent<customers::CustomerHandler>();
  std::vector<GameObject*> shoppers;
  for (int n = 1; n <= kShopperCount; ++n)
    shoppers.push_back(&buildShopper(s, n, path).gameObject());
  // The head slot holds the last shopper, so the first release shows Shopper1.
  handler.Custmers = {shoppers.back()};
  handler.Temprary.assign(shoppers.begin(), shoppers.end() - 1);
}

}  // namespace

void addShoppers(Scene& store, int count) {
  auto* handler = store.get("CustomerHandler").getComponent<customers::CustomerHandler>();
  if (!handler) throw platform::SceneBuildError("the store has no shopper ring to add to");
  const std::vector<glm::vec3> path = shopperPath();
  const int first = kShopperCount + 1;
  for (int n = first; n < first + count; ++n)
    handler->Temprary.push_back(&buildShopper(store, n, path).gameObject());
}

namespace {

void buildCounterVolumes(Scene& s) {
  GameObject& gate = floorVolume(s, "CounterGate", "Untagged", L::kGateCentre, L::kGateSize);
  gate.addComponent<customers::TableStopper>();
  // A shopper standing in these volumes faces them, and so the cashier at the till.
  floorVolume(s, "HandOverVolume", "counter", L::kHandOver, kPointVolumeSize,
              flat(L::kTillSpot - L::kHandOver));
  floorVolume(s, "PayVolume", "cashgive", L::kPayPoint, kPointVolumeSize,
              flat(L::kTillSpot - L::kPayPoint));
  floorVolume(s, "PackVolume", "packing", L::kPackPoint, kPointVolumeSize,
              flat(L::kTillSpot - L::kPackPoint));
  floorVolume(s, "EndingVolume", "ending", L::kShopperEnd, kEndingSize);
}

GameObject& buildBasketStand(Scene& s) {
  floorVolume(s, "BasketStandVolume", "tokri", L::kBasketStand, kBasketStandVolumeSize);
  GameObject& stand =
      kit::shape(s, "DummyTokri", Shape::Box, kDummyTokriPos + glm::vec3(0, 0.4f, 0),
                 {0.6f, 0.8f, 0.6f}, kStandColour, nullptr, true, "stand");
  const glm::vec3 top{0, 0.5f, 0};
  kit::shape(s, "StandBaskets", Shape::Box, top, {0.5f, 0.2f, 0.4f}, kBasketColour, &stand, true,
             "basket");
  Clip bob = hop(top, kStandBobSeconds);
  bob.target = "StandBaskets";
  // Looping, so that switching it on again after its end plays it once more;
  // the end event switches it off at the end of every run.
  bob.loop = true;
  auto& animator = stand.addComponent<Animator>();
  animator.setClip(std::move(bob));
  animator.addEvent(kStandBobSeconds, "AnimationControl");
  animator.setEnabled(false);  // still until a shopper takes a basket
  stand.addComponent<customers::TokriAnimation>();
  return stand;
}

GameObject& buildPackingDisplay(Scene& s) {
  GameObject& display = kit::node(s, "PackingDisplay", nullptr, L::kPackingDisplay, false);
  auto& shappar = display.addComponent<customers::Shappar>();
  // The first child is the packed bag, whose animation Tokinside plays.
  GameObject& bag = kit::shape(s, "PackedBag", Shape::Box, {0, 0.2f, 0}, {0.4f, 0.4f, 0.25f},
                               kBagColour, &display, false, "bag");
  auto& bagAnimator = bag.addComponent<Animator>();
  bagAnimator.setClip(hop({0, 0.2f, 0}, 0.5f));
  bagAnimator.setEnabled(false);
  shappar.Shopr = &bag;
  for (const auto& k : kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    const glm::vec3 at{-0.36f + 0.18f * static_cast<float>(i % 5), 0.1f,
                       -0.1f + 0.2f * static_cast<float>(i / 5)};
    const ProductLook look = productLook(i, 0.9f);
    GameObject& product = kit::shape(s, "Packed" + std::string(k.kindName), look.shape, at,
                                     look.size, look.colour, &display, false);
    product.addComponent<Animator>().setClip(hop(at, 0.4f));
    shappar.Products.push_back(&product);
  }
  return display;
}

/// Passers-by walking their triangles on the street, and a ring of walkers on
/// the pavement let out one by one.
void buildStreet(Scene& s) {
  GameObject& street = kit::node(s, "Street");
  struct Loop {
    glm::vec3 t1, t3, t4;
  };
  constexpr std::array<Loop, 4> kLoops{{
      {{-34, 0, -14}, {-22, 0, -14}, {-28, 0, -16.5f}},
      {{-12, 0, -16}, {-2, 0, -14}, {-6, 0, -17}},
      {{8, 0, -14.5f}, {20, 0, -15}, {13, 0, -17}},
      {{26, 0, -16.5f}, {36, 0, -14}, {38, 0, -17}},
  }};
  for (std::size_t i = 0; i < kLoops.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    GameObject& p = kit::shape(s, "Passerby" + id, Shape::Figure, kLoops[i].t1, {0.6f, 1.75f, 0.6f},
                               kPasserbyColour, &street, true, "passerby");
    p.addComponent<Animator>();
    auto& c = p.addComponent<customers::Civillians>();
    c.T1P = &kit::node(s, "Passerby" + id + "T1P", &street, kLoops[i].t1);
    c.T3P = &kit::node(s, "Passerby" + id + "T3P", &street, kLoops[i].t3);
    c.T4P = &kit::node(s, "Passerby" + id + "T4P", &street, kLoops[i].t4);
  }

  // Walkers along the kerb, each on its own loop, shown every 5 to 9 s.
  GameObject& walkers = kit::node(s, "StreetWalkers");
  auto& ring = walkers.addComponent<customers::NewController>();
  constexpr std::array<float, 3> kKerbZ{-7.4f, -7.8f, -7.6f};
  std::vector<GameObject*> figures;
  for (std::size_t i = 0; i < kKerbZ.size(); ++i) {
    const float z = kKerbZ[i];
    const float dir = i % 2 == 0 ? 1.0f : -1.0f;
    const std::vector<glm::vec3> loop{
        {-40 * dir, 0, z}, {40 * dir, 0, z}, {40 * dir, 0, z - 0.3f}, {-40 * dir, 0, z - 0.3f}};
    GameObject& w = kit::shape(s, "StreetWalker" + std::to_string(i + 1), Shape::Figure, loop[0],
                               {0.6f, 1.75f, 0.6f}, kWalkerColour, nullptr, false, "passerby");
    w.addComponent<Animator>();
    auto& path = w.addComponent<PathFollower>();
    path.waypoints = loop;
    path.loop = true;
    path.speed = 1.3f;
    w.addComponent<customers::CivilliansIn>();
    figures.push_back(&w);
  }
  ring.Custmers = {figures.back()};
  ring.Temprary.assign(figures.begin(), figures.end() - 1);
}

}  // namespace

void buildCustomerPieces(StoreContext& ctx) {
  Scene& s = ctx.scene;
  buildShoppers(s);
  buildCounterVolumes(s);
  GameObject& stand = buildBasketStand(s);
  GameObject& display = buildPackingDisplay(s);
  buildStreet(s);

  // The door is the checkout pieces' (built before these); its swing ends by
  // switching itself off.
  GameObject& door = s.get("Door");
  door.addComponent<customers::DoorAnimation>();
  if (auto* swing = door.getComponent<Animator>()) swing->addEvent(swing->clip().length, "StopAni");
  if (auto* counter = s.get("BtnController").getComponent<checkout::BtnController>()) {
    counter->DummyTokri = &stand;
    counter->counterGate = s.get("CounterGate").getComponent<customers::TableStopper>();
  }
  // The cashier opens and closes the arrivals it finds here.
  if (auto* cashier = s.get("Cashier").getComponent<checkout::ManagerScript>())
    cashier->arrivals = s.get("CustomerHandler").getComponent<customers::CustomerHandler>();

  ctx.late.push_back([&s, &display] {
    const GameObject* cashierObject = s.find("Cashier");
    const auto* cashier =
        cashierObject ? cashierObject->getComponent<checkout::ManagerScript>() : nullptr;
    GameObject* bag = cashier ? cashier->Bag : nullptr;
    if (!bag) return;
    // Under the bag, at the display's place on the desk.
    display.setParent(bag);
    display.setPosition(L::kPackingDisplay);
    display.setActive(true);
  });
}

}  // namespace scenes
