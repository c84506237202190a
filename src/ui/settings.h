// The user's settings: one INI file in the XDG config folder, $XDG_CONFIG_HOME/orvane/orvane.conf
// (~/.config/orvane/orvane.conf when XDG_CONFIG_HOME is unset or not absolute). Features keep
// their choices here (a place and zone, a way of casting, a header basis) across starts.
//
//   SetSetting("place/zone", "Asia/Shanghai");
//   QString zone = Setting("place/zone").toString();
#pragma once

#include <QString>
#include <QVariant>

namespace orvane::ui {

// The readings' rule variants in force, as their names joined by commas ("xing,hai"); none or
// empty is the rule books' defaults. Kept by the 分析 panel's 规则 choice.
inline constexpr const char* kRulesKey = "readings/rules";

// The settings file's path; its folder is made on the first write.
QString SettingsPath();
// The value stored under `key`, or `fallback` when there is none.
QVariant Setting(const QString& key, const QVariant& fallback = {});
// Stores `value` under `key` and writes the file at once. Returns false, and keeps the old
// file, when it cannot be written.
bool SetSetting(const QString& key, const QVariant& value);

}  // namespace orvane::ui
