#include "ui/analysis_panel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolTip>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "chart/chart.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "ui/colours.h"
#include "ui/qt_text.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

constexpr const char* kFlagScheme = "flag:";
// In colour, so that the 12-pixel type's thin strokes draw at 4.5:1 and more.
constexpr double kFlagContrast = 7.0;
constexpr const char* kAreaDescription =
    "本卦各爻的旺衰、月日关系、旬空、动变、卦身与神煞；按 Tab 逐一查看各项的解释";
constexpr const char* kNoReadings =
    "此卦没有分析：起卦时间不在历表范围之内（1901-02-19 至 2048 年）。";

QFont PanelFont() {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  return font;
}

// A word of the block that is a flag's name, as an anchor; any other word as it is.
void AppendWord(const QString& word, QString& html) {
  const QByteArray utf8 = word.toUtf8();
  if (!word.isEmpty() && !ExplainFlag(std::string_view(utf8.data(), utf8.size())).empty()) {
    html += QStringLiteral("<a href=\"%1%2\">%3</a>")
                .arg(QString::fromLatin1(kFlagScheme), word.toHtmlEscaped(), word.toHtmlEscaped());
  } else {
    html += word.toHtmlEscaped();
  }
}

// Words end at spaces and at the block's separators: 、 between flags, ─ and : after a name.
bool IsSeparator(QChar c) { return c == u' ' || c == u'、' || c == u'─' || c == u':'; }

}  // namespace

QString ReadingsHtml(const QString& block) {
  // Not <pre>, whose fixed-pitch face would give a space another width than half a character.
  QString html = QStringLiteral("<div style=\"white-space:pre\">");
  QString word;
  for (const QChar c : block) {
    if (IsSeparator(c) || c == u'\n') {
      AppendWord(word, html);
      word.clear();
      html += c == u'\n' ? QStringLiteral("\n") : QString(c).toHtmlEscaped();
    } else {
      word += c;
    }
  }
  AppendWord(word, html);
  html += QStringLiteral("</div>");
  // The label of the 卦身 line names the 卦身 itself.
  const QString label = QStringLiteral("卦    身");
  html.replace(
      label,
      QStringLiteral("<a href=\"%1卦身\">%2</a>").arg(QString::fromLatin1(kFlagScheme), label));
  return html;
}

AnalysisPanel::AnalysisPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("分析窗口"));
  setWindowTitle(QString::fromUtf8(kAnalysisTitle));
  setAccessibleName(QString::fromUtf8(kAnalysisTitle));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("分析框"));
  browser_->setAccessibleName(QStringLiteral("分析框"));
  browser_->setAccessibleDescription(QString::fromUtf8(kAreaDescription));
  browser_->setFont(PanelFont());
  browser_->setLineWrapMode(QTextEdit::NoWrap);
  browser_->setOpenLinks(false);  // a flag is there for its tooltip
  browser_->viewport()->installEventFilter(this);
  // Without a mouse, Tab goes from flag to flag (the browser selects each in turn); the one
  // reached says what it means in a tooltip and in the box's description, which a screen
  // reader reads.
  browser_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(browser_);
  resize(760, 380);
  block_ = QStringLiteral("尚未起卦。");
  render();
}

void AnalysisPanel::showChart(const Chart& chart) {
  const std::optional<ReadingsInput> input = ReadingsInputOf(chart);
  const std::optional<Readings> readings = input ? ComputeReadings(*input) : std::nullopt;
  has_readings_ = readings.has_value();
  if (readings) {
    std::string text;
    AppendReadingsText(*readings, text);
    block_ = FromView(text);
    block_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  } else {
    block_ = QString::fromUtf8(kNoReadings);
  }
  render();
}

QString AnalysisPanel::text() const { return block_; }

void AnalysisPanel::render() {
  // The anchors take the palette's link colour, lightened or darkened where it would not read
  // on the text's ground (qt6ct's darker scheme gives under 3:1); the rest its text colour.
  const QColor link = Readable(palette().color(QPalette::Link),
                               browser_->palette().color(QPalette::Base), kFlagContrast);
  browser_->document()->setDefaultStyleSheet(
      QStringLiteral("a { text-decoration: none; color: %1; }").arg(link.name()));
  browser_->setHtml(has_readings_ ? ReadingsHtml(block_) : block_.toHtmlEscaped());
  browser_->setAccessibleDescription(QString::fromUtf8(kAreaDescription));  // no flag selected
}

QString AnalysisPanel::toolTipAt(const QPoint& pos) const {
  return explanationOf(browser_->anchorAt(pos));
}

QString AnalysisPanel::explanationOf(const QString& anchor) {
  if (!anchor.startsWith(QString::fromLatin1(kFlagScheme))) {
    return {};
  }
  const QByteArray name = anchor.mid(static_cast<qsizetype>(std::strlen(kFlagScheme))).toUtf8();
  return FromView(ExplainFlag(std::string_view(name.data(), name.size())));
}

void AnalysisPanel::describeSelectedFlag() {
  // The selection is the flag's text; the character before its end carries the anchor.
  QTextCursor at = browser_->textCursor();
  const bool selected = at.hasSelection();
  at.setPosition(at.selectionEnd());
  const QString tip = selected ? explanationOf(at.charFormat().anchorHref()) : QString();
  browser_->setAccessibleDescription(tip.isEmpty() ? QString::fromUtf8(kAreaDescription) : tip);
  if (!tip.isEmpty()) {
    QToolTip::showText(browser_->viewport()->mapToGlobal(browser_->cursorRect().bottomLeft()), tip,
                       browser_->viewport());
  }
}

bool AnalysisPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == browser_ && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      describeSelectedFlag();
    }
  }
  if (watched == browser_->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, browser_->viewport());
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AnalysisPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    render();  // the link colour of the new scheme
  }
  QWidget::changeEvent(event);
}

}  // namespace orvane::ui
