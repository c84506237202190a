// 分析: a window of its own that shows the readings of a chart (the text of `orvane-cli chart
// --readings`: the block, and the 用神 and 爻间 sections) in the chart box's type, so that its
// columns line up, with a one-line Chinese tooltip on every flag. Above it, the 用神 selector
// and the 规则 choice (AnalysisControls); the rows of the 用神 and of its roles are marked at
// their ends. Below it, every fact with the rule that made it (分析依据): each fact's rule and
// source are its tooltip and, for a screen reader, its description. It follows the chart it is
// given; Esc closes it.
//
//   auto* panel = new orvane::ui::AnalysisPanel(window);
//   panel->showChart(chart);  // after each new chart
//   panel->show();
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>
#include <optional>

#include "readings/input.h"

class QListWidget;
class QTextBrowser;

namespace orvane {
struct Chart;
}

namespace orvane::ui {

inline constexpr const char* kAnalysisTitle = "分析";

class AnalysisControls;

class AnalysisPanel : public QWidget {
  Q_OBJECT

 public:
  // A tool window over `parent` (it closes with it); hidden until shown.
  explicit AnalysisPanel(QWidget* parent = nullptr);

  // Shows the readings of `chart`, or a note that it has none (a moment outside the calendar,
  // or no chart yet).
  void showChart(const Chart& chart);

  // The block as plain text, as --readings prints it but with LF line ends.
  QString text() const;
  // The tooltip at `pos` (the text area's viewport coordinates): the explanation of the flag
  // there, or empty.
  QString toolTipAt(const QPoint& pos) const;
  QTextBrowser* textArea() const { return browser_; }
  AnalysisControls* controls() const { return controls_; }
  // One item a fact: the fact as --explain words it; tooltip and description its rule.
  QListWidget* factList() const { return facts_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The readings, sections, marks and facts of the kept chart under the controls' choices.
  void recompute();
  void render();
  // The explanation of the flag an anchor names, or empty.
  static QString explanationOf(const QString& anchor);
  // The selected flag's explanation as the text area's description and tooltip.
  void describeSelectedFlag();

  AnalysisControls* controls_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QListWidget* facts_ = nullptr;
  bool has_chart_ = false;
  std::optional<ReadingsInput> input_;  // of the chart shown; none without readings
  QString block_;                       // the readings text, or the note
  bool has_readings_ = false;
};

// The readings block of a chart as HTML for a text browser: the text, with every flag name an
// anchor "flag:NAME" in the palette's link colour.
QString ReadingsHtml(const QString& block);

// `block` with a mark (a role's name, "用神") at the end of the rows `marks` names by their line
// index, in one column after the widest of those rows by GBK width.
QString MarkRows(const QString& block, const QMap<int, QString>& marks);

}  // namespace orvane::ui
