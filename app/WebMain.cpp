// The game in a browser page: the same host, engine and window as the
// desktop, stepped once per animation frame of the page.
//
// Progress lives in /data, a folder the page keeps in the browser's lasting
// storage (web/page.js): it is loaded before main() runs, and copied back
// after every committed write of the progress store and of the ad network's
// store (the consent answer).
//
// The page and its tests reach the game through exported calls:
//   minimart_start()              opens the progress and the window, then plays
//   minimart_state()              JSON: scene, money, saves, the player's place, the screen
//                                 elements shown (in drawing order, rects in CSS pixels;
//                                 buttons say whether a tap at their middle reaches them),
//                                 and the pause menu's buttons while it is open
//   minimart_set_int(key, value)  writes a stored value (as `minimart prefs set` does)
//   minimart_flush()              commits what waits for the end of the frame (page hidden)
//   minimart_pause()              opens the pause menu (back from the background)
//   minimart_import(file)         puts a progress file in place, checked as `prefs restore` does
//   minimart_damage()             JSON: the refused file and the newest sound start backup
//   minimart_restore_backup(file), minimart_set_aside()
//                                 the damaged-progress screen's choices
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameHost.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Window.h"
#include "platform/DataFolder.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Ui.h"
#include "progress/Keys.h"
#include "scenes/PlayerWords.h"
#include "scenes/Scenes.h"

namespace {

constexpr const char* kDataDir = "/data";  ///< mounted on lasting storage by web/page.js
constexpr const char* kCanvas = "#canvas";

struct Page {
  std::unique_ptr<app::GameHost> host;
  std::unique_ptr<frontend::Window> window;
  double lastSeconds = -1.0;
  std::uint64_t frames = 0;
  std::uint64_t commits = 0;  ///< writes that reached a store's file
  int scene = -1;             ///< the scene the page was last told of
  bool replaced = false;      ///< an imported file is in place; the page starts again on it
  std::vector<frontend::UiElement> ui;
  frontend::ScreenPlan plan;
  std::string state;   ///< the last minimart_state() answer, alive until the next call
  std::string answer;  ///< the last text answer of the other calls, likewise
};
Page page;

// JavaScript bodies, kept as written.
// clang-format off
EM_JS(void, saveToLastingStorage, (double commits, const char* file), {
  Module.minimartStorage.save(commits, UTF8ToString(file));
});
EM_JS(void, showFailure, (const char* message), { Module.minimartFail(UTF8ToString(message)); });
EM_JS(void, showDamaged, (const char* message), { Module.minimartDamaged(UTF8ToString(message)); });
EM_JS(void, tellScene, (int scene), { Module.minimartSceneShown(scene); });
EM_JS(void, offerDownload, (const char* file), { Module.minimartExport(UTF8ToString(file)); });
EM_JS(void, pickImport, (), { Module.minimartImport(); });
EM_JS(void, tellPlayer, (const char* message), { minimartToast(UTF8ToString(message)); });
/// 1 kept for good, 0 the browser may clear it, -1 not known (yet).
EM_JS(int, storagePersisted, (), {
  var p = Module.minimartStorage.persisted;
  return p === null ? -1 : p ? 1 : 0;
});
EM_JS(int, storageFailing, (), { return Module.minimartStorage.retryMs > 0 ? 1 : 0; });
EM_JS(double, pixelRatio, (), { return window.devicePixelRatio || 1; });
// clang-format on

const char* answer(std::string text) {
  page.answer = std::move(text);
  return page.answer.c_str();
}

std::string progressFile() {
  return platform::SqliteSettingsStore::fileIn(kDataDir);
}

/// The pause menu's lines and buttons that only the browser has.
std::vector<frontend::PauseEntry> browserPauseEntries();

}  // namespace

extern "C" void minimart_export();

namespace {

glm::vec2 canvasCssSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  return glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}

void stop(const std::string& why) {
  emscripten_cancel_main_loop();
  showFailure(why.c_str());
}

}  // namespace

extern "C" {

// Exceptions are caught only in the functions the build lists (web/Libraries.cmake):
// a damaged store or a failed save ends the game with its message on the page.

EMSCRIPTEN_KEEPALIVE int minimart_open() {
  try {
    page.host = std::make_unique<app::GameHost>(app::HostOptions{kDataDir, 1});
    using Event = platform::SqliteSettingsStore::WriteEvent;
    for (platform::SqliteSettingsStore* store : {&page.host->prefs(), &page.host->adsStore()}) {
      store->watchWrites([file = store->path()](Event event, std::string_view, std::int32_t) {
        if (event != Event::Committed) return;
        ++page.commits;
        saveToLastingStorage(static_cast<double>(page.commits), file.c_str());
      });
    }
    page.host->engine().loadSceneNow(scenes::kSplash);
    page.window = std::make_unique<frontend::Window>(page.host->engine());
    frontend::WindowOptions options;
    const glm::vec2 size = canvasCssSize();
    options.width = static_cast<int>(size.x);
    options.height = static_cast<int>(size.y);
    options.fpsCap = 0;  // the page's animation frames set the pace
    options.wording = scenes::playerWording();
    options.pauseEntries = browserPauseEntries();
    // A phone's screen has up to three pixels per CSS pixel, too many to
    // shade the store into every frame: the 3D view starts at two at most
    // and goes down to under one when the frames are slow; text and controls
    // keep every pixel.
    const auto ratio = static_cast<float>(std::max(1.0, pixelRatio()));
    options.sceneScaleStart = std::min(1.0f, 2.0f / ratio);
    options.sceneScaleLowest = 0.75f / ratio;
    std::string error;
    if (!page.window->open(options, &error)) {
      showFailure(("The game cannot draw here: " + error).c_str());
      return 0;
    }
    return 1;
  } catch (const platform::StoreError& e) {
    page.host.reset();
    showDamaged(e.what());
    return 0;
  } catch (const std::exception& e) {
    showFailure(e.what());
    return 0;
  }
}

EMSCRIPTEN_KEEPALIVE void minimart_frame() {
  try {
    const double now = emscripten_get_now() / 1000.0;
    const double dt = page.lastSeconds < 0 ? 0.0 : now - page.lastSeconds;
    page.lastSeconds = now;
    ++page.frames;
    const platform::Scene* scene = page.host->engine().scene();
    if (const int shown = scene ? scene->number() : -1; shown != page.scene) {
      page.scene = shown;
      tellScene(shown);
    }
    if (!page.window->frame(dt)) stop("The game has ended. Reload the page to play again.");
  } catch (const std::exception& e) {
    stop(e.what());
  }
}

/// What the game shows now, as JSON (see the file comment). Rects are in the
/// page's CSS pixels, where a touch or click lands.
EMSCRIPTEN_KEEPALIVE const char* minimart_state() {
  std::string& s = page.state;
  s.assign("{\"ready\":");
  if (!page.host || !page.window) {
    s += "false}";
    return s.c_str();
  }
  platform::Engine& engine = page.host->engine();
  s += "true,\"scene\":";
  appendNumber(s, engine.scene() ? engine.scene()->number() : -1);
  s += ",\"sceneName\":";
  platform::appendJsonString(s, engine.scene() ? engine.scene()->name() : std::string());
  s += ",\"frames\":";
  appendNumber(s, static_cast<double>(page.frames));
  s += ",\"gameTime\":";
  appendNumber(s, engine.time().time());
  s += ",\"money\":";
  appendNumber(s, page.host->prefs().getInt(progress::keys::kMoney));
  s += ",\"commits\":";
  appendNumber(s, static_cast<double>(page.commits));
  s += ",\"paused\":";
  s += page.window->paused() ? "true" : "false";
  s += ",\"sceneScale\":";
  appendNumber(s, page.window->sceneScale());
  if (engine.scene()) {
    for (const auto& o : engine.scene()->objects()) {
      if (!o->compareTag("Player") || !o->activeInHierarchy()) continue;
      const glm::vec3 at = o->position();
      s += ",\"player\":[";
      appendNumber(s, at.x);
      s += ',';
      appendNumber(s, at.y);
      s += ',';
      appendNumber(s, at.z);
      s += ']';
      break;
    }
  }

  const glm::vec2 display = canvasCssSize();
  s += ",\"display\":[";
  appendNumber(s, display.x);
  s += ',';
  appendNumber(s, display.y);
  s += "],\"elements\":[";
  page.ui.clear();
  if (engine.scene()) frontend::collectUi(*engine.scene(), page.ui);
  frontend::collectUi(engine.persistentScene(), page.ui);
  frontend::planScreen(page.ui, display, page.plan);
  bool first = true;
  for (std::size_t at = 0; at < page.plan.order.size(); ++at) {
    const frontend::Placed& p = page.plan.order[at];
    if (p.element >= page.ui.size()) continue;
    const frontend::UiElement& e = page.ui[p.element];
    s += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    platform::appendJsonString(s, e.object->name());
    s += ",\"rect\":[";
    appendNumber(s, p.min.x);
    s += ',';
    appendNumber(s, p.min.y);
    s += ',';
    appendNumber(s, p.max.x - p.min.x);
    s += ',';
    appendNumber(s, p.max.y - p.min.y);
    s += "]";
    if (e.button) {
      s += ",\"button\":true,\"interactable\":";
      s += e.button->interactable ? "true" : "false";
      // Whether a tap at its middle reaches it, or something drawn over it takes the tap.
      const int top = page.plan.hitTest(0.5f * (p.min + p.max));
      s += ",\"reachable\":";
      s += top == static_cast<int>(at) && p.clickable ? "true" : "false";
    }
    if (e.text || e.button) {
      s += ",\"text\":";
      platform::appendJsonString(s, e.text ? e.text->text : e.button->label);
    }
    s += '}';
  }
  s += "]";
  if (page.window->paused()) {
    s += ",\"pauseMenu\":[";
    first = true;
    for (const frontend::ShownButton& b : page.window->pauseButtons()) {
      s += first ? "{\"text\":" : ",{\"text\":";
      first = false;
      platform::appendJsonString(s, b.label);
      s += ",\"rect\":[";
      appendNumber(s, b.min.x);
      s += ',';
      appendNumber(s, b.min.y);
      s += ',';
      appendNumber(s, b.max.x - b.min.x);
      s += ',';
      appendNumber(s, b.max.y - b.min.y);
      s += "]}";
    }
    s += "]";
  }
  s += "}";
  return s.c_str();
}

/// Writes `key` in the progress store; false before the game has opened or
/// when the write failed (the page then shows why).
EMSCRIPTEN_KEEPALIVE int minimart_set_int(const char* key, int value) {
  if (!page.host || !key) return 0;
  try {
    // Committed at once, as the command line's `prefs set` is, instead of
    // waiting for the end of the next frame.
    page.host->prefs().setInt(key, value);
    page.host->prefs().commit();
    return 1;
  } catch (const std::exception& e) {
    stop(e.what());
    return 0;
  }
}

EMSCRIPTEN_KEEPALIVE int minimart_start() {
  if (!minimart_open()) return 0;
  emscripten_set_main_loop(minimart_frame, 0, false);
  return 1;
}

/// Puts the writes still waiting for the frame's end into the files (the
/// page is being hidden or closed, and may get no further frame).
EMSCRIPTEN_KEEPALIVE void minimart_flush() {
  if (!page.host || page.replaced) return;
  try {
    page.host->prefs().commit();
    page.host->adsStore().commit();
  } catch (const std::exception& e) {
    stop(e.what());
  }
}

/// Offers a checked copy of the progress as a download (the pause menu's export).
EMSCRIPTEN_KEEPALIVE void minimart_export() {
  if (!page.host || page.replaced) return;
  const std::string file = "/tmp/minimart-export.db";
  try {
    page.host->prefs().commit();
    page.host->prefs().saveCopy(file);
    offerDownload(file.c_str());
  } catch (const std::exception& e) {
    tellPlayer((std::string("The progress could not be exported: ") + e.what()).c_str());
  }
}

EMSCRIPTEN_KEEPALIVE void minimart_pause() {
  if (page.window) page.window->setPaused(true);
}

/// Checks `file` as `minimart prefs restore` does and puts it in place of the
/// progress; the progress it replaces is kept beside it. Empty when done (the
/// page then starts again on it), else why the file was refused; the game
/// plays on unchanged then.
EMSCRIPTEN_KEEPALIVE const char* minimart_import(const char* file) {
  if (!page.host || page.replaced || !file) return answer("the game is not running");
  try {
    page.host->prefs().commit();
    platform::SqliteSettingsStore::restore(file, progressFile());
    // The open store now writes to the file set aside; nothing more is written.
    page.replaced = true;
    emscripten_cancel_main_loop();
    return answer("");
  } catch (const std::exception& e) {
    return answer(e.what());
  }
}

/// The store file that the start refused: the progress, unless it is sound
/// (then the ad network's, the other file opened at start). A function of its
/// own with C linkage, so the build can let it catch (web/Libraries.cmake).
const char* minimart_refused_file() {
  try {
    static_cast<void>(platform::SqliteSettingsStore::inspect(progressFile()));
    return answer(std::string(kDataDir) + "/ads.db");
  } catch (const std::exception&) {
    return answer(progressFile());
  }
}

/// For the damaged-progress screen: which file was refused, and the newest
/// start backup that is sound, with its money.
EMSCRIPTEN_KEEPALIVE const char* minimart_damage() {
  std::string out = "{\"file\":";
  const std::string refused = minimart_refused_file();
  platform::appendJsonString(out, refused);
  out += ",\"backup\":";
  bool found = false;
  if (refused == progressFile()) {
    for (const std::string& copy : platform::StartBackups(kDataDir).list()) {
      try {
        std::int32_t money = 0;
        for (const auto& [key, value] : platform::SqliteSettingsStore::inspect(copy))
          if (key == progress::keys::kMoney) money = value;
        out += "{\"path\":";
        platform::appendJsonString(out, copy);
        out += ",\"file\":";
        platform::appendJsonString(out, std::filesystem::path(copy).filename().string());
        out += ",\"money\":";
        appendNumber(out, money);
        out += "}";
        found = true;
        break;
      } catch (const std::exception&) {
        // a damaged copy is passed over for the next older one
      }
    }
  }
  if (!found) out += "null";
  out += "}";
  return answer(out);
}

/// Puts the start backup `file` in place of the refused progress (which is
/// kept beside it). Empty when done, else why not.
EMSCRIPTEN_KEEPALIVE const char* minimart_restore_backup(const char* file) {
  try {
    platform::SqliteSettingsStore::restore(file, progressFile());
    return answer("");
  } catch (const std::exception& e) {
    return answer(e.what());
  }
}

/// Sets the refused file aside under a new name (nothing is deleted), so the
/// next start begins afresh. Empty when done, else why not.
EMSCRIPTEN_KEEPALIVE const char* minimart_set_aside() {
  try {
    platform::SqliteSettingsStore::setAside(minimart_refused_file());
    return answer("");
  } catch (const std::exception& e) {
    return answer(std::string("the damaged file could not be set aside: ") + e.what());
  }
}

}  // extern "C"

namespace {

std::vector<frontend::PauseEntry> browserPauseEntries() {
  std::vector<frontend::PauseEntry> entries;
  entries.push_back({[] {
                       if (storageFailing())
                         return std::string("Progress: not saving, trying again");
                       switch (storagePersisted()) {
                         case 1:
                           return std::string("Progress: kept by the browser for good");
                         case 0:
                           return std::string("Progress: may be cleared if space runs low");
                         default:
                           return std::string("Progress: kept in this browser");
                       }
                     },
                     {}});
  entries.push_back({[] { return std::string("Export progress"); }, [] { minimart_export(); }});
  entries.push_back({[] { return std::string("Import progress"); }, [] { pickImport(); }});
  return entries;
}

}  // namespace

int main() {
  minimart_start();
  return 0;
}
