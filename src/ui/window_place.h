// Where the program's other windows and dialogs open: within the screen's available area
// whatever the scale factor, beside the main window where there is room, and where and as large
// as the user last left them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvane::ui {

// The frame's top-left corner for a window of `frame` size beside `main` (its frame) in `area`:
// right of it, else left of it, else below or above it; else against the area's edge on the
// wider side, level with the main window's top as far as fits. A window larger than the area
// keeps its top-left corner inside it.
QPoint PlaceBeside(const QRect& area, const QRect& main, const QSize& frame);

// `saved` (a frame) moved and shrunk as little as makes it fit `area`; empty when it is not a
// rectangle at all.
QRect FitInto(const QRect& area, const QRect& saved);

// From now on every window and dialog `main` owns opens placed so, in the main window's font
// with the hints of its empty fields in italics, and its size and place are kept in the
// settings as it is hidden. Popups (menus, lists, tips) are left alone.
void PlaceWindowsOf(QWidget& main);

}  // namespace orvane::ui
