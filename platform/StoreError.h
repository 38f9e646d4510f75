// The error every part of the stored-progress code throws: one line for the
// player that says what is wrong and what to do.
#pragma once

#include <string>
#include <utility>

#include "platform/Error.h"

namespace platform {

class StoreError : public Error {
 public:
  using Error::Error;
};

/// The progress file itself is damaged or is not a progress file at all: what
/// a player can answer by putting a backup back or by starting afresh (the
/// machine being in the way, or a newer format, is a plain StoreError).
class DamagedFileError : public StoreError {
 public:
  DamagedFileError(const std::string& what, std::string file, std::string cause)
      : StoreError(what), file_(std::move(file)), cause_(std::move(cause)) {}
  /// The damaged file.
  [[nodiscard]] const std::string& file() const { return file_; }
  /// What is wrong with it, in a few words ("it is not a database file").
  [[nodiscard]] const std::string& cause() const { return cause_; }

 private:
  std::string file_;
  std::string cause_;
};

}  // namespace platform
