// The minimart command line around stored progress: help, reading that creates
// nothing, changes refused for unknown keys and wiping markers, one writer per
// data folder while the game runs, backup and restore, and every error reaching
// the top as one line with a non-zero exit.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/GameHost.h"
#include "platform/DataFolder.h"
#include "platform/SqliteSettingsStore.h"
#include "tests/support/StoreFiles.h"

using platform::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

// Each test runs the command line inside the test process, against a data folder below the test's
// own directory. SetUp works out the two paths and runs no command, so the folder is still missing
// when a test begins; the tests that expect nothing to be created depend on that.
class Cli : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    data = (dir / "data").string();
    file = SqliteSettingsStore::fileIn(data);
  }
  // Clears both streams before the run, so out and err hold the text of the latest call alone and
  // must be checked before the next one. The folder option goes last, after the command's own
  // arguments. An empty dataDir selects the fixture's folder, so an empty folder name cannot be
  // tested through this helper.
  int cli(std::vector<std::string> args, const std::string& dataDir = "") {
    out.str("");
    err.str("");
    args.push_back("--data-dir");
    args.push_back(dataDir.empty() ? data : dataDir);
    return app::runCli(args, out, err);
  }
  // Reads the progress file directly instead of through `prefs get`, so a check does not lean on
  // the command line it is testing. An absent key gives 0, the same as a stored zero.
  std::int32_t stored(const std::string& key) {
    for (const auto& [k, v] : SqliteSettingsStore::inspect(file))
      if (k == key) return v;
    return 0;
  }
  std::string data, file;
  std::ostringstream out, err;
};

TEST_F(Cli, HelpPrintsTheUsageAndSucceeds) {
  // Help is run without a data folder, so it goes to runCli directly and has to clear the streams
  // itself.
  for (const char* flag : {"--help", "-h"}) {
    out.str("");
    err.str("");
    EXPECT_EQ(app::runCli({flag}, out, err), 0) << flag;
    EXPECT_NE(out.str().find("minimart prefs list"), std::string::npos);
    EXPECT_NE(out.str().find("restore FILE"), std::string::npos);
    EXPECT_TRUE(err.str().empty()) << err.str();
  }
}

TEST_F(Cli, ReadingANewFolderCreatesNothing) {
  EXPECT_EQ(cli({"prefs", "list"}), 0);
  EXPECT_EQ(out.str(), "");
  // A key that was never stored reads as 0 and the command still succeeds, even with no folder at
  // all.
  EXPECT_EQ(cli({"prefs", "get", "paisa"}), 0);
  EXPECT_EQ(out.str(), "0\n");
  // With no progress there is nothing to copy: the command has to fail and not leave an empty copy
  // behind, which the last check confirms.
  EXPECT_NE(cli({"prefs", "backup", (dir / "b.db").string()}), 0);
  EXPECT_FALSE(fs::exists(data));
  EXPECT_FALSE(fs::exists(dir / "b.db"));
}

// One `prefs set` run and what it leaves behind. The arguments leave out the data folder, which
// cli() adds.
struct SetCase {
  const char* name;
  std::vector<std::string> args;
  int exit;
  const char* says;  ///< in stderr ("" for nothing)
  const char* key;
  std::int32_t value;  ///< stored afterwards (0 when refused: nothing written)
};

class PrefsSet : public Cli, public ::testing::WithParamInterface<SetCase> {};

TEST_P(PrefsSet, RefusesWhatTheGameWouldNotUseUnlessForced) {
  const auto& c = GetParam();
  // Another key is stored first, so that the folder and its file exist and a refused change has
  // something it could disturb.
  ASSERT_EQ(cli({"prefs", "set", "bananap", "1"}), 0);
  // Hashing the data folder catches a write that stored() would miss, such as a changed file with
  // the same values in it.
  const auto before = storetest::hashes(data);
  EXPECT_EQ(cli(c.args), c.exit) << err.str();
  // An empty `says` is found at position 0 of any text, so for the accepted rows this line checks
  // nothing further.
  EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  // Only a refusal must leave the files as they were; an accepted change alters them.
  if (c.exit != 0) {
    EXPECT_EQ(storetest::hashes(data), before);
  }
  // Checked for both outcomes. A refused key was never stored, so it reads as 0 here.
  EXPECT_EQ(stored(c.key), c.value);
}

// Refusals exit with 2. Keys are case-sensitive: "Paisa" is refused with "paisa" as the
// suggestion, and when forced it is stored under the spelling given, not the suggested one. For
// checkpref the value decides: 0 is refused because it would wipe progress, while 2 goes through
// without --force.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsSet,
    ::testing::Values(
        SetCase{"known_key", {"prefs", "set", "paisa", "250"}, 0, "", "paisa", 250},
        SetCase{"per_kind_key", {"prefs", "set", "tarboozp", "3"}, 0, "", "tarboozp", 3},
        SetCase{"owed_stock_key", {"prefs", "set", "bowed", "3"}, 0, "", "bowed", 3},
        SetCase{"wrong_case",
                {"prefs", "set", "Paisa", "250"},
                2,
                "Did you mean 'paisa'? Add --force",
                "Paisa",
                0},
        SetCase{"typo_of_a_kind_key", {"prefs", "set", "bananp", "4"}, 2, "'bananap'", "bananp", 0},
        SetCase{"nothing_close",
                {"prefs", "set", "zzzzzzzz", "1"},
                2,
                "not a key the game uses",
                "zzzzzzzz",
                0},
        SetCase{"forced", {"prefs", "set", "Paisa", "250", "--force"}, 0, "", "Paisa", 250},
        SetCase{"first_run_marker_that_wipes",
                {"prefs", "set", "checkpref", "0"},
                2,
                "deletes all progress",
                "checkpref",
                0},
        SetCase{"first_run_marker_kept", {"prefs", "set", "checkpref", "2"}, 0, "", "checkpref", 2},
        SetCase{
            "wipe_forced", {"prefs", "set", "checkpref", "0", "--force"}, 0, "", "checkpref", 0},
        SetCase{"bad_value", {"prefs", "set", "paisa", "lots"}, 2, "bad value", "paisa", 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Cli, EveryKeyAPlayedGameStoresIsOneTheToolKnows) {
  // The bot plays a shift with orders, prices and ads; whatever keys the game
  // wrote on the way, `prefs set` must take them without --force.
  ASSERT_EQ(cli({"--headless", "--shifts", "1", "--seed", "4"}), 0) << err.str();
  // The tool's list is compared with what a real run wrote, so a key added to the game but not to
  // the list fails here.
  const auto known = app::knownKeys();
  const auto stored = SqliteSettingsStore::inspect(file);
  // Without a lower bound, a run that stored next to nothing would pass the loop below with hardly
  // a key compared.
  ASSERT_GT(stored.size(), 20u);
  for (const auto& [key, value] : stored)
    EXPECT_NE(std::find(known.begin(), known.end(), key), known.end()) << key;
}

// ---------------------------------------------------------------------------
// Errors at the top
// ---------------------------------------------------------------------------

struct TopErrorCase {
  // A bad data folder. It is a function and not a string because the path lies below the test's
  // directory, which is known only once the test runs; calling it also creates the files or links
  // the case needs.
  const char* name;
  std::function<std::string(const fs::path& base)> folder;
};

class TopError : public Cli, public ::testing::WithParamInterface<TopErrorCase> {};

TEST_P(TopError, EveryCommandSaysOneLineAndExitsNonZero) {
  // Built once and then used by the four commands in turn, so a command must fail without
  // repairing or replacing what the next one meets.
  const std::string folder = GetParam().folder(dir);
  // The scenario is a real, readable file outside the bad folder, so `script` cannot fail merely
  // because its input is missing.
  const std::string scenario = (dir / "s.scenario").string();
  std::ofstream(scenario) << "frames 1\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"prefs", "set", "paisa", "1"},
                                             {"prefs", "restore", scenario},
                                             {"--headless"},
                                             {"script", scenario}}) {
    const int code = cli(args, folder);
    EXPECT_NE(code, 0) << args[0];
    const std::string e = err.str();
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(e.rfind("minimart: ", 0), 0u) << e;
    // Exactly one line break means one line of text, with no second message from a lower layer.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopError,
    ::testing::Values(TopErrorCase{"name_over_the_limit",
                                   [](const fs::path& b) {
                                     // Linux file systems commonly limit one name to 255 bytes, so
                                     // this fails on a single component although the whole path is
                                     // short.
                                     return (b / std::string(300, 'n')).string();
                                   }},
                      TopErrorCase{"path_of_5000_characters",
                                   [](const fs::path& b) {
                                     // The opposite case: each added part is 200 characters,
                                     // within the usual limit for a name, but the total passes the
                                     // 4096 bytes Linux allows for a path. The loop adds 201
                                     // characters a turn and stops at 5000 or just above.
                                     std::string p = b.string();
                                     while (p.size() < 5000) p += "/" + std::string(200, 'p');
                                     return p;
                                   }},
                      TopErrorCase{"symbolic_link_loop",
                                   [](const fs::path& b) {
                                     // The first argument is the target and the second the link,
                                     // so l1 points to l2 and l2 back to l1. The first link may
                                     // dangle until the second exists. Resolving either one never
                                     // ends at a folder.
                                     fs::create_directory_symlink(b / "l2", b / "l1");
                                     fs::create_directory_symlink(b / "l1", b / "l2");
                                     return (b / "l1").string();
                                   }},
                      TopErrorCase{"a_file_as_the_folder",
                                   [](const fs::path& b) {
                                     std::ofstream(b / "plain") << "x";
                                     return (b / "plain").string();
                                   }},
                      TopErrorCase{"damaged_progress",
                                   [](const fs::path& b) {
                                     fs::create_directories(b / "d");
                                     // The folder itself is usable here; the content of the
                                     // progress file is what must be refused.
                                     std::ofstream(b / "d" / "progress.db") << "scribbled";
                                     return (b / "d").string();
                                   }}),
    [](const auto& i) { return std::string(i.param.name); });

// Reading refuses a folder that cannot be used as a change does; only a
// folder that does not exist yet means nothing was saved.
class UnusableFolder : public Cli, public ::testing::WithParamInterface<TopErrorCase> {};

// Reading has to be as strict as writing: if list or get treated these folders as new, they would
// print an empty list or 0 and hide the real trouble.
TEST_P(UnusableFolder, IsRefusedByListAndGetAsBySet) {
  const std::string folder = GetParam().folder(dir);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"prefs", "list"}, {"prefs", "get", "paisa"}, {"prefs", "set", "paisa", "1"}}) {
    // The exact code matters: 3 is a store or folder that cannot be used, while 2 is used for
    // arguments that are refused.
    EXPECT_EQ(cli(args, folder), 3) << args[1] << ": " << err.str();
    EXPECT_NE(err.str().find("cannot use the data folder"), std::string::npos) << err.str();
    // That text belongs to a folder that does not exist yet, which is not the case here.
    EXPECT_EQ(err.str().find("no progress saved yet"), std::string::npos) << err.str();
    // On a new folder `prefs get` prints 0; here nothing may reach standard output, or a script
    // could take it for a stored value.
    EXPECT_EQ(out.str(), "") << args[1];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableFolder,
    ::testing::Values(TopErrorCase{"a_file",
                                   [](const fs::path& b) {
                                     std::ofstream(b / "plain") << "x";
                                     return (b / "plain").string();
                                   }},
                      TopErrorCase{"a_device",
                                   [](const fs::path&) { return std::string("/dev/null"); }},
                      TopErrorCase{"inside_a_file",
                                   [](const fs::path& b) {
                                     // Looking up a name below a regular file fails with "not a
                                     // directory" rather than "no such file", so it must not be
                                     // mistaken for a folder that is yet to be created.
                                     std::ofstream(b / "plain") << "x";
                                     return (b / "plain" / "data").string();
                                   }},
                      TopErrorCase{"symbolic_link_loop",
                                   [](const fs::path& b) {
                                     fs::create_directory_symlink(b / "l2", b / "l1");
                                     fs::create_directory_symlink(b / "l1", b / "l2");
                                     return (b / "l1").string();
                                   }},
                      TopErrorCase{"path_of_5000_characters",
                                   [](const fs::path& b) {
                                     std::string p = b.string();
                                     while (p.size() < 5000) p += "/" + std::string(200, 'p');
                                     return p;
                                   }}),
    [](const auto& i) { return std::string(i.param.name); });

// A place where a backup cannot be written. The flag is for cases that depend on permission bits,
// which do not hold back root; such a case runs through the helper that acts as an ordinary user.
struct CopyTargetCase {
  const char* name;
  std::function<std::string(const fs::path& base)> target;
  bool asOrdinaryUser;
  const char* says;
};

class CopyTarget : public Cli, public ::testing::WithParamInterface<CopyTargetCase> {};

// A copy that cannot be written names what is wrong with the copy's place,
// never the progress file, which was only read.
TEST_P(CopyTarget, IsRefusedWithTheCauseOfTheCopy) {
  // There must be good progress to copy, so that the failure can only come from the target.
  ASSERT_EQ(cli({"prefs", "set", "paisa", "12"}), 0);
  const std::string target = GetParam().target(dir);
  // Exit code and error text are joined into one string, such as "3 minimart: ...", because the
  // helper for an ordinary user hands back a single string.
  auto run = [&] {
    const int code = cli({"prefs", "backup", target});
    return std::to_string(code) + " " + err.str();
  };
  const std::string got = GetParam().asOrdinaryUser ? storetest::asOrdinaryUser(run) : run();
  // The code and the space after it must come first, so a 3 elsewhere in the message does not
  // count.
  EXPECT_EQ(got.rfind("3 ", 0), 0u) << got;
  EXPECT_NE(got.find(GetParam().says), std::string::npos) << got;
  EXPECT_NE(got.find("cannot write the copy '" + target + "'"), std::string::npos) << got;
  // A remark on the state of the progress file would point the player at the wrong file.
  EXPECT_EQ(got.find("looks sound"), std::string::npos) << got;
  EXPECT_FALSE(fs::exists(target));
  // Neither the copy nor a partly written neighbour with ".new" added may stay behind.
  EXPECT_FALSE(fs::exists(target + ".new"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyTarget,
    ::testing::Values(CopyTargetCase{"unwritable_folder",
                                     [](const fs::path& b) {
                                       fs::create_directories(b / "closed");
                                       // Replaces the permissions with read and enter for the
                                       // owner and for others, with no write bit for anyone.
                                       // Others keep the right to enter, so an ordinary user who
                                       // is not the owner reaches the folder and fails on writing,
                                       // the cause being tested.
                                       fs::permissions(b / "closed", fs::perms::owner_read |
                                                                         fs::perms::owner_exec |
                                                                         fs::perms::others_read |
                                                                         fs::perms::others_exec);
                                       return (b / "closed" / "copy.db").string();
                                     },
                                     true, "is not writable (permission denied)"},
                      CopyTargetCase{
                          "missing_folder",
                          [](const fs::path& b) { return (b / "nowhere" / "copy.db").string(); },
                          false, "it does not exist"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Cli, AScenarioPathThatIsAFolderIsRefused) {
  // A folder exists and can be opened on some systems, so checking for existence alone would not
  // catch it.
  EXPECT_EQ(cli({"script", dir.string()}), 2);
  EXPECT_NE(err.str().find("not a readable file"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  // The step is below the smallest accepted value, 0.0001. "x" is no file this test makes, so the
  // complaint about --dt also shows that the option is checked before the scenario is read.
  EXPECT_EQ(cli({"script", "x", "--dt", "0.0000001"}), 2);
  EXPECT_NE(err.str().find("--dt needs seconds from 0.0001"), std::string::npos) << err.str();
}

// ---------------------------------------------------------------------------
// One writer per folder
// ---------------------------------------------------------------------------

TEST_F(Cli, WhileTheGameRunsChangesAreRefusedNamingItAndReadsWork) {
  // Stored before the game opens the folder, to show at the end that the game's own writes do not
  // lose it.
  ASSERT_EQ(cli({"prefs", "set", "removeads", "2"}), 0);
  {
    // The braces bound the game's life: it holds the folder until the closing one, and the checks
    // after it read what was left on closing.
    app::GameHost game({data, 1});
    game.prefs().setInt("paisa", 640);
    game.engine().step(1.0 / 60);  // readers see what the last frame's end committed
    // The game and the command line share this process, so the lock has to refuse a second writer
    // even within one process, and the holder it names is the test itself.
    const std::string holder = "process " + std::to_string(::getpid());
    // The restore is given the game's own start backup, a real file, so the running game is the
    // reason left for refusing it.
    for (const std::vector<std::string>& change : std::vector<std::vector<std::string>>{
             {"prefs", "set", "paisa", "9"}, {"prefs", "restore", game.startBackup()}}) {
      EXPECT_EQ(cli(change), 3) << change[1];
      EXPECT_NE(err.str().find(holder), std::string::npos) << err.str();
      EXPECT_NE(err.str().find("game"), std::string::npos) << err.str();
      // A file that is busy must not be reported as damaged, which would push the player towards a
      // needless restore.
      EXPECT_EQ(err.str().find("damaged"), std::string::npos) << err.str();
    }
    EXPECT_THROW(app::GameHost({data, 2}), platform::StoreError) << "a second game";
    EXPECT_EQ(cli({"prefs", "get", "paisa"}), 0);
    EXPECT_EQ(out.str(), "640\n");
    const std::string copy = (dir / "live.db").string();
    EXPECT_EQ(cli({"prefs", "backup", copy}), 0) << err.str();
    // Two keys are expected, removeads from before the game and paisa from within it, so the copy
    // includes what the running game has committed.
    EXPECT_EQ(SqliteSettingsStore::inspect(copy).size(), 2u);
  }
  // What prefs set acknowledged is there after the game ran and closed.
  EXPECT_EQ(stored("removeads"), 2);
  EXPECT_EQ(stored("paisa"), 640);
}

TEST_F(Cli, GameStartsDuringALoopOfReadsAreNeverRefused) {
  ASSERT_EQ(cli({"prefs", "set", "paisa", "5"}), 0);
  // The pipe carries no data; closing its write end is the signal that ends the child's loop.
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  // The child reads in a separate process, so its opens really overlap the game's starts. It first
  // closes its copy of the write end, since a pipe reports a hangup only when no writer is left.
  // It leaves through _exit, which skips the test framework's and the fixture's cleanup; that
  // belongs to the parent.
  if (reader == 0) {
    ::close(stop[1]);
    // Handed back as the exit status, which holds only 8 bits, so it is capped at 100: 256
    // failures would otherwise read as 0.
    int failures = 0;
    for (int i = 0;; ++i) {
      std::ostringstream o, e;
      if (app::runCli({"prefs", "list", "--data-dir", data}, o, e) != 0) ++failures;
      // Stop once the parent closes its end.
      pollfd p{stop[0], POLLIN, 0};
      // Waits at most 1 ms, which also paces the loop. A hangup is reported even though only
      // POLLIN was asked for, so a positive result means the parent has closed its end.
      if (::poll(&p, 1, 0) > 0) break;
    }
    ::_exit(failures > 100 ? 100 : failures);
  }
  ::close(stop[0]);
  int refused = 0;
  std::string first;
  // Each game is destroyed before the next starts, so the reader is the only possible rival. The
  // last turn has i = 39 and stores 5 + 39 = 44, the value checked at the end.
  for (int i = 0; i < 40; ++i) {
    try {
      app::GameHost game({data, static_cast<std::uint64_t>(i)});
      game.prefs().setInt("paisa", 5 + i);
    } catch (const platform::StoreError& e) {
      // Counts the refusals but keeps only the first message, enough to explain a failure without
      // printing up to 40 of them.
      if (refused++ == 0) first = e.what();
    }
  }
  ::close(stop[1]);
  // The wait has to follow the close above: the child leaves its loop only on that hangup, so in
  // the other order the parent would wait for ever.
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(refused, 0) << first;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "reads that failed";
  EXPECT_EQ(stored("paisa"), 44);
}

// ---------------------------------------------------------------------------
// Backups and restore
// ---------------------------------------------------------------------------

TEST_F(Cli, TheRestoreNamedInADamageMessageBringsTheProgressBack) {
  ASSERT_EQ(cli({"prefs", "set", "paisa", "900"}), 0);
  { app::GameHost game({data, 1}); }  // a start: a backup of paisa 900
  // Truncating replaces the content under the same name, so the next start finds a file that is
  // there but is not a database.
  std::ofstream(file, std::ios::trunc) << "scribbled";
  const std::string damagedHash = storetest::sha256(storetest::slurp(file));
  EXPECT_EQ(cli({"--headless"}), 3);
  const std::string msg = err.str();
  // The backup's path is cut out of the message instead of being looked up, so the test follows
  // the advice just as a player would.
  const auto at = msg.find("minimart prefs restore '");
  ASSERT_NE(at, std::string::npos) << msg;
  const auto from = at + std::string("minimart prefs restore '").size();
  // Takes the text up to the next quote, which relies on the path itself having no quote in it.
  const std::string backup = msg.substr(from, msg.find('\'', from) - from);

  // The restore has to work while the current file cannot be opened, since that is when it is
  // needed.
  EXPECT_EQ(cli({"prefs", "restore", backup}), 0) << err.str();
  EXPECT_EQ(stored("paisa"), 900);
  // The damaged file was kept aside, untouched.
  const auto aside = out.str().find("kept as '");
  ASSERT_NE(aside, std::string::npos) << out.str();
  // 9 is the length of "kept as '", so s is the first character of the path.
  const auto s = aside + 9;
  const std::string asideFile = out.str().substr(s, out.str().find('\'', s) - s);
  EXPECT_EQ(storetest::sha256(storetest::slurp(asideFile)), damagedHash);
}

TEST_F(Cli, BackupMakesANewFileAndRestoreRefusesWhatIsNotOurs) {
  ASSERT_EQ(cli({"prefs", "set", "paisa", "77"}), 0);
  const std::string copy = (dir / "copy.db").string();
  EXPECT_EQ(cli({"prefs", "backup", copy}), 0) << err.str();
  EXPECT_EQ(cli({"prefs", "backup", copy}), 2) << "an existing file is not overwritten";
  EXPECT_NE(err.str().find("already exists"), std::string::npos);
  // Changes the value after the copy was taken, so that 77 at the end can come only from the
  // restore.
  ASSERT_EQ(cli({"prefs", "set", "paisa", "1"}), 0);

  const std::string junk = (dir / "junk.db").string();
  std::ofstream(junk) << "not progress";
  // A refused restore must leave the present progress as it is, so the folder is hashed before the
  // junk file is offered.
  const auto before = storetest::hashes(data);
  EXPECT_EQ(cli({"prefs", "restore", junk}), 3);
  EXPECT_NE(err.str().find("not a minimart progress file"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("start afresh"), std::string::npos) << "advice for the copy, not ours";
  EXPECT_EQ(storetest::hashes(data), before);

  EXPECT_EQ(cli({"prefs", "restore", copy}), 0) << err.str();
  EXPECT_EQ(stored("paisa"), 77);
}

}  // namespace
