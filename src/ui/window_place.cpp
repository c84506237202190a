#include "ui/window_place.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/settings.h"

namespace orvane::ui {
namespace {

constexpr int kGap = 8;  // between the main window's frame and another's
constexpr const char* kPlacedProperty = "orvane_placed";

QString KeyOf(const QWidget& w) {
  QString name = QString::fromLatin1(w.metaObject()->className());
  name.replace(QLatin1String("::"), QLatin1String("_"));
  return QStringLiteral("windows/") + name;
}

// The frame around a window's client area: the window manager's, read from `main` as it is
// shown, for a window not yet shown.
QMargins FrameOf(const QWidget& main) {
  const QRect frame = main.frameGeometry();
  const QRect client = main.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// An empty field's hint in italics, so that it never reads as typed text; typed text upright.
void ItalicHints(QWidget& root) {
  for (QLineEdit* box : root.findChildren<QLineEdit*>()) {
    if (box->placeholderText().isEmpty() || box->property(kPlacedProperty).toBool()) {
      continue;
    }
    box->setProperty(kPlacedProperty, true);
    const auto fit = [box] {
      QFont font = box->font();
      font.setItalic(box->text().isEmpty());
      box->setFont(font);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, fit);
    fit();
  }
}

class Placer : public QObject {
 public:
  explicit Placer(QWidget& main) : QObject(&main), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
      return QObject::eventFilter(watched, event);
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || !Placed(*w)) {
      return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Show && !w->property(kPlacedProperty).toBool()) {
      w->setProperty(kPlacedProperty, true);
      // The main window's type whatever fonts a scheme gives dialogs of its own.
      w->setFont(main_.font());
      ItalicHints(*w);
      place(*w);
    } else if (event->type() == QEvent::Hide) {
      keep(*w);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // A window or dialog of the main window's: not the main window, not a popup.
  bool Placed(const QWidget& w) const {
    if (!w.isWindow() || &w == &main_) {
      return false;
    }
    const Qt::WindowType type = w.windowType();
    if (type != Qt::Window && type != Qt::Dialog) {
      return false;
    }
    for (const QWidget* p = w.parentWidget(); p != nullptr; p = p->parentWidget()) {
      if (p == &main_) {
        return true;
      }
    }
    return false;
  }

  void place(QWidget& w) const {
    const QScreen* screen = main_.screen();
    if (screen == nullptr) {
      return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(main_);
    // Two pixels more than the frame measured: at a fractional scale its device pixels round
    // to a logical size a pixel short.
    const QSize extra(frame.left() + frame.right() + 2, frame.top() + frame.bottom() + 2);
    const QRect saved = Setting(KeyOf(w)).toRect();
    QRect outer = FitInto(area, saved);
    if (outer.isEmpty()) {
      const QSize size = (w.size().expandedTo(w.minimumSizeHint()) + extra).boundedTo(area.size());
      outer = QRect(PlaceBeside(area, main_.frameGeometry(), size), size);
    }
    const bool fixed = w.minimumSize() == w.maximumSize();
    if (!fixed) {
      w.resize((outer.size() - extra).expandedTo(QSize(1, 1)));
    }
    w.move(outer.topLeft());
  }

  static void keep(const QWidget& w) {
    const QRect outer = w.frameGeometry();
    if (outer.isValid()) {
      SetSetting(KeyOf(w), outer);
    }
  }

  QWidget& main_;
};

}  // namespace

QPoint PlaceBeside(const QRect& area, const QRect& main, const QSize& frame) {
  const int top =
      std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  const int left =
      std::clamp(main.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  if (main.right() + kGap + frame.width() <= area.right() + 1) {
    return {main.right() + 1 + kGap, top};
  }
  if (main.left() - kGap - frame.width() >= area.left()) {
    return {main.left() - kGap - frame.width(), top};
  }
  if (main.bottom() + kGap + frame.height() <= area.bottom() + 1) {
    return {left, main.bottom() + 1 + kGap};
  }
  if (main.top() - kGap - frame.height() >= area.top()) {
    return {left, main.top() - kGap - frame.height()};
  }
  // No room anywhere: against the screen's edge on the wider side, covering the least of it.
  const bool right = area.right() - main.right() >= main.left() - area.left();
  return {right ? std::max(area.left(), area.right() + 1 - frame.width()) : area.left(), top};
}

QRect FitInto(const QRect& area, const QRect& saved) {
  if (!saved.isValid() || saved.isEmpty() || area.isEmpty()) {
    return {};
  }
  const QSize size = saved.size().boundedTo(area.size());
  const int left = std::clamp(saved.left(), area.left(), area.right() + 1 - size.width());
  const int top = std::clamp(saved.top(), area.top(), area.bottom() + 1 - size.height());
  return {QPoint(left, top), size};
}

void PlaceWindowsOf(QWidget& main) { qApp->installEventFilter(new Placer(main)); }

}  // namespace orvane::ui
