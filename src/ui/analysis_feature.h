// The 分析 panel and the header basis in the window: a shortcut, an entry in 菜单 and one in the
// chart box's menu open the panel, which follows every new chart; a checkable 菜单 entry makes
// the header's 旬空 line, markers and spirits follow the printed pillars, kept in the settings.
#pragma once

#include <QString>

namespace orvane::ui {

class MainWindow;

// The shortcut that opens the panel.
inline constexpr const char* kAnalysisKeys = "Ctrl+D";
// The settings key of the header basis: true for the printed pillars; false or none keeps the
// default header.
inline constexpr const char* kHeaderBasisKey = "readings/header_basis_pillars";
inline constexpr const char* kHeaderBasisEntry = "旬空、神煞、六神依干支";

// Adds the entries, the shortcut and the request step to `window`. The panel is made on first
// open and kept by the window; until then nothing is built.
void InstallAnalysisPanel(MainWindow& window);

}  // namespace orvane::ui
