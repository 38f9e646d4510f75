// The offer for a damaged progress file, drawn: every text and button inside
// the screen at a desktop and two phone shapes, and each button answers a
// pointer's press. Its own program: the graphics driver keeps memory the
// leak checker would count (as in the window's tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "app/Recovery.h"
#include "frontend/Snapshot.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"
#include "progress/Keys.h"
#include "tests/support/StoreFiles.h"

using platform::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

// Prepares a damaged progress file that has a good backup, and gets the offer the way the game
// does: from the error thrown when it starts.
class OnScreenBase : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    data = (dir / "data").string();
    file = SqliteSettingsStore::fileIn(data);
  }
  /// A played progress (money 640) with its start backup, then damaged.
  app::RecoveryOffer damagedOffer() {
    {
      // The inner braces close this store before the game starts, as only one writer may hold the
      // folder.
      SqliteSettingsStore s(file);
      s.setInt(progress::keys::kFirstRun, progress::keys::kFirstRunDone);
      s.setInt(progress::keys::kMoney, 640);
    }
    { app::GameHost game({data, 1}); }
    std::ofstream(file, std::ios::trunc) << "scribbled over";
    // This start has to fail, because the offer is built from the error it throws. If it succeeds,
    // the test is marked as failed and gets an empty offer.
    try {
      app::GameHost game({data, 1});
    } catch (const platform::DamagedFileError& e) {
      return app::recoveryOffer(data, e);
    }
    ADD_FAILURE() << "the damaged file was opened";
    return {};
  }
  std::string data, file;
};

// A screen size in pixels, the name of the button to press there and the answer expected from it.
struct ShapeCase {
  const char* name;
  int width, height;
  const char* press;
  app::RecoveryChoice choice;
};

class OnScreen : public OnScreenBase, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(OnScreen, EveryButtonIsInsideTheScreenAndAPressAnswers) {
  const app::RecoveryOffer offer = damagedOffer();
  platform::MemorySettingsStore prefs;
  platform::Random random(1);
  // The recovery scene has to run on settings and random numbers alone; the other services are
  // null. The settings are in memory, so the damaged folder is not touched.
  platform::Engine e(platform::Services{&prefs, &random, nullptr, nullptr, nullptr});
  // The scene reports through this variable, so it has to outlive the engine's use of it.
  app::RecoveryChoice choice = app::RecoveryChoice::None;
  app::registerRecoveryScene(e, offer, choice);
  e.loadSceneNow(app::kRecoveryScene);
  e.step(1.0 / 60);
  frontend::Snapshot shot;
  std::string error;
  // A machine that cannot open a drawing surface skips the test instead of failing it.
  if (!shot.open(GetParam().width, GetParam().height, &error)) GTEST_SKIP() << error;
  shot.render(e);
  const std::string png = (dir / (std::string(GetParam().name) + ".png")).string();
  ASSERT_TRUE(shot.savePng(png, &error)) << error;
  if (const char* keep = std::getenv("MINIMART_KEEP_SHOTS"))
    fs::copy_file(png, fs::path(keep) / fs::path(png).filename(),
                  fs::copy_options::overwrite_existing);
  // Negative until the wanted button turns up, so a button that was not drawn is told apart from
  // one at the screen's corner.
  glm::vec2 centre{-1.0f};
  for (const auto& el : shot.layout().elements) {
    if (el.name.rfind("Recovery", 0) != 0 || el.text.empty()) continue;
    EXPECT_GE(el.rect.x, 0) << el.name;
    EXPECT_GE(el.rect.y, 0) << el.name;
    // z and w of the rectangle are its width and height. Half a pixel is allowed for rounding: on
    // a 390 wide screen the right edge may reach 390.5.
    EXPECT_LE(el.rect.x + el.rect.z, GetParam().width + 0.5f) << el.name;
    EXPECT_LE(el.rect.y + el.rect.w, GetParam().height + 0.5f) << el.name;
    if (el.name == GetParam().press)
      centre = {el.rect.x + el.rect.z / 2, el.rect.y + el.rect.w / 2};
  }
  ASSERT_GE(centre.x, 0) << GetParam().press << " is not drawn";
  // A click takes two drawn frames, one with the pointer down and one with it up at the same spot;
  // the answer is read after both.
  frontend::Snapshot::Pointer p{centre, true};
  shot.render(e, &p);
  p.down = false;
  shot.render(e, &p);
  EXPECT_EQ(choice, GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OnScreen,
    ::testing::Values(
        ShapeCase{"desktop_restore", 1280, 720, "RecoveryRestoreBtn", app::RecoveryChoice::Restore},
        ShapeCase{"phone_afresh", 390, 844, "RecoveryAfreshBtn", app::RecoveryChoice::Afresh},
        ShapeCase{"phone_landscape_quit", 844, 390, "RecoveryQuitBtn", app::RecoveryChoice::Quit}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
