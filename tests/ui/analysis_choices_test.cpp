// The 分析 panel's choices as a user makes them: the 用神 selector and the marks it puts on the
// rows, the question table's suggestion, the 规则 menu kept in the settings, the facts' rules as
// a screen reader hears them, Esc, and the marks' contrast in a light and a dark scheme.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "drawn_contrast.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "readings_block.h"
#include "text/gbk_width.h"
#include "ui/analysis_controls.h"
#include "ui/analysis_panel.h"
#include "ui/qt_text.h"
#include "ui/settings.h"

namespace orvane::ui {
namespace {

// 兑为泽 → 雷水解 on 2026-10-04 (酉月 辛亥日): 增删卜易's 求财 example, 用神 妻财 on 二爻.
Chart WorkedChart() {
  ChartRequest r;
  r.line_states = {0, 3, 1, 2, 1, 3, 2};
  r.date = r.lunar_box_date = {2026, 10, 4};
  r.hour_text = "12";
  r.minute_text = "30";
  return *MakeChart(r).chart;
}

std::size_t Width(const QString& s) {
  const QByteArray u = s.toUtf8();
  return GbkWidth(std::string_view(u.data(), static_cast<std::size_t>(u.size())));
}

class AnalysisChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSetting(QString::fromLatin1(kRulesKey), QString());
    panel_ = std::make_unique<AnalysisPanel>();
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    panel_->showChart(chart_);
  }
  void TearDown() override { SetSetting(QString::fromLatin1(kRulesKey), QString()); }

  void Choose(const QString& shown) {
    QComboBox* box = panel_->controls()->yongShenBox();
    const int at = box->findText(shown);
    ASSERT_GE(at, 0) << shown.toStdString();
    box->setCurrentIndex(at);
  }
  // The text of the panel's row whose place is `place` ("二爻").
  QString Row(const QString& place) const {
    for (const QString& line : panel_->text().split(u'\n')) {
      if (line.startsWith(place)) {
        return line;
      }
    }
    ADD_FAILURE() << place.toStdString();
    return {};
  }

  Chart chart_ = WorkedChart();
  std::unique_ptr<AnalysisPanel> panel_;
};

// The rows of the 用神 and of each role end in its name, in one column; the rest of the text
// is what --readings --yongshen 妻财 prints. The roles are the worked example's: 原 水 on 四爻,
// 忌 金 on 五爻, 仇 土 on 三爻 and 上爻, 泄 火 on 初爻.
TEST_F(AnalysisChoicesTest, AChosenYongShenShowsItsSectionAndMarksItsRows) {
  const QString before = panel_->text();
  EXPECT_EQ(before, ReadingsBlockOf(chart_, {})) << "nothing chosen, nothing marked";
  Choose(QStringLiteral("妻财"));
  const QString want = ReadingsBlockOf(chart_, panel_->controls()->options());
  EXPECT_NE(want, before);
  const QStringList shown = panel_->text().split(u'\n');
  const QStringList printed = want.split(u'\n');
  ASSERT_EQ(shown.size(), printed.size());
  std::set<std::size_t> columns;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    ASSERT_TRUE(shown[i].startsWith(printed[i])) << shown[i].toStdString();
    const QString mark = shown[i].mid(printed[i].size());
    if (!mark.isEmpty()) {
      columns.insert(Width(shown[i]) - Width(mark.trimmed()));
      EXPECT_TRUE(mark.startsWith(QStringLiteral("  "))) << shown[i].toStdString();
    }
  }
  EXPECT_EQ(columns.size(), 1u) << "the marks stand in one column";
  const std::vector<std::pair<const char*, const char*>> roles = {
      {"二爻", "用神"}, {"四爻", "原神"}, {"五爻", "忌神"},
      {"三爻", "仇神"}, {"上爻", "仇神"}, {"初爻", "泄神"}};
  for (const auto& [place, role] : roles) {
    EXPECT_TRUE(Row(QString::fromUtf8(place)).endsWith(QString::fromUtf8(role)))
        << Row(QString::fromUtf8(place)).toStdString();
  }
  // The mark is a flag like the others: its tooltip says what the role is.
  const QTextCursor found = panel_->textArea()->document()->find(QStringLiteral("用神"));
  ASSERT_FALSE(found.isNull());
  QTextCursor at(panel_->textArea()->document());
  at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  EXPECT_EQ(panel_->toolTipAt(panel_->textArea()->cursorRect(at).center()),
            FromView(ExplainFlag("用神")));
  Choose(QStringLiteral("不选"));
  EXPECT_EQ(panel_->text(), before);
}

TEST_F(AnalysisChoicesTest, ALineWorldOrResponseCanBeTheYongShen) {
  // 兑为泽: 世 on 上爻, 应 on 三爻.
  for (const auto& [shown, place] :
       {std::pair{"二爻", "二爻"}, {"世爻", "上爻"}, {"应爻", "三爻"}}) {
    Choose(QString::fromUtf8(shown));
    ASSERT_TRUE(panel_->controls()->yongShen().has_value()) << shown;
    EXPECT_TRUE(panel_->text().contains(QStringLiteral("用    神:"))) << shown;
    EXPECT_TRUE(Row(QString::fromUtf8(place)).endsWith(QStringLiteral("用神"))) << shown;
  }
}

// A topic only suggests: the 用神 is the user's until 采用.
TEST_F(AnalysisChoicesTest, TheQuestionTablesSuggestionWaitsForTheUser) {
  AnalysisControls* c = panel_->controls();
  QComboBox* topics = c->topicBox();
  int wealth = -1;
  for (int i = 1; i < topics->count(); ++i) {
    if (topics->itemText(i).contains(QStringLiteral("财运"))) {
      wealth = i;
    }
  }
  ASSERT_GT(wealth, 0);
  EXPECT_FALSE(c->adoptButton()->isEnabled());
  const QString before = panel_->text();
  topics->setCurrentIndex(wealth);
  EXPECT_FALSE(c->yongShen().has_value());
  EXPECT_EQ(panel_->text(), before);
  EXPECT_EQ(c->suggestionLabel()->text(), QStringLiteral("建议：妻财"));
  ASSERT_TRUE(c->adoptButton()->isEnabled());
  QTest::mouseClick(c->adoptButton(), Qt::LeftButton);
  EXPECT_EQ(c->yongShenBox()->currentText(), QStringLiteral("妻财"));
  EXPECT_TRUE(Row(QStringLiteral("二爻")).endsWith(QStringLiteral("用神")));
}

// A variant ticked in 规则 is in force at once and in the settings; the next panel starts with it.
TEST_F(AnalysisChoicesTest, TheRulesChoiceIsKeptInTheSettings) {
  AnalysisControls* c = panel_->controls();
  EXPECT_TRUE(c->rules().Empty());
  QAction* xing = nullptr;
  for (QAction* a : c->rulesMenu()->actions()) {
    if (a->text().contains(QStringLiteral("（xing）"))) {
      xing = a;
    }
  }
  ASSERT_NE(xing, nullptr);
  xing->setChecked(true);
  EXPECT_TRUE(c->rules().Has(Variant::kXing));
  EXPECT_EQ(Setting(QString::fromLatin1(kRulesKey)).toString(), QStringLiteral("xing"));
  EXPECT_TRUE(c->rulesButton()->accessibleDescription().contains(QStringLiteral("三刑")));
  AnalysisPanel next;
  EXPECT_TRUE(next.controls()->rules().Has(Variant::kXing));
  // A name the settings hold that is no variant's is passed over.
  SetSetting(QString::fromLatin1(kRulesKey), QStringLiteral("hai,no-such-rule"));
  AnalysisPanel later;
  RuleSet hai;
  hai.Set(Variant::kHai);
  EXPECT_EQ(later.controls()->rules(), hai);
}

// Each fact's rule and source: its tooltip, and the description a screen reader reads of it.
TEST_F(AnalysisChoicesTest, EveryFactSaysItsRuleAndSourceToAScreenReader) {
  Choose(QStringLiteral("妻财"));
  QListWidget* facts = panel_->factList();
  ASSERT_GT(facts->count(), 10);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(facts);
  ASSERT_NE(list, nullptr);
  int heard = 0;
  bool yuan = false;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* item = list->child(i);
    const QString name = item->text(QAccessible::Name);
    const QList<QListWidgetItem*> same = facts->findItems(name, Qt::MatchExactly);
    if (same.isEmpty()) {
      continue;
    }
    const QString description = item->text(QAccessible::Description);
    EXPECT_EQ(description, same.front()->toolTip()) << name.toStdString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("规则 p"))) << description.toStdString();
    ++heard;
    if (description.startsWith(QStringLiteral("规则 p2-2.1-原神"))) {
      yuan = true;
      EXPECT_TRUE(description.contains(QStringLiteral("生用神者为元神")))
          << description.toStdString();
    }
  }
  EXPECT_EQ(heard, facts->count());
  EXPECT_TRUE(yuan);
}

TEST_F(AnalysisChoicesTest, EscAndCtrlWCloseThePanel) {
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    panel_->show();
    panel_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel_.get()));
    panel_->textArea()->setFocus();
    QTest::keySequence(panel_->textArea(), keys);
    EXPECT_FALSE(panel_->isVisible()) << keys.toString().toStdString();
  }
}

// The marks read at 4.5:1 as drawn, in the default scheme and in a dark one.
TEST_F(AnalysisChoicesTest, TheMarksReadInALightAndADarkScheme) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Link, QColor(0x1a, 0x3a, 0x8a));  // dim on the dark ground
  for (const bool dark_scheme : {false, true}) {
    if (dark_scheme) {
      panel_->setPalette(dark);
    }
    Choose(QStringLiteral("不选"));
    Choose(QStringLiteral("妻财"));
    QTextBrowser* area = panel_->textArea();
    for (const char* mark : {"用神", "忌神"}) {
      const QTextCursor found = area->document()->find(QString::fromUtf8(mark));
      ASSERT_FALSE(found.isNull()) << mark;
      QTextCursor first(area->document());
      first.setPosition(found.selectionStart());
      QTextCursor last(area->document());
      last.setPosition(found.selectionEnd());
      const QRect word = area->cursorRect(first).united(area->cursorRect(last));
      EXPECT_GE(::orvane::testing::DrawnContrast(area->viewport(), word), 4.5)
          << mark << (dark_scheme ? " dark" : " light");
    }
  }
}

}  // namespace
}  // namespace orvane::ui
