/*
 * Turns a chart's text into a picture, a text file, a PDF or printed pages. The picture and the
 * pages share one splitting of the text into rows, one font and one measure of the widest row, so
 * both lay the chart out alike; a text export bypasses all three. The suffix of the path picks the
 * writer, and each writer fills a QSaveFile that replaces the target only at commit. Functions
 * returning QString give an empty text for success and otherwise a message for the user, which
 * callers test with isEmpty().
 */
#include "ui/chart_export.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

#include "ui/colours.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

constexpr qreal kPageMarginMm = 15;
constexpr qreal kPaperMargin = 8;  // the picture's blank edge, in pixels at ratio 1

// Only one final line break is dropped, so "a\r\nb\r\n" gives two rows and not a blank third.
// Blank rows inside the chart stay, and an empty text still gives one empty row.
QStringList Lines(const std::string& chart_text) {
  QString text = QString::fromStdString(chart_text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
  }
  return text.split(QLatin1Char('\n'));
}

QFont ChartFont() {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  // The output box's hinting, on whose advances the chart's columns rest.
  font.setHintingPreference(QFont::PreferDefaultHinting);
  return font;
}

// Opens `file` for writing, private to its owner (0600) as the journal it may come from is:
// a chart carries the matter asked.
bool OpenPrivate(QSaveFile& file) {
  return file.open(QIODevice::WriteOnly) &&
         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The widest of `rows` in `metrics`, at least one pixel.
qreal WidestRow(const QStringList& rows, const QFontMetricsF& metrics) {
  // Starting at 1 keeps PaintChartPages from dividing by zero when every row is empty.
  qreal widest = 1;
  for (const QString& row : rows) {
    widest = std::max(widest, metrics.horizontalAdvance(row));
  }
  return widest;
}

QString WriteBytes(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes beside the target and renames: a full disk leaves no half-made file.
  QSaveFile file(path);
  // The order matters: each step runs only if the one before it worked, and returning without a
  // commit discards the temporary file, leaving an existing target as it was.
  if (!OpenPrivate(file) || file.write(bytes) != bytes.size() || !file.commit()) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  return {};
}

QString WritePng(const std::string& chart_text, const QString& path) {
  // Drawn before any file is opened, so running out of memory never touches the target.
  const QImage image = ChartPaperImage(chart_text, kExportPixelRatio);
  if (image.isNull()) {
    return QStringLiteral("内存不足，无法生成图片");
  }
  QSaveFile file(path);
  if (!OpenPrivate(file)) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  QImageWriter writer(&file, "png");
  if (!writer.write(image) || !file.commit()) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  return {};
}

QString WritePdf(const std::string& chart_text, const QString& path) {
  QSaveFile file(path);
  if (!OpenPrivate(file)) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  {
    // The inner scope ends the writer before commit closes the file it writes to.
    QPdfWriter pdf(&file);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                    QPageLayout::Millimeter));
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("卦"));
    if (!PaintChartPages(chart_text, pdf)) {
      file.cancelWriting();
      return QStringLiteral("无法生成 PDF：%1").arg(path);
    }
  }
  if (!file.commit()) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  return {};
}

}  // namespace

QImage ChartPaperImage(const std::string& chart_text, qreal ratio) {
  // Written as a negated range so that NaN, which fails both comparisons, also becomes 1.
  if (!(ratio >= 1 && ratio <= 8)) {
    ratio = 1;
  }
  const QStringList rows = Lines(chart_text);
  const QFont font = ChartFont();
  const QFontMetricsF metrics(font);
  const QSizeF size(WidestRow(rows, metrics) + 2 * kPaperMargin,
                    metrics.lineSpacing() * static_cast<qreal>(rows.size()) + 2 * kPaperMargin);
  // Sized in device pixels: rows 400 wide make 400 + 2 * 8 = 416, or 832 pixels at ratio 2.
  QImage image((size * ratio).toSize(), QImage::Format_RGB32);
  if (image.isNull()) {
    return image;
  }
  // Set before the painter starts, so that the drawing below stays in ratio 1 units.
  image.setDevicePixelRatio(ratio);
  image.fill(PaperColour());
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(InkColour());
  // drawText places the baseline, so the first row starts one ascent below the margin.
  qreal y = kPaperMargin + metrics.ascent();
  for (const QString& row : rows) {
    painter.drawText(QPointF(kPaperMargin, y), row);
    y += metrics.lineSpacing();
  }
  return image;
}

bool PaintChartPages(const std::string& chart_text, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) {
    return false;
  }
  // The chart in its screen font, scaled so that its widest row spans the page between its
  // margins; the rows that fit below each other go on a page.
  const QStringList rows = Lines(chart_text);
  const QFont font = ChartFont();
  const QFontMetricsF metrics(font);
  // With 2000 dots across and a widest row of 400, the scale is 5; a page 3000 dots high then
  // holds 600 units of rows.
  const qreal scale = device.width() / WidestRow(rows, metrics);
  painter.scale(scale, scale);
  painter.setFont(font);
  painter.setPen(InkColour());
  const qreal height = device.height() / scale;
  qreal y = metrics.ascent();
  for (const QString& row : rows) {
    // Tests the row's lowest edge, not its baseline, so that no descender is cut off at the page's
    // foot.
    if (y + metrics.descent() > height) {
      device.newPage();
      y = metrics.ascent();
    }
    painter.drawText(QPointF(0, y), row);
    y += metrics.lineSpacing();
  }
  return painter.end();
}

QString ExportChart(const std::string& chart_text, const QString& path) {
  // Lower-cased, so "A.PNG" counts as png; only the part after the last dot is looked at.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("txt")) {
    return WriteBytes(path, QByteArray::fromStdString(chart_text));
  }
  if (suffix == QLatin1String("png")) {
    return WritePng(chart_text, path);
  }
  if (suffix == QLatin1String("pdf")) {
    return WritePdf(chart_text, path);
  }
  return QStringLiteral("只能导出为 .png、.txt 或 .pdf 文件：%1").arg(path);
}

QString ExportChartAsked(QWidget* parent, const std::string& chart_text) {
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      parent, QStringLiteral("导出为"), QStringLiteral("卦.png"),
      QStringLiteral("图片 (*.png);;文本 (*.txt);;PDF (*.pdf)"), &filter);
  // An empty path means the user cancelled, which is reported like success: no message.
  if (path.isEmpty()) {
    return {};
  }
  return ExportChart(chart_text, path);
}

QString PrintChartAsked(QWidget* parent, const std::string& chart_text) {
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens; the page's size is read only after it is accepted, in
  // PaintChartPages.
  printer.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                         QPageLayout::Millimeter);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("打印"));
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  if (!PaintChartPages(chart_text, printer)) {
    return QStringLiteral("无法打印");
  }
  return {};
}

}  // namespace orvane::ui
