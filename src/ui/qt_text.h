// Conversions between the core's plain values and Qt's, shared by the window's files.
#pragma once

#include <QDate>
#include <QString>
#include <string_view>

#include "calendar/civil.h"

namespace orvane::ui {

inline QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline CivilDate ToCivil(QDate d) { return CivilDate{d.year(), d.month(), d.day()}; }

inline QDate ToQDate(CivilDate d) { return {d.year, d.month, d.day}; }

}  // namespace orvane::ui
