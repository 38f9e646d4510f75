// The error every part of the stored-progress code throws: one line for the
// player that says what is wrong and what to do.
#pragma once

#include <stdexcept>

namespace platform {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
