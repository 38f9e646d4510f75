#include "app/Headless.h"

#include <iostream>

#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "app/Walker.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

namespace app {

int runHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream&) {
  GameHost host({o.dataDir, o.seed});
  platform::Engine& e = host.engine();
  e.loadSceneNow(scenes::kSplash);
  const double frame = 1.0 / 60.0;
  for (int i = 0; i < 60 * 20; ++i) e.step(frame);
  out << "headless: scene " << (e.scene() ? e.scene()->name() : "none") << " after " << e.time().realtime()
      << " s of game\n";
  return 0;
}

int runPlay(const HeadlessOptions& o, std::ostream& out, std::ostream& err) { return runHeadless(o, out, err); }

void installWalkTo(ScenarioRunner& runner, double frameSeconds) {
  const std::vector<glm::vec3> walkway(scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end());
  runner.setWalkTo([walkway, frameSeconds](platform::Engine& e, const std::string& target, std::string& why) {
    Walker w(walkway);
    return w.walkTo(e, target, frameSeconds, why);
  });
}

}  // namespace app
