// What lies on the ten shelves: per kind, the shown units (In) and the hidden
// reserve slots (Out), matched to the stored count for that shelf; the unit
// counters of the order being put together; the add buttons and the dispatch
// of deliveries.
//
// The per-kind data sits in arrays indexed by ProductKind; the scene wires
// them under the names in each kind's catalogue row (BananaIn, banana,
// BananaAvl, BananaRobot, ...), and the add buttons call the methods named
// there (AddBanana, ...), all bound to add(kind).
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
  void declareWires(platform::Wiring& w) override;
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
  /// Shows the van of the first ordered kind in catalogue order and clears its
  /// delivery flag; with none left the order is over ("storebtn" 0).
  void ProductPlacing();
  /// A van reached the end of its route: the next kind, if any.
  void Playroot();
  /// Writes every selling price key with its default.
  void SellPrice();
  /// Rebuilds every shelf from its stored shelf count.
  void ProductsControll();

  /// One unit of the kind onto the open order (the kind's add button, AddBanana
  /// and so on): charged at once; refused with LowCash when the money does not
  /// exceed the unit cost, then with FullRack when the counter has reached the
  /// shelf's capacity.
  void add(progress::ProductKind kind);
  /// The kind's shelf fill began (its delivery arrived) and ended.
  void fillStarted(progress::ProductKind kind);
  void fillEnded(progress::ProductKind kind);
  /// No delivery dispatched and waiting for its fill, and no fill running.
  [[nodiscard]] bool suppliesSettled() const;
  // The shelf lists and the shelf count keys change only through these two
  // and the rebuild at Awake, so each key has this one writer and always
  // equals the size of its In list.
  /// A fill places one unit: the last reserve slot moves to the end of In and
  /// is shown, the kind's shelf count key rises by 1 and the unit is no longer
  /// owed. False (and nothing changes) when the reserve is empty.
  bool fillUnit(progress::ProductKind kind);
  /// A shopper takes the front unit of the shelf: it is hidden and goes to
  /// the end of the reserve, and the shelf count key follows the shelf. False
  /// (and nothing changes) when the shelf is empty.
  bool takeUnit(progress::ProductKind kind);

 private:
  /// Moves one reserve slot (the newest) onto the shelf and shows it; false
  /// when the reserve has none left.
  bool placeUnit(progress::ProductKind kind);
  /// Dispatched and its fill not begun yet.
  std::array<bool, progress::kKindCount> onTheWay_{};
  int fillsRunning_ = 0;
};

}  // namespace stock
