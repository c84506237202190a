/*
 * Gives Qt's accessibility layer custom interfaces for the window's combo boxes and radio buttons,
 * and a window role for its top-level widgets. Once the factory is installed, Qt passes it a class
 * name and an object, and it picks the interface by that name. The interfaces keep no text or
 * state of their own: they ask the widget on each call, so answers follow its current state.
 */
#include "ui/accessible_combo.h"

#include <QAccessibleWidget>
#include <algorithm>

namespace orvane::ui {
namespace {

// The current item is also the box's text, read-only, so that AT-SPI clients (which read a
// value through the Text interface) hear it.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleComboBox(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast comes before the conversion to void*, because the text interface is a second base
    // at another address; a plain `this` would give callers a wrong pointer.
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                           : QAccessibleWidget::interface_cast(t);
  }

  // QAccessibleTextInterface: the current item's text, with no caret or selection.
  QString text(int start, int end) const override {
    const QString all = current();
    // Start is clamped first, since it is the lower bound for end and std::clamp needs its bounds
    // in order. A negative end means the end of the text: with 5 characters, (2, -1) gives the
    // last 3, and (4, 1) gives an empty string.
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(current().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  // Overriding one text() hides the base's overloads, but the default case still reaches Qt's own
  // answers for descriptions, help and the rest.
  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<const QComboBox*>(widget());
    switch (t) {
      case QAccessible::Name:
        return box->accessibleName();
      case QAccessible::Value:
        return box->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

 private:
  // The cast is unchecked, so the factory must make this interface only for classes derived from
  // QComboBox.
  QString current() const { return static_cast<const QComboBox*>(widget())->currentText(); }

  // The menu action is put in front of the inherited ones; each name added here needs its branch
  // in doAction.
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      static_cast<QComboBox*>(widget())->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

// Names a radio button by its accessible name or else its label, and reports its checked state.
// Both actions go through click(), which does nothing on a disabled button.
class AccessibleRadioButton : public QAccessibleWidget {
 public:
  explicit AccessibleRadioButton(QWidget* w) : QAccessibleWidget(w, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? button()->text() : name;
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == toggleAction() || action == pressAction()) {
      button()->click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

// Names are compared in full, namespace included, as the meta-object gives them. Qt also tries the
// names of the superclasses, so a subclass without an entry gets its base's interface.
QAccessibleInterface* ComboBoxFactory(const QString& class_name, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      (class_name == QLatin1String("orvane::ui::ComboBox") ||
       class_name == QLatin1String("orvane::ui::LunarDateBox"))) {
    return new AccessibleComboBox(static_cast<QWidget*>(object));
  }
  if (object != nullptr && object->isWidgetType() &&
      class_name == QLatin1String("orvane::ui::RadioButton")) {
    return new AccessibleRadioButton(static_cast<QWidget*>(object));
  }
  if (object != nullptr && object->isWidgetType() &&
      (class_name == QLatin1String("orvane::ui::MainWindow") ||
       class_name == QLatin1String("orvane::ui::JournalWindow") ||
       class_name == QLatin1String("orvane::ui::AnalysisPanel"))) {
    // A frame, as screen readers expect of an application's top-level windows.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  // Null declines the object, and Qt goes on to its other factories.
  return nullptr;
}

}  // namespace

// Qt caches an interface per object, so a widget queried before this call keeps the one it already
// has.
void InstallAccessibleComboBoxes() { QAccessible::installFactory(ComboBoxFactory); }

}  // namespace orvane::ui
