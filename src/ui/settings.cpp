/*
 * Reads and writes single keys of one INI file, working out its path and opening a new QSettings
 * for each call, so no QSettings object or path is kept here from one call to the next.
 */
#include "ui/settings.h"

#include <QDir>
#include <QSettings>

namespace orvane::ui {

QString SettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.config");
  }
  return base + QStringLiteral("/orvane/orvane.conf");
}

QVariant Setting(const QString& key, const QVariant& fallback) {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(key, fallback);
}

void SetSetting(const QString& key, const QVariant& value) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(key, value);
  settings.sync();
}

}  // namespace orvane::ui
