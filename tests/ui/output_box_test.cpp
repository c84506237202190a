#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <set>

#include "chart/chart.h"
#include "support/chart_text.h"
#include "text/gbk_width.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// The charts of all 4096 line combinations at one moment, with the default querent.
std::vector<std::string> AllCharts() {
  std::vector<std::string> charts;
  ChartRequest request;
  request.date = {2021, 7, 23};
  request.lunar_box_date = request.date;
  request.hour_text = std::string("10");
  request.minute_text = std::string("30");
  for (int code = 0; code < 4096; ++code) {
    for (int k = 1; k <= 6; ++k) {
      request.line_states[static_cast<std::size_t>(k)] = ((code >> (2 * (k - 1))) & 3) + 1;
    }
    ProgramState state;
    MakeChartFromRequest(state, request);
    charts.push_back(state.chart_text);
  }
  return charts;
}

TEST_F(WindowTest, OutputBoxFontGivesEveryChartCharacterItsColumns) {
  QPlainTextEdit* out = Output();
  EXPECT_EQ(QFontInfo(out->font()).family(), "AR PL UMing CN");
  EXPECT_EQ(out->font().pixelSize(), 12);
  const QFontMetricsF metrics(out->font());
  std::set<char32_t> seen;
  for (const std::string& chart : AllCharts()) {
    for (const char32_t c : QString::fromStdString(chart).toUcs4()) {
      seen.insert(c);
    }
  }
  seen.erase(U'\r');
  seen.erase(U'\n');
  ASSERT_GT(seen.size(), 50U);
  for (const char32_t c : seen) {
    const QString s = QString::fromUcs4(&c, 1);
    EXPECT_EQ(metrics.horizontalAdvance(s), c < 0x80 ? 6.0 : 12.0)
        << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

TEST_F(WindowTest, WidestChartFitsTheBoxWithoutWrapping) {
  std::string widest;
  std::size_t widest_columns = 0;
  std::size_t most_lines = 0;
  for (const std::string& chart : AllCharts()) {
    const auto lines = orvane::testing::SplitCrLf(chart);
    most_lines = std::max(most_lines, lines.size());
    for (std::size_t i = 6; i < lines.size(); ++i) {  // the body, below the header
      if (GbkWidth(lines[i]) > widest_columns) {
        widest_columns = GbkWidth(lines[i]);
        widest = chart;
      }
    }
  }
  EXPECT_GE(widest_columns, 60U);
  EXPECT_LE(widest_columns, 71U);

  QPlainTextEdit* out = Output();
  EXPECT_EQ(out->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(out->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(out->isReadOnly());
  EXPECT_EQ(out->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // A full row of 71 columns must fit: frame and margin leave at least 426 pixels.
  EXPECT_GE(out->viewport()->width() - 2 * out->document()->documentMargin(), 71 * 6);

  out->setPlainText(QString::fromStdString(widest).replace(QStringLiteral("\r\n"), "\n"));
  QCoreApplication::processEvents();
  for (QTextBlock b = out->document()->begin(); b.isValid(); b = b.next()) {
    ASSERT_NE(b.layout(), nullptr);
    EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
  }
  // The whole chart, header and body, is in view at once.
  const QRectF last =
      out->document()->documentLayout()->blockBoundingRect(out->document()->lastBlock());
  EXPECT_LE(static_cast<double>(most_lines) * QFontMetricsF(out->font()).lineSpacing() +
                2 * out->document()->documentMargin(),
            out->viewport()->height());
  EXPECT_LE(last.bottom(), out->viewport()->height());
}

TEST_F(WindowTest, OutputBoxScrollsByWheelAndCaretAndCopiesLfLines) {
  QPlainTextEdit* out = Output();
  QStringList rows;
  for (int i = 0; i < 60; ++i) {
    rows << QStringLiteral("第%1行 row").arg(i);
  }
  out->setPlainText(rows.join('\n'));
  QCoreApplication::processEvents();
  EXPECT_FALSE(out->verticalScrollBar()->isVisible());
  EXPECT_EQ(out->verticalScrollBar()->value(), 0);

  const QPoint at = out->viewport()->rect().center();
  QWheelEvent wheel(at, out->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(out->viewport(), &wheel);
  EXPECT_GT(out->verticalScrollBar()->value(), 0);

  out->setFocus(Qt::TabFocusReason);
  QTest::keyClick(out, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(out->verticalScrollBar()->value(), 0);
  QTest::keyClick(out, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(out->verticalScrollBar()->value(), out->verticalScrollBar()->maximum());
  EXPECT_GT(out->verticalScrollBar()->maximum(), 0);

  QTest::keyClick(out, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(out, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied, rows.join('\n'));
  EXPECT_FALSE(copied.contains('\r'));
  EXPECT_FALSE(copied.contains(QChar(0x2029)));
  // Typing changes nothing.
  QTest::keyClicks(out, "xyz");
  EXPECT_EQ(out->toPlainText(), rows.join('\n'));
}

}  // namespace
}  // namespace orvane::ui::testing
