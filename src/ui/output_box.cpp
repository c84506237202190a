#include "ui/output_box.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cmath>

#include "ui/style.h"

namespace orvane::ui {
namespace {

QFont OutputFont() {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  return font;
}

void Configure(QPlainTextEdit* box) {
  box->setFont(OutputFont());
  box->setReadOnly(true);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setFrameStyle(QFrame::Box | QFrame::Plain);
  box->setLineWidth(1);
  box->document()->setDocumentMargin(1);
}

void CopyImage(const QPlainTextEdit& box) {
  const QImage image = ChartImage(box);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  auto* mime = new QMimeData;
  mime->setImageData(image);
  mime->setData(QStringLiteral("image/png"), png);
  QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace

QPlainTextEdit* CreateOutputBox(QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  Configure(box);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box, &QWidget::customContextMenuRequested, box,
                   [box](const QPoint& pos) { OpenChartMenu(box, pos); });
  return box;
}

QMenu* OpenChartMenu(QPlainTextEdit* box, const QPoint& pos) {
  auto* menu = new QMenu(box);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("输出框菜单"));
  const bool empty = box->document()->isEmpty();
  QAction* copy = menu->addAction(QStringLiteral("复制"), box, &QPlainTextEdit::copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(box->textCursor().hasSelection());
  QAction* all = menu->addAction(QStringLiteral("全选"), box, &QPlainTextEdit::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(!empty);
  menu->addSeparator();
  QAction* chart = menu->addAction(QStringLiteral("复制整个卦盘"), box, [box] {
    QGuiApplication::clipboard()->setText(box->toPlainText());
  });
  chart->setEnabled(!empty);
  QAction* image = menu->addAction(QStringLiteral("复制为图片"), box, [box] { CopyImage(*box); });
  image->setEnabled(!empty);
  menu->popup(box->viewport()->mapToGlobal(pos));
  return menu;
}

QImage ChartImage(const QPlainTextEdit& box) {
  // The box's own layout gives the height of every row, also those below its edge.
  qreal content = 2 * box.document()->documentMargin();
  QAbstractTextDocumentLayout* layout = box.document()->documentLayout();
  for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
    content += layout->blockBoundingRect(b).height();
  }
  const int height =
      std::max(box.height(), 2 * box.frameWidth() + static_cast<int>(std::ceil(content)));
  // A copy of the box, as tall as the whole chart, drawn off the screen.
  QPlainTextEdit copy;
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  Configure(&copy);
  copy.setPalette(box.palette());
  copy.resize(box.width(), height);
  copy.setPlainText(box.toPlainText());
  const qreal ratio = box.devicePixelRatioF();
  QImage image(QSize(box.width(), height) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(box.palette().color(QPalette::Base));
  copy.render(&image);
  return image;
}

}  // namespace orvane::ui
