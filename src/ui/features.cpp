#include "ui/features.h"

#include "ui/main_window.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One Install…(window) call per feature.
  static_cast<void>(window);
}

}  // namespace orvane::ui
