// A chart handed on: written to a PNG, TXT or PDF file, or printed, in the chart font.
#pragma once

#include <QString>
#include <string>

class QPagedPaintDevice;
class QWidget;

namespace orvane::ui {

// Writes `chart_text` (CR LF lines, as made) to `path`, the kind following its suffix: .txt the
// bytes as made, .png the picture the output box copies, .pdf pages in the chart font. An empty
// text when that worked, else what went wrong, for the user; a file that could not be written
// whole is removed, never left half-made.
QString ExportChart(const std::string& chart_text, const QString& path);

// Draws the chart's lines on `device`'s pages in the chart font, a new page when one is full.
// False when the device cannot be painted on.
bool PaintChartPages(const std::string& chart_text, QPagedPaintDevice& device);

// Asks for a file (导出为…) and exports to it; an empty text when done or cancelled.
QString ExportChartAsked(QWidget* parent, const std::string& chart_text);

// Opens the print dialog (打印…) and prints; an empty text when done or cancelled.
QString PrintChartAsked(QWidget* parent, const std::string& chart_text);

}  // namespace orvane::ui
