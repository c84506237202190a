// 输出框: the read-only chart box, its context menu in Chinese, and the chart as a picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QWidget;

namespace orvane::ui {

// The longest text line a chart picture shows whole, in characters: a longer one (a long matter)
// is cut to this many and ends in "…", so that the picture stays within three rows of the
// chart's own height.
inline constexpr int kPictureLineChars = 100;

// The box as the window shows it: a fixed font, lines never wrapped, and each scroll bar only
// while the chart is taller or wider than the box.
QPlainTextEdit* CreateOutputBox(QWidget* parent);

// The menu the box opens at `pos` (its own coordinates): 复制, 全选, then 复制整个卦盘 (the
// whole chart's text, selected or not) and 复制为图片 (ChartImage as PNG). It deletes itself
// when closed. Entries added with AddChartMenuEntries follow, after a separator.
QMenu* OpenChartMenu(QPlainTextEdit* box, const QPoint& pos);

// Has `add` (not empty) called with the menu each time the box's menu opens, in the order
// added, so that other features put their entries there. `box` must not be null.
void AddChartMenuEntries(QPlainTextEdit* box, std::function<void(QMenu&)> add);

// Adds to the box's menu `menu` an item that runs `entry` (not null), showing its text and keys.
// The keys stay bound to `entry` alone: the item lives only while the menu is open, and its
// own keys never reach it. It is enabled as `enabled` says.
QAction* AddEntryMirror(QMenu& menu, QAction* entry, bool enabled = true);

// Puts the chart on the clipboard as a picture (PNG and image data). An empty text when
// that worked, else what went wrong, for the user.
QString CopyChartImage(const QPlainTextEdit& box);

// The whole chart as the box draws it, every row and column included even where the box shows
// fewer, and at least as large as the box, at the device pixel ratio of the box's screen; text
// lines longer than kPictureLineChars are cut.
// A null image when there is no memory for it.
QImage ChartImage(const QPlainTextEdit& box);

}  // namespace orvane::ui
