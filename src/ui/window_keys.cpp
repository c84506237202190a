/*
 * An event filter on the button turns an unmodified Return or Enter press into an animated click
 * and lets other events through.
 */
#include "ui/window_keys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvane::ui {
namespace {

class ReturnPresses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Enter on the numeric keypad arrives with KeypadModifier set, so that one modifier is
      // masked out before the test for none.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled()) {
          button->animateClick();
        }
        // The key is consumed even when the button is disabled, so it goes no further.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The button is the filter's parent and deletes it, so nothing else has to keep the pointer.
void PressOnReturn(QPushButton* button) { button->installEventFilter(new ReturnPresses(button)); }

}  // namespace orvane::ui
