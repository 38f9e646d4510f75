// The error every part of the stored-progress code throws: one line for the
// player that says what is wrong and what to do.
#pragma once

#include "platform/Error.h"

namespace platform {

class StoreError : public Error {
 public:
  using Error::Error;
};

}  // namespace platform
