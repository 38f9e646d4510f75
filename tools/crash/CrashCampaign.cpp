// Crash campaign: the real game, played by the bot on one data folder, is
// killed with SIGKILL at random moments, again and again. The game tells this
// program each write as it makes it, and when a commit (the end of a frame)
// has put them in the file (through a pipe, so nothing is lost when the game
// dies). After every kill the progress file must open and hold every
// acknowledged value. The writes made since the last commit may be in the
// file or not, but only all of them or none: a frame is never kept in part.
// The history of finished shifts is checked the same way (each field of a
// row is heard as a write "history/ROW/FIELD"), and one round in five is
// killed just as a shift's row is being written.
//
// Some rounds kill a `prefs restore` of a start backup, or a `prefs backup`
// to a new file, at a random moment instead. A restore that said it was done
// must have put the backup's values in place; one that was killed leaves the
// progress as it was or as the backup has it, never neither, and the next
// start finishes what it began. A copy that said it was done is whole; a
// killed one is whole or absent. After every round the folder must hold a
// good progress file and every start backup in it must be good.
//
//   crash_campaign [--rounds N] [--seed N] [--dir DIR]
//
// Exit 0 when no acknowledged write was lost and no file was refused.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Bot.h"
#include "app/Cli.h"
#include "app/GameHost.h"
#include "platform/DataFolder.h"
#include "platform/SqliteSettingsStore.h"
#include "scenes/Scenes.h"

namespace {

using Values = std::map<std::string, std::int32_t>;

struct Write {
  bool clearAll = false;
  std::string key;
  std::int32_t value = 0;
};

/// The child: plays until killed, reporting every write on `fd`.
[[noreturn]] void play(const std::string& dir, std::uint64_t seed, int fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  try {
    app::GameHost host({dir, seed, true});
    using Event = platform::SqliteSettingsStore::WriteEvent;
    host.prefs().watchWrites([fd](Event event, std::string_view key, std::int32_t value) {
      std::string line = "C\n";
      if (event != Event::Committed)
        line = "W " + (event == Event::DeleteAll ? std::string("*") : std::string(key)) + " " +
               std::to_string(value) + "\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(9);
    });
    platform::Engine& e = host.engine();
    app::Bot bot(seed, 1 << 20);
    e.loadSceneNow(scenes::kSplash);
    for (;;) {
      bot.tick(e);
      e.stepMicros(16'667);
    }
  } catch (const std::exception& ex) {
    std::string line = std::string("E ") + ex.what() + "\n";
    (void)::write(fd, line.data(), line.size());
    ::_exit(8);
  }
}

Values stored(const std::string& file) {
  Values v;
  const auto contents = platform::SqliteSettingsStore::inspectAll(file);
  for (const auto& [k, x] : contents.keys) v[k] = x;
  for (std::size_t row = 0; row < contents.history.size(); ++row)
    for (const auto& [name, x] : contents.history[row].fields)
      v["history/" + std::to_string(row) + "/" + name] = x;
  return v;
}

/// The child of a prefs round: runs the command, says "D" once it returned 0.
[[noreturn]] void prefs(const std::vector<std::string>& args, const std::string& dir, int fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::ostringstream out, err;
  const int code = app::runPrefs(args, dir, out, err);
  const std::string line = code == 0 ? "D\n" : "E " + std::to_string(code) + " " + err.str();
  (void)::write(fd, line.data(), line.size());
  ::_exit(code == 0 ? 0 : 8);
}

using Clock = std::chrono::steady_clock;

/// Runs `args` in a child, killed after `delay` unless it ends first. True
/// when it said it was done before the kill. `took` gets how long it ran.
bool killedPrefs(const std::vector<std::string>& args, const std::string& dir,
                 std::chrono::microseconds delay, std::string& failure, Clock::duration& took) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) std::exit(1);
  if (child == 0) {
    ::close(fds[0]);
    prefs(args, dir, fds[1]);
  }
  ::close(fds[1]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  took = Clock::now() - start;
  std::string said;
  char chunk[512];
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (said.rfind("E ", 0) == 0) failure = said;
  return said == "D\n";
}

bool isHistory(const std::string& key) {
  return key.rfind("history/", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 500;
  std::uint64_t seed = 1;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rounds")
      rounds = std::atoi(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--dir")
      dir = argv[i + 1];
    else {
      std::cerr << "usage: crash_campaign [--rounds N] [--seed N] [--dir DIR]\n";
      return 2;
    }
  }
  if (dir.empty()) dir = (std::filesystem::temp_directory_path() / "minimart-crash").string();
  std::filesystem::remove_all(dir);
  const std::string file = platform::SqliteSettingsStore::fileIn(dir);
  std::mt19937_64 rng(seed);

  Values model;  // what the file must hold: every acknowledged write so far
  int kills = 0;
  long long acknowledged = 0, lost = 0, refused = 0, underWay = 0, startKills = 0;
  long long restoreKills = 0, restoresDone = 0, restoresFinishedAtStart = 0, backupKills = 0,
            copiesDone = 0, copiesAbsent = 0, noGoodFile = 0, badBackups = 0, halfCopies = 0;
  // How long a restore or a copy takes here, so kills fall anywhere inside one.
  auto restoreTime = std::chrono::microseconds(4000), copyTime = std::chrono::microseconds(3000);
  const std::string copies = dir + "-copies";
  std::filesystem::remove_all(copies);
  std::filesystem::create_directories(copies);
  // After every round: a good progress file (once a restore stopped half-way
  // is finished, as the next start does first) and only good start backups.
  auto folderSound = [&](int round, bool& restoreFinished) {
    restoreFinished = false;
    if (!std::filesystem::exists(file) && !std::filesystem::exists(file + ".restore"))
      return model.empty();
    try {
      const platform::DataFolderLock lock(dir, "check");
      restoreFinished = platform::SqliteSettingsStore::finishRestore(file);
      (void)platform::SqliteSettingsStore::inspect(file);
    } catch (const std::exception& ex) {
      std::cerr << "round " << round << ": no good progress file: " << ex.what() << "\n";
      return false;
    }
    for (const std::string& b : platform::StartBackups(dir).list()) {
      try {
        (void)platform::SqliteSettingsStore::inspect(b);
      } catch (const std::exception& ex) {
        std::cerr << "round " << round << ": a start backup is bad: " << ex.what() << "\n";
        ++badBackups;
      }
    }
    return true;
  };
  auto compare = [&](int round, const Values& now, const Values& want, const char* what) {
    for (const auto& [k, v] : want) {
      const auto it = now.find(k);
      if (it == now.end() || it->second != v) {
        std::cerr << "round " << round << ": '" << k << "' " << what << " " << v << ", found "
                  << (it == now.end() ? std::string("nothing") : std::to_string(it->second))
                  << "\n";
        ++lost;
      }
    }
    for (const auto& [k, v] : now)
      if (!want.count(k)) {
        std::cerr << "round " << round << ": '" << k << "' = " << v << " was never written\n";
        ++lost;
      }
  };
  long long historyKills = 0, rowsChecked = 0;
  for (int round = 1; round <= rounds; ++round) {
    // About one round in six kills a restore, one in six a copy.
    const auto kind = rng() % 6;
    const std::vector<std::string> backups = platform::StartBackups(dir).list();
    if (kind == 0 && !backups.empty() && !model.empty()) {
      const std::string& source = backups[rng() % backups.size()];
      const Values restored = stored(source);
      const auto delay = std::chrono::microseconds(rng() % (restoreTime.count() * 3 / 2 + 1));
      std::string failure;
      Clock::duration took{};
      const bool done = killedPrefs({"restore", source}, dir, delay, failure, took);
      ++kills;
      ++restoreKills;
      // Kills spread over the whole run of one: the estimate follows what a finished one took.
      restoreTime = done ? std::chrono::duration_cast<std::chrono::microseconds>(took)
                         : std::min(restoreTime * 3 / 2, std::chrono::microseconds(2'000'000));
      if (!failure.empty()) {
        std::cerr << "round " << round << ": the restore failed: " << failure;
        ++refused;
        break;
      }
      bool finished = false;
      if (!folderSound(round, finished)) {
        ++noGoodFile;
        break;
      }
      restoresFinishedAtStart += finished ? 1 : 0;
      const Values now = stored(file);
      if (done) {
        ++restoresDone;
        compare(round, now, restored, "restored as");
      } else if (now != model && now != restored) {
        std::cerr << "round " << round << ": a stopped restore left neither the old progress "
                  << "nor the backup\n";
        compare(round, now, model, "acknowledged as");
      }
      model = now;
      continue;
    }
    if (kind == 1 && !model.empty()) {
      const std::string dest = copies + "/copy-" + std::to_string(round) + ".db";
      const auto delay = std::chrono::microseconds(rng() % (copyTime.count() * 3 / 2 + 1));
      std::string failure;
      Clock::duration took{};
      const bool done = killedPrefs({"backup", dest}, dir, delay, failure, took);
      ++kills;
      ++backupKills;
      // Kills spread over the whole run of one: the estimate follows what a finished one took.
      copyTime = done ? std::chrono::duration_cast<std::chrono::microseconds>(took)
                      : std::min(copyTime * 3 / 2, std::chrono::microseconds(2'000'000));
      if (!failure.empty()) {
        std::cerr << "round " << round << ": the copy failed: " << failure;
        ++refused;
        break;
      }
      bool finished = false;
      if (!folderSound(round, finished)) {
        ++noGoodFile;
        break;
      }
      compare(round, stored(file), model, "acknowledged as");
      if (std::filesystem::exists(dest)) {
        try {
          compare(round, stored(dest), model, "copied as");
        } catch (const std::exception& ex) {
          std::cerr << "round " << round << ": the copy is bad: " << ex.what() << "\n";
          ++lost;
        }
        copiesDone += done ? 1 : 0;
      } else {
        if (done) {
          std::cerr << "round " << round << ": a copy said done is missing\n";
          ++lost;
        }
        ++copiesAbsent;
      }
      if (std::filesystem::exists(dest + ".new")) ++halfCopies;
      continue;
    }
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
      ::close(fds[0]);
      play(dir, seed * 1000003 + static_cast<std::uint64_t>(round), fds[1]);
    }
    ::close(fds[1]);
    // One round in ten is killed during start-up (while the file is checked,
    // created or backed up); the others after a random number of acknowledged
    // writes. A random few microseconds more let kills land inside a write or
    // a checkpoint too.
    const bool atStart = rng() % 10 == 0;
    // Another one in five is killed as the next shift's row is written (at
    // the sales summary), a random few microseconds after the game says so.
    const bool atRow = !atStart && rng() % 5 == 0;
    const int killAfter = atStart ? 0 : atRow ? INT32_MAX : 1 + static_cast<int>(rng() % 700);
    const auto extra = std::chrono::microseconds(atStart ? rng() % 40000 : rng() % 3000);
    if (killAfter == 0) ++startKills;

    std::vector<Write> pending;  // written since the last commit
    std::string buffer, failure;
    bool rowHeard = false;
    int acksThisRound = 0;
    bool killed = false;
    auto applyTo = [](Values& values, const std::vector<Write>& writes) {
      for (const Write& w : writes) {
        if (w.clearAll)
          values.clear();
        else
          values[w.key] = w.value;
      }
    };
    auto apply = [&](const std::string& line) {
      if (line.empty()) return;
      if (line[0] == 'E') {
        failure = line.substr(2);
        return;
      }
      if (line[0] == 'C') {
        applyTo(model, pending);
        acknowledged += static_cast<long long>(pending.size());
        acksThisRound += static_cast<int>(pending.size());
        pending.clear();
        return;
      }
      const auto sp = line.find(' ', 2);
      Write w;
      w.key = line.substr(2, sp - 2);
      w.clearAll = w.key == "*";
      w.value = static_cast<std::int32_t>(std::strtol(line.c_str() + sp + 1, nullptr, 10));
      if (atRow && isHistory(w.key)) rowHeard = true;
      pending.push_back(std::move(w));
    };
    auto killNow = [&] {
      if (killed) return;
      std::this_thread::sleep_for(extra);
      ::kill(child, SIGKILL);
      killed = true;
    };
    if (killAfter == 0) killNow();
    char chunk[4096];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
        apply(buffer.substr(0, nl));
        buffer.erase(0, nl + 1);
      }
      if (acksThisRound >= killAfter || rowHeard) {
        if (rowHeard && !killed) ++historyKills;
        killNow();
      }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++kills;
    if (!failure.empty()) {
      std::cerr << "round " << round << ": the game stopped: " << failure;
      ++refused;
      break;
    }

    bool finished = false;
    if (!folderSound(round, finished)) {
      ++noGoodFile;
      break;
    }
    if (!std::filesystem::exists(file) && model.empty()) continue;  // killed before creating it
    Values now;
    try {
      now = stored(file);
    } catch (const std::exception& ex) {
      std::cerr << "round " << round << ": the file was refused: " << ex.what() << "\n";
      ++refused;
      break;
    }
    // The writes since the last commit may have been kept or not, all together.
    if (!pending.empty()) {
      Values with = model;
      applyTo(with, pending);
      if (now == with && now != model) {
        model = with;
        ++underWay;
      }
    }
    if (now != model) {
      if (!pending.empty())
        std::cerr << "round " << round << ": the file holds neither the last commit nor the "
                  << pending.size() << " writes after it, all kept\n";
      for (const auto& [k, v] : model) {
        const auto it = now.find(k);
        if (it == now.end() || it->second != v) {
          std::cerr << "round " << round << ": '" << k << "' acknowledged as " << v << ", found "
                    << (it == now.end() ? std::string("nothing") : std::to_string(it->second))
                    << "\n";
          ++lost;
        }
      }
      for (const auto& [k, v] : now)
        if (!model.count(k)) {
          std::cerr << "round " << round << ": '" << k << "' = " << v << " was never written\n";
          ++lost;
        }
      model = now;
    }
    for (const auto& [k, v] : now)
      if (isHistory(k) && k.size() > 8 && k.compare(k.size() - 8, 8, "/takings") == 0)
        ++rowsChecked;
    if (round % 50 == 0)
      std::cout << "round " << round << "/" << rounds << ": " << acknowledged
                << " acknowledged writes, " << lost << " lost" << std::endl;
  }
  std::cout << "crash campaign: " << kills << " kills (" << startKills << " during start-up, "
            << restoreKills << " of restores, " << backupKills << " of copies), " << acknowledged
            << " acknowledged writes, " << underWay << " commits under way at a kill kept, " << lost
            << " lost, " << refused << " files refused\n"
            << "  history: " << historyKills << " kills as a shift's row was written, "
            << rowsChecked << " history rows checked after the kills\n"
            << "  restores: " << restoresDone << " done before the kill, "
            << restoresFinishedAtStart << " stopped half-way and finished by the next start\n"
            << "  copies: " << copiesDone << " done before the kill, " << copiesAbsent
            << " not made, " << halfCopies << " half-made copies left beside them\n"
            << "  folders left without a good file: " << noGoodFile
            << ", bad start backups: " << badBackups << "\n";
  std::filesystem::remove_all(copies);
  return lost == 0 && refused == 0 && noGoodFile == 0 && badBackups == 0 ? 0 : 1;
}
