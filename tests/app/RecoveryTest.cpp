// A damaged progress file answered in the game: the offer names the newest
// good backup's time and money; restoring it or starting afresh (the damaged
// file kept aside) lets the game start. (RecoveryScreenTest draws it.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "app/Recovery.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"
#include "progress/Keys.h"
#include "tests/support/StoreFiles.h"

using platform::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

// Damages a progress file and keeps the error that the next start throws, which recoveryOffer
// needs together with the folder.
class Recovery : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    data = (dir / "data").string();
    file = SqliteSettingsStore::fileIn(data);
  }
  /// A played progress (money 640) with its start backup, then damaged.
  platform::DamagedFileError damagedWithBackup() {
    {
      // Closed by the inner braces before the game opens the same folder. The first-run marker is
      // stored along with the money so that the splash's reset does not take this for a new player
      // and wipe the 640.
      SqliteSettingsStore s(file);
      s.setInt(progress::keys::kFirstRun, progress::keys::kFirstRunDone);
      s.setInt(progress::keys::kMoney, 640);
    }
    { app::GameHost game({data, 1}); }  // a start keeps a backup
    std::ofstream(file, std::ios::trunc) << "scribbled over";
    return refusal();
  }
  // Starts a game that must be refused and returns a copy of the error, which outlives the
  // handler. It also checks that the error names the fixture's file. The empty error at the end is
  // reached only after the test is already marked as failed.
  platform::DamagedFileError refusal() {
    try {
      app::GameHost game({data, 1});
    } catch (const platform::DamagedFileError& e) {
      EXPECT_EQ(e.file(), file);
      return e;
    }
    ADD_FAILURE() << "the damaged file was opened";
    return platform::DamagedFileError("", "", "");
  }
  std::string data, file;
};

// The money can come only from the backup, since the current file has been overwritten.
TEST_F(Recovery, TheOfferNamesTheNewestGoodBackupsTimeAndMoney) {
  const app::RecoveryOffer offer = app::recoveryOffer(data, damagedWithBackup());
  ASSERT_TRUE(offer.backup.has_value());
  const std::string said = app::describeBackup(*offer.backup);
  EXPECT_NE(said.find("money 640"), std::string::npos) << said;
  EXPECT_NE(said.find(" UTC"), std::string::npos) << said;
}

struct AnswerCase {
  const char* name;
  app::RecoveryChoice choice;
  std::int32_t moneyAfter;  ///< in the game that starts next
};

class Answer : public Recovery, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, LetsTheGameStartAndKeepsTheDamagedFile) {
  const app::RecoveryOffer offer = app::recoveryOffer(data, damagedWithBackup());
  // Hashed before the answer is carried out, because afterwards another file may stand at this
  // path.
  const std::string damaged = storetest::sha256(storetest::slurp(file));
  const std::string done = app::carryOut(offer, GetParam().choice);
  const auto at = done.find("kept as '");
  ASSERT_NE(at, std::string::npos) << done;
  // The path starts 9 characters after the match, the length of "kept as '", and runs to the
  // closing quote; subtracting the same start gives its length.
  const std::string kept = done.substr(at + 9, done.find('\'', at + 9) - at - 9);
  EXPECT_EQ(storetest::sha256(storetest::slurp(kept)), damaged);
  app::GameHost game({data, 1});
  // Starting is not enough: the first scene has to run, since that is where a reset would change
  // the money.
  game.engine().loadSceneNow(0);
  game.engine().run(5.0);  // past the splash's first-run reset
  EXPECT_EQ(game.prefs().getInt(progress::keys::kMoney), GetParam().moneyAfter);
}

// The restored 640 has to survive the splash, while a fresh start ends with a new game's 200.
INSTANTIATE_TEST_SUITE_P(Choices, Answer,
                         ::testing::Values(AnswerCase{"restore", app::RecoveryChoice::Restore, 640},
                                           AnswerCase{"afresh", app::RecoveryChoice::Afresh, 200}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Recovery, WithNoGoodBackupOnlyAfreshAndQuitAreOffered) {
  // The folder is made by hand and no game has started in it successfully, so no start backup
  // exists.
  fs::create_directories(data);
  std::ofstream(file) << "scribbled over";
  const app::RecoveryOffer offer = app::recoveryOffer(data, refusal());
  EXPECT_FALSE(offer.backup.has_value());
  platform::MemorySettingsStore prefs;
  platform::Random random(1);
  platform::Engine e(platform::Services{&prefs, &random, nullptr, nullptr, nullptr});
  app::RecoveryChoice choice = app::RecoveryChoice::None;
  app::registerRecoveryScene(e, offer, choice);
  e.loadSceneNow(app::kRecoveryScene);
  // The button must be absent from the scene altogether, not merely fail when pressed.
  EXPECT_EQ(e.find("RecoveryRestoreBtn"), nullptr);
  ASSERT_NE(e.find("RecoveryAfreshBtn"), nullptr);
  // Even if the answer arrives without its button, carrying it out has to fail with an error, as
  // there is nothing to restore.
  EXPECT_THROW((void)app::carryOut(offer, app::RecoveryChoice::Restore), platform::StoreError);
}

}  // namespace
