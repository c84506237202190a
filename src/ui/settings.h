// The window's few settings, in $XDG_CONFIG_HOME/orvane/orvane.conf (~/.config when the
// variable is unset or not absolute), an INI file.
#pragma once

#include <QString>
#include <QVariant>

namespace orvane::ui {

// The file the settings live in.
QString SettingsPath();

// The value stored under `key` (a QSettings key such as "place/zone"), else `fallback`.
QVariant Setting(const QString& key, const QVariant& fallback = {});

// Stores `value` under `key`, written to the file before it returns (as far as it can be: a
// file that cannot be written keeps the old values).
void SetSetting(const QString& key, const QVariant& value);

}  // namespace orvane::ui
