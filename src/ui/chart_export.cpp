#include "ui/chart_export.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStringList>
#include <memory>

#include "ui/output_box.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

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
  return font;
}

// Opens `file` for writing, private to its owner (0600) as the journal it may come from is:
// a chart carries the matter asked.
bool OpenPrivate(QSaveFile& file) {
  return file.open(QIODevice::WriteOnly) &&
         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString WriteBytes(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes beside the target and renames: a full disk leaves no half-made file.
  QSaveFile file(path);
  if (!OpenPrivate(file) || file.write(bytes) != bytes.size() || !file.commit()) {
    return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
  }
  return {};
}

QString WritePng(const std::string& chart_text, const QString& path) {
  // The picture the output box copies, from a box of its own holding this chart.
  const std::unique_ptr<QPlainTextEdit> box(CreateOutputBox(nullptr));
  box->setPlainText(QString::fromStdString(chart_text));
  const QImage image = ChartImage(*box);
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
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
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

bool PaintChartPages(const std::string& chart_text, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) {
    return false;
  }
  QFont font = ChartFont();
  // Ten points on paper whatever the device's resolution.
  font.setPointSizeF(10.0);
  painter.setFont(font);
  const QFontMetrics metrics(font, &device);
  const int line = metrics.lineSpacing();
  const int height = device.height();
  int y = metrics.ascent();
  for (const QString& row : Lines(chart_text)) {
    if (y + metrics.descent() > height) {
      device.newPage();
      y = metrics.ascent();
    }
    painter.drawText(0, y, row);
    y += line;
  }
  return painter.end();
}

QString ExportChart(const std::string& chart_text, const QString& path) {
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
  if (path.isEmpty()) {
    return {};
  }
  return ExportChart(chart_text, path);
}

QString PrintChartAsked(QWidget* parent, const std::string& chart_text) {
  QPrinter printer(QPrinter::HighResolution);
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
