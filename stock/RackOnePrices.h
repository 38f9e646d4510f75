// The price board: one slider per kind whose whole-number value becomes the
// kind's selling price key, with a price label and a price tag per kind
// showing the stored price while the board is shown.
#pragma once

#include <array>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "progress/Catalogue.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace stock {

class RackOnePrices : public platform::Behaviour {
  MINIMART_COMPONENT(RackOnePrices)
 private:
  platform::ChangeWatch labels_;  ///< labels are set again only after a stored value changed

 public:
 public:
  void declareWires(platform::Wiring& w) override;
  // Per kind, indexed by ProductKind.
  std::array<platform::Text*, progress::kKindCount> priceLabel{};
  std::array<platform::Text*, progress::kKindCount> priceTag{};
  std::array<platform::Slider*, progress::kKindCount> priceSlider{};

  platform::Text*& BananaAvl = priceLabel[0];
  platform::Text*& CreamAvl = priceLabel[4];
  platform::Text*& RedApAvl = priceLabel[1];
  platform::Text*& CakeAvl = priceLabel[5];
  platform::Text*& LemonAvl = priceLabel[3];
  platform::Text*& GreenAplAvl = priceLabel[8];
  platform::Text*& AnanasAvl = priceLabel[2];
  platform::Text*& OrangeAvl = priceLabel[9];
  platform::Text*& DonutAvl = priceLabel[7];
  platform::Text*& BurgerAvl = priceLabel[6];

  platform::Text*& Btxt = priceTag[0];
  platform::Text*& Ctxt = priceTag[4];
  platform::Text*& Atxt = priceTag[1];
  platform::Text*& Caktxt = priceTag[5];
  platform::Text*& Ltxt = priceTag[3];
  platform::Text*& gatxt = priceTag[8];
  platform::Text*& Anatxt = priceTag[2];
  platform::Text*& Orngtxt = priceTag[9];
  platform::Text*& DonTxt = priceTag[7];
  platform::Text*& BrgrTxt = priceTag[6];

  platform::Slider*& bannaslider = priceSlider[0];
  platform::Slider*& CreamSLider = priceSlider[4];
  platform::Slider*& redappleslider = priceSlider[1];
  platform::Slider*& cakeSlider = priceSlider[5];
  platform::Slider*& lemonslider = priceSlider[3];
  platform::Slider*& greenaplslider = priceSlider[8];
  platform::Slider*& AnanasSlider = priceSlider[2];
  platform::Slider*& OrangeSlider = priceSlider[9];
  platform::Slider*& DonutSlider = priceSlider[7];
  platform::Slider*& BurgerSlider = priceSlider[6];

  bool check = false;  ///< true while the board is shown

  /// Puts each slider at its kind's stored price (a price outside the
  /// slider's range is pulled into it, and the setter writes it back).
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Slider setters: the slider's value without its fraction becomes the price.
  void BananaPrice() { setPrice(progress::ProductKind::Banana); }
  void IcecreamPrice() { setPrice(progress::ProductKind::IceCream); }
  void RedApplePrice() { setPrice(progress::ProductKind::RedApple); }
  void CakePrice() { setPrice(progress::ProductKind::Cake); }
  void WaterLmon() { setPrice(progress::ProductKind::WaterLemon); }
  void GreenApplePrice() { setPrice(progress::ProductKind::GreenApple); }
  void OrangePric() { setPrice(progress::ProductKind::Orange); }
  void AnanasPrice() { setPrice(progress::ProductKind::Ananas); }
  void DonutPrice() { setPrice(progress::ProductKind::Donut); }
  void BurgerPrice() { setPrice(progress::ProductKind::Burger); }

  void setPrice(progress::ProductKind kind);
};

}  // namespace stock
