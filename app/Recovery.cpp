/*
 * Carries a refused progress file from the error to the player's answer and its result.
 * recoveryOffer gathers what the player needs to know, registerRecoveryScene turns it into a panel
 * of texts and buttons, and a press ends in RecoveryPanel, which writes the answer into the
 * caller's variable. The scene itself changes no file: the host has to read that variable and pass
 * it to carryOut, which does the work under the folder's lock.
 */
#include "app/Recovery.h"

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/SqliteSettingsStore.h"
#include "progress/Keys.h"
#include "scenes/SceneKit.h"

namespace app {

namespace {

/// The three buttons' target: writes the player's answer where the host reads it.
class RecoveryPanel : public platform::Behaviour {
  MINIMART_COMPONENT(RecoveryPanel)
 public:
  // Set by the scene builder right after the component is added; while it is null a press does
  // nothing.
  RecoveryChoice* choice = nullptr;
  void Restore() { answer(RecoveryChoice::Restore); }
  void StartAfresh() { answer(RecoveryChoice::Afresh); }
  void Quit() { answer(RecoveryChoice::Quit); }

 private:
  // The first answer stands: once Restore is written, a later press of Quit is ignored until the
  // host sets the variable back to None.
  void answer(RecoveryChoice c) {
    if (choice && *choice == RecoveryChoice::None) *choice = c;
  }
};
// Buttons are bound by these strings, so a name changed here must change in the button calls of
// the scene too.
MINIMART_METHODS(RecoveryPanel, {"Restore", &RecoveryPanel::Restore},
                 {"StartAfresh", &RecoveryPanel::StartAfresh}, {"Quit", &RecoveryPanel::Quit})

}  // namespace

RecoveryOffer recoveryOffer(const std::string& dataDir, const platform::DamagedFileError& refusal) {
  RecoveryOffer offer;
  offer.dataDir = dataDir;
  offer.problem = refusal.cause();
  offer.backup = platform::StartBackups(dataDir).newestGood();
  return offer;
}

// Money starts as "none stored", so a backup without the money key reads differently from one that
// holds 0.
std::string describeBackup(const platform::BackupInfo& backup) {
  std::string money = "none stored";
  for (const auto& [key, value] : backup.values)
    if (key == progress::keys::kMoney) money = std::to_string(value);
  return "saved " + backup.savedAt + ", money " + money;
}

// The lock is taken before the choice is looked at and held until return, so it covers the whole
// restore or fresh start.
std::string carryOut(const RecoveryOffer& offer, RecoveryChoice choice) {
  const platform::DataFolderLock lock(offer.dataDir, "restore");
  if (choice == RecoveryChoice::Restore) {
    std::string keptAs;
    // Only the folder is passed on, not the backup from the offer, so the line for the player
    // describes the backup that was really used.
    const platform::BackupInfo used = platform::restoreNewestBackup(offer.dataDir, &keptAs);
    return "restored the backup " + describeBackup(used) + " ('" + used.path + "')" +
           (keptAs.empty() ? std::string() : "; the damaged file is kept as '" + keptAs + "'");
  }
  if (choice == RecoveryChoice::Afresh) {
    const std::string keptAs = platform::startAfresh(offer.dataDir);
    return "started afresh" +
           (keptAs.empty() ? std::string() : "; the damaged file is kept as '" + keptAs + "'");
  }
  // Quit and None change nothing and give an empty line.
  return {};
}

void registerRecoveryScene(platform::Engine& engine, const RecoveryOffer& offer,
                           RecoveryChoice& choice) {
  // The builder keeps its own copy of the offer but only a reference to choice, so the caller's
  // variable must outlive the registered scene.
  engine.registerScene(kRecoveryScene, "recovery", [offer, &choice](platform::Scene& s) {
    namespace kit = scenes::kit;
    const glm::vec2 full{platform::kReferenceWidth, platform::kReferenceHeight};
    platform::GameObject& canvas = kit::rect(s, "RecoveryCanvas", nullptr, {0, 0}, {0, 0}, full);
    kit::panel(s, "RecoveryBackground", &canvas, {0, 0}, {0, 0}, full, kit::kScreen);
    // One column on either screen; a narrow one gives each row more height.
    platform::GameObject& panel =
        kit::panel(s, "RecoveryPnl", &canvas, {0.5f, 0.5f}, {0, 0}, {760, 560}, kit::kPanel);
    kit::narrow(panel, {0, 0}, {380, 780});
    // Both cursors move with each row, so rows must be made from top to bottom. The title is 50
    // high on the wide screen, which puts the next row at 24 + 50 + 16 = 90; on the narrow one it
    // is 20 + 90 + 12 = 122. With a backup shown, the last row ends at 522 of 560 and at 660 of
    // 780, which is the room left for another row.
    float wide = 24, narrow = 20;  // the next row's top on either screen
    auto row = [&](platform::GameObject& element, float wideHeight, float narrowHeight) {
      auto& rect = *element.getComponent<platform::RectTransform>();
      rect.anchoredPosition = {0, wide};
      kit::narrow(element, {0, narrow}, {340, narrowHeight});
      wide += wideHeight + 16;
      narrow += narrowHeight + 12;
    };
    auto text = [&](const char* name, std::string words, float size, float wideHeight,
                    float narrowHeight) {
      row(kit::label(s, name, &panel, {0.5f, 0}, {0, 0}, {700, wideHeight}, std::move(words), size)
              .gameObject(),
          wideHeight, narrowHeight);
    };
    auto& answers = kit::node(s, "RecoveryAnswers").addComponent<RecoveryPanel>();
    answers.choice = &choice;
    auto button = [&](const char* name, const char* caption, const char* method) {
      platform::Button& b = kit::button(s, name, &panel, {0.5f, 0}, {0, 0}, {520, 64}, caption);
      b.bind(answers.gameObject(), method);
      row(b.gameObject(), 64, 64);
    };
    text("RecoveryTitle", "Your saved progress cannot be read", kit::kTitleText, 50, 90);
    text("RecoveryCause", "The progress file is damaged: " + offer.problem + ".", kit::kBodyText,
         70, 120);
    // Without a backup there is no Restore button at all, and the rows below move up by its height
    // and gap.
    if (offer.backup) {
      text("RecoveryBackup", "Newest good backup: " + describeBackup(*offer.backup) + ".",
           kit::kSmallText, 30, 56);
      button("RecoveryRestoreBtn", "Restore that backup", "Restore");
    } else {
      text("RecoveryBackup", "There is no good backup to put back.", kit::kSmallText, 30, 56);
    }
    button("RecoveryAfreshBtn", "Start afresh", "StartAfresh");
    button("RecoveryQuitBtn", "Quit", "Quit");
    text("RecoveryKept",
         "Whatever you choose, the damaged file stays in the folder " + offer.dataDir + ".",
         kit::kSmallText, 60, 110);
    setLayer(panel, platform::Layer::Panel, true);
  });
}

}  // namespace app
