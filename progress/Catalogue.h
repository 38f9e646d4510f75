// The ten product kinds and every per-kind name, key, tag, price, cost,
// capacity and wait the game uses. This table is the single source: the
// components that handle kinds index it by ProductKind, and the scene uses
// the names to wire objects, buttons and volumes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace progress {

enum class ProductKind : std::uint8_t {
  Banana,
  RedApple,
  Ananas,
  WaterLemon,
  IceCream,
  Cake,
  Burger,
  Donut,
  GreenApple,
  Orange,
};

constexpr std::size_t kKindCount = 10;

struct KindInfo {
  ProductKind kind;
  std::string_view kindName;     ///< the enumerator's name
  std::string_view displayName;  ///< what the player reads ("Red apple")

  // Identity and shelf.
  std::string_view tag;          ///< trigger tag of its shelf volume
  std::string_view productName;  ///< object name of the product on the counter basket (bill)
  int capacity;                  ///< largest value ordering lets the unit counter reach
  std::string_view inList;       ///< ProductsManager: units on the shelf
  std::string_view outList;      ///< ProductsManager: reserve slots
  std::string_view unitCounter;  ///< ProductsManager: unit counter field
  std::string_view stockText;    ///< ProductsManager: stock text field

  // Settings keys.
  std::string_view shelfKey;       ///< units on the shelf now
  std::string_view saleKey;        ///< selling price
  int defaultPrice;                ///< written at every store start
  std::string_view orderCostKey;   ///< what the current order has cost so far for this kind
  std::string_view orderUnitsKey;  ///< how many of this kind the current order holds
  std::string_view deliveryKey;    ///< 1 while ordered and not yet dispatched
  std::string_view owedKey;  ///< units paid for and neither placed nor refunded (progress/Ledger.h)

  // Ordering.
  std::string_view addMethod;       ///< ProductsManager method bound to the add button
  int unitCost;                     ///< charged per unit; the money must be greater than this
  int marker;                       ///< index in ProductsManager::Positions
  std::string_view orderCostText;   ///< OrderPanel text
  std::string_view orderUnitsText;  ///< OrderPanel text

  // Delivery and shelf fill.
  std::string_view deliveryObject;  ///< ProductsManager field: the kind's van
  std::string_view robotClass;
  std::string_view robotShelfField;
  std::string_view fillClass;
  float robotPause;     ///< seconds the robot stands at the shelf
  float fillFirstWait;  ///< seconds before the first fill step
  float fillUnitWait;   ///< seconds per fill step

  // Price board and shopper.
  std::string_view priceSlider;
  std::string_view priceSetter;
  int boardSlot;  ///< place on the price board, which sets its sliders in this order
  std::string_view priceLabel;
  std::string_view priceTag;
  std::string_view pickCheck;  ///< Customrs method run 1.9 s after stopping at the shelf
  /// The shopper's gate value the shelf volume needs; accepting it flips the
  /// gate. Along the store's path the ten kinds' groups alternate, starting
  /// with false. A kind with none (std::nullopt) is taken from whenever it is passed,
  /// and leaves the gate as it was, so it can stand anywhere on the path.
  std::optional<bool> pickGate;
  std::string_view carriedItem;  ///< Customrs field

  /// The smallest money at which a unit can be added (money must exceed the cost).
  [[nodiscard]] constexpr int moneyNeeded() const { return unitCost + 1; }
};

// clang-format off
inline constexpr std::array<KindInfo, kKindCount> kCatalogue{{
    {.kind = ProductKind::Banana, .kindName = "Banana", .displayName = "Banana",
     .tag = "banana", .productName = "Banana", .capacity = 12,
     .inList = "BananaIn", .outList = "BananaOut",
     .unitCounter = "banana", .stockText = "BananaAvl",
     .shelfKey = "bananap", .saleKey = "bananasale", .defaultPrice = 9,
     .orderCostKey = "bbuy", .orderUnitsKey = "bunit",
     .deliveryKey = "bnanarobot", .owedKey = "bowed",
     .addMethod = "AddBanana", .unitCost = 6, .marker = 0,
     .orderCostText = "Bprice", .orderUnitsText = "Bunits",
     .deliveryObject = "BananaRobot", .robotClass = "BananaRobot",
     .robotShelfField = "BanaPlace", .fillClass = "BoxBanana",
     .robotPause = 5.0f, .fillFirstWait = 0.5f, .fillUnitWait = 0.2f,
     .priceSlider = "bannaslider", .priceSetter = "BananaPrice", .boardSlot = 0,
     .priceLabel = "BananaAvl", .priceTag = "Btxt",
     .pickCheck = "BanaChk", .pickGate = false, .carriedItem = "Banana"},
    {.kind = ProductKind::RedApple, .kindName = "RedApple", .displayName = "Red apple",
     .tag = "apple", .productName = "RedApple", .capacity = 12,
     .inList = "RedAppleIn", .outList = "RedAppleOut",
     .unitCounter = "redapple", .stockText = "RedApAvl",
     .shelfKey = "redapplep", .saleKey = "redapplesale", .defaultPrice = 10,
     .orderCostKey = "rabuy", .orderUnitsKey = "raunit",
     .deliveryKey = "applerobot", .owedKey = "raowed",
     .addMethod = "AddRedApple", .unitCost = 8, .marker = 1,
     .orderCostText = "Raprice", .orderUnitsText = "Raunits",
     .deliveryObject = "AppleRedRobot", .robotClass = "AppleRoboot",
     .robotShelfField = "Appleplace", .fillClass = "RedApple",
     .robotPause = 5.0f, .fillFirstWait = 0.2f, .fillUnitWait = 0.2f,
     .priceSlider = "redappleslider", .priceSetter = "RedApplePrice", .boardSlot = 2,
     .priceLabel = "RedApAvl", .priceTag = "Atxt",
     .pickCheck = "Applechk", .pickGate = true, .carriedItem = "RedAple"},
    {.kind = ProductKind::Ananas, .kindName = "Ananas", .displayName = "Pineapple",
     .tag = "pineapple", .productName = "Pineapple", .capacity = 12,
     .inList = "AnanasIn", .outList = "AnanasOut",
     .unitCounter = "Ananas", .stockText = "AnanasAvl",
     .shelfKey = "ananasp", .saleKey = "ananassale", .defaultPrice = 7,
     .orderCostKey = "anbuy", .orderUnitsKey = "anunit",
     .deliveryKey = "ananasrobot", .owedKey = "anowed",
     .addMethod = "AddAnanas", .unitCost = 5, .marker = 4,
     .orderCostText = "Anprice", .orderUnitsText = "Anunits",
     .deliveryObject = "AnanasRobot", .robotClass = "AnanasRobort",
     .robotShelfField = "PineApple", .fillClass = "PineAppleBox",
     .robotPause = 7.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "AnanasSlider", .priceSetter = "AnanasPrice", .boardSlot = 6,
     .priceLabel = "AnanasAvl", .priceTag = "Anatxt",
     .pickCheck = "PineappChk", .pickGate = false, .carriedItem = "ananas"},
    {.kind = ProductKind::WaterLemon, .kindName = "WaterLemon", .displayName = "Watermelon",
     .tag = "water", .productName = "WaterLemon", .capacity = 8,
     .inList = "TarbozIn", .outList = "TarboozOut",
     .unitCounter = "waterlemon", .stockText = "LemonAvl",
     .shelfKey = "tarboozp", .saleKey = "waterlemonsale", .defaultPrice = 6,
     .orderCostKey = "wlbuy", .orderUnitsKey = "wlunit",
     .deliveryKey = "watermelon", .owedKey = "wlowed",
     .addMethod = "AddWaterLemon", .unitCost = 4, .marker = 2,
     .orderCostText = "Wmprice", .orderUnitsText = "Wmunits",
     .deliveryObject = "WaterRobot", .robotClass = "TarboozRobot",
     .robotShelfField = "Tarboz", .fillClass = "TarboozBox",
     .robotPause = 5.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "lemonslider", .priceSetter = "WaterLmon", .boardSlot = 4,
     .priceLabel = "LemonAvl", .priceTag = "Ltxt",
     .pickCheck = "TarbozzChk", .pickGate = true, .carriedItem = "tarboz"},
    {.kind = ProductKind::IceCream, .kindName = "IceCream", .displayName = "Ice cream",
     .tag = "icecream", .productName = "IceCream", .capacity = 12,
     .inList = "IceCreamIn", .outList = "IceCreamOut",
     .unitCounter = "IceCream", .stockText = "CreamAvl",
     .shelfKey = "icecreamp", .saleKey = "icecreamsale", .defaultPrice = 18,
     .orderCostKey = "icbuy", .orderUnitsKey = "icunit",
     .deliveryKey = "icecreamrobot", .owedKey = "icowed",
     .addMethod = "AddIceCream", .unitCost = 15, .marker = 8,
     .orderCostText = "Icprice", .orderUnitsText = "Icunits",
     .deliveryObject = "IceCreamRobot", .robotClass = "IceCreamRobot",
     .robotShelfField = "IceCream", .fillClass = "IceCreamBox",
     .robotPause = 8.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "CreamSLider", .priceSetter = "IcecreamPrice", .boardSlot = 1,
     .priceLabel = "CreamAvl", .priceTag = "Ctxt",
     .pickCheck = "IceCreamChk", .pickGate = false, .carriedItem = "icecrm"},
    {.kind = ProductKind::Cake, .kindName = "Cake", .displayName = "Cake",
     .tag = "cake", .productName = "Cake", .capacity = 12,
     .inList = "CakeIn", .outList = "CakeOut",
     .unitCounter = "Cake", .stockText = "CakeAvl",
     .shelfKey = "cakep", .saleKey = "cakesale", .defaultPrice = 21,
     .orderCostKey = "ckbuy", .orderUnitsKey = "ckunit",
     .deliveryKey = "cakerobot", .owedKey = "ckowed",
     .addMethod = "AddCake", .unitCost = 17, .marker = 6,
     .orderCostText = "Ckprice", .orderUnitsText = "Ckunits",
     .deliveryObject = "CakeRobot", .robotClass = "CakeRobot",
     .robotShelfField = "Cakes", .fillClass = "CakeBox",
     .robotPause = 8.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "cakeSlider", .priceSetter = "CakePrice", .boardSlot = 3,
     .priceLabel = "CakeAvl", .priceTag = "Caktxt",
     .pickCheck = "CakeChk", .pickGate = true, .carriedItem = "cake"},
    {.kind = ProductKind::Burger, .kindName = "Burger", .displayName = "Burger",
     .tag = "burger", .productName = "Burger", .capacity = 12,
     .inList = "BurgerIn", .outList = "BurgerOut",
     .unitCounter = "Burger", .stockText = "BurgerAvl",
     .shelfKey = "burgerp", .saleKey = "burgersale", .defaultPrice = 18,
     .orderCostKey = "brbuy", .orderUnitsKey = "brunit",
     .deliveryKey = "burgerrobot", .owedKey = "browed",
     .addMethod = "AddBurger", .unitCost = 15, .marker = 7,
     .orderCostText = "Brprice", .orderUnitsText = "Brunits",
     .deliveryObject = "BurgerRobot", .robotClass = "BurgerRobot",
     .robotShelfField = "Burgers", .fillClass = "BurgerBox",
     .robotPause = 8.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "BurgerSlider", .priceSetter = "BurgerPrice", .boardSlot = 9,
     .priceLabel = "BurgerAvl", .priceTag = "BrgrTxt",
     .pickCheck = "BurgerChk", .pickGate = false, .carriedItem = "burger"},
    {.kind = ProductKind::Donut, .kindName = "Donut", .displayName = "Donut",
     .tag = "donut", .productName = "Donut", .capacity = 12,
     .inList = "DonutIn", .outList = "DonutOut",
     .unitCounter = "Donut", .stockText = "DonutAvl",
     .shelfKey = "donutsp", .saleKey = "donutssale", .defaultPrice = 16,
     .orderCostKey = "dnbuy", .orderUnitsKey = "dnunit",
     .deliveryKey = "donutsrobot", .owedKey = "dnowed",
     .addMethod = "AddDonuts", .unitCost = 12, .marker = 9,
     .orderCostText = "Dnprice", .orderUnitsText = "Dnunits",
     .deliveryObject = "DonutRobot", .robotClass = "DonutBurger",
     .robotShelfField = "Donut", .fillClass = "DonutBox",
     .robotPause = 5.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "DonutSlider", .priceSetter = "DonutPrice", .boardSlot = 8,
     .priceLabel = "DonutAvl", .priceTag = "DonTxt",
     .pickCheck = "DonutChk", .pickGate = true, .carriedItem = "donut"},
    {.kind = ProductKind::GreenApple, .kindName = "GreenApple", .displayName = "Green apple",
     .tag = "appleg", .productName = "GreenApple", .capacity = 12,
     .inList = "GreenAppleIn", .outList = "GreenAppleOut",
     .unitCounter = "GreenApple", .stockText = "GreenAplAvl",
     .shelfKey = "greenapplep", .saleKey = "greenapplesale", .defaultPrice = 8,
     .orderCostKey = "gapbuy", .orderUnitsKey = "gapunit",
     .deliveryKey = "greenapplerobot", .owedKey = "gapowed",
     .addMethod = "AddGreenApple", .unitCost = 5, .marker = 3,
     .orderCostText = "Gaprice", .orderUnitsText = "Gaunits",
     .deliveryObject = "AppleGreenRobot", .robotClass = "GreenAppleRobot",
     .robotShelfField = "GreenApple", .fillClass = "GreenApple",
     .robotPause = 5.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "greenaplslider", .priceSetter = "GreenApplePrice", .boardSlot = 5,
     .priceLabel = "GreenAplAvl", .priceTag = "gatxt",
     .pickCheck = "ApplegreChk", .pickGate = true, .carriedItem = "grenaple"},
    {.kind = ProductKind::Orange, .kindName = "Orange", .displayName = "Orange",
     .tag = "orange", .productName = "Orange", .capacity = 12,
     .inList = "OrangeIn", .outList = "OrangeOut",
     .unitCounter = "Orange", .stockText = "OrangAvl",
     .shelfKey = "orangep", .saleKey = "orangesale", .defaultPrice = 9,
     .orderCostKey = "ornbuy", .orderUnitsKey = "ornunit",
     .deliveryKey = "orangerobot", .owedKey = "ornowed",
     .addMethod = "AddOrange", .unitCost = 6, .marker = 5,
     .orderCostText = "Orprice", .orderUnitsText = "Orunits",
     .deliveryObject = "OrangeRobot", .robotClass = "JappaniRobort",
     .robotShelfField = "Jappani", .fillClass = "JappaniBox",
     .robotPause = 5.0f, .fillFirstWait = 1.0f, .fillUnitWait = 0.5f,
     .priceSlider = "OrangeSlider", .priceSetter = "OrangePric", .boardSlot = 7,
     .priceLabel = "OrangeAvl", .priceTag = "Orngtxt",
     .pickCheck = "OrangeChk", .pickGate = false, .carriedItem = "orange"},
}};
// clang-format on

/// Every settings-key field of a kind: a key field added to KindInfo belongs
/// in this list too, which the tools that check a key's name read.
inline constexpr std::array kKindKeyFields{&KindInfo::shelfKey, &KindInfo::saleKey,
                                           &KindInfo::orderCostKey, &KindInfo::orderUnitsKey,
                                           &KindInfo::deliveryKey};

[[nodiscard]] constexpr const KindInfo& info(ProductKind k) {
  return kCatalogue[static_cast<std::size_t>(k)];
}
[[nodiscard]] constexpr std::size_t index(ProductKind k) {
  return static_cast<std::size_t>(k);
}

namespace detail {
/// Every row names every field (designated initializers let one be left out,
/// which would leave it empty or 0), the rows stand in kind order, and the
/// order markers and board places are each used once.
consteval bool rowsComplete() {
  std::array<bool, kKindCount> marker{}, slot{};
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const KindInfo& k = kCatalogue[i];
    if (index(k.kind) != i) return false;
    for (std::string_view name :
         {k.kindName,       k.displayName,    k.tag,          k.productName,
          k.inList,         k.outList,        k.unitCounter,  k.stockText,
          k.shelfKey,       k.saleKey,        k.orderCostKey, k.orderUnitsKey,
          k.deliveryKey,    k.owedKey,        k.addMethod,    k.orderCostText,
          k.orderUnitsText, k.deliveryObject, k.robotClass,   k.robotShelfField,
          k.fillClass,      k.priceSlider,    k.priceSetter,  k.priceLabel,
          k.priceTag,       k.pickCheck,      k.carriedItem})
      if (name.empty()) return false;
    if (k.capacity <= 0 || k.defaultPrice <= 0 || k.unitCost <= 0 || k.robotPause <= 0 ||
        k.fillFirstWait <= 0 || k.fillUnitWait <= 0)
      return false;
    for (auto [place, used] : {std::pair{k.marker, &marker}, std::pair{k.boardSlot, &slot}}) {
      if (place < 0 || static_cast<std::size_t>(place) >= kKindCount) return false;
      if ((*used)[static_cast<std::size_t>(place)]) return false;
      (*used)[static_cast<std::size_t>(place)] = true;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::rowsComplete(),
              "each catalogue row names every field, in kind order, with its own marker and "
              "board place");

/// A table with one entry per kind, in catalogue order, for data that lives
/// beside the game logic (looks, shelf places, words). A list with an entry
/// too few or too many does not compile; a plain std::array would take a
/// short list and fill the rest with zeros.
template <class T, std::size_t N>
[[nodiscard]] constexpr std::array<T, kKindCount> perKind(T (&&entries)[N]) {
  static_assert(N == kKindCount, "a per-kind table holds one entry for each product kind");
  return std::to_array(std::move(entries));
}

/// The kind whose shelf volume carries `tag`, if any.
[[nodiscard]] std::optional<ProductKind> kindByTag(std::string_view tag);
/// The kind whose counter-basket product object is named `name`, if any.
[[nodiscard]] std::optional<ProductKind> kindByProductName(std::string_view name);

}  // namespace progress
