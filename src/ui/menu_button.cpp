/*
 * A text-only button that opens its menu on a plain click, without a separate arrow to aim at;
 * callers fill the menu through addEntry.
 */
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
  setAutoRaise(true);
  setFocusPolicy(Qt::StrongFocus);
}

QAction* MenuButton::addEntry(const QString& text, std::function<void()> run) {
  // With the button as context object, the connection ends when the button is destroyed.
  return menu_->addAction(text, this, std::move(run));
}

}  // namespace orvane::ui
