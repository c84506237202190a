// 菜单: the window's one menu button, for features that need a place of their own (a dialog,
// a panel); whoever adds one puts an entry here instead of a new button.
#pragma once

#include <QToolButton>
#include <functional>

class QMenu;

namespace orvane::ui {

class MenuButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MenuButton(QWidget* parent = nullptr);

  // Appends an entry that runs `run` (not empty) when chosen; the action is the menu's, to
  // disable, check or give a shortcut.
  QAction* addEntry(const QString& text, std::function<void()> run);
  // The menu itself, for separators and submenus.
  QMenu* entries() const { return menu_; }

 private:
  QMenu* menu_;
};

}  // namespace orvane::ui
