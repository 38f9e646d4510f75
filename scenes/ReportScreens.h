// Builders of the shift report panel and the history screen, which the store
// (from its sales summary) and the menu both carry.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace scenes {

/// The report panel ("ShiftReportPnl"), hidden, modal, under `canvas`; its
/// buttons ("ShiftReportBackBtn", the cross) hide it.
platform::GameObject& buildReportPanel(platform::Scene& s, platform::GameObject& canvas);

/// The history screen ("HistoryPnl"), hidden, modal, under `canvas`; its
/// "Last shift" button opens `report`.
platform::GameObject& buildHistoryPanel(platform::Scene& s, platform::GameObject& canvas,
                                        platform::GameObject& report);

}  // namespace scenes
