// The two ways code here fails.
//
// An expected failure, one that a player, a script's author or the machine
// can cause (a damaged progress file, a malformed scenario line, a folder in
// use, a scene that does not hold together), is thrown as a `platform::Error`
// (or a kind of it: `StoreError`, `SceneBuildError`) whose message is one
// line that names the thing and the cause. The edge that can tell the person
// (the command line, a window, a test) catches it; nothing in between
// swallows it.
//
// A broken precondition is a fault in the code, not in its input:
// `MINIMART_EXPECTS(condition, "what it means")` states what the caller
// guarantees (a shared instance the scene always holds, an index in range),
// and stops with a `ContractError` naming the file, the line, the condition
// and its meaning when it does not hold. It is checked in every build. A wire
// the scene must set needs no such line: the scene's build checks required
// wires (platform/Wiring.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// An expected failure, told in one line.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A precondition that did not hold: a fault in the code.
class ContractError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Throws the ContractError for MINIMART_EXPECTS; `file` is shortened to its
/// folder and name ("stock/ShelfFill.cpp").
[[noreturn]] inline void contractFailed(const char* condition, const char* meaning,
                                        std::string_view file, int line) {
  const auto last = file.rfind('/');
  const auto folder = last == std::string_view::npos || last == 0 ? std::string_view::npos
                                                                  : file.rfind('/', last - 1);
  if (folder != std::string_view::npos) file.remove_prefix(folder + 1);
  throw ContractError(std::string(file) + ":" + std::to_string(line) + ": expected " + condition +
                      " (" + meaning + ")");
}

}  // namespace platform

/// States a precondition; see the top of this file.
#define MINIMART_EXPECTS(condition, meaning) \
  ((condition) ? void(0) : ::platform::contractFailed(#condition, meaning, __FILE__, __LINE__))
