// What lies on the ten shelves: per kind, the shown units (In) and the hidden
// reserve slots (Out), kept in step with the kind's shelf count key; the unit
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
 public:
  static ProductsManager* Instance;

  ProductsManager() = default;

  // --- Per kind, indexed by ProductKind ---
  std::array<ObjectList, progress::kKindCount> in{};   ///< shown units, in placing order
  std::array<ObjectList, progress::kKindCount> out{};  ///< hidden reserve slots (a stack)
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

  std::array<platform::GameObject*, progress::kKindCount> Positions{};  ///< order markers (Table 3 index)
  platform::GameObject* txtani = nullptr;
  platform::GameObject* Addproani = nullptr;
  platform::AudioSource* clickbtn = nullptr;
};

}  // namespace stock
