// What the customer tests share: a small store along the x axis. Shoppers
// walk +x at z = 0 through tagged volumes placed along their path; the
// counter, the cashier and the shelves take part only through their fields
// (their objects stay hidden, so only the shared instances matter).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "customers/CustomerHandler.h"
#include "customers/Customrs.h"
#include "customers/Shappar.h"
#include "customers/TableStopper.h"
#include "customers/TokriAnimation.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "progress/Catalogue.h"
#include "stock/ProductsManager.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestGame.h"

namespace customers_tests {

using platform::GameObject;
using platform::Scene;
using progress::ProductKind;

inline constexpr float kWalkOn = 3.1f;     ///< after a unit, the basket, the bag
inline constexpr float kQueueLeft = 2.0f;  ///< after a queue, and through the gate
inline constexpr float kShopperRadius = 0.3f;
inline constexpr float kShopperHeight = 1.8f;
inline constexpr float kVolumeWidth = 0.6f;  ///< along the path (x)
inline constexpr float kStandClip = 0.6f;    ///< the basket stand's clip length, s
inline constexpr const char* kBillon = "billon";

/// A shopper as the store builds one: tag "Finish", kinematic body, solid
/// capsule, Customrs, path follower, animator, queue volume behind it, its
/// basket, bag, carried items (AllBuypr in ProductKind order) and start point.
struct Shopper {
  GameObject* object = nullptr;
  customers::Customrs* logic = nullptr;
  platform::PathFollower* path = nullptr;
  platform::Animator* animator = nullptr;

  float speed() const { return path->speed; }
  bool flag(const char* f) const { return animator->GetBool(f); }
  glm::vec3 pos() const { return object->position(); }
  bool shown() const { return object->activeInHierarchy(); }
  bool carries(ProductKind k) const { return logic->AllBuypr[progress::index(k)]->activeSelf(); }
  std::vector<ProductKind> carried() const {
    std::vector<ProductKind> out;
    for (const auto& k : progress::kCatalogue)
      if (carries(k.kind)) out.push_back(k.kind);
    return out;
  }
};

inline Shopper addShopper(Scene& s, const std::string& name, std::vector<glm::vec3> path,
                          float startSpeed = kWalkOn, bool shown = false) {
  GameObject& o = s.create(name, nullptr, shown);
  o.setLocalPosition(path.front());
  o.setTag("Finish");
  o.lookAlong(path[1] - path[0]);
  o.addComponent<platform::Rigidbody>().isKinematic = true;
  platform::Collider::capsule(o, kShopperRadius, kShopperHeight, false, {0, kShopperHeight / 2, 0});
  Shopper sh;
  sh.object = &o;
  sh.logic = &o.addComponent<customers::Customrs>();
  sh.path = &o.addComponent<platform::PathFollower>();
  sh.path->waypoints = std::move(path);
  sh.path->speed = startSpeed;
  sh.animator = &o.addComponent<platform::Animator>();
  GameObject& queue = s.create(name + "Queue", &o);
  queue.setTag("customers");
  queue.setLocalPosition({0, kShopperHeight / 2, -0.9f});
  platform::Collider::box(queue, {0.5f, kShopperHeight, 0.8f}, true);
  sh.logic->Tokri = &s.create(name + "Tokri", &o, false);
  sh.logic->shopngBg = &s.create(name + "Bag", &o, false);
  for (const auto& k : progress::kCatalogue) {
    GameObject& item = s.create(std::string(k.carriedItem) + "_" + name, &o, false);
    sh.logic->carried[progress::index(k.kind)] = &item;
    sh.logic->AllBuypr.push_back(&item);
  }
  GameObject& start = s.create(name + "Start");
  start.setLocalPosition(sh.path->waypoints.front());
  sh.logic->postions = &start;
  return sh;
}

/// A straight path along +x at height 0 and offset z.
inline std::vector<glm::vec3> line(float fromX, float toX, float z = 0.0f) {
  return {{fromX, 0, z}, {toX, 0, z}};
}

inline constexpr glm::vec3 kAside{0, 0, -1};  ///< a shelf beside the path
inline constexpr glm::vec3 kAhead{1, 0, 0};   ///< facing along the path

/// A trigger volume standing on the floor across the path at x, turned to face
/// `facing` (by default aside, so a shopper facing it turns away from its
/// walking direction, and its queue volume with it).
inline GameObject& volumeAt(Scene& s, const std::string& name, const std::string& tag, float x,
                            glm::vec3 size = {kVolumeWidth, 2.0f, 1.2f}, float z = 0.0f,
                            glm::vec3 facing = kAside) {
  GameObject& o = s.create(name);
  o.setTag(tag);
  o.setLocalPosition({x, 0, z});
  o.lookAlong(facing);
  platform::Collider::box(o, size, true, {0, size.y / 2, 0});
  return o;
}

/// The x where a shopper walking +x first touches a volume centred at x.
inline float touchX(float volumeX) {
  return volumeX - kVolumeWidth / 2 - kShopperRadius;
}

/// The counter, the cashier and the shelves, on one hidden holder, with the
/// objects the shoppers show and hide; the shared instances point at them.
class StoreRig : public ::testing::Test {
 protected:
  void addStore(Scene& s) {
    GameObject& holder = s.create("StoreHolder", nullptr, false);
    counter = &holder.addComponent<checkout::BtnController>();
    cashier = &holder.addComponent<checkout::ManagerScript>();
    shelves = &holder.addComponent<stock::ProductsManager>();
    billTokri = &s.create("BillTokri", nullptr, false);
    scannerBtn = &s.create("ScannerBtn", nullptr, false);
    completeTask = &s.create("CompleteTask", nullptr, false);
    loadingPnl = &s.create("LoadingPnl", nullptr, false);
    nextCash = &s.create("NextCash", nullptr, false);
    bag = &s.create("CashierBag", nullptr, false);
    counter->BillTokri = billTokri;
    counter->ScannerBtn = scannerBtn;
    counter->CompleteTask = completeTask;
    counter->LoadingPnl = loadingPnl;
    counter->NextCash = nextCash;
    counter->Billon = &s.create("Billon").addComponent<platform::AudioSource>(kBillon);
    cashier->Bag = bag;

    // The basket stand: a looping clip that lifts its child and ends by
    // switching itself off (TokriAnimation), still until a shopper comes.
    stand = &s.create("DummyTokri");
    standBaskets = &s.create("StandBaskets", stand);
    platform::Clip bob;
    bob.target = "StandBaskets";
    bob.loop = true;
    bob.keys = {{0.0f, {0, 0, 0}, {1, 0, 0, 0}},
                {kStandClip / 2, {0, 0.5f, 0}, {1, 0, 0, 0}},
                {kStandClip, {0, 0, 0}, {1, 0, 0, 0}}};
    auto& anim = stand->addComponent<platform::Animator>();
    anim.setClip(std::move(bob));
    anim.addEvent(kStandClip, "AnimationControl");
    anim.setEnabled(false);
    stand->addComponent<customers::TokriAnimation>();
    counter->DummyTokri = stand;

    checkout::BtnController::Instance = counter;
    checkout::ManagerScript::Instance = cashier;
    stock::ProductsManager::Instance = shelves;
    testing_support::fillStandIns(s, *counter);
    testing_support::fillStandIns(s, *cashier);
    testing_support::fillStandIns(s, *shelves);
  }

  /// The packing display under `parent`: first child the packed bag (with a
  /// clip), then one product model per kind, each with a clip.
  customers::Shappar& addDisplay(Scene& s, GameObject* parent) {
    GameObject& d = s.create("PackingDisplay", parent);
    auto& shappar = d.addComponent<customers::Shappar>();
    packedBag = &s.create("PackedBag", &d, false);
    platform::Clip drop;
    drop.keys = {{0.0f, {0, 0.3f, 0}, {1, 0, 0, 0}}, {0.3f, {0, 0, 0}, {1, 0, 0, 0}}};
    auto& bagAnim = packedBag->addComponent<platform::Animator>();
    bagAnim.setClip(std::move(drop));
    bagAnim.setEnabled(false);
    shappar.Shopr = packedBag;
    for (const auto& k : progress::kCatalogue) {
      GameObject& p = s.create("Packed" + std::string(k.kindName), &d, false);
      auto& a = p.addComponent<platform::Animator>();
      a.setEnabled(false);
      shappar.Products.push_back(&p);
    }
    display = &shappar;
    return shappar;
  }
  /// The kinds whose product model the display shows.
  std::vector<ProductKind> displayed() const {
    std::vector<ProductKind> out;
    for (const auto& k : progress::kCatalogue)
      if (display->Products[progress::index(k.kind)]->activeSelf()) out.push_back(k.kind);
    return out;
  }

  /// Puts `units` shown unit objects of the kind on its shelf (In list).
  void stock(Scene& s, ProductKind k, int units) {
    for (int i = 0; i < units; ++i) {
      GameObject& u =
          s.create(std::string(progress::info(k).kindName) + "Unit" + std::to_string(i));
      shelves->In(k).push_back(&u);
    }
  }

  void TearDown() override {
    checkout::BtnController::Instance = nullptr;
    checkout::ManagerScript::Instance = nullptr;
    stock::ProductsManager::Instance = nullptr;
    customers::CustomerHandler::Instance = nullptr;
    customers::TableStopper::inst = nullptr;
  }

  /// Runs frames of 1/60 s until `done`, for at most `limit` seconds; calls
  /// `each` after every frame. Returns whether `done` came true.
  bool runUntil(testing_support::TestGame& g, const std::function<bool()>& done, double limit,
                const std::function<void()>& each = {}) {
    for (double t = 0; t < limit; t += testing_support::TestGame::kFrame) {
      g.frame();
      if (each) each();
      if (done()) return true;
    }
    return false;
  }

  checkout::BtnController* counter = nullptr;
  checkout::ManagerScript* cashier = nullptr;
  stock::ProductsManager* shelves = nullptr;
  GameObject* billTokri = nullptr;
  GameObject* scannerBtn = nullptr;
  GameObject* completeTask = nullptr;
  GameObject* loadingPnl = nullptr;
  GameObject* nextCash = nullptr;
  GameObject* bag = nullptr;
  GameObject* stand = nullptr;
  GameObject* standBaskets = nullptr;
  customers::Shappar* display = nullptr;
  GameObject* packedBag = nullptr;
};

}  // namespace customers_tests
