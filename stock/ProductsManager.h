// What lies on the ten shelves: per kind, the shown units (In) and the hidden
// reserve slots (Out), matched to the stored count for that shelf; the unit
// counters of the order being put together; the add buttons and the dispatch
// of deliveries.
//
// The per-kind data sits in arrays indexed by ProductKind (progress/Catalogue.h);
// the named members are aliases of those entries under the game's own names.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace platform {
class AudioSource;
class GameObject;
class Text;
}  // namespace platform

namespace stock {

using ObjectList = std::vector<platform::GameObject*>;

class ProductsManager : public platform::Behaviour {
  MINIMART_COMPONENT(ProductsManager)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
 public:
  void declareWires(platform::Wiring& w) override;

 public:
  static ProductsManager* Instance;

  ProductsManager() = default;

  // --- Per kind, indexed by ProductKind ---
  std::array<ObjectList, progress::kKindCount> in{};       ///< shown units, in placing order
  std::array<ObjectList, progress::kKindCount> out{};      ///< hidden reserve slots (a stack)
  std::array<std::int32_t, progress::kKindCount> units{};  ///< unit counters
  std::array<platform::Text*, progress::kKindCount> stockText{};
  std::array<platform::GameObject*, progress::kKindCount> delivery{};  ///< the kind's van

  ObjectList& In(progress::ProductKind k) { return in[progress::index(k)]; }
  ObjectList& Out(progress::ProductKind k) { return out[progress::index(k)]; }
  std::int32_t& Units(progress::ProductKind k) { return units[progress::index(k)]; }

  // --- The game's names for the same data ---
  ObjectList& BananaIn = in[0];
  ObjectList& BananaOut = out[0];
  ObjectList& RedAppleIn = in[1];
  ObjectList& RedAppleOut = out[1];
  ObjectList& AnanasIn = in[2];
  ObjectList& AnanasOut = out[2];
  ObjectList& TarbozIn = in[3];
  ObjectList& TarboozOut = out[3];
  ObjectList& IceCreamIn = in[4];
  ObjectList& IceCreamOut = out[4];
  ObjectList& CakeIn = in[5];
  ObjectList& CakeOut = out[5];
  ObjectList& BurgerIn = in[6];
  ObjectList& BurgerOut = out[6];
  ObjectList& DonutIn = in[7];
  ObjectList& DonutOut = out[7];
  ObjectList& GreenAppleIn = in[8];
  ObjectList& GreenAppleOut = out[8];
  ObjectList& OrangeIn = in[9];
  ObjectList& OrangeOut = out[9];

  std::int32_t& banana = units[0];
  std::int32_t& redapple = units[1];
  std::int32_t& Ananas = units[2];
  std::int32_t& waterlemon = units[3];
  std::int32_t& IceCream = units[4];
  std::int32_t& Cake = units[5];
  std::int32_t& Burger = units[6];
  std::int32_t& Donut = units[7];
  std::int32_t& GreenApple = units[8];
  std::int32_t& Orange = units[9];

  platform::GameObject*& BananaRobot = delivery[0];
  platform::GameObject*& AppleRedRobot = delivery[1];
  platform::GameObject*& AnanasRobot = delivery[2];
  platform::GameObject*& WaterRobot = delivery[3];
  platform::GameObject*& IceCreamRobot = delivery[4];
  platform::GameObject*& CakeRobot = delivery[5];
  platform::GameObject*& BurgerRobot = delivery[6];
  platform::GameObject*& DonutRobot = delivery[7];
  platform::GameObject*& AppleGreenRobot = delivery[8];
  platform::GameObject*& OrangeRobot = delivery[9];

  platform::Text*& BananaAvl = stockText[0];
  platform::Text*& RedApAvl = stockText[1];
  platform::Text*& AnanasAvl = stockText[2];
  platform::Text*& LemonAvl = stockText[3];
  platform::Text*& CreamAvl = stockText[4];
  platform::Text*& CakeAvl = stockText[5];
  platform::Text*& BurgerAvl = stockText[6];
  platform::Text*& DonutAvl = stockText[7];
  platform::Text*& GreenAplAvl = stockText[8];
  platform::Text*& OrangAvl = stockText[9];

  std::array<platform::GameObject*, progress::kKindCount>
      Positions{};  ///< order markers, indexed by KindInfo::marker
  platform::GameObject* txtani = nullptr;
  platform::GameObject* Addproani = nullptr;
  platform::AudioSource* clickbtn = nullptr;

  /// Becomes the one shared instance, lays the shelves out again from the
  /// stored counts and stores each kind's default price.
  void Awake() override;
  /// Shows each kind's shelf count on its stock text.
  void Update() override;
  void OnDestroy() override;

  /// Starts each kind's order counter at what its shelf holds now (the order
  /// panel calls this when it opens).
  void ProValues();
  // One unit of the kind onto the open order: charged at once; refused with
  // LowCash when the money does not exceed the unit cost, then with FullRack
  // when the counter has reached the shelf's capacity.
  void AddBanana() { add(progress::ProductKind::Banana); }
  void AddRedApple() { add(progress::ProductKind::RedApple); }
  void AddAnanas() { add(progress::ProductKind::Ananas); }
  void AddWaterLemon() { add(progress::ProductKind::WaterLemon); }
  void AddIceCream() { add(progress::ProductKind::IceCream); }
  void AddCake() { add(progress::ProductKind::Cake); }
  void AddBurger() { add(progress::ProductKind::Burger); }
  void AddDonuts() { add(progress::ProductKind::Donut); }
  void AddGreenApple() { add(progress::ProductKind::GreenApple); }
  void AddOrange() { add(progress::ProductKind::Orange); }
  /// Shows the van of the first ordered kind in catalogue order and clears its
  /// delivery flag; with none left the order is over ("storebtn" 0).
  void ProductPlacing();
  /// A van reached the end of its route: the next kind, if any.
  void Playroot();
  /// Writes every selling price key with its default.
  void SellPrice();
  /// Rebuilds every shelf from its stored shelf count.
  void ProductsControll();

  void add(progress::ProductKind kind);
  /// The kind's shelf fill began (its delivery arrived) and ended.
  void fillStarted(progress::ProductKind kind);
  void fillEnded(progress::ProductKind kind);
  /// No delivery dispatched and waiting for its fill, and no fill running.
  [[nodiscard]] bool suppliesSettled() const;
  /// Places one reserve unit on the kind's shelf: the last Out object moves to
  /// the end of In and is shown. False when the reserve is empty.
  bool placeUnit(progress::ProductKind kind);

 private:
  /// Dispatched and its fill not begun yet.
  std::array<bool, progress::kKindCount> onTheWay_{};
  int fillsRunning_ = 0;
};

}  // namespace stock
