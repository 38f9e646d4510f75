// The headless game's output for a few seeds, kept from a known good build.
// Engine, physics and scene changes that should not alter play (speed work,
// tidying) must leave these texts exactly as they are: the same seed has to
// give the same shifts, shoppers, sales and money, line for line. A change
// that means to alter play updates the texts here, with the reason in its
// commit message (print a new text with `minimart --headless --seed N
// --shifts K`).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/Headless.h"

namespace fs = std::filesystem;

namespace {

// One recorded run: the seed and number of shifts to play, and the full text the run must print.
// The texts are string literals, so the plain pointer stays valid when a case is copied.
struct Golden {
  std::uint64_t seed;
  int shifts;
  const char* text;
};

// Inside the raw strings each space and line break counts, including the last line break before
// the closing bracket. A hand-edited text has to keep its sums: for seed 4, 200 + 287 + 100 + 300
// - 614 + 354 - 2 = 625. The progress line there says 271 because the 354 of refunds is not yet in
// it. The best shift goes by takings, not profit: for seed 5 it is shift 6 with 626, though shift
// 5 made the higher profit, 145 against 140.
const Golden kGolden[] = {
    {21, 2, R"([00:04:37] shifts done 1/2, tasks 2, shoppers 13, money 554 - clicked HomeBtn
[00:08:20] shifts done 2/2, tasks 4, shoppers 26, money 1267 - clicked HomeBtn
minimart headless: 2 shift(s), 4 task(s) in 00:08:28 of game time
  shoppers served  26 (13 with OK, 13 typed on the calculator)
  units sold       Banana 17 RedApple 15 Ananas 16 WaterLemon 7 IceCream 6 Cake 6 Burger 5 Donut 3 GreenApple 2 Orange 0
  earnings         851
  tax              4
  bonuses          200 (4 tasks)
  rewards          800 (8 ads watched)
  stock bought     1139 (3 orders)
  price changes    3
  money            200 at start, 1267 at end
  ledger           reset 200 sales 851 task bonuses 200 rewards 800 coin packs 0 stock orders -1139 refunds 359 tax -4
  reconciled       0 + causes = 1267 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      2    32      270      194      1       75  Green apple  Banana
     2      13      0    45      581      449      3      129  Pineapple    Pineapple
  totals: 2 shift(s), 26 shoppers served, 77 units sold, takings 851, tax 4, profit 204
  best shift: 2 (takings 581, profit 129)
  last shift: Pineapple ran out first: order more next time.
  last shift: Pineapple sold best (9 sold): keep its shelf full.
  reconciled       the shifts' takings 851 = the ledger's sales 851
)"},
    {4, 1, R"([00:04:46] shifts done 1/1, tasks 2, shoppers 13, money 271 - clicked HomeBtn
minimart headless: 1 shift(s), 2 task(s) in 00:04:53 of game time
  shoppers served  13 (6 with OK, 7 typed on the calculator)
  units sold       Banana 11 RedApple 10 Ananas 8 WaterLemon 4 IceCream 0 Cake 0 Burger 0 Donut 0 GreenApple 1 Orange 0
  earnings         287
  tax              2
  bonuses          100 (2 tasks)
  rewards          300 (3 ads watched)
  stock bought     614 (2 orders)
  price changes    1
  money            200 at start, 625 at end
  ledger           reset 200 sales 287 task bonuses 100 rewards 300 coin packs 0 stock orders -614 refunds 354 tax -2
  reconciled       0 + causes = 625 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      3    34      287      207      2       78  Green apple  Banana
  totals: 1 shift(s), 13 shoppers served, 34 units sold, takings 287, tax 2, profit 78
  best shift: 1 (takings 287, profit 78)
  last shift: Green apple ran out first: order more next time.
  last shift: Banana sold best (11 sold): keep its shelf full.
  reconciled       the shifts' takings 287 = the ledger's sales 287
)"},
    {9, 3, R"([00:04:29] shifts done 1/3, tasks 2, shoppers 13, money 885 - clicked HomeBtn
[00:08:06] shifts done 2/3, tasks 4, shoppers 26, money 1680 - clicked HomeBtn
[00:11:51] shifts done 3/3, tasks 6, shoppers 39, money 1880 - clicked HomeBtn
minimart headless: 3 shift(s), 6 task(s) in 00:11:59 of game time
  shoppers served  39 (19 with OK, 20 typed on the calculator)
  units sold       Banana 24 RedApple 22 Ananas 18 WaterLemon 14 IceCream 11 Cake 12 Burger 11 Donut 5 GreenApple 7 Orange 6
  earnings         1498
  tax              8
  bonuses          300 (6 tasks)
  rewards          1500 (15 ads watched)
  stock bought     1940 (5 orders)
  price changes    5
  money            200 at start, 2287 at end
  ledger           reset 200 sales 1498 task bonuses 300 rewards 1500 coin packs 0 stock orders -1940 refunds 737 tax -8
  reconciled       0 + causes = 2287 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      1    36      312      226      2       84  Green apple  Banana
     2      13      0    41      528      411      3      114  Ice cream    Banana
     3      13      0    53      658      494      3      161  Donut        Banana
  totals: 3 shift(s), 39 shoppers served, 130 units sold, takings 1498, tax 8, profit 359
  best shift: 3 (takings 658, profit 161)
  last shift: Donut ran out first: order more next time.
  last shift: Banana sold best (6 sold): keep its shelf full.
  reconciled       the shifts' takings 1498 = the ledger's sales 1498
)"},
    {5, 6, R"([00:04:17] shifts done 1/6, tasks 2, shoppers 13, money 502 - clicked HomeBtn
[00:08:11] shifts done 2/6, tasks 4, shoppers 26, money 1468 - clicked HomeBtn
[00:11:59] shifts done 3/6, tasks 6, shoppers 39, money 1834 - clicked HomeBtn
[00:15:44] shifts done 4/6, tasks 8, shoppers 52, money 2146 - clicked HomeBtn
[00:19:25] shifts done 5/6, tasks 10, shoppers 65, money 2507 - clicked HomeBtn
[00:23:18] shifts done 6/6, tasks 12, shoppers 78, money 2981 - clicked HomeBtn
minimart headless: 6 shift(s), 12 task(s) in 00:23:26 of game time
  shoppers served  78 (39 with OK, 39 typed on the calculator)
  units sold       Banana 42 RedApple 41 Ananas 36 WaterLemon 27 IceCream 29 Cake 31 Burger 24 Donut 15 GreenApple 13 Orange 10
  earnings         3304
  tax              19
  bonuses          600 (12 tasks)
  rewards          1500 (15 ads watched)
  stock bought     2616 (7 orders)
  price changes    11
  money            200 at start, 2981 at end
  ledger           reset 200 sales 3304 task bonuses 600 rewards 1500 coin packs 0 stock orders -2616 refunds 12 tax -19
  reconciled       0 + causes = 2981 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      1    38      328      238      2       88  Green apple  Banana
     2      13      0    45      600      458      3      139  Cake         Cake
     3      13      0    44      553      412      3      138  Orange       Banana
     4      13      0    43      579      435      4      140  Burger       Banana
     5      13      0    51      618      470      3      145  Burger       Banana
     6      13      0    47      626      482      4      140  Burger       Banana
  totals: 6 shift(s), 78 shoppers served, 268 units sold, takings 3304, tax 19, profit 790
  best shift: 6 (takings 626, profit 140)
  last shift: Burger ran out first: order more next time.
  last shift: Banana sold best (6 sold): keep its shelf full.
  reconciled       the shifts' takings 3304 = the ledger's sales 3304
)"},
};

// Each entry of the table becomes a test of its own, so one seed whose play has changed does not
// hide the results of the others.
class GoldenSummary : public ::testing::TestWithParam<Golden> {};

// Plays a whole game from an empty data folder and compares what it printed with the recorded
// text. The result may depend on nothing but the seed and the number of shifts, so the folder must
// not carry anything over from another run.
TEST_P(GoldenSummary, SameSeedSameGame) {
  const Golden& g = GetParam();
  // The process id and the seed go into the name, so test processes running side by side, and the
  // cases within one of them, do not share a progress file.
  const fs::path dir =
      fs::temp_directory_path() /
      ("minimart-golden-" + std::to_string(::getpid()) + "-" + std::to_string(g.seed));
  // A run that was killed may have left a folder under the same process id. Its saved money and
  // stock would carry on into this game, while the recorded texts start from 200 coins. Removing a
  // folder that does not exist is no error.
  fs::remove_all(dir);
  // Only the folder, seed and shifts are set; the other options keep their defaults, and the
  // recorded texts rest on those too.
  app::HeadlessOptions o;
  o.dataDir = dir.string();
  o.seed = g.seed;
  o.shifts = g.shifts;
  // The streams are kept apart: only the normal output is compared, while the error text is
  // printed if the run returns anything but 0.
  std::ostringstream out, err;
  // An EXPECT rather than an ASSERT, so after a failed run the folder is still removed and the
  // text still compared, which shows how far the game got.
  EXPECT_EQ(app::runHeadless(o, out, err), 0) << err.str();
  // The output is already in memory, so the folder can go before the comparison, whatever that
  // finds.
  fs::remove_all(dir);
  // Compared as one whole string, so a single changed digit or space fails the case. The message
  // names the seed and shifts, the two numbers needed to print the new text.
  EXPECT_EQ(out.str(), g.text) << "seed " << g.seed << ", " << g.shifts << " shift(s)";
}

// The last argument names the cases by their content, such as Seed21Shifts2, instead of by
// position, so adding an entry in the middle does not rename the rest. GoogleTest needs these
// names to be unique and made of letters, digits and underscores, so two entries must not share
// both seed and shifts.
INSTANTIATE_TEST_SUITE_P(Game, GoldenSummary, ::testing::ValuesIn(kGolden), [](const auto& info) {
  return "Seed" + std::to_string(info.param.seed) + "Shifts" + std::to_string(info.param.shifts);
});

}  // namespace
