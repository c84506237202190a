#include "ui/analysis_feature.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "ui/analysis_panel.h"
#include "ui/main_window.h"
#include "ui/menu_button.h"
#include "ui/output_box.h"
#include "ui/settings.h"

namespace orvane::ui {
namespace {

constexpr const char* kAnalysisEntry = "分析…";

// Opens the one panel over `window`, making it on first use; afterwards it follows each chart.
class PanelOpener {
 public:
  explicit PanelOpener(MainWindow& window) : window_(window) {}

  void open() {
    if (panel_ == nullptr) {
      panel_ = new AnalysisPanel(&window_);
      AnalysisPanel* panel = panel_;
      QObject::connect(&window_, &MainWindow::chartMade, panel,
                       [panel](const Chart& chart) { panel->showChart(chart); });
    }
    if (window_.hasChart()) {
      panel_->showChart(window_.chart());  // else it keeps saying that there is none yet
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
  }

 private:
  MainWindow& window_;
  QPointer<AnalysisPanel> panel_;
};

void InstallHeaderBasis(MainWindow& window) {
  QAction* entry = window.menuButton()->addEntry(QString::fromUtf8(kHeaderBasisEntry), [] {});
  entry->setCheckable(true);
  entry->setChecked(Setting(QString::fromLatin1(kHeaderBasisKey), false).toBool());
  QObject::connect(entry, &QAction::toggled, &window, [&window](bool on) {
    if (!SetSetting(QString::fromLatin1(kHeaderBasisKey), on)) {
      window.ShowNote(QStringLiteral("设置未能保存：") + SettingsPath());
    }
  });
  // The entry, not the file, is read for each chart: a setting that cannot be written still
  // holds for this session.
  const QPointer<QAction> checked(entry);
  window.addRequestStep([checked](ChartRequest& request) {
    if (checked != nullptr && checked->isChecked()) {
      request.header_basis = HeaderBasis::kPillars;
    }
  });
}

}  // namespace

void InstallAnalysisPanel(MainWindow& window) {
  const auto opener = std::make_shared<PanelOpener>(window);
  const auto open = [opener] { opener->open(); };
  QAction* entry = window.menuButton()->addEntry(
      QString::fromUtf8(kAnalysisEntry), QKeySequence(QString::fromLatin1(kAnalysisKeys)), open);
  AddChartMenuEntries(window.outputBox(), [entry](QMenu& menu) { AddEntryMirror(menu, entry); });
  InstallHeaderBasis(window);
}

}  // namespace orvane::ui
