// A shopper: walks its authored path once per show and reacts to the trigger
// volumes its body enters. Shelf volumes make it stop and take one unit of
// their kind (if the shelf has stock); the counter volumes make it hand over
// its basket, wait for the checkout and take its bag; "ending" hides it. The
// gate `pdc` flips between two groups of volumes, so a shopper reacts to each
// volume along its way only once, and only in the order of the path.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "checkout/CounterShopper.h"
#include "platform/Behaviour.h"
#include "progress/Catalogue.h"

namespace platform {
class Animator;
class GameObject;
class PathFollower;
}  // namespace platform

namespace customers {

class Customrs : public platform::Behaviour, public checkout::CounterShopper {
  MINIMART_COMPONENT(Customrs)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::Animator* animator = nullptr;

  /// The carried item of each kind, indexed by ProductKind and wired under
  /// the kind's carried-item name (Banana, RedAple, ...); it appears in the
  /// shopper's hands once a unit of its kind is picked.
  std::array<platform::GameObject*, progress::kKindCount> carried{};

  platform::GameObject* Tokri = nullptr;     ///< the basket, carried from the stand to the counter
  platform::GameObject* shopngBg = nullptr;  ///< the shopping bag carried after packing
  platform::GameObject* postions = nullptr;  ///< start point
  /// The bought-product objects in ProductKind order (the order of the
  /// counter basket's and the packing display's Products).
  std::vector<platform::GameObject*> AllBuypr;
  bool pdc = false;      ///< the gate: which group of volumes is accepted next
  bool buyprod = false;  ///< took at least one unit in this visit

  Customrs() = default;

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;

  /// The picking check of a kind, 1.9 s after stopping at its shelf: a
  /// delayed call by the kind's check name (BanaChk, Applechk, ...), which the
  /// method table binds to this with the kind.
  void pickCheck(progress::ProductKind kind);
  void TokriChk();     ///< basket on the counter, 1.5 s after the hand-over
  void PakcingEvnt();  ///< bag taken, 1.5 s after reaching the packing point

  /// What the counter basket bills: AllBuypr.
  [[nodiscard]] const std::vector<platform::GameObject*>& carriedItems() const override {
    return AllBuypr;
  }

  void sentOn() override { paid_ = true; }

  /// The path speed the scene gave the shopper; every show starts from it.
  [[nodiscard]] float startSpeed() const { return startSpeed_; }

 private:
  void takeUnit(progress::ProductKind kind, platform::GameObject& volume);
  /// The kind's shelf had nothing for this shopper: the shift report hears of it.
  void foundEmpty(progress::ProductKind kind);
  void handOver(platform::GameObject& volume);
  /// Another shopper's checkout holds the counter.
  [[nodiscard]] bool counterBusy() const;
  void waitForCounter();
  void giveBasket();
  void takeBag(platform::GameObject& volume);
  /// Any carried item shown: the shopper has taken a unit this visit.
  [[nodiscard]] bool carriesAnything() const;
  void setSpeed(float speed);
  void setFlag(const char* flag, bool on);
  void face(const platform::GameObject& volume);

  platform::PathFollower* path_ = nullptr;
  float startSpeed_ = 0.0f;
  /// The checkout packed this visit's basket (it may do so while the shopper
  /// still walks to the payment point, and another shopper may be at the
  /// counter by the time it gets there).
  bool paid_ = false;
  bool foundEmptyShelf_ = false;  ///< this visit met a shelf with nothing on it
  /// Visits so far, and the visit in which the delayed step pending was
  /// scheduled: a step left over from a visit that ended (the shift ended,
  /// hiding the shopper) does nothing.
  std::uint32_t visit_ = 0;
  std::uint32_t stepVisit_ = 0;
  [[nodiscard]] bool current() const;
};

}  // namespace customers
