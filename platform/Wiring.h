// The fields of a component that the scene sets (its wires), declared in one
// place per component.
//
// A component overrides Behaviour::declareWires and lists every wire as
// required or optional:
//
//   void BtnController::declareWires(platform::Wiring& w) {
//     w.required("ScannerBtn", ScannerBtn).required("BillTokri", BillTokri)
//         .optional("RacksCheck", RacksCheck);
//   }
//
// When a scene is built, a required wire left empty (a null pointer, an empty
// list or a null element in a list) is a SceneBuildError naming the object's
// path and the field, so the code may use required wires without checks.
// Optional wires are listed so that a reader sees every wire in one place;
// the code that uses one checks it (show and hide below for objects). Methods that a
// component calls by a name it only learns at run time (from a table) are
// declared with callsByName and must be in its method table.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

class Wiring {
 public:
  /// Makes a stand-in object for a field (see standIns).
  using StandInMaker = std::function<GameObject&(std::string_view field)>;

  explicit Wiring(const Behaviour& component) : component_(component) {}

  template <class T>
  Wiring& required(std::string_view field, T*& wire) {
    if (!wire && !standIn(field, wire)) missing_.emplace_back(field);
    return *this;
  }
  /// A list of wires: at least one element, none of them null.
  template <class T>
  Wiring& required(std::string_view field, std::vector<T*>& wires) {
    if (wires.empty()) {
      T* first = nullptr;
      if (standIn(field, first))
        wires.push_back(first);
      else
        missing_.push_back(std::string(field) + " (empty list)");
    }
    for (std::size_t i = 0; i < wires.size(); ++i) element(field, i, wires[i]);
    return *this;
  }
  /// A fixed list of wires (one per product kind, say): none of them null.
  template <class T, std::size_t N>
  Wiring& required(std::string_view field, std::array<T*, N>& wires) {
    for (std::size_t i = 0; i < N; ++i) element(field, i, wires[i]);
    return *this;
  }
  template <class T>
  Wiring& optional(std::string_view /*field*/, T*& /*wire*/) {
    return *this;
  }
  template <class T>
  Wiring& optional(std::string_view /*field*/, std::vector<T*>& /*wires*/) {
    return *this;
  }
  template <class T, std::size_t N>
  Wiring& optional(std::string_view /*field*/, std::array<T*, N>& /*wires*/) {
    return *this;
  }
  /// A method the component runs by a name it gets at run time.
  Wiring& callsByName(std::string_view method);

  /// Fields left empty, and the names of methods the component lacks.
  [[nodiscard]] const std::vector<std::string>& missing() const { return missing_; }
  [[nodiscard]] const std::vector<std::string>& unknownMethods() const { return unknownMethods_; }

  /// Test rigs that build a component only as a neighbour of the one under
  /// test fill its empty required wires with stand-ins: hidden objects named
  /// as the field, carrying the wire's component type.
  void fillWith(StandInMaker maker) { maker_ = std::move(maker); }

 private:
  template <class T>
  bool standIn(std::string_view field, T*& wire) {
    if (!maker_) return false;
    if constexpr (std::is_same_v<T, GameObject>) {
      wire = &maker_(field);
      return true;
    } else if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_abstract_v<T> &&
                         std::is_default_constructible_v<T>) {
      wire = &maker_(field).template addComponent<T>();
      return true;
    } else {
      return false;
    }
  }
  template <class T>
  void element(std::string_view field, std::size_t i, T*& wire) {
    if (wire) return;
    const std::string name = std::string(field) + "[" + std::to_string(i) + "]";
    if (!standIn(name, wire)) missing_.push_back(name);
  }

  const Behaviour& component_;
  StandInMaker maker_;
  std::vector<std::string> missing_;
  std::vector<std::string> unknownMethods_;
};

/// Show or hide an object that may be absent (an optional wire, a slot of a
/// list that may be short, a shopper not yet at the counter): absent means
/// nothing to do. Required wires need no such care.
void show(GameObject* object);
void hide(GameObject* object);

}  // namespace platform
