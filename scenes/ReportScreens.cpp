#include "scenes/ReportScreens.h"

#include <string>

#include "scenes/HistoryPanel.h"
#include "scenes/PlayerWords.h"
#include "scenes/ReportPanel.h"
#include "scenes/SceneKit.h"
#include "scenes/StoreLayout.h"

namespace scenes {

using namespace platform;
namespace L = layout;

namespace {

// Both panels are the modal size on a wide screen; on a narrow one (a phone
// held upright) they stand in one column, taller than wide.
constexpr float kNarrowWidth = 410.0f;
constexpr glm::vec2 kReportNarrow{kNarrowWidth, 1000.0f};
constexpr glm::vec2 kHistoryNarrow{kNarrowWidth, 800.0f};
// Rows and boxes leave room for the smallest readable text, which a small
// screen draws at half the panel's size: about 26 units a line, 15 a letter.
constexpr float kRowStep = 31.0f;  ///< between the rows of figures and of kinds
constexpr float kNarrowRowStep = 34.0f;
constexpr glm::vec2 kCaptionSize{250.0f, 30.0f};
constexpr glm::vec2 kValueSize{100.0f, 30.0f};
constexpr glm::vec2 kHintSize{760.0f, 48.0f};  ///< two lines at the smallest size
constexpr glm::vec2 kNarrowHintSize{380.0f, 52.0f};
constexpr glm::vec2 kFootButton{200.0f, 52.0f};

GameObject& modalPanel(Scene& s, const char* name, GameObject& canvas, glm::vec2 narrowSize) {
  GameObject& p =
      kit::panel(s, name, &canvas, {0.5f, 0.5f}, {0, 0}, L::kModalSize, kit::kPanel, false);
  kit::narrow(p, {0, 0}, narrowSize);
  p.addComponent<ShowHide>();
  setLayer(p, Layer::Panel, true);
  return p;
}

/// The title at the top left and a cross at the top right that hides `panel`.
Text& titleAndCross(Scene& s, const std::string& name, GameObject& panel, std::string title) {
  Text& t = kit::narrow(kit::label(s, name + "Title", &panel, {0, 0}, {20, 10}, {600, 40},
                                   std::move(title), kit::kHeadingText),
                        {16, 10}, {330, 40});
  kit::narrow(
      kit::button(s, name + "Close", &panel, {0, 0}, {740, 10}, {44, 44}, "X").bind(panel, "hide"),
      {354, 10});
  return t;
}

/// A bottom-centred button that hides `panel`.
void backButton(Scene& s, const std::string& name, GameObject& panel, glm::vec2 narrowSize) {
  kit::narrow(kit::button(s, name, &panel, {0, 0}, {(L::kModalSize.x - kFootButton.x) / 2, 500},
                          kFootButton, "Back")
                  .bind(panel, "hide"),
              {(narrowSize.x - kFootButton.x) / 2, narrowSize.y - kFootButton.y - 8});
}

}  // namespace

GameObject& buildReportPanel(Scene& s, GameObject& canvas) {
  GameObject& panel = modalPanel(s, "ShiftReportPnl", canvas, kReportNarrow);
  auto& report = panel.addComponent<ReportPanel>();
  report.title = &titleAndCross(s, "ShiftReport", panel, "Shift report");

  // The figures in a column at the left (at the top on a narrow screen).
  constexpr float kTop = 56.0f;
  for (std::size_t i = 0; i < ReportPanel::kFigureCaptions.size(); ++i) {
    const std::string caption(ReportPanel::kFigureCaptions[i]);
    const float y = kTop + kRowStep * static_cast<float>(i);
    const float ny = kTop + kNarrowRowStep * static_cast<float>(i);
    std::string name = "ReportFigure" + std::to_string(i);
    kit::narrow(kit::label(s, name + "Caption", &panel, {0, 0}, {20, y}, kCaptionSize, caption,
                           kit::kSmallText),
                {16, ny});
    report.figures.push_back(&kit::narrow(
        kit::label(s, name, &panel, {0, 0}, {270, y}, kValueSize, "0", kit::kSmallText),
        {280, ny}));
  }
  // Each kind's units sold and missed at the right (below on a narrow screen).
  const float narrowKinds =
      kTop + kNarrowRowStep * static_cast<float>(ReportPanel::kFigureCaptions.size()) + 8;
  kit::narrow(kit::label(s, "ReportKindsHeading", &panel, {0, 0}, {400, kTop}, {380, 30},
                         "Sold / found empty", kit::kSmallText),
              {16, narrowKinds}, {380, 30});
  for (const progress::KindInfo& k : progress::kCatalogue) {
    const float row = static_cast<float>(progress::index(k.kind) + 1);
    const float y = kTop + kRowStep * row, ny = narrowKinds + kNarrowRowStep * row;
    const std::string name = "ReportKind" + std::string(k.kindName);
    kit::narrow(kit::label(s, name + "Name", &panel, {0, 0}, {400, y}, {200, 30},
                           std::string(displayName(k.kind)), kit::kSmallText),
                {16, ny}, {250, 30});
    report.kinds[progress::index(k.kind)] = &kit::narrow(
        kit::label(s, name, &panel, {0, 0}, {620, y}, {160, 30}, "0 / 0", kit::kSmallText),
        {280, ny}, {100, 30});
  }
  // The hints across the foot.
  const float narrowHints = narrowKinds + kNarrowRowStep * 11 + 4;
  for (int i = 0; i < 2; ++i) {
    const float at = static_cast<float>(i);
    Text& hint = kit::narrow(kit::label(s, "ReportHint" + std::to_string(i), &panel, {0, 0},
                                        {20, 398 + 50 * at}, kHintSize, "", kit::kSmallText),
                             {16, narrowHints + 56 * at}, kNarrowHintSize);
    hint.colour = kit::kHighlight;
    report.hints.push_back(&hint);
  }
  backButton(s, "ShiftReportBackBtn", panel, kReportNarrow);
  return panel;
}

GameObject& buildHistoryPanel(Scene& s, GameObject& canvas, GameObject& report) {
  GameObject& panel = modalPanel(s, "HistoryPnl", canvas, kHistoryNarrow);
  auto& history = panel.addComponent<HistoryPanel>();
  titleAndCross(s, "History", panel, "The store's history");
  history.totals = &kit::narrow(
      kit::label(s, "HistoryTotals", &panel, {0, 0}, {20, 54}, {760, 30}, "", kit::kSmallText),
      {16, 54}, kNarrowHintSize);
  history.best = &kit::narrow(
      kit::label(s, "HistoryBest", &panel, {0, 0}, {20, 86}, {760, 30}, "", kit::kSmallText),
      {16, 110}, kNarrowHintSize);
  history.best->colour = kit::kHighlight;

  struct ChartPlace {
    const char* name;
    platform::Chart::Style style;
    glm::vec4 colour;
    float y, height, narrowY, narrowHeight;  ///< of the caption; the chart is below it
  };
  const ChartPlace charts[] = {
      {"HistoryTakings", Chart::Style::Bars, kit::kHighlight, 120, 110, 168, 150},
      {"HistoryProfit", Chart::Style::Line, glm::vec4(0.45f, 0.85f, 0.55f, 1.0f), 266, 90, 356,
       130}};
  for (const ChartPlace& c : charts) {
    Text& caption = kit::narrow(kit::label(s, std::string(c.name) + "Caption", &panel, {0, 0},
                                           {20, c.y}, {760, 28}, "", kit::kSmallText),
                                {16, c.narrowY}, {380, 28});
    GameObject& o =
        kit::narrow(kit::rect(s, c.name, &panel, {0, 0}, {20, c.y + 30}, {760, c.height}),
                    {16, c.narrowY + 30}, {378, c.narrowHeight});
    auto& chart = o.addComponent<Chart>();
    chart.style = c.style;
    chart.colour = c.colour;
    history.withShifts.push_back(&caption.gameObject());
    history.withShifts.push_back(&o);
    if (c.style == Chart::Style::Bars) {
      history.takings = &chart;
      history.takingsCaption = &caption;
    } else {
      history.profit = &chart;
      history.profitCaption = &caption;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const float at = static_cast<float>(i);
    Text& hint = kit::narrow(kit::label(s, "HistoryHint" + std::to_string(i), &panel, {0, 0},
                                        {20, 392 + 50 * at}, kHintSize, "", kit::kSmallText),
                             {16, 524 + 56 * at}, kNarrowHintSize);
    history.hints.push_back(&hint);
  }
  // The last shift's full report, over the history.
  const float narrowFoot = kHistoryNarrow.y - kFootButton.y - 8;
  Button& last = kit::narrow(
      kit::button(s, "HistoryLastShiftBtn", &panel, {0, 0}, {160, 500}, kFootButton, "Last shift"),
      {16, narrowFoot}, {180, kFootButton.y});
  last.bind(report, "show");
  history.lastShift = &last;
  kit::narrow(kit::button(s, "HistoryBackBtn", &panel, {0, 0}, {440, 500}, kFootButton, "Back")
                  .bind(panel, "hide"),
              {214, narrowFoot}, {180, kFootButton.y});
  return panel;
}

}  // namespace scenes
