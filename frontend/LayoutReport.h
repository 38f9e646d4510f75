// What a frame put on the screen, element by element, in window pixels: the
// file written beside every screenshot, which the tests read to check that
// the player can reach every control and read every text.
//
//   {"size":[w,h],"elements":[{"name":..,"path":..,"rect":[x,y,w,h],"order":..,
//     "clickable":..,"modal":..,"text":..,"textRect":[x,y,w,h],
//     "textColor":[r,g,b],"background":[r,g,b],"control":..,"pointsAt":..}, ...]}
//
// "control" is true for a button, slider or stick, reachable now or not;
// "pointsAt" names, for a hint, the control or store label it leads to.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace frontend {

struct LayoutEntry {
  std::string name;
  std::string path;      ///< the object's names from the root, joined by '/'
  glm::vec4 rect{0.0f};  ///< x, y, width, height; y down
  int order = 0;         ///< drawing order, higher on top
  bool clickable = false;
  bool modal = false;
  std::string text;          ///< what is written on it; empty for none
  glm::vec4 textRect{0.0f};  ///< where the text's lines are drawn
  glm::ivec3 textColor{0};   ///< 0 to 255
  glm::ivec3 background{0};  ///< what the text stands on, 0 to 255
  bool control = false;      ///< a button, slider or stick, whether it takes a press now or not
  std::string pointsAt;      ///< for a hint: the name of what it leads to; empty otherwise
};

struct LayoutReport {
  glm::ivec2 size{0};
  std::vector<LayoutEntry> elements;
};

/// The report as one line of JSON.
std::string layoutJson(const LayoutReport& report);
/// Writes layoutJson(report) to `path`; false (with `error`) when it cannot.
bool writeLayout(const std::string& path, const LayoutReport& report, std::string* error);

}  // namespace frontend
