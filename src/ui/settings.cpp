#include "ui/settings.h"

#include <QDir>
#include <QSettings>
#include <QtGlobal>

namespace orvane::ui {

QString SettingsPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.config");
  }
  return base + QStringLiteral("/orvane/orvane.conf");
}

QVariant Setting(const QString& key, const QVariant& fallback) {
  const QSettings settings(SettingsPath(), QSettings::IniFormat);
  return settings.value(key, fallback);
}

bool SetSetting(const QString& key, const QVariant& value) {
  QSettings settings(SettingsPath(), QSettings::IniFormat);
  settings.setValue(key, value);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace orvane::ui
