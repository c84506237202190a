// 输出框: the read-only chart box, its context menu in Chinese, and the chart as a picture.
#pragma once

#include <QImage>

class QMenu;
class QPlainTextEdit;
class QPoint;
class QWidget;

namespace orvane::ui {

// The box as the window shows it: a fixed font, no scroll bars, lines wrapped at its width.
QPlainTextEdit* CreateOutputBox(QWidget* parent);

// The menu the box opens at `pos` (its own coordinates): 复制, 全选, then 复制整个卦盘 (the
// whole chart's text, selected or not) and 复制为图片 (ChartImage as PNG). It deletes itself
// when closed.
QMenu* OpenChartMenu(QPlainTextEdit* box, const QPoint& pos);

// The whole chart as the box draws it, every row included even where the box shows fewer, at
// the device pixel ratio of the box's screen.
QImage ChartImage(const QPlainTextEdit& box);

}  // namespace orvane::ui
