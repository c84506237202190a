#include "ui/features.h"

#include "ui/analysis_feature.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  InstallAnalysisPanel(window);
}

}  // namespace orvane::ui
