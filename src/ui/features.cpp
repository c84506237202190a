#include "ui/features.h"

#include "ui/analysis_feature.h"
#include "ui/casting_dialog.h"
#include "ui/journal_feature.h"
#include "ui/place_feature.h"

namespace orvane::ui {

void InstallFeatures(MainWindow& window) {
  // One line a feature, in the order their menu entries appear.
  InstallAnalysisPanel(window);
  InstallCastingWays(window);
  InstallPlaceAndZone(window);
  InstallJournal(window);
}

}  // namespace orvane::ui
