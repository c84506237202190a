#include "ui/menu_button.h"

#include <QMenu>
#include <utility>

namespace orvane::ui {

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this)) {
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
