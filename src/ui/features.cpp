#include "ui/features.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  static_cast<void>(window);
}

}  // namespace orvane::ui
