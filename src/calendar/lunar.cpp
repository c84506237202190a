// Placeholder until the generated calendar table lands.
#include "calendar/lunar.h"

namespace orvane {

PillarTexts GetPillarTexts(const DateTime&) noexcept { return {}; }
std::optional<LunarDate> LunarDateOf(CivilDate) noexcept { return std::nullopt; }
std::string_view YearText(CivilDate) noexcept { return {}; }
std::string_view MonthName(CivilDate) noexcept { return {}; }
std::string_view DayName(CivilDate) noexcept { return {}; }
std::string LunarDisplayText(CivilDate) { return {}; }
std::optional<std::array<SolarTerm, 24>> SolarTermsOfYear(int) noexcept { return std::nullopt; }

}  // namespace orvane
