#include "ui/menu_button.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <utility>

namespace orvane::ui {
namespace {

// The button with its menu as its child, and while one is open the window's other popup menu
// (the chart box's) as a second, so that a screen reader reaches the entries of an open menu:
// Qt lists no popup among the application's windows, and gives a tool button that only pops its
// menu up no children.
class AccessibleMenuButton : public QAccessibleWidget {
 public:
  explicit AccessibleMenuButton(QWidget* w) : QAccessibleWidget(w, QAccessible::ButtonMenu) {}

  int childCount() const override { return static_cast<int>(menus().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QMenu*> all = menus();
    return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index])
                                            : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) {
      return -1;
    }
    return static_cast<int>(menus().indexOf(qobject_cast<QMenu*>(child->object())));
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction() || action == showMenuAction()) {
      // Later, from the event loop: the menu runs a loop of its own until it closes, and the
      // screen reader waits for this call's answer.
      auto* button = static_cast<MenuButton*>(widget());
      QTimer::singleShot(0, button, &QToolButton::showMenu);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QList<QMenu*> menus() const {
    QList<QMenu*> all{static_cast<MenuButton*>(widget())->entries()};
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (popup != nullptr && !all.contains(popup) && popup->parentWidget() != nullptr &&
        popup->parentWidget()->window() == widget()->window()) {
      all.append(popup);
    }
    return all;
  }
};

QAccessibleInterface* MenuButtonFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("orvane::ui::MenuButton") && object != nullptr &&
      object->isWidgetType()) {
    return new AccessibleMenuButton(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this)) {
  static const bool kHeard = [] {
    QAccessible::installFactory(MenuButtonFactory);
    return true;
  }();
  (void)kHeard;
  setText(QStringLiteral("菜单"));
  setAccessibleName(QStringLiteral("菜单"));
  setAccessibleDescription(QStringLiteral("更多功能"));
  setToolTip(QStringLiteral("更多功能"));
  menu_->setObjectName(QStringLiteral("菜单列表"));
  setMenu(menu_);
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setAutoRaise(false);
  // The caption alone: the arrow Qt adds would not fit beside it in the free corner.
  setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  setFocusPolicy(Qt::StrongFocus);
}

QAction* MenuButton::addEntry(const QString& text, std::function<void()> run) {
  // With the button as context object, the connection ends when the button is destroyed.
  return menu_->addAction(text, this, std::move(run));
}

QAction* MenuButton::addEntry(const QString& text, const QKeySequence& keys,
                              std::function<void()> run) {
  QAction* entry = addEntry(text, std::move(run));
  entry->setShortcut(keys);
  // Held by the window itself as well as by the menu, so that the keys reach it whatever has
  // the focus, this button included, and whether or not the menu was ever opened.
  entry->setShortcutContext(Qt::WindowShortcut);
  window()->addAction(entry);
  return entry;
}

}  // namespace orvane::ui
