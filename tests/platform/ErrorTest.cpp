// The two ways code fails: a broken precondition stops with where and what,
// and every expected failure of the engine is one catchable kind.
#include "platform/Error.h"

#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/StoreError.h"

namespace {

int half(int even) {
  MINIMART_EXPECTS(even % 2 == 0, "callers pass an even count");
  return even / 2;
}

}  // namespace

TEST(Contract, AHeldPreconditionCostsNothingAndABrokenOneSaysWhereAndWhat) {
  EXPECT_EQ(half(4), 2);
  try {
    (void)half(3);
    FAIL() << "a broken precondition must not pass";
  } catch (const platform::ContractError& e) {
    const std::string what = e.what();
    EXPECT_TRUE(what.starts_with("platform/ErrorTest.cpp:")) << what;
    EXPECT_NE(what.find(": expected even % 2 == 0 (callers pass an even count)"), std::string::npos)
        << what;
  }
}

TEST(Contract, AFaultIsNotAnExpectedFailure) {
  // Code that handles expected failures (a damaged file, a bad scene) must
  // not swallow a fault by catching platform::Error.
  EXPECT_THROW((void)half(1), std::logic_error);
  bool caughtAsExpected = false;
  try {
    (void)half(1);
  } catch (const platform::Error&) {
    caughtAsExpected = true;
  } catch (const platform::ContractError&) {
  }
  EXPECT_FALSE(caughtAsExpected);
}

TEST(Contract, EveryExpectedFailureOfTheEngineIsAnError) {
  auto isError = [](auto thrown) {
    try {
      throw thrown;
    } catch (const platform::Error& e) {
      return std::string(e.what()) == "one line";
    } catch (...) {
    }
    return false;
  };
  EXPECT_TRUE(isError(platform::StoreError("one line")));
  EXPECT_TRUE(isError(platform::SceneBuildError("one line")));
}

TEST(Contract, TheFileIsNamedByItsFolderAndName) {
  auto message = [](const char* file) {
    try {
      platform::contractFailed("x", "why", file, 7);
    } catch (const platform::ContractError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("/work/src/stock/ShelfFill.cpp"), "stock/ShelfFill.cpp:7: expected x (why)");
  EXPECT_EQ(message("ShelfFill.cpp"), "ShelfFill.cpp:7: expected x (why)");
  EXPECT_EQ(message("/ShelfFill.cpp"), "/ShelfFill.cpp:7: expected x (why)");
}
