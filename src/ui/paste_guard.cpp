/*
 * An event filter that measures an insertion before the line edit acts on it. Refuses() works out
 * the resulting length; past the limit it tells the callback and returns true, which eventFilter
 * passes on to keep the event from the box. Opening the context menu inserts nothing yet, so
 * ShowMenu moves the same test onto the menu's paste action.
 */
#include "ui/paste_guard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <utility>

namespace orvane::ui {
namespace {

class PasteGuard : public QObject {
 public:
  PasteGuard(QLineEdit* box, qsizetype limit, std::function<void(qsizetype)> refused)
      : QObject(box), box_(box), limit_(limit), refused_(std::move(refused)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste) ||
            (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier)) {
          return Refuses(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        }
        break;
      }
      // QLineEdit pastes the selection when the middle button is released, so the release is what
      // must be stopped.
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
          return Refuses(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        break;
      case QEvent::InputMethod:
        return Refuses(static_cast<QInputMethodEvent*>(event)->commitString());
      case QEvent::Drop: {
        const QMimeData* mime = static_cast<QDropEvent*>(event)->mimeData();
        return mime != nullptr && Refuses(mime->text());
      }
      case QEvent::ContextMenu:
        ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Whether inserting `text` in place of the selection goes past the limit; says so if it does.
  bool Refuses(const QString& text) const {
    // With a limit of 10, 8 units in the box, 3 of them selected and 6 pasted, this gives 8 - 3 +
    // 6 = 11: refused, and 11 is reported.
    const qsizetype length = box_->text().size() - box_->selectedText().size() + text.size();
    // Inserting nothing passes even in a box already over the limit, so input-method events that
    // commit no text still arrive.
    if (length <= limit_ || text.isEmpty()) {
      return false;
    }
    refused_(length);
    return true;
  }

  // Qt's own menu, with its paste action guarded as the keys are.
  void ShowMenu(const QPoint& at) {
    QMenu* menu = box_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
      // Qt's own connection has to go, or it would paste whatever the check says.
      paste->disconnect();
      connect(paste, &QAction::triggered, box_, [this] {
        if (!Refuses(QGuiApplication::clipboard()->text(QClipboard::Clipboard))) {
          box_->paste();
        }
      });
    }
    menu->popup(at);
  }

  QLineEdit* box_;
  qsizetype limit_;
  std::function<void(qsizetype)> refused_;
};

}  // namespace

void GuardPastes(QLineEdit* box, qsizetype limit, std::function<void(qsizetype)> refused) {
  box->installEventFilter(new PasteGuard(box, limit, std::move(refused)));
}

}  // namespace orvane::ui
