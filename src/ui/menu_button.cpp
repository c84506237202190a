#include "ui/menu_button.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QTimer>
#include <utility>

namespace orvane::ui {
namespace {

// The button with its menu as its one child, so that a screen reader reaches the entries of
// an open menu: Qt lists no popup among the application's windows, and gives a tool button
// that only pops its menu up no children.
class AccessibleMenuButton : public QAccessibleWidget {
 public:
  explicit AccessibleMenuButton(QWidget* w) : QAccessibleWidget(w, QAccessible::ButtonMenu) {}

  int childCount() const override { return menu() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && menu() != nullptr ? QAccessible::queryAccessibleInterface(menu())
                                           : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == menu() ? 0 : -1;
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
  QMenu* menu() const { return static_cast<MenuButton*>(widget())->entries(); }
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
