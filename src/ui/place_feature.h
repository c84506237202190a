// 地点与时区 in the window: the dialog (Ctrl+L, or its entry in 菜单), the choice kept in the
// settings across starts, applied to every chart as the zone its date and time boxes are read
// in, and a note after a chart cast within ten minutes of a change of one of its pillars.
#pragma once

#include <QString>
#include <vector>

#include "place/boundaries.h"
#include "place/cast_time.h"

namespace orvane::ui {

class MainWindow;

inline constexpr const char* kPlaceDialogKeys = "Ctrl+L";

// The settings kept under place/zone, place/city, place/longitude and place/solar_time; the
// default (Beijing standard time) when there are none. A stored value that no longer reads
// (an unknown zone, a bad longitude) gives the default and `error` says which.
CastSettings LoadCastSettings(QString* error = nullptr);
// Stores `settings`; false when the settings file cannot be written.
bool SaveCastSettings(const CastSettings& settings);

// The note for `boundaries` ("时柱 4 分钟后变为 壬子；…"), empty when there are none.
QString BoundaryNote(const std::vector<Boundary>& boundaries);

// Adds the dialog's entry and keys, and the request step; reads only the settings file.
void InstallPlaceAndZone(MainWindow& window);

// The settings `window` casts with now: the dialog's choice, or the default (Beijing standard
// time) when the feature is not installed.
CastSettings CastSettingsInUse(const MainWindow& window);

}  // namespace orvane::ui
