#include "ui/features.h"

#include "ui/journal_feature.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  InstallJournal(window);
}

}  // namespace orvane::ui
