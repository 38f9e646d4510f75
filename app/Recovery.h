// A progress file that is refused as damaged, answered in the game: the
// player is shown what is wrong and offered to put back the newest good
// backup (its time and money named), to start afresh (the damaged file is
// kept aside), or to quit. The window shows it as a scene of its own before
// the game starts; the browser can build the same scene. The command line
// keeps its one-line message.
#pragma once

#include <optional>
#include <string>

#include "platform/DataFolder.h"

namespace platform {
class Engine;
}

namespace app {

/// The scene number of the offer (apart from the game's own scenes).
constexpr int kRecoveryScene = 90;

enum class RecoveryChoice { None, Restore, Afresh, Quit };

struct RecoveryOffer {
  std::string dataDir;
  std::string problem;                         ///< what is wrong with the file, in a few words
  std::optional<platform::BackupInfo> backup;  ///< the newest good backup, if any
};

/// The offer for `dataDir` whose progress file was refused as damaged.
RecoveryOffer recoveryOffer(const std::string& dataDir, const platform::DamagedFileError& refusal);

/// "saved 2026-12-24 10:15:00 UTC, money 640": what the backup holds, in a line.
std::string describeBackup(const platform::BackupInfo& backup);

/// Carries out a choice (Restore or Afresh) under the folder's lock. Returns
/// what was done, in a line for the player. Throws platform::StoreError.
std::string carryOut(const RecoveryOffer& offer, RecoveryChoice choice);

/// Registers the offer as scene kRecoveryScene: a panel with the problem, the
/// backup and one button per choice; a press writes `choice`.
void registerRecoveryScene(platform::Engine& engine, const RecoveryOffer& offer,
                           RecoveryChoice& choice);

}  // namespace app
