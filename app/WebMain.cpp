// The game in a browser page: the same host, engine and window as the
// desktop, stepped once per animation frame of the page.
//
// Progress lives in /data, a folder the page keeps in the browser's lasting
// storage (web/page.js): it is loaded before main() runs, and copied back
// after every committed write of the progress store and of the ad network's
// store (the consent answer).
//
// The page and its tests read the game through exported calls:
//   minimart_state()              JSON: scene, money, saves, the player's place, the screen
//   elements shown
//                                 (in drawing order, rects in CSS pixels; buttons say
//                                 whether a tap at their middle reaches them)
//   minimart_set_int(key, value)  writes a stored value (as `minimart prefs set` does)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameHost.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Window.h"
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
  std::vector<frontend::UiElement> ui;
  frontend::ScreenPlan plan;
  std::string state;  ///< the last minimart_state() answer, alive until the next call
};
Page page;

EM_JS(void, saveToLastingStorage, (double commits), { Module.minimartStorage.save(commits); });
EM_JS(void, showFailure, (const char* message), { Module.minimartFail(UTF8ToString(message)); });

void onCommit() {
  ++page.commits;
  saveToLastingStorage(static_cast<double>(page.commits));
}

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
    const auto copyOut = [](Event event, std::string_view, std::int32_t) {
      if (event == Event::Committed) onCommit();
    };
    page.host->prefs().watchWrites(copyOut);
    page.host->adsStore().watchWrites(copyOut);
    page.host->engine().loadSceneNow(scenes::kSplash);
    page.window = std::make_unique<frontend::Window>(page.host->engine());
    frontend::WindowOptions options;
    const glm::vec2 size = canvasCssSize();
    options.width = static_cast<int>(size.x);
    options.height = static_cast<int>(size.y);
    options.fpsCap = 0;  // the page's animation frames set the pace
    options.wording = scenes::playerWording();
    std::string error;
    if (!page.window->open(options, &error)) {
      showFailure(("The game cannot draw here: " + error).c_str());
      return 0;
    }
    return 1;
  } catch (const platform::StoreError& e) {
    const std::string why = std::string(e.what()) +
                            " In the browser the progress file is kept in this site's stored data;"
                            " clearing that data starts afresh.";
    showFailure(why.c_str());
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
  s += "]}";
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

}  // extern "C"

int main() {
  if (!minimart_open()) return 0;
  emscripten_set_main_loop(minimart_frame, 0, false);
  return 0;
}
