#include "ui/note.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace orvane::ui {
namespace {

constexpr int kMargin = 2;
const char* const kNoteName = "提示";

}  // namespace

Note::Note(QWidget* area) : QLabel(area), timer_(new QTimer(this)) {
  setObjectName(QString::fromUtf8(kNoteName));
  setAccessibleName(QString::fromUtf8(kNoteName));
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setMargin(3);
  // The scheme's tool-tip colours, which it keeps readable on each other, in a frame of
  // its own text colour, so that the note stands apart from the chart beneath.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &QWidget::hide);
  area->installEventFilter(this);
  hide();
}

void Note::showText(const QString& text, int ms) {
  setText(text);
  // A named label is heard by its name alone; the note's text goes with it as its description.
  setAccessibleDescription(text);
  place();
  show();
  raise();
  timer_->start(std::max(1, ms));
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void Note::place() {
  const QWidget* area = parentWidget();
  const int width = area->width() - 2 * kMargin;
  const int height = std::min(heightForWidth(width), area->height() - 2 * kMargin);
  setGeometry(kMargin, area->height() - kMargin - height, width, height);
}

void Note::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  timer_->stop();
  hide();
}

bool Note::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
    place();
  }
  return QLabel::eventFilter(watched, event);
}

Note* NoteOf(QWidget* area) {
  Note* note = area->findChild<Note*>(QString::fromUtf8(kNoteName), Qt::FindDirectChildrenOnly);
  return note != nullptr ? note : new Note(area);
}

void ShowNote(QWidget* area, const QString& text, int ms) { NoteOf(area)->showText(text, ms); }

}  // namespace orvane::ui
