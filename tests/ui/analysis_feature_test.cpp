// The 分析 panel and the header basis as installed in the window, with the settings in a
// temporary config folder.
#include "ui/analysis_feature.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "ui/analysis_panel.h"
#include "ui/menu_button.h"
#include "ui/output_box.h"
#include "ui/settings.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

class AnalysisFeatureTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    qunsetenv("XDG_CONFIG_HOME");
  }

  AnalysisPanel* Panel() const { return window_->findChild<AnalysisPanel*>(); }
  QAction* MenuEntry(const QString& text) const {
    for (QAction* a : window_->menuButton()->entries()->actions()) {
      if (a->text() == text) {
        return a;
      }
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
  }
  // Makes a chart from the lines given, as 手工指定 and 确定 do.
  void MakeChart(const LineStates& lines) {
    ChartRequest request = window_->currentRequest();
    request.line_states = lines;
    window_->applyRequest(request);
    Click(Button("确定按钮"));
    Settle();
  }
  void PressKeys() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keySequence(window_.get(), QKeySequence(QString::fromLatin1(kAnalysisKeys)));
    Settle();
  }

  QTemporaryDir config_;
};

TEST_F(AnalysisFeatureTest, IsMadeOnFirstOpenAndOpensFromEachPlace) {
  EXPECT_EQ(Panel(), nullptr);  // nothing built at start
  PressKeys();
  AnalysisPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->accessibleName(), "分析");
  panel->hide();

  QAction* entry = MenuEntry(QStringLiteral("分析…"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->shortcut(), QKeySequence(QString::fromLatin1(kAnalysisKeys)));
  entry->trigger();
  EXPECT_TRUE(panel->isVisible());
  panel->hide();

  QMenu* menu = OpenChartMenu(Output(), QPoint(10, 10));
  QAction* box_entry = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() == QStringLiteral("分析…")) {
      box_entry = a;
    }
  }
  ASSERT_NE(box_entry, nullptr);
  box_entry->trigger();
  menu->close();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(window_->findChildren<AnalysisPanel*>().size(), 1);
}

TEST_F(AnalysisFeatureTest, ShowsTheChartOnScreenAndFollowsEachNewOne) {
  PressKeys();  // before any chart: the note that there is none, not that a moment is amiss
  AnalysisPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->text().contains(QStringLiteral("卦    身")));
  EXPECT_TRUE(panel->text().startsWith(QStringLiteral("尚未起卦"))) << panel->text().toStdString();

  MakeChart({0, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang});
  const QString pure = panel->text();
  EXPECT_TRUE(pure.contains(QStringLiteral("卦    身"))) << pure.toStdString();
  // 乾为天 with its top line moving turns into 泽天夬: the block says what the line turns into.
  MakeChart({0, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kOldYang});
  EXPECT_NE(panel->text(), pure);
  // Closed and opened again, it shows the chart on screen.
  panel->hide();
  MakeChart({0, kYoungYin, kYoungYin, kYoungYin, kYoungYin, kYoungYin, kYoungYin});
  const QString earth = panel->text();
  PressKeys();
  EXPECT_EQ(panel->text(), earth);
}

TEST_F(AnalysisFeatureTest, HeaderBasisIsOffByDefaultAndRemembered) {
  const QString basis =
      QString::fromUtf8(kPillarsBasisLine.data(), static_cast<qsizetype>(kPillarsBasisLine.size()));
  QAction* entry = MenuEntry(QString::fromUtf8(kHeaderBasisEntry));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_FALSE(entry->isChecked());
  EXPECT_EQ(window_->currentRequest().header_basis, HeaderBasis::kGregorian);
  MakeChart({0, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kOldYang});
  Settle();
  const QString plain = Output()->toPlainText();
  EXPECT_FALSE(plain.contains(basis));

  entry->trigger();
  EXPECT_TRUE(entry->isChecked());
  EXPECT_EQ(window_->currentRequest().header_basis, HeaderBasis::kPillars);
  MakeChart({0, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kOldYang});
  Settle();
  EXPECT_TRUE(Output()->toPlainText().contains(basis)) << Output()->toPlainText().toStdString();
  EXPECT_TRUE(QFile::exists(SettingsPath()));

  // A new window reads the setting back; unchecked, the chart is the default one again.
  Open(StartTime());
  entry = MenuEntry(QString::fromUtf8(kHeaderBasisEntry));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isChecked());
  entry->trigger();
  MakeChart({0, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kYoungYang, kOldYang});
  Settle();
  EXPECT_EQ(Output()->toPlainText(), plain);
  Open(StartTime());
  EXPECT_FALSE(MenuEntry(QString::fromUtf8(kHeaderBasisEntry))->isChecked());
}

}  // namespace
}  // namespace orvane::ui::testing
