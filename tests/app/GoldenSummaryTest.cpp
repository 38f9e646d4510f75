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

struct Golden {
  std::uint64_t seed;
  int shifts;
  const char* text;
};

const Golden kGolden[] = {
    {21, 2, R"([00:04:37] shifts done 1/2, tasks 2, shoppers 13, money 554 - clicked HomeBtn
[00:08:21] shifts done 2/2, tasks 4, shoppers 26, money 1267 - clicked HomeBtn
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
[00:11:47] shifts done 3/3, tasks 6, shoppers 39, money 1878 - clicked HomeBtn
minimart headless: 3 shift(s), 6 task(s) in 00:11:55 of game time
  shoppers served  39 (19 with OK, 20 typed on the calculator)
  units sold       Banana 24 RedApple 22 Ananas 18 WaterLemon 14 IceCream 11 Cake 12 Burger 10 Donut 5 GreenApple 7 Orange 6
  earnings         1480
  tax              9
  bonuses          300 (6 tasks)
  rewards          1500 (15 ads watched)
  stock bought     1923 (5 orders)
  price changes    5
  money            200 at start, 2268 at end
  ledger           reset 200 sales 1480 task bonuses 300 rewards 1500 coin packs 0 stock orders -1923 refunds 720 tax -9
  reconciled       0 + causes = 2268 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      1    36      312      226      2       84  Green apple  Banana
     2      13      0    41      528      411      3      114  Ice cream    Banana
     3      13      0    52      640      479      4      157  Donut        Banana
  totals: 3 shift(s), 39 shoppers served, 129 units sold, takings 1480, tax 9, profit 355
  best shift: 3 (takings 640, profit 157)
  last shift: Donut ran out first: order more next time.
  last shift: Banana sold best (6 sold): keep its shelf full.
  reconciled       the shifts' takings 1480 = the ledger's sales 1480
)"},
    {5, 6, R"([00:04:19] shifts done 1/6, tasks 2, shoppers 13, money 502 - clicked HomeBtn
[00:08:02] shifts done 2/6, tasks 4, shoppers 26, money 1427 - clicked HomeBtn
[00:11:42] shifts done 3/6, tasks 6, shoppers 39, money 1900 - clicked HomeBtn
[00:15:33] shifts done 4/6, tasks 8, shoppers 52, money 2136 - clicked HomeBtn
[00:19:03] shifts done 5/6, tasks 10, shoppers 65, money 2485 - clicked HomeBtn
[00:22:57] shifts done 6/6, tasks 12, shoppers 78, money 2467 - clicked HomeBtn
minimart headless: 6 shift(s), 12 task(s) in 00:23:05 of game time
  shoppers served  78 (39 with OK, 39 typed on the calculator)
  units sold       Banana 42 RedApple 41 Ananas 36 WaterLemon 27 IceCream 29 Cake 30 Burger 21 Donut 16 GreenApple 17 Orange 15
  earnings         3294
  tax              25
  bonuses          600 (12 tasks)
  rewards          1400 (14 ads watched)
  stock bought     3014 (8 orders)
  price changes    10
  money            200 at start, 2921 at end
  ledger           reset 200 sales 3294 task bonuses 600 rewards 1400 coin packs 0 stock orders -3014 refunds 466 tax -25
  reconciled       0 + causes = 2921 = money at end
shift report
 shift  served turned  sold  takings     cost    tax   profit  ran out      best seller
     1      13      1    38      328      238      2       88  Green apple  Banana
     2      13      0    42      559      428      3      128  Cake         Cake
     3      13      0    52      636      479      3      154  Donut        Banana
     4      13      0    46      603      467      4      132  Burger       Banana
     5      13      0    45      524      389      6      129  Burger       Banana
     6      13      0    51      644      494      7      143  Cake         Cake
  totals: 6 shift(s), 78 shoppers served, 274 units sold, takings 3294, tax 25, profit 774
  best shift: 6 (takings 644, profit 143)
  last shift: Cake ran out first: order more next time.
  last shift: Cake sold best (7 sold): keep its shelf full.
  reconciled       the shifts' takings 3294 = the ledger's sales 3294
)"},
};

class GoldenSummary : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenSummary, SameSeedSameGame) {
  const Golden& g = GetParam();
  const fs::path dir =
      fs::temp_directory_path() /
      ("minimart-golden-" + std::to_string(::getpid()) + "-" + std::to_string(g.seed));
  fs::remove_all(dir);
  app::HeadlessOptions o;
  o.dataDir = dir.string();
  o.seed = g.seed;
  o.shifts = g.shifts;
  std::ostringstream out, err;
  EXPECT_EQ(app::runHeadless(o, out, err), 0) << err.str();
  fs::remove_all(dir);
  EXPECT_EQ(out.str(), g.text) << "seed " << g.seed << ", " << g.shifts << " shift(s)";
}

INSTANTIATE_TEST_SUITE_P(Game, GoldenSummary, ::testing::ValuesIn(kGolden), [](const auto& info) {
  return "Seed" + std::to_string(info.param.seed) + "Shifts" + std::to_string(info.param.shifts);
});

}  // namespace
