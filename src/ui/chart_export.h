// A chart handed on: written to a PNG, TXT or PDF file, or printed, in the chart font.
#pragma once

#include <QImage>
#include <QString>
#include <string>

class QPagedPaintDevice;
class QWidget;

namespace orvane::ui {

// The pixel ratio of an exported picture: sharp on a HiDPI screen, and as sharp printed.
inline constexpr qreal kExportPixelRatio = 2;

// The chart as a picture on paper: dark ink on a light ground whatever the colour scheme, as
// large as the chart's rows with a small blank edge, at `ratio` device pixels (1..8; another
// value is taken as 1) a pixel. A null image when there is no memory for it.
QImage ChartPaperImage(const std::string& chart_text, qreal ratio);

// Writes `chart_text` (CR LF lines, as made) to `path`, the kind following its suffix: .txt the
// bytes as made, .png ChartPaperImage at kExportPixelRatio, .pdf A4 pages with 15 mm margins, the
// chart as wide as the space between them. An empty
// text when that worked, else what went wrong, for the user; a file that could not be written
// whole is removed, never left half-made.
QString ExportChart(const std::string& chart_text, const QString& path);

// Draws the chart's lines on `device`'s pages in the chart font, scaled so that the widest
// spans the page's paintable width, a new page when one is full.
// False when the device cannot be painted on.
bool PaintChartPages(const std::string& chart_text, QPagedPaintDevice& device);

// Asks for a file (导出为…) and exports to it; an empty text when done or cancelled.
QString ExportChartAsked(QWidget* parent, const std::string& chart_text);

// Opens the print dialog (打印…) and prints; an empty text when done or cancelled.
QString PrintChartAsked(QWidget* parent, const std::string& chart_text);

}  // namespace orvane::ui
