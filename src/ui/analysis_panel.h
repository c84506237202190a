// 分析: a window of its own that shows the readings block of a chart (the text of
// `orvane-cli chart --readings`) in the chart box's type, so that its columns line up, with a
// one-line Chinese tooltip on every flag. It follows the chart it is given.
//
//   auto* panel = new orvane::ui::AnalysisPanel(window);
//   panel->showChart(chart);  // after each new chart
//   panel->show();
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace orvane {
struct Chart;
}

namespace orvane::ui {

inline constexpr const char* kAnalysisTitle = "分析";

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void render();
  // The explanation of the flag an anchor names, or empty.
  static QString explanationOf(const QString& anchor);
  // The selected flag's explanation as the text area's description and tooltip.
  void describeSelectedFlag();

  QTextBrowser* browser_ = nullptr;
  QString block_;  // the readings block, or the note
  bool has_readings_ = false;
};

// The readings block of a chart as HTML for a text browser: the text, with every flag name an
// anchor "flag:NAME" in the palette's link colour.
QString ReadingsHtml(const QString& block);

}  // namespace orvane::ui
