#include "ui/analysis_panel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "chart/chart.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "text/gbk_width.h"
#include "ui/analysis_controls.h"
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
constexpr const char* kYongShenMark = "用神";
constexpr const char* kFactsName = "分析依据";
constexpr const char* kFactsDescription = "每一项分析及其规则；规则与出处为各项的说明";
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
    // The 用神 stands out among the flags: bold, where it marks its row and in its section.
    const bool yong = word == QString::fromUtf8(kYongShenMark);
    html += QStringLiteral("<a href=\"%1%2\">%3%4%5</a>")
                .arg(QString::fromLatin1(kFlagScheme), word.toHtmlEscaped(),
                     yong ? QStringLiteral("<b>") : QString(), word.toHtmlEscaped(),
                     yong ? QStringLiteral("</b>") : QString());
  } else {
    html += word.toHtmlEscaped();
  }
}

std::size_t WidthOf(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return GbkWidth(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
}

// The block's line index of each line's row and of its 伏神's row, by line 1..6: the rows run
// top line first, each followed by its 变 and 伏 rows (AppendReadingsText).
struct RowIndex {
  std::array<int, 7> primary{};
  std::array<int, 7> changed{};
  std::array<int, 7> hidden{};
};
RowIndex RowsOf(const Readings& r) {
  RowIndex at;
  int row = 2;  // after the basis and the heading
  for (int k = 6; k >= 1; --k) {
    const LineReadings& line = r.lines[static_cast<std::size_t>(k - 1)];
    const auto i = static_cast<std::size_t>(k);
    at.primary[i] = row++;
    at.changed[i] = line.change ? row++ : 0;
    at.hidden[i] = line.hidden ? row++ : 0;
  }
  return at;
}

// The rows to mark: every place of the 用神's four roles, then the 用神 itself over them.
QMap<int, QString> MarksOf(const Readings& r, const Analysis& a) {
  QMap<int, QString> marks;
  if (!a.yongshen) {
    return marks;
  }
  const RowIndex rows = RowsOf(r);
  const auto mark = [&](const std::array<int, 7>& index, int line, const QString& name) {
    if (line >= 1 && line <= 6 && index[static_cast<std::size_t>(line)] != 0) {
      marks[index[static_cast<std::size_t>(line)]] = name;
    }
  };
  for (const RolePlaces& role : a.roles) {
    const QString name = FromView(NameOf(role.role));
    for (const int k : role.lines) {
      mark(rows.primary, k, name);
    }
    for (const int k : role.changed) {
      mark(rows.changed, k, name);
    }
    for (const int k : role.hidden) {
      mark(rows.hidden, k, name);
    }
  }
  const YongShen& y = *a.yongshen;
  const QString yong = QString::fromUtf8(kYongShenMark);
  if (y.source == YongShenSource::kLine) {
    mark(rows.primary, y.line, yong);
  } else if (y.source == YongShenSource::kHidden) {
    mark(rows.hidden, y.line, yong);
  } else if (y.source == YongShenSource::kChanged) {
    mark(rows.changed, y.line, yong);
  }
  return marks;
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

QString MarkRows(const QString& block, const QMap<int, QString>& marks) {
  QStringList lines = block.split(u'\n');
  std::size_t widest = 0;
  for (auto it = marks.begin(); it != marks.end(); ++it) {
    if (it.key() >= 0 && it.key() < lines.size()) {
      widest = std::max(widest, WidthOf(lines[it.key()]));
    }
  }
  for (auto it = marks.begin(); it != marks.end(); ++it) {
    if (it.key() >= 0 && it.key() < lines.size()) {
      QString& line = lines[it.key()];
      line += QString(static_cast<qsizetype>(widest - WidthOf(line) + 2), u' ') + it.value();
    }
  }
  return lines.join(u'\n');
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
  controls_ = new AnalysisControls(this);
  connect(controls_, &AnalysisControls::changed, this, &AnalysisPanel::recompute);
  facts_ = new QListWidget(this);
  facts_->setObjectName(QString::fromUtf8(kFactsName));
  facts_->setAccessibleName(QString::fromUtf8(kFactsName));
  facts_->setAccessibleDescription(QString::fromUtf8(kFactsDescription));
  facts_->setFont(PanelFont());
  auto* facts_box = new QWidget(this);
  auto* facts_layout = new QVBoxLayout(facts_box);
  facts_layout->setContentsMargins(0, 0, 0, 0);
  auto* facts_label = new QLabel(QStringLiteral("分析依据（每项的规则与出处见其提示）"), facts_box);
  facts_label->setBuddy(facts_);
  facts_layout->addWidget(facts_label);
  facts_layout->addWidget(facts_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(browser_);
  split->addWidget(facts_box);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(controls_);
  layout->addWidget(split, 1);
  // Esc closes the panel, as it does a dialog (an open list or menu takes it first), and so does
  // Ctrl+W, as it closes the journal window: the panel is a window of its own, so neither key
  // meets a binding of the main window's.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* close_keys = new QShortcut(keys, this);
    close_keys->setContext(Qt::WindowShortcut);
    connect(close_keys, &QShortcut::activated, this, &QWidget::close);
  }
  resize(860, 560);
  block_ = QStringLiteral("尚未起卦。");
  render();
}

void AnalysisPanel::showChart(const Chart& chart) {
  has_chart_ = true;
  input_ = ReadingsInputOf(chart);
  recompute();
}

void AnalysisPanel::recompute() {
  if (!has_chart_) {
    return;  // it keeps saying that there is no chart yet
  }
  const std::optional<Readings> readings = input_ ? ComputeReadings(*input_) : std::nullopt;
  Analysis analysis;
  has_readings_ = readings && ComputeAnalysis(*input_, *readings, controls_->options(), analysis);
  facts_->clear();
  if (!has_readings_) {
    block_ = QString::fromUtf8(kNoReadings);
    render();
    return;
  }
  std::string text;
  AppendReadingsText(*readings, text);
  AppendAnalysisSections(*readings, analysis, text);
  block_ = MarkRows(FromView(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    MarksOf(*readings, analysis));
  std::string facts;
  AppendExplanation(*readings, analysis, facts);
  // --explain's lines: the rule, two spaces, the fact. What the lines do to one another first,
  // then each line's own readings, which the block above shows already.
  QStringList lines = FromView(facts).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  std::stable_partition(lines.begin(), lines.end(),
                        [](const QString& line) { return line.startsWith(u"p2-"); });
  for (const QString& line : lines) {
    const qsizetype gap = line.indexOf(QStringLiteral("  "));
    const QString rule = gap < 0 ? QString() : line.left(gap);
    const QByteArray id = rule.toUtf8();
    const QString source = FromView(RuleSource(std::string_view(id.data(), id.size())));
    const QString why = source.isEmpty() ? QStringLiteral("规则 ") + rule
                                         : QStringLiteral("规则 %1：%2").arg(rule, source);
    auto* item = new QListWidgetItem(gap < 0 ? line : line.mid(gap + 2).trimmed(), facts_);
    item->setToolTip(why);
    item->setData(Qt::AccessibleDescriptionRole, why);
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
