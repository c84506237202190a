#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <map>
#include <set>

#include "chart/chart.h"
#include "support/chart_text.h"
#include "text/gbk_width.h"
#include "ui/chart_export.h"
#include "ui/output_box.h"
#include "ui/style.h"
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
    Chart state;
    MakeChartFromRequest(state, request);
    charts.push_back(state.text);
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
  EXPECT_EQ(out->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(out->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_TRUE(out->isReadOnly());
  EXPECT_EQ(out->lineWrapMode(), QPlainTextEdit::NoWrap);
  // A full row of 71 columns fits without scrolling: frame and margin leave at least 426 pixels.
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
  EXPECT_FALSE(out->verticalScrollBar()->isVisible()) << "a chart that fits shows no scroll bar";
  EXPECT_FALSE(out->horizontalScrollBar()->isVisible()) << "the widest body row needs no scrolling";
}

TEST_F(WindowTest, OutputBoxScrollsByWheelAndCaretAndCopiesLfLines) {
  QPlainTextEdit* out = Output();
  QStringList rows;
  for (int i = 0; i < 60; ++i) {
    rows << QStringLiteral("第%1行 row").arg(i);
  }
  const QRect place = out->geometry();
  out->setPlainText(rows.join('\n'));
  QCoreApplication::processEvents();
  EXPECT_TRUE(out->verticalScrollBar()->isVisible()) << "more rows than the box shows";
  EXPECT_EQ(out->geometry(), place);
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

// ---- The context menu ----

class ChartMenuTest : public WindowTest {
 protected:
  // A chart taller than the box: a long matter wraps the header over several rows. The
  // picture shows a matter line of kPictureLineChars characters whole.
  void MakeTallChart(int matter_chars = kPictureLineChars - 20) {
    QLineEdit* matter = Edit("占事编辑框");
    Click(matter);
    Type(matter, QString(matter_chars, QChar(u'问')));
    Click(Radio("手工指定"));
    for (QComboBox* box : LineBoxes()) {
      Pick(box, 3);
    }
    Click(Button("确定按钮"));
    ASSERT_FALSE(Output()->toPlainText().isEmpty());
  }
  // Opens the menu with a right click, as a user does, and returns its actions by text.
  std::map<QString, QAction*> OpenMenu() {
    // Through the window, as the window system delivers a click.
    const QPoint at = Output()->viewport()->mapTo(window_.get(), QPoint(40, 40));
    QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    std::map<QString, QAction*> actions;
    if (menu != nullptr) {
      for (QAction* a : menu->actions()) {
        actions[a->isSeparator() ? QStringLiteral("-") : a->text()] = a;
      }
      menu_ = menu;
    }
    return actions;
  }
  void Choose(QAction* action) {
    action->trigger();
    menu_->close();
    Settle();
  }
  QPointer<QMenu> menu_;
};

TEST_F(ChartMenuTest, MenuHoldsTheFourItemsInChinese) {
  auto actions = OpenMenu();
  ASSERT_NE(menu_, nullptr);
  QStringList texts;
  for (QAction* a : menu_->actions()) {
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  // Its own four, then the installed features' entries after a separator.
  EXPECT_EQ(texts.mid(0, 5), (QStringList{"复制", "全选", "-", "复制整个卦盘", "复制为图片"}));
  // Nothing to copy from an empty box.
  for (const char* text : {"复制", "全选", "复制整个卦盘", "复制为图片"}) {
    EXPECT_FALSE(actions[QString::fromUtf8(text)]->isEnabled()) << text;
  }
  menu_->close();
}

TEST_F(ChartMenuTest, CopyWholeChartTakesEveryRowSelectedOrNot) {
  MakeTallChart();
  QGuiApplication::clipboard()->clear();
  auto actions = OpenMenu();
  EXPECT_FALSE(actions["复制"]->isEnabled());  // nothing selected
  ASSERT_TRUE(actions["复制整个卦盘"]->isEnabled());
  Choose(actions["复制整个卦盘"]);
  QString want = QString::fromStdString(window_->chart().text);
  want.replace(QStringLiteral("\r\n"), "\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), want);

  // 全选 then 复制 copies the same text.
  Choose(OpenMenu()["全选"]);
  auto again = OpenMenu();
  ASSERT_TRUE(again["复制"]->isEnabled());
  QGuiApplication::clipboard()->clear();
  Choose(again["复制"]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), want);
}

TEST_F(ChartMenuTest, CopyAsPictureDrawsEveryRow) {
  MakeTallChart();
  QPlainTextEdit* out = Output();
  // Rows enough to pass the box's lower edge, as a chart with a place line has.
  for (int i = 0; i < 6; ++i) {
    out->appendPlainText(QStringLiteral("续行 %1").arg(i));
  }
  out->moveCursor(QTextCursor::Start);
  const int rows = static_cast<int>(out->document()->lineCount());
  const int spacing = QFontMetrics(out->font()).lineSpacing();
  ASSERT_GT(rows * spacing, out->viewport()->height());  // more rows than the box shows
  Choose(OpenMenu()["复制为图片"]);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasFormat("image/png"));
  QImage image;
  ASSERT_TRUE(image.loadFromData(mime->data("image/png"), "PNG"));
  const qreal ratio = out->devicePixelRatioF();
  // As wide as the widest row (the matter's, wider than the box), as tall as every row.
  qreal widest = 0;
  for (QTextBlock b = out->document()->begin(); b.isValid(); b = b.next()) {
    widest = std::max(widest, QFontMetricsF(out->font()).horizontalAdvance(b.text()));
  }
  ASSERT_GT(widest, out->viewport()->width());
  EXPECT_GE(image.width(), qRound(widest * ratio));
  EXPECT_LE(image.width(), qRound((widest + 4 * out->frameWidth() + 8) * ratio));
  EXPECT_GE(image.height(), qRound(rows * spacing * ratio));

  // The top is the box as it shows the chart (but for a few pixels of the cut-off row), left
  // of the box's scroll bar and above its horizontal one.
  ASSERT_TRUE(out->verticalScrollBar()->isVisible());
  auto* note = out->findChild<QLabel*>("提示");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  note->hide();  // it covers the box's lower rows, not the picture's
  const QImage shown = out->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage top = image.convertToFormat(QImage::Format_RGB32);
  const int text_right = qRound((out->frameWidth() + out->viewport()->width()) * ratio);
  int differing = 0;
  const int text_bottom = qRound((out->frameWidth() + out->viewport()->height()) * ratio);
  ASSERT_TRUE(out->horizontalScrollBar()->isVisible());
  for (int y = 0; y < text_bottom - 2; ++y) {
    for (int x = 0; x < text_right; ++x) {
      differing += shown.pixel(x, y) != top.pixel(x, y) ? 1 : 0;
    }
  }
  EXPECT_LT(differing, shown.width() * shown.height() / 500);
  // Every row that has text has ink in the picture, the rows below the box's edge too.
  const QColor base = out->palette().color(QPalette::Base);
  auto ink_between = [&](int from, int to) {
    for (int y = std::max(0, from); y < std::min(to, image.height()); ++y) {
      for (int x = 2; x < image.width() - 2; ++x) {
        if (QColor(image.pixel(x, y)).lightness() < base.lightness() - 100) {
          return true;
        }
      }
    }
    return false;
  };
  qreal y = out->frameWidth() + out->document()->documentMargin();
  int rows_below_edge = 0;
  for (QTextBlock b = out->document()->begin(); b.isValid(); b = b.next()) {
    const qreal h = out->document()->documentLayout()->blockBoundingRect(b).height();
    SCOPED_TRACE(b.text().left(20).toStdString());
    EXPECT_EQ(ink_between(qRound(y * ratio) + 1, qRound((y + h) * ratio) - 1),
              !b.text().trimmed().isEmpty());
    rows_below_edge += y + h > out->height() && !b.text().trimmed().isEmpty() ? 1 : 0;
    y += h;
  }
  EXPECT_GE(rows_below_edge, 1);  // rows below the box's edge are drawn too
}

TEST_F(ChartMenuTest, PictureOfALongMatterStaysNearTheChartsHeight) {
  QPlainTextEdit* out = Output();
  MakeTallChart(kPictureLineChars);  // the line a little longer than that: cut
  const QImage whole = ChartImage(*out);
  MakeTallChart(kMatterLimit - 1000);
  ASSERT_GT(out->toPlainText().size(), kMatterLimit - 1000);
  Choose(OpenMenu()["复制为图片"]);
  QImage image;
  ASSERT_TRUE(image.loadFromData(QGuiApplication::clipboard()->mimeData()->data("image/png")));
  // Cut at the stated length, a longer matter is no taller in the picture.
  EXPECT_EQ(image.size(), whole.size());
  EXPECT_EQ(ChartImage(*out).size(), whole.size());
  auto* note = out->findChild<QLabel*>("提示");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "卦盘已作为图片复制");
  // A screen reader hears what the note says, not only that there is one.
  QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(note);
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(heard->text(QAccessible::Name), "提示");
  EXPECT_EQ(heard->text(QAccessible::Description), "卦盘已作为图片复制");
}

TEST_F(ChartMenuTest, ARowIsNeverWrappedAndTheBoxScrollsBothWays) {
  MakeTallChart();
  QPlainTextEdit* out = Output();
  QString text = out->toPlainText();
  for (int i = 0; i < 6; ++i) {
    text += QStringLiteral("\n时区：Asia/Shanghai 地点：北京 %1").arg(i);
  }
  out->setPlainText(text);
  // Drawn, as shown: the box lays its rows out as it draws them.
  ASSERT_TRUE(QTest::qWaitFor([out] {
    out->grab();
    return out->verticalScrollBar()->isVisible() && out->horizontalScrollBar()->isVisible();
  }));
  // One line a row, also once the vertical scroll bar takes its room.
  EXPECT_EQ(out->document()->lineCount(), out->document()->blockCount());
  EXPECT_GT(out->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ChartMenuTest, AnExportedPictureIsTheChartsSizeOnPaperInADarkScheme) {
  MakeTallChart();
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  QApplication::setPalette(dark);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("卦.png"));
  const std::string text = window_->chart().text;
  EXPECT_TRUE(ExportChart(text, path).isEmpty());
  QApplication::setPalette(saved);
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  // Twice the chart's own size in pixels: as wide as its widest row, as tall as its rows.
  const QStringList rows =
      QString::fromStdString(text).remove('\r').split('\n', Qt::SkipEmptyParts);
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (const QString& row : rows) {
    widest = std::max(widest, metrics.horizontalAdvance(row));
  }
  EXPECT_GE(image.width(), qRound(2 * widest));
  EXPECT_LE(image.width(), qRound(2 * widest) + 2 * 40);
  EXPECT_GE(image.height(), qRound(2 * metrics.lineSpacing() * static_cast<qreal>(rows.size())));
  EXPECT_LE(image.height(),
            qRound(2 * metrics.lineSpacing() * static_cast<qreal>(rows.size() + 1)) + 2 * 40);
  // Light paper at the edges, dark ink on it.
  EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(image.width() - 1, image.height() - 1)), QColor(Qt::white));
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ink += QColor(image.pixel(x, y)).lightness() < 60 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, image.width());
}

}  // namespace
}  // namespace orvane::ui::testing
