/*
 * Shows the newest shift's figures, read afresh from the stored history whenever the panel is
 * enabled. With no history, figures and kinds show dashes and the first hint line says why;
 * otherwise the last row is decoded and the hints are worked out from it.
 */
#include "scenes/ReportPanel.h"

#include <string>

#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/ShiftHistory.h"
#include "scenes/ReportWords.h"

namespace scenes {

MINIMART_METHODS(ReportPanel)

void ReportPanel::OnEnable() {
  const auto& rows = prefs().history();
  if (rows.empty()) {
    title->setText("Shift report");
    for (platform::Text* t : figures) t->setText("-");
    for (platform::Text* t : kinds) t->setText("-");
    for (std::size_t i = 0; i < hints.size(); ++i)
      hints[i]->setText(i == 0 ? "No shift has ended yet." : "");
    return;
  }
  const progress::ShiftRecord r = progress::ShiftRecord::fromRow(rows.back());
  // Shifts are numbered from 1, so the row count is the last one's number.
  title->setText("Shift " + std::to_string(rows.size()) + " report");
  // In the order of kFigureCaptions, as figures are matched by position: a value added here needs
  // its caption at the same place.
  const std::int64_t values[] = {r.served,
                                 r.emptyHanded,
                                 r.unitsSold(),
                                 r.takings,
                                 r.costOfGoods,
                                 r.tax,
                                 r.profit(),
                                 r.tasks,
                                 r.bonuses,
                                 r.rewards + r.coinPacks,
                                 r.stockBought - r.refunds};
  for (std::size_t i = 0; i < figures.size() && i < std::size(values); ++i)
    figures[i]->setNumber(values[i]);
  for (const progress::KindInfo& k : progress::kCatalogue) {
    const std::size_t i = progress::index(k.kind);
    kinds[i]->setText(std::to_string(r.sold[i]) + " / " + std::to_string(r.missed[i]));
  }
  // Lines beyond the hints given are blanked, so none stays from an earlier showing.
  const std::vector<std::string> said = reportHints(r);
  for (std::size_t i = 0; i < hints.size(); ++i)
    hints[i]->setText(i < said.size() ? said[i] : std::string());
}

void ReportPanel::declareWires(platform::Wiring& w) {
  w.required("title", title)
      .required("figures", figures)
      .required("kinds", kinds)
      .required("hints", hints);
}

}  // namespace scenes
