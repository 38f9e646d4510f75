// Public methods by name.
//
// Each component class publishes one table of its public methods that take no
// argument (or one text argument, for keys that pass their label). Delayed
// calls, animation events and UI bindings all go through this table: it is the
// only way a string becomes a call.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Behaviour;

struct Method {
  std::string name;
  std::function<void(Behaviour&, const std::string&)> call;
  bool takesArgument = false;
};

class MethodTable {
 public:
  MethodTable() = default;

  template <class C>
  struct Entry {
    Entry(std::string_view n, void (C::*m)()) : name(n), plain(m) {}
    Entry(std::string_view n, void (C::*m)(const std::string&)) : name(n), withArg(m) {}
    std::string_view name;
    void (C::*plain)() = nullptr;
    void (C::*withArg)(const std::string&) = nullptr;
  };

  /// Builds the table of class C; `base` (if any) is searched after C's own entries.
  template <class C>
  static MethodTable of(std::initializer_list<Entry<C>> entries,
                        const MethodTable* base = nullptr) {
    MethodTable t;
    t.base_ = base;
    for (const auto& e : entries) {
      Method m;
      m.name = std::string(e.name);
      if (e.plain) {
        auto p = e.plain;
        m.call = [p](Behaviour& b, const std::string&) { (static_cast<C&>(b).*p)(); };
      } else {
        auto p = e.withArg;
        m.takesArgument = true;
        m.call = [p](Behaviour& b, const std::string& a) { (static_cast<C&>(b).*p)(a); };
      }
      t.methods_.push_back(std::move(m));
    }
    return t;
  }

  /// Adds a method made in code: a closure that binds what the name stands
  /// for (the add button of one product kind calls `add(kind)`).
  template <class C>
  MethodTable& add(std::string_view name, std::function<void(C&)> call) {
    Method m;
    m.name = std::string(name);
    m.call = [call = std::move(call)](Behaviour& b, const std::string&) {
      call(static_cast<C&>(b));
    };
    methods_.push_back(std::move(m));
    return *this;
  }

  [[nodiscard]] const Method* find(std::string_view name) const {
    for (const auto& m : methods_)
      if (m.name == name) return &m;
    return base_ ? base_->find(name) : nullptr;
  }
  [[nodiscard]] const std::vector<Method>& methods() const { return methods_; }

  static const MethodTable& empty() {
    static const MethodTable t;
    return t;
  }

 private:
  std::vector<Method> methods_;
  const MethodTable* base_ = nullptr;
};

}  // namespace platform
