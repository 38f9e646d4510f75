// The ten product kinds and every per-kind name, key, tag, price, cost,
// capacity and wait the game uses. This table is the single source: the
// components that handle kinds index it by ProductKind, and the scene uses
// the names to wire objects, buttons and volumes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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
  std::string_view kindName;  ///< the enumerator's name

  // Identity and shelf.
  std::string_view tag;          ///< trigger tag of its shelf volume
  std::string_view productName;  ///< object name of the product on the counter basket (bill)
  std::string_view inList;       ///< ProductsManager: units on the shelf
  std::string_view outList;      ///< ProductsManager: reserve slots
  std::string_view unitCounter;  ///< ProductsManager: unit counter field
  std::string_view stockText;    ///< ProductsManager: stock text field
  int capacity;                  ///< largest value ordering lets the unit counter reach

  // Settings keys.
  std::string_view shelfKey;       ///< units on the shelf now
  std::string_view saleKey;        ///< selling price
  int defaultPrice;                ///< written at every store start
  std::string_view orderCostKey;   ///< what the current order has cost so far for this kind
  std::string_view orderUnitsKey;  ///< how many of this kind the current order holds
  std::string_view deliveryKey;    ///< 1 while ordered and not yet dispatched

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
  std::string_view priceLabel;
  std::string_view priceTag;
  std::string_view pickCheck;    ///< Customrs method run 1.9 s after stopping at the shelf
  std::string_view carriedItem;  ///< Customrs field

  /// The smallest money at which a unit can be added (money must exceed the cost).
  [[nodiscard]] constexpr int moneyNeeded() const { return unitCost + 1; }
};

// clang-format off
inline constexpr std::array<KindInfo, kKindCount> kCatalogue{{
  {ProductKind::Banana, "Banana",
   "banana", "Banana", "BananaIn", "BananaOut", "banana", "BananaAvl", 12,
   "bananap", "bananasale", 9, "bbuy", "bunit", "bnanarobot",
   "AddBanana", 6, 0, "Bprice", "Bunits",
   "BananaRobot", "BananaRobot", "BanaPlace", "BoxBanana", 5.0f, 0.5f, 0.2f,
   "bannaslider", "BananaPrice", "BananaAvl", "Btxt", "BanaChk", "Banana"},
  {ProductKind::RedApple, "RedApple",
   "apple", "RedApple", "RedAppleIn", "RedAppleOut", "redapple", "RedApAvl", 12,
   "redapplep", "redapplesale", 10, "rabuy", "raunit", "applerobot",
   "AddRedApple", 8, 1, "Raprice", "Raunits",
   "AppleRedRobot", "AppleRoboot", "Appleplace", "RedApple", 5.0f, 0.2f, 0.2f,
   "redappleslider", "RedApplePrice", "RedApAvl", "Atxt", "Applechk", "RedAple"},
  {ProductKind::Ananas, "Ananas",
   "pineapple", "Pineapple", "AnanasIn", "AnanasOut", "Ananas", "AnanasAvl", 12,
   "ananasp", "ananassale", 7, "anbuy", "anunit", "ananasrobot",
   "AddAnanas", 5, 4, "Anprice", "Anunits",
   "AnanasRobot", "AnanasRobort", "PineApple", "PineAppleBox", 7.0f, 1.0f, 0.5f,
   "AnanasSlider", "AnanasPrice", "AnanasAvl", "Anatxt", "PineappChk", "ananas"},
  {ProductKind::WaterLemon, "WaterLemon",
   "water", "WaterLemon", "TarbozIn", "TarboozOut", "waterlemon", "LemonAvl", 8,
   "tarboozp", "waterlemonsale", 6, "wlbuy", "wlunit", "watermelon",
   "AddWaterLemon", 4, 2, "Wmprice", "Wmunits",
   "WaterRobot", "TarboozRobot", "Tarboz", "TarboozBox", 5.0f, 1.0f, 0.5f,
   "lemonslider", "WaterLmon", "LemonAvl", "Ltxt", "TarbozzChk", "tarboz"},
  {ProductKind::IceCream, "IceCream",
   "icecream", "IceCream", "IceCreamIn", "IceCreamOut", "IceCream", "CreamAvl", 12,
   "icecreamp", "icecreamsale", 18, "icbuy", "icunit", "icecreamrobot",
   "AddIceCream", 15, 8, "Icprice", "Icunits",
   "IceCreamRobot", "IceCreamRobot", "IceCream", "IceCreamBox", 8.0f, 1.0f, 0.5f,
   "CreamSLider", "IcecreamPrice", "CreamAvl", "Ctxt", "IceCreamChk", "icecrm"},
  {ProductKind::Cake, "Cake",
   "cake", "Cake", "CakeIn", "CakeOut", "Cake", "CakeAvl", 12,
   "cakep", "cakesale", 21, "ckbuy", "ckunit", "cakerobot",
   "AddCake", 17, 6, "Ckprice", "Ckunits",
   "CakeRobot", "CakeRobot", "Cakes", "CakeBox", 8.0f, 1.0f, 0.5f,
   "cakeSlider", "CakePrice", "CakeAvl", "Caktxt", "CakeChk", "cake"},
  {ProductKind::Burger, "Burger",
   "burger", "Burger", "BurgerIn", "BurgerOut", "Burger", "BurgerAvl", 12,
   "burgerp", "burgersale", 18, "brbuy", "brunit", "burgerrobot",
   "AddBurger", 15, 7, "Brprice", "Brunits",
   "BurgerRobot", "BurgerRobot", "Burgers", "BurgerBox", 8.0f, 1.0f, 0.5f,
   "BurgerSlider", "BurgerPrice", "BurgerAvl", "BrgrTxt", "BurgerChk", "burger"},
  {ProductKind::Donut, "Donut",
   "donut", "Donut", "DonutIn", "DonutOut", "Donut", "DonutAvl", 12,
   "donutsp", "donutssale", 16, "dnbuy", "dnunit", "donutsrobot",
   "AddDonuts", 12, 9, "Dnprice", "Dnunits",
   "DonutRobot", "DonutBurger", "Donut", "DonutBox", 5.0f, 1.0f, 0.5f,
   "DonutSlider", "DonutPrice", "DonutAvl", "DonTxt", "DonutChk", "donut"},
  {ProductKind::GreenApple, "GreenApple",
   "appleg", "GreenApple", "GreenAppleIn", "GreenAppleOut", "GreenApple", "GreenAplAvl", 12,
   "greenapplep", "greenapplesale", 8, "gapbuy", "gapunit", "greenapplerobot",
   "AddGreenApple", 5, 3, "Gaprice", "Gaunits",
   "AppleGreenRobot", "GreenAppleRobot", "GreenApple", "GreenApple", 5.0f, 1.0f, 0.5f,
   "greenaplslider", "GreenApplePrice", "GreenAplAvl", "gatxt", "ApplegreChk", "grenaple"},
  {ProductKind::Orange, "Orange",
   "orange", "Orange", "OrangeIn", "OrangeOut", "Orange", "OrangAvl", 12,
   "orangep", "orangesale", 9, "ornbuy", "ornunit", "orangerobot",
   "AddOrange", 6, 5, "Orprice", "Orunits",
   "OrangeRobot", "JappaniRobort", "Jappani", "JappaniBox", 5.0f, 1.0f, 0.5f,
   "OrangeSlider", "OrangePric", "OrangeAvl", "Orngtxt", "OrangeChk", "orange"},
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

/// The kind whose shelf volume carries `tag`, if any.
[[nodiscard]] std::optional<ProductKind> kindByTag(std::string_view tag);
/// The kind whose counter-basket product object is named `name`, if any.
[[nodiscard]] std::optional<ProductKind> kindByProductName(std::string_view name);

}  // namespace progress
