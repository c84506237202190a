#include "ui/output_box.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/note.h"
#include "ui/style.h"

namespace orvane::ui {
namespace {

// What AddChartMenuEntries collected for a box, kept as the box's child.
class MenuEntries : public QObject {
 public:
  explicit MenuEntries(QObject* box) : QObject(box) { setObjectName(QStringLiteral("菜单项")); }
  std::vector<std::function<void(QMenu&)>> adders;
};

MenuEntries* EntriesOf(const QPlainTextEdit& box) {
  return dynamic_cast<MenuEntries*>(
      box.findChild<QObject*>(QStringLiteral("菜单项"), Qt::FindDirectChildrenOnly));
}

QFont OutputFont() {
  QFont font(QString::fromLatin1(kUiFontFamily));
  font.setPixelSize(kUiFontPixels);
  // Set, not inherited from the window's font: the chart's columns rest on the default
  // hinting's advances.
  font.setHintingPreference(QFont::PreferDefaultHinting);
  return font;
}

void Configure(QPlainTextEdit* box) {
  box->setFont(OutputFont());
  box->setReadOnly(true);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A chart row is never wrapped: a 世/应 column on a row of its own would misread the chart.
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setFrameStyle(QFrame::Box | QFrame::Plain);
  box->setLineWidth(1);
  box->document()->setDocumentMargin(1);
}

// The chart's text with every line longer than kPictureLineChars cut.
QString PictureText(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.size() > kPictureLineChars) {
      line.truncate(kPictureLineChars);
      if (line.back().isHighSurrogate()) {
        line.chop(1);
      }
      line += QChar(0x2026);
    }
  }
  return lines.join(QLatin1Char('\n'));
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

void AddChartMenuEntries(QPlainTextEdit* box, std::function<void(QMenu&)> add) {
  MenuEntries* entries = EntriesOf(*box);
  if (entries == nullptr) {
    entries = new MenuEntries(box);
  }
  entries->adders.push_back(std::move(add));
}

QAction* AddEntryMirror(QMenu& menu, QAction* entry, bool enabled) {
  // An item of its own, not the entry: a screen reader hears an action through one menu only,
  // the first that showed it.
  QAction* item = menu.addAction(entry->text(), entry, &QAction::trigger);
  item->setShortcut(entry->shortcut());
  item->setShortcutContext(Qt::WidgetShortcut);
  item->setEnabled(enabled && entry->isEnabled());
  return item;
}

QString CopyChartImage(const QPlainTextEdit& box) {
  const QImage image = ChartImage(box);
  if (image.isNull()) {
    return QStringLiteral("未能生成图片：内存不足");
  }
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty()) {
    return QStringLiteral("未能生成图片：PNG 编码失败");
  }
  auto* mime = new QMimeData;
  mime->setImageData(image);
  mime->setData(QStringLiteral("image/png"), png);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(mime);
  // What the clipboard holds now is read back from the program itself while it owns it.
  if (const QMimeData* held = clipboard->mimeData();
      held != nullptr && held->hasFormat(QStringLiteral("image/png"))) {
    return {};
  }
  return QStringLiteral("未能把图片放入剪贴板");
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
  QAction* image = menu->addAction(QStringLiteral("复制为图片"), box, [box] {
    const QString failure = CopyChartImage(*box);
    ShowNote(box, failure.isEmpty() ? QStringLiteral("卦盘已作为图片复制") : failure);
  });
  image->setEnabled(!empty);
  if (const MenuEntries* entries = EntriesOf(*box);
      entries != nullptr && !entries->adders.empty()) {
    menu->addSeparator();
    for (const auto& add : entries->adders) {
      add(*menu);
    }
  }
  menu->popup(box->viewport()->mapToGlobal(pos));
  return menu;
}

// The size of `text` laid out unwrapped in the box's font, frame and margins included.
QSize TextSize(const QString& text, const QPlainTextEdit& box) {
  const qreal margin = box.document()->documentMargin();
  qreal width = 0;
  qreal height = 2 * margin;
  QTextOption option = box.document()->defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  for (const QString& row : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(row, box.font());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
      line.setLeadingIncluded(true);
      line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    width = std::max(width, layout.boundingRect().width() + 1);  // the cursor's pixel
    height += std::ceil(layout.boundingRect().height());
  }
  const int frame = 2 * box.frameWidth();
  return {frame + static_cast<int>(std::ceil(width + 2 * margin)),
          frame + static_cast<int>(std::ceil(height))};
}

QImage ChartImage(const QPlainTextEdit& box) {
  // A copy of the box, as large as the whole chart and at least as the box, drawn off the
  // screen without scroll bars.
  const QString text = PictureText(box.toPlainText());
  const QSize size = TextSize(text, box).expandedTo(box.size());
  QPlainTextEdit copy;
  copy.setAttribute(Qt::WA_DontShowOnScreen);
  Configure(&copy);
  copy.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  copy.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  copy.setPalette(box.palette());
  copy.resize(size);
  copy.setPlainText(text);
  const qreal ratio = box.devicePixelRatioF();
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    return image;
  }
  image.setDevicePixelRatio(ratio);
  image.fill(box.palette().color(QPalette::Base));
  copy.render(&image);
  return image;
}

}  // namespace orvane::ui
