// The scenario runner and the prefs tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Cli.h"
#include "app/ScenarioRunner.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/Ui.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;
namespace fs = std::filesystem;

namespace {

/// A counter: the button adds one to "paisa" and shows "Done" two seconds later.
class Till : public Behaviour {
  MINIMART_COMPONENT(Till)
 public:
  GameObject* done = nullptr;
  Text* label = nullptr;
  // The label is refreshed once per frame, so a changed "paisa" shows in the text only after the
  // next frame. Scripts here therefore run "frames 1" before they check "text Money".
  void Update() override { label->setNumber(prefs().getInt("paisa")); }
  void Add() {
    prefs().setInt("paisa", prefs().getInt("paisa") + 1);
    invoke("Finish", 2.0f);
  }
  void Finish() { done->setActive(true); }
};
// The strings are how methods are reached at run time: the button's bind and the script's "call"
// use them, and invoke in Add finds Finish by its name.
MINIMART_METHODS(Till, {"Add", &Till::Add}, {"Finish", &Till::Finish})

struct Fixture {
  TestGame g;
  std::ostringstream out;
  // The runner is built from g and out, so it must stay declared after both: members are
  // initialised in declaration order.
  app::ScenarioRunner runner{g.engine, g.prefs, 1.0 / 60.0, out};
  Fixture() {
    g.build([](Scene& s) {
      auto& till = s.create("Till").addComponent<Till>();
      // Done starts inactive, so "hidden Done" holds until Finish runs.
      till.done = &s.create("Done", nullptr, false);
      auto& lbl = s.create("Money");
      till.label = &lbl.addComponent<Text>();
      s.create("AddBtn").addComponent<Button>().bind(till.gameObject(), "Add");
    });
  }
  app::ScenarioResult run(const std::string& script) {
    std::istringstream in(script);
    return runner.run(in);
  }
};

}  // namespace

// The script sets 41 and one click makes it 42, which "expect" reads from the prefs at once,
// without a frame. The click also schedules Done for 2 seconds later, so "until shown Done 3" has
// about a second to spare.
TEST(Scenario, APassingScenario) {
  Fixture f;
  auto r = f.run(
      "# a comment\n"
      "set paisa 41\n"
      "click AddBtn   # pays one\n"
      "expect paisa 42\n"
      "frames 1\n"
      "text Money 42\n"
      "hidden Done\n"
      "until shown Done 3\n"
      "timescale 1\n"
      "stick 0.5 -1\n"
      "dump\n");
  EXPECT_TRUE(r.ok) << r.line << ": " << r.message;
  EXPECT_EQ(f.g.engine.input().stick, glm::vec2(0.5f, -1.0f));
  EXPECT_NE(f.out.str().find("\"paisa\":42"), std::string::npos) << f.out.str();
}

struct FailCase {
  const char* name;
  const char* script;
  // Counted from 1, with blank lines included.
  int line;
  const char* found;
};

class ScenarioFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ScenarioFailure, StopsAtTheFirstFailedLineAndSaysWhatItFound) {
  Fixture f;
  const auto& c = GetParam();
  auto r = f.run(c.script);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, c.line);
  EXPECT_NE(r.message.find(c.found), std::string::npos) << r.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioFailure,
    ::testing::Values(FailCase{"expectation", "set paisa 1\n\nexpect paisa 2\nexpect paisa 1\n", 3,
                               "is 1"},
                      FailCase{"no_such_method", "call Done Finish\nwait 0.1\ncall Till Finish\n",
                               1, "no component"},
                      FailCase{"missing_object", "click Nothing\n", 1, "no object named 'Nothing'"},
                      FailCase{"until_times_out", "until shown Done 1\n", 1, "still hidden"},
                      FailCase{"text", "frames 1\ntext Money 5\n", 2, "text is \"0\""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Scenario, AMalformedLineIsRejectedBeforeAnythingRuns) {
  Fixture f;
  auto r = f.run("set paisa 5\nwait soon\nset paisa 6\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.lineText, "wait soon");
  EXPECT_NE(r.message.find("malformed"), std::string::npos);
  EXPECT_FALSE(f.g.prefs.hasKey("paisa")) << "nothing ran";
  // In turn: a value beyond a 32-bit int, an unknown verb, a stick axis beyond 1, a word where a
  // number belongs, and a negative scene.
  for (const char* bad :
       {"set paisa 99999999999", "jump 3", "stick 2 0", "until paisa x 3", "scene -1"}) {
    std::istringstream in(bad);
    std::vector<app::ScenarioCommand> cmds;
    app::ScenarioResult e;
    EXPECT_FALSE(app::parseScenario(in, cmds, e)) << bad;
  }
}

TEST(Scenario, TheHelpListsEveryCommandTheParserKnowsAndNoOther) {
  std::ostringstream out, err;
  ASSERT_EQ(app::runCli({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find(app::scenarioHelp()), std::string::npos);
  std::istringstream help(app::scenarioHelp());
  int commands = 0;
  for (std::string line; std::getline(help, line);) {
    std::istringstream words(line);
    std::string verb;
    if (line.starts_with("    ") || !(words >> verb)) continue;  // a help text's second line
    ++commands;
    // The four filler words are mostly wrong arguments, so the parse may well fail. Only the kind
    // of failure matters: a verb the parser knows must not be reported as unknown.
    std::istringstream in(verb + " x y z w");
    std::vector<app::ScenarioCommand> cmds;
    app::ScenarioResult e;
    (void)app::parseScenario(in, cmds, e);
    EXPECT_EQ(e.message.find("unknown command"), std::string::npos) << verb;
  }
  // The exact count keeps the loop from passing on an empty help text, and must be changed when a
  // command is added or removed.
  EXPECT_EQ(commands, 16);
  // Shows that the message searched for in the loop does appear for an unknown verb; without this
  // the loop could pass for any verb.
  std::istringstream unknown("jump 3");
  std::vector<app::ScenarioCommand> cmds;
  app::ScenarioResult e;
  EXPECT_FALSE(app::parseScenario(unknown, cmds, e));
  EXPECT_NE(e.message.find("unknown command 'jump'"), std::string::npos) << e.message;
}

class PrefsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = (fs::temp_directory_path() / ("minimart-prefs-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Both streams are emptied first, so each check sees the output of the latest call only. Values
  // pass from one call to the next through the store in dir.
  int cli(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.push_back("--data-dir");
    args.push_back(dir);
    return app::runCli(args, out, err);
  }
  std::string dir;
  std::ostringstream out, err;
};

TEST_F(PrefsTool, SetGetListAndBadInputChangesNothing) {
  EXPECT_EQ(cli({"prefs", "set", "paisa", "250"}), 0);
  EXPECT_EQ(cli({"prefs", "get", "paisa"}), 0);
  EXPECT_EQ(out.str(), "250\n");
  EXPECT_EQ(cli({"prefs", "set", "paisa", "25x"}), 2);
  EXPECT_NE(err.str().find("bad value"), std::string::npos);
  // One more than the largest 32-bit int, 2147483647.
  EXPECT_EQ(cli({"prefs", "set", "paisa", "2147483648"}), 2);
  EXPECT_EQ(cli({"prefs", "set", "bad key", "1"}), 2);
  EXPECT_EQ(cli({"prefs", "list"}), 0);
  EXPECT_EQ(out.str(), "paisa 250\n");
  // A missing key is no error: standard output still gets a plain 0 with exit code 0, and the
  // remark goes to the error stream.
  EXPECT_EQ(cli({"prefs", "get", "never"}), 0);
  EXPECT_EQ(out.str(), "0\n");
  EXPECT_NE(err.str().find("never been written"), std::string::npos);
}

TEST_F(PrefsTool, ADamagedStoreIsReportedWithExitCode3AndKept) {
  // SetUp removed the folder, and an ofstream does not create missing folders.
  fs::create_directories(dir);
  const std::string file = SqliteSettingsStore::fileIn(dir);
  { std::ofstream(file) << "not a store"; }
  EXPECT_EQ(cli({"prefs", "list"}), 3);
  EXPECT_NE(err.str().find(file), std::string::npos);
  // The file must still hold its old text: reporting the damage may not replace or empty it.
  std::ifstream in(file);
  std::string s;
  std::getline(in, s);
  EXPECT_EQ(s, "not a store");
}

struct BadInputCase {
  const char* name;
  const char* script;
  int line;
  const char* says;
};

class ScenarioInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(ScenarioInput, AnOutOfRangeNumberIsAMalformedLineWithItsNumber) {
  Fixture f;
  const auto& c = GetParam();
  const auto r = f.run(c.script);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, c.line);
  EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  EXPECT_FALSE(f.g.prefs.hasKey("paisa")) << "nothing ran";
}

// Accepted waits are 0 or from 0.000001 to 1000000 seconds. 1e-320 is above zero but too small for
// a normal double, and 1e400 is too large for any. 9.3e12 seconds is 9.3e18 microseconds, just
// past the signed 64-bit limit of about 9.22e18.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioInput,
    ::testing::Values(
        BadInputCase{"subnormal_wait", "set paisa 1\nwait 1e-320\n", 2, "seconds must be 0 or"},
        BadInputCase{"wait_below_a_microsecond", "set paisa 1\nwait 0.0000001\n", 2, "0.000001"},
        BadInputCase{"wait_of_the_clock_limit", "set paisa 1\n\nwait 9.3e12\n", 3, "1000000"},
        BadInputCase{"huge_wait", "set paisa 1\nwait 1e300\n", 2, "1000000"},
        BadInputCase{"overflowing_wait", "set paisa 1\nwait 1e400\n", 2, "seconds must be"},
        BadInputCase{"huge_until", "set paisa 1\nuntil paisa 2 1e300\n", 2, "seconds must be"},
        BadInputCase{"negative_wait", "set paisa 1\nwait -1\n", 2, "seconds must be"},
        BadInputCase{"subnormal_slider", "set paisa 1\nslide Till 1e-320\n", 2, "slider value"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Scenario, LinesOfOnlyBlankCharactersAreBlankAndTheLongestWaitRuns) {
  Fixture f;
  // Waits of 0 and 0.000001 are the two smallest the parser accepts.
  const auto r = f.run("set paisa 3\n\v\n\f\n \t\v\f\r\nwait 0\nwait 0.000001\nexpect paisa 3\n");
  EXPECT_TRUE(r.ok) << r.line << ": " << r.message;
  const auto t0 = f.g.engine.time().realNowMicros();
  // Frames of one second keep the longest wait to about a million steps; at 1/60 it would take
  // sixty million.
  app::ScenarioRunner coarse{f.g.engine, f.g.prefs, 1.0, f.out};
  std::istringstream longest("wait 1000000\n");
  EXPECT_TRUE(coarse.run(longest).ok);
  // A million seconds is exactly 10^12 microseconds, so no rounding error may build up over the
  // frames.
  EXPECT_EQ(f.g.engine.time().realNowMicros() - t0, 1'000'000'000'000);
}

TEST(Scenario, AFrameTooShortToMoveTheClockIsRefused) {
  TestGame g;
  std::ostringstream out;
  // 1e-7 seconds is a tenth of a microsecond, less than the clock's unit. The constructor throws,
  // before any script can wait on a clock that stands still.
  EXPECT_THROW(app::ScenarioRunner(g.engine, g.prefs, 1e-7, out), std::invalid_argument);
  EXPECT_NO_THROW(app::ScenarioRunner(g.engine, g.prefs, app::kMinFrameSeconds, out));
}
