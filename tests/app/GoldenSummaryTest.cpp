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
    {21, 2, R"([00:04:30] shifts done 1/2, tasks 2, shoppers 13, money 354 - clicked HomeBtn
[00:08:07] shifts done 2/2, tasks 4, shoppers 26, money 654 - clicked HomeBtn
minimart headless: 2 shift(s), 4 task(s) in 00:08:14 of game time
  shoppers served  26 (13 with OK, 13 typed on the calculator)
  units sold       Banana 19 RedApple 18 Ananas 11 WaterLemon 8 IceCream 6 Cake 6 Burger 2 Donut 0 GreenApple 1 Orange 0
  earnings         778
  tax              1
  bonuses          200 (4 tasks)
  rewards          800 (8 ads watched)
  stock bought     1323 (4 orders)
  price changes    3
  money            200 at start, 654 at end
)"},
    {4, 1, R"([00:04:11] shifts done 1/1, tasks 2, shoppers 13, money 385 - clicked HomeBtn
minimart headless: 1 shift(s), 2 task(s) in 00:04:18 of game time
  shoppers served  13 (6 with OK, 7 typed on the calculator)
  units sold       Banana 12 RedApple 11 Ananas 6 WaterLemon 7 IceCream 0 Cake 0 Burger 0 Donut 0 GreenApple 1 Orange 0
  earnings         310
  tax              2
  bonuses          100 (2 tasks)
  rewards          300 (3 ads watched)
  stock bought     523 (2 orders)
  price changes    1
  money            200 at start, 385 at end
)"},
    {9, 3, R"([00:04:29] shifts done 1/3, tasks 2, shoppers 13, money 885 - clicked HomeBtn
[00:08:05] shifts done 2/3, tasks 4, shoppers 26, money 1356 - clicked HomeBtn
[00:11:50] shifts done 3/3, tasks 6, shoppers 39, money 1448 - clicked HomeBtn
minimart headless: 3 shift(s), 6 task(s) in 00:11:58 of game time
  shoppers served  39 (19 with OK, 20 typed on the calculator)
  units sold       Banana 24 RedApple 22 Ananas 18 WaterLemon 14 IceCream 11 Cake 12 Burger 11 Donut 5 GreenApple 6 Orange 6
  earnings         1496
  tax              8
  bonuses          300 (6 tasks)
  rewards          1400 (14 ads watched)
  stock bought     1940 (5 orders)
  price changes    5
  money            200 at start, 1448 at end
)"},
    {5, 6, R"([00:04:09] shifts done 1/6, tasks 2, shoppers 13, money 478 - clicked HomeBtn
[00:07:55] shifts done 2/6, tasks 4, shoppers 26, money 1232 - clicked HomeBtn
[00:11:37] shifts done 3/6, tasks 6, shoppers 39, money 1647 - clicked HomeBtn
[00:15:23] shifts done 4/6, tasks 8, shoppers 52, money 1991 - clicked HomeBtn
[00:19:09] shifts done 5/6, tasks 10, shoppers 65, money 2401 - clicked HomeBtn
[00:22:56] shifts done 6/6, tasks 12, shoppers 78, money 2304 - clicked HomeBtn
minimart headless: 6 shift(s), 12 task(s) in 00:23:04 of game time
  shoppers served  78 (39 with OK, 39 typed on the calculator)
  units sold       Banana 42 RedApple 41 Ananas 36 WaterLemon 27 IceCream 29 Cake 29 Burger 21 Donut 14 GreenApple 14 Orange 9
  earnings         3140
  tax              21
  bonuses          600 (12 tasks)
  rewards          1400 (14 ads watched)
  stock bought     3015 (8 orders)
  price changes    10
  money            200 at start, 2304 at end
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
