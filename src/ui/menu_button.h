// 菜单: the window's one menu button, for features that need a place of their own (a dialog,
// a panel); whoever adds one puts an entry here instead of a new button.
#pragma once

#include <QKeySequence>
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
  // Appends an entry that `keys` also run, from anywhere in the window: the entry is the one
  // binding of the keys, shown beside its text here and in any other menu it is added to.
  QAction* addEntry(const QString& text, const QKeySequence& keys, std::function<void()> run);
  // The menu itself, for separators and submenus.
  QMenu* entries() const { return menu_; }

 private:
  QMenu* menu_;
};

}  // namespace orvane::ui
