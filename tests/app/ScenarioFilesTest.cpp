// Every script in tests/scenarios plays through `minimart script` from an
// empty data folder, as a developer would run it by hand. The cases come from
// the folder itself, so a new script needs no listing (ctest sees it once
// app_tests is rebuilt).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> scenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(MINIMART_SCENARIOS))
    if (entry.path().extension() == ".scenario") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ScenarioFolder, HoldsScenarios) {
  // An empty list would instantiate nothing below and pass unnoticed.
  EXPECT_GE(scenarioNames().size(), 5u);
}

class ScenarioFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioFile, Passes) {
  const fs::path dir = fs::temp_directory_path() /
                       ("minimart-scenario-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(dir);
  const std::string file = std::string(MINIMART_SCENARIOS) + "/" + GetParam() + ".scenario";
  std::ostringstream out, err;
  const int code = app::runCli({"script", file, "--data-dir", dir.string()}, out, err);
  fs::remove_all(dir);
  EXPECT_EQ(code, 0) << out.str() << err.str();
  EXPECT_EQ(out.str(), "ok\n");
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioFile, ::testing::ValuesIn(scenarioNames()),
                         [](const auto& i) { return i.param; });
