// Two larger scenes on the engine alone, after FirstScene.cpp: a showroom of
// every shape, look, figure pose, label and screen element at known places
// (the window's tests draw it and check the pixels), and a busy store-sized
// scene for frame timing (the window's benchmark).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace demo {

// Where the showroom puts things (world metres, reference pixels).
inline constexpr glm::vec3 kPlayerStart{0.0f, 0.0f, -3.0f};
inline constexpr glm::vec3 kRedCrate{2.0f, 0.5f, 3.0f};
inline constexpr glm::vec3 kBlueBall{-2.0f, 0.6f, 3.0f};
inline constexpr glm::vec3 kHiddenCrate{0.0f, 0.5f, 5.0f};
inline constexpr glm::vec4 kRed{0.9f, 0.08f, 0.08f, 1.0f};
inline constexpr glm::vec4 kBlue{0.1f, 0.25f, 0.95f, 1.0f};
inline constexpr glm::vec4 kGreen{0.1f, 0.9f, 0.1f, 1.0f};
inline constexpr glm::vec2 kMoneyPanelPos{20.0f, 20.0f};
inline constexpr glm::vec2 kMoneyPanelSize{260.0f, 64.0f};
inline constexpr glm::vec4 kMoneyPanelColour{0.95f, 0.75f, 0.15f, 1.0f};
inline constexpr glm::vec2 kPadPos{1000.0f, 180.0f};  ///< the keypad panel, top-left corner
inline constexpr glm::vec2 kPadSize{260.0f, 360.0f};
inline constexpr glm::vec4 kPadColour{0.12f, 0.14f, 0.2f, 1.0f};

/// Records what the showroom's buttons and slider did.
class DemoPad : public platform::Behaviour {
  MINIMART_COMPONENT(DemoPad)
 public:
  std::string typed;
  int equals = 0;
  float volume = 0.0f;
  int volumeChanges = 0;
  platform::Text* display = nullptr;
  platform::Slider* slider = nullptr;
  void Type(const std::string& key);
  void Delete();
  void Equals();
  void SetVolume();
};

/// The showroom (see DemoScene.cpp for what stands where).
void buildShowroom(platform::Scene& scene);

/// A store-sized scene: shell, ten stocked shelves, a counter, walking
/// shoppers, passers-by, a van and robots, price tags and a full HUD.
void buildBusyStore(platform::Scene& scene);

}  // namespace demo
