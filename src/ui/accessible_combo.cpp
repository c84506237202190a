#include "ui/accessible_combo.h"

#include <QAccessibleWidget>

namespace orvane::ui {
namespace {

class AccessibleComboBox : public QAccessibleWidget {
 public:
  explicit AccessibleComboBox(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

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

QAccessibleInterface* ComboBoxFactory(const QString& class_name, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      (class_name == QLatin1String("orvane::ui::ComboBox") ||
       class_name == QLatin1String("orvane::ui::LunarDateBox"))) {
    return new AccessibleComboBox(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleComboBoxes() { QAccessible::installFactory(ComboBoxFactory); }

}  // namespace orvane::ui
