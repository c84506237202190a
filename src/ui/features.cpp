#include "ui/features.h"

#include "ui/casting_dialog.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  InstallCastingWays(window);
}

}  // namespace orvane::ui
