// The 分析 window on its own: the block it shows, the tooltips of its flags, charts without
// readings, and a dark scheme.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "drawn_contrast.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "readings_block.h"
#include "ui/analysis_panel.h"
#include "ui/qt_text.h"

namespace orvane::ui {
namespace {

Chart ChartOf(const char* lines, CivilDate date, const char* hour = "10") {
  ChartRequest r;
  for (std::size_t k = 1; k <= 6; ++k) {
    r.line_states[k] = lines[k - 1] - '0';
  }
  r.date = r.lunar_box_date = date;
  r.hour_text = std::string(hour);
  r.minute_text = std::string("30");
  return *MakeChart(r).chart;
}

// The middle of the first occurrence of `word` in the panel's text area, in viewport pixels.
QPoint PlaceOf(const AnalysisPanel& panel, const QString& word) {
  QTextBrowser* area = panel.textArea();
  const QTextCursor found = area->document()->find(word);
  EXPECT_FALSE(found.isNull()) << word.toStdString();
  QTextCursor middle(area->document());
  middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  return area->cursorRect(middle).center();
}

class AnalysisPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
  }
  AnalysisPanel panel_;
};

TEST_F(AnalysisPanelTest, ShowsTheReadingsBlockAndFollowsEachChart) {
  EXPECT_EQ(panel_.windowTitle(), "分析");
  EXPECT_EQ(panel_.accessibleName(), "分析");
  EXPECT_EQ(panel_.textArea()->accessibleName(), "分析框");
  const Chart first = ChartOf("244222", {2021, 7, 23});
  panel_.showChart(first);
  EXPECT_EQ(panel_.text().toStdString(), ReadingsBlockOf(first).toStdString());
  // Shown as printed; a text area has no line end after its last line.
  EXPECT_EQ(panel_.textArea()->toPlainText().toStdString() + "\n",
            ReadingsBlockOf(first).toStdString());
  const Chart second = ChartOf("111111", {2021, 7, 24});
  panel_.showChart(second);
  EXPECT_EQ(panel_.textArea()->toPlainText().toStdString() + "\n",
            ReadingsBlockOf(second).toStdString());
  EXPECT_NE(ReadingsBlockOf(first), ReadingsBlockOf(second));
}

// On screen as in the text: every cell of a row starts where a heading word starts.
TEST_F(AnalysisPanelTest, LinesUpItsColumnsOnScreen) {
  panel_.showChart(ChartOf("421113", {2021, 7, 23}));  // moving lines and 伏神
  QTextBrowser* area = panel_.textArea();
  const QString text = area->toPlainText();
  const QStringList lines = text.split(u'\n');
  ASSERT_GT(lines.size(), 10);
  // Document position of each character = its index in the plain text.
  const auto starts = [&](int line) {
    std::vector<int> xs;
    int at = 0;
    for (int i = 0; i < line; ++i) {
      at += static_cast<int>(lines[i].size()) + 1;
    }
    const QString& row = lines[line];
    for (int i = 0; i < row.size(); ++i) {
      const bool gap_before = i == 0 || (i >= 2 && row[i - 1] == u' ' && row[i - 2] == u' ');
      if (row[i] != u' ' && gap_before) {
        QTextCursor c(area->document());
        c.setPosition(at + i);
        xs.push_back(area->cursorRect(c).left());
      }
    }
    return xs;
  };
  const std::vector<int> heading = starts(1);
  ASSERT_EQ(heading.size(), 12u) << lines[1].toStdString();
  for (int line = 2; !lines[line].startsWith(QStringLiteral("卦    身")); ++line) {
    for (const int x : starts(line)) {
      EXPECT_NE(std::find(heading.begin(), heading.end(), x), heading.end())
          << lines[line].toStdString() << ": a cell at x " << x;
    }
  }
}

TEST_F(AnalysisPanelTest, EveryFlagExplainsItselfInItsTooltip) {
  // 坤之升: changes, day clashes and voids all fall on lines.
  panel_.showChart(ChartOf("244222", {2021, 7, 23}));
  for (const char* flag : {"化冲", "回头克", "六冲卦", "羊刃", "日冲"}) {
    const QString tip = panel_.toolTipAt(PlaceOf(panel_, QString::fromUtf8(flag)));
    EXPECT_EQ(tip, FromView(ExplainFlag(flag))) << flag;
    EXPECT_FALSE(tip.isEmpty()) << flag;
  }
  EXPECT_EQ(panel_.toolTipAt(PlaceOf(panel_, QStringLiteral("卦    身"))),
            FromView(ExplainFlag("卦身")));
  EXPECT_TRUE(panel_.toolTipAt(PlaceOf(panel_, QStringLiteral("爻位"))).isEmpty());
  EXPECT_TRUE(panel_.toolTipAt(QPoint(-5, -5)).isEmpty());
}

// Without a mouse, Tab goes from flag to flag; the box's description, which a screen reader
// reads, is the explanation of the flag reached.
TEST_F(AnalysisPanelTest, TabReachesEachFlagAndItsExplanationIsHeard) {
  panel_.showChart(ChartOf("244222", {2021, 7, 23}));
  QTextBrowser* area = panel_.textArea();
  const QString at_rest = area->accessibleDescription();
  area->setFocus();
  QString before;
  for (int k = 0; k < 3; ++k) {
    QTest::keyClick(area, Qt::Key_Tab);
    const QString flag = area->textCursor().selectedText();
    ASSERT_FALSE(flag.isEmpty()) << "Tab " << k;
    const QByteArray name = flag.toUtf8();
    const QString explained = FromView(ExplainFlag(std::string_view(name.data(), name.size())));
    // The 卦身 line's label is named by its flag, spaced as the block spaces it.
    if (!flag.startsWith(QStringLiteral("卦 "))) {
      EXPECT_FALSE(explained.isEmpty()) << flag.toStdString();
      EXPECT_EQ(area->accessibleDescription(), explained) << flag.toStdString();
    }
    EXPECT_NE(area->accessibleDescription(), at_rest);
    EXPECT_NE(area->accessibleDescription(), before) << "Tab " << k << " moved on";
    before = area->accessibleDescription();
  }
}

TEST_F(AnalysisPanelTest, SaysSoWhenAChartHasNoReadings) {
  ChartRequest r;
  r.line_states = {0, 1, 1, 1, 1, 1, 1};
  r.date = {1850, 6, 1};
  r.lunar_box_date = {2000, 1, 1};
  r.hour_text = std::string("10");
  panel_.showChart(ChartOf("111111", {2021, 7, 23}));
  panel_.showChart(*MakeChart(r).chart);
  EXPECT_TRUE(panel_.text().startsWith("此卦没有分析")) << panel_.text().toStdString();
  EXPECT_EQ(panel_.textArea()->toPlainText(), panel_.text());
}

// In a dark scheme the flags take the scheme's link colour and the rest its text colour.
TEST_F(AnalysisPanelTest, FollowsTheSchemeColours) {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
  panel_.setPalette(dark);
  panel_.showChart(ChartOf("244222", {2021, 7, 23}));
  QTextCursor flag = panel_.textArea()->document()->find(QStringLiteral("六冲卦"));
  ASSERT_FALSE(flag.isNull());
  EXPECT_EQ(flag.charFormat().foreground().color(), dark.color(QPalette::Link));
  QTextCursor plain = panel_.textArea()->document()->find(QStringLiteral("爻位"));
  const QBrush text = plain.charFormat().foreground();
  // Either no colour of its own (the palette's text colour) or that very colour.
  EXPECT_TRUE(text.style() == Qt::NoBrush || text.color() == dark.color(QPalette::Text));
  EXPECT_EQ(panel_.textArea()->palette().color(QPalette::Base), dark.color(QPalette::Base));
}

// qt6ct's "darker" scheme gives a link colour that reads at under 3:1 on its text ground; the
// flags are drawn lighter, so that each reads at 4.5:1.
TEST_F(AnalysisPanelTest, FlagsReadInADarkSchemeWhoseLinkColourIsDim) {
  QPalette darker(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));  // button, window
  darker.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
  darker.setColor(QPalette::Text, Qt::white);
  darker.setColor(QPalette::WindowText, Qt::white);
  darker.setColor(QPalette::Link, QColor(0x09, 0x86, 0xd3));
  panel_.setPalette(darker);
  panel_.showChart(ChartOf("244222", {2021, 7, 23}));
  QTextBrowser* area = panel_.textArea();
  for (const char* flag : {"六冲卦", "月破", "有气"}) {
    const QTextCursor found = area->document()->find(QString::fromUtf8(flag));
    ASSERT_FALSE(found.isNull()) << flag;
    QTextCursor first(area->document());
    first.setPosition(found.selectionStart());
    QTextCursor last(area->document());
    last.setPosition(found.selectionEnd());
    const QRect word = area->cursorRect(first).united(area->cursorRect(last));
    EXPECT_GE(::orvane::testing::DrawnContrast(area->viewport(), word), 4.5) << flag;
  }
}

}  // namespace
}  // namespace orvane::ui
