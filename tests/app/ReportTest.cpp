// The shift report over shifts the bot plays: its figures against the coin
// ledger and what the bot saw, and `minimart report` after headless runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/Cli.h"
#include "app/GameHost.h"
#include "app/Invariants.h"
#include "checkout/ShiftReport.h"
#include "progress/Keys.h"
#include "progress/ShiftHistory.h"
#include "scenes/Scenes.h"

namespace fs = std::filesystem;
using progress::MoneyCause;
using progress::ShiftRecord;

namespace {

// A scratch folder for one test. The process id and the name keep parallel runs apart, and
// leftovers are removed at the start as well as at the end. It is not created here, so the first
// command meets a folder that does not exist.
struct Folder {
  std::string dir;
  explicit Folder(const std::string& name) {
    dir =
        (fs::temp_directory_path() / ("minimart-report-" + std::to_string(::getpid()) + "-" + name))
            .string();
    fs::remove_all(dir);
  }
  ~Folder() { fs::remove_all(dir); }
};

struct SeedCase {
  std::uint64_t seed;
  int shifts;
};

class BotShifts : public ::testing::TestWithParam<SeedCase> {};

}  // namespace

// The invariant checker compares the report with the ledger cause by cause
// after every frame; here the shifts' other figures meet what the bot saw.
TEST_P(BotShifts, TheReportReconcilesWithTheLedgerToTheCoin) {
  // The seed fixes both the game's random numbers and the bot's, so a failing case can be played
  // again.
  const SeedCase c = GetParam();
  Folder folder("seed" + std::to_string(c.seed));
  app::GameHost host({folder.dir, c.seed, true});
  platform::Engine& e = host.engine();
  // Created before the first scene loads, so that its ledger follows the money from the beginning;
  // the totals below depend on that.
  app::InvariantChecker invariants(e, host.prefs());
  app::Bot bot(c.seed, c.shifts);
  e.loadSceneNow(scenes::kSplash);
  // The limit is an hour of game time per shift at 60 frames a second, 216000 frames, or 432000
  // for two shifts. It stops a bot that got stuck from running for ever.
  for (int frame = 0; !bot.done() && frame < 60 * 3600 * c.shifts; ++frame) {
    // The bot acts first and the step then plays the frame, so the check after it sees the results
    // of that action.
    bot.tick(e);
    e.step(1.0 / 60.0);
    std::string why;
    ASSERT_TRUE(invariants.check(why)) << why;
  }
  // Tells a finished bot from a loop that ended at the frame limit, where the totals would be
  // incomplete.
  ASSERT_TRUE(bot.done());
  const std::vector<ShiftRecord> shifts = progress::shiftHistory(host.prefs());
  ASSERT_EQ(shifts.size(), static_cast<std::size_t>(c.shifts));
  const app::BotStats& seen = bot.stats();
  const progress::Ledger& ledger = invariants.ledger();
  std::int64_t served = 0, takings = 0, tax = 0, tasks = 0, bonuses = 0, rewards = 0;
  std::array<std::int64_t, progress::kKindCount> sold{};
  for (const ShiftRecord& s : shifts) {
    // The cost is worked out again from units sold and catalogue prices, independently of the
    // figure in the record.
    std::int64_t cost = 0;
    for (const auto& k : progress::kCatalogue) {
      sold[progress::index(k.kind)] += s.sold[progress::index(k.kind)];
      cost += s.sold[progress::index(k.kind)] * k.unitCost;
    }
    EXPECT_EQ(s.costOfGoods, cost);
    // Profit is takings less goods and tax; bonuses and rewards are recorded but do not count
    // towards it.
    EXPECT_EQ(s.profit(), s.takings - cost - s.tax);
    EXPECT_GT(s.served, 0);
    served += s.served;
    takings += s.takings;
    tax += s.tax;
    tasks += s.tasks;
    bonuses += s.bonuses;
    rewards += s.rewards;
  }
  // Takings are checked against two separate witnesses: the ledger, which follows the money, and
  // the bot, which counted while playing.
  EXPECT_EQ(takings, ledger.moneyOf(MoneyCause::Sale));
  EXPECT_EQ(takings, seen.earnings);
  // The ledger holds tax as money leaving, so its sign is turned: a tax of 30 in the records is
  // -30 there.
  EXPECT_EQ(tax, -ledger.moneyOf(MoneyCause::Tax));
  EXPECT_EQ(tax, seen.tax);
  EXPECT_EQ(bonuses, ledger.moneyOf(MoneyCause::TaskBonus));
  EXPECT_EQ(rewards, ledger.moneyOf(MoneyCause::Reward));
  EXPECT_EQ(served, seen.shoppersServed);
  EXPECT_EQ(tasks, seen.tasks);
  for (const auto& k : progress::kCatalogue)
    EXPECT_EQ(sold[progress::index(k.kind)], seen.unitsSold[progress::index(k.kind)]) << k.kindName;
  // Only the last record can match the present money, as each one keeps the amount at the end of
  // its own shift.
  EXPECT_EQ(shifts.back().moneyAtEnd, host.prefs().getInt(progress::keys::kMoney));
  // Nothing is left over outside the history once the bot has gone home.
  EXPECT_EQ(checkout::ShiftReport::of(e).sinceLastSummary().moneyChange(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BotShifts,
                         ::testing::Values(SeedCase{2, 2}, SeedCase{7, 1}, SeedCase{13, 3},
                                           SeedCase{21, 2}, SeedCase{40, 2}),
                         [](const auto& i) {
                           // Gives names such as Seed2Shifts2, made of letters and digits because
                           // the test framework accepts no spaces or dashes in them.
                           return "Seed" + std::to_string(i.param.seed) + "Shifts" +
                                  std::to_string(i.param.shifts);
                         });

namespace {

/// The "sales N" of a headless run's ledger line.
std::int64_t ledgerSales(const std::string& headlessOutput) {
  // Finds the ledger line first, so that " sales " elsewhere in the earlier output is not picked
  // up. If that line is missing, the second search starts past the end and fails too.
  const auto line = headlessOutput.find("  ledger ");
  const auto at = headlessOutput.find(" sales ", line);
  EXPECT_NE(at, std::string::npos) << headlessOutput;
  // 7 is the length of " sales ", and the conversion stops at the first character after the
  // number. -1 stands for a figure that was not found.
  return at == std::string::npos ? -1 : std::stoll(headlessOutput.substr(at + 7));
}

struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // Looks the column up by its heading, so the tests do not depend on the order of the columns.
  // Cells in the column must be whole numbers, as anything else makes the conversion throw.
  std::int64_t sum(const std::string& column) const {
    const auto at = std::find(header.begin(), header.end(), column);
    EXPECT_NE(at, header.end()) << column;
    std::int64_t total = 0;
    for (const auto& r : rows)
      total += std::stoll(r.at(static_cast<std::size_t>(at - header.begin())));
    return total;
  }
};

// Runs the report on a folder and splits its output at commas, with no handling of quoted cells.
// The first line becomes the header and the others the rows.
Csv report(const std::string& dir) {
  std::ostringstream out, err;
  EXPECT_EQ(app::runCli({"report", "--csv", "--data-dir", dir}, out, err), 0) << err.str();
  Csv csv;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream l(line);
    for (std::string cell; std::getline(l, cell, ',');) cells.push_back(cell);
    // Splitting with getline drops an empty last cell: "1,2," gives two cells, so the third is
    // added here to keep the row as wide as the header.
    if (line.back() == ',') cells.emplace_back();
    if (csv.header.empty())
      csv.header = cells;
    else
      csv.rows.push_back(cells);
  }
  for (const auto& r : csv.rows) EXPECT_EQ(r.size(), csv.header.size());
  return csv;
}

// Plays a run and returns its printed text. Calling it again on the same folder continues the
// stored progress, so the history grows from run to run.
std::string headless(const std::string& dir, int shifts, int seed) {
  std::ostringstream out, err;
  EXPECT_EQ(app::runCli({"--headless", "--shifts", std::to_string(shifts), "--seed",
                         std::to_string(seed), "--data-dir", dir},
                        out, err),
            0)
      << err.str();
  return out.str();
}

}  // namespace

TEST(MinimartReport, CsvAfterTwentyHeadlessShiftsHasTwentyRowsWhoseTakingsAddUpToTheSales) {
  Folder folder("twenty");
  const std::string played = headless(folder.dir, 20, 3);
  const Csv csv = report(folder.dir);
  ASSERT_EQ(csv.rows.size(), 20u);
  // The first column is the shift's number, counted from 1.
  EXPECT_EQ(csv.rows.front().front(), "1");
  EXPECT_EQ(csv.rows.back().front(), "20");
  // Compares two outputs made in separate ways: the stored history, and the ledger printed while
  // the shifts were played.
  EXPECT_EQ(csv.sum("takings"), ledgerSales(played));
  EXPECT_EQ(csv.sum("profit"), csv.sum("takings") - csv.sum("cost_of_goods") - csv.sum("tax"));
}

TEST(MinimartReport, ALaterRunAddsItsShiftsAndReportsOnlyThose) {
  Folder folder("later");
  const std::string first = headless(folder.dir, 2, 5);
  const std::string second = headless(folder.dir, 1, 6);
  // The second run's own report starts at the third shift.
  const auto table = second.find("shift report\n");
  ASSERT_NE(table, std::string::npos) << second;
  std::istringstream lines(second.substr(table));
  std::string title, header, row, totals;
  // Read in the order they are printed: title, header, one shift, totals. With a second shift in
  // the table, the fourth line would not be the totals and the check on it would fail.
  std::getline(lines, title);
  std::getline(lines, header);
  std::getline(lines, row);
  std::getline(lines, totals);
  // Reads only the number at the start of the row and ignores the rest.
  EXPECT_EQ(std::stoi(row), 3) << row;
  EXPECT_NE(totals.find("totals: 1 shift(s)"), std::string::npos) << totals;
  const Csv csv = report(folder.dir);
  ASSERT_EQ(csv.rows.size(), 3u);
  // Each run prints the sales of its own shifts alone, so the two figures have to be added to
  // match the whole history.
  EXPECT_EQ(csv.sum("takings"), ledgerSales(first) + ledgerSales(second));
}

TEST(MinimartReport, AFolderWithoutProgressPrintsAnEmptyHistoryAndWritesNothing) {
  Folder folder("empty");
  const Csv csv = report(folder.dir);
  EXPECT_TRUE(csv.rows.empty());
  // The column headings are printed even without shifts, so a program reading the output still
  // finds its columns.
  EXPECT_FALSE(csv.header.empty());
  EXPECT_FALSE(fs::exists(folder.dir + "/progress.db"));
  std::ostringstream out, err;
  // Arguments that do not fit are refused with 2: a stray word after report, and --csv without
  // report.
  EXPECT_EQ(app::runCli({"report", "extra"}, out, err), 2);
  EXPECT_EQ(app::runCli({"--csv", "--headless"}, out, err), 2);
}

TEST(MinimartReport, TheHistoryGoesWithABackupAndComesBackWithItsRestore) {
  Folder folder("backup");
  headless(folder.dir, 2, 8);
  // Placed beside the folder and not in it, so the folder's cleanup does not remove it and the
  // test has to.
  const std::string copy = folder.dir + "-copy.db";
  // A backup does not overwrite an existing file, so one left by an earlier run would make the
  // command fail.
  fs::remove(copy);
  std::ostringstream out, err;
  ASSERT_EQ(app::runCli({"prefs", "backup", copy, "--data-dir", folder.dir}, out, err), 0)
      << err.str();
  const Csv before = report(folder.dir);
  // Adds a third shift after the copy, so the restore has something to take away again.
  headless(folder.dir, 1, 9);
  ASSERT_EQ(report(folder.dir).rows.size(), 3u);
  ASSERT_EQ(app::runCli({"prefs", "restore", copy, "--data-dir", folder.dir}, out, err), 0)
      << err.str();
  const Csv after = report(folder.dir);
  // Compares the rows cell by cell, so the two old shifts must come back with the same figures and
  // not just in the same number.
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.rows.size(), 2u);
  fs::remove(copy);
}
