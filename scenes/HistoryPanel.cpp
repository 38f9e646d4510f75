/*
 * Fills the history screen each time it is enabled, from the shifts kept in the settings store;
 * nothing here refreshes it while it stays open. With no shifts it shows two fixed lines, empties
 * the charts and returns early; otherwise the totals and the best shift come from the whole
 * history, the charts from its newest part and the hints from its last shift.
 */
#include "scenes/HistoryPanel.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/ShiftHistory.h"
#include "scenes/ReportWords.h"

namespace scenes {

MINIMART_METHODS(HistoryPanel)

void HistoryPanel::OnEnable() {
  const std::vector<progress::ShiftRecord> shifts = progress::shiftHistory(prefs());
  for (platform::GameObject* o : withShifts) o->setActive(!shifts.empty());
  if (lastShift) lastShift->interactable = !shifts.empty();
  if (shifts.empty()) {
    totals->setText("No shift has ended yet.");
    best->setText("End a shift at the till to see it here.");
    for (platform::Text* h : hints) h->setText("");
    takings->values.clear();
    profit->values.clear();
    return;
  }
  const progress::HistoryTotals t = progress::totalsOf(shifts);
  totals->setText(std::to_string(t.shifts) + (t.shifts == 1 ? " shift" : " shifts") + ", takings " +
                  std::to_string(t.takings) + ", profit " + std::to_string(t.profit));
  // Needs at least one shift, which the early return ensures. t.best holds an index from 0, so 1
  // is added for the number shown.
  const progress::ShiftRecord& b = shifts[*t.best];
  best->setText("Best shift: " + std::to_string(*t.best + 1) + " (takings " +
                std::to_string(b.takings) + ", profit " + std::to_string(b.profit()) + ")");
  // With 42 shifts, first is 12 and the charts show shifts 13 to 42. The comparison keeps the
  // unsigned subtraction from wrapping when there are fewer than 30.
  const std::size_t first = shifts.size() > kShiftsCharted ? shifts.size() - kShiftsCharted : 0;
  // The panel can be enabled again, so the old values go first or they would be charted twice.
  takings->values.clear();
  profit->values.clear();
  takings->slots = profit->slots = kShiftsCharted;
  for (std::size_t i = first; i < shifts.size(); ++i) {
    takings->values.push_back(static_cast<float>(shifts[i].takings));
    profit->values.push_back(static_cast<float>(shifts[i].profit()));
  }
  const std::string range = first + 1 == shifts.size() ? "shift " + std::to_string(shifts.size())
                                                       : "shifts " + std::to_string(first + 1) +
                                                             " to " + std::to_string(shifts.size());
  takingsCaption->setText("Takings per shift, " + range);
  profitCaption->setText("Profit per shift, " + range);
  const std::vector<std::string> said = reportHints(shifts.back());
  for (std::size_t i = 0; i < hints.size(); ++i)
    hints[i]->setText(i < said.size() ? said[i] : std::string());
}

void HistoryPanel::declareWires(platform::Wiring& w) {
  w.required("totals", totals)
      .required("best", best)
      .required("takings", takings)
      .required("profit", profit)
      .required("takingsCaption", takingsCaption)
      .required("profitCaption", profitCaption)
      .required("hints", hints)
      .optional("withShifts", withShifts)
      .optional("lastShift", lastShift);
}

}  // namespace scenes
