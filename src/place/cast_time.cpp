#include "place/cast_time.h"

#include <cmath>
#include <cstdio>

#include "text/gbk_width.h"

namespace orvane {
namespace {

// The chart's body rows are 71 columns wide; the header line keeps within them where it can.
constexpr std::size_t kChartColumns = 71;

// The sign becomes the prefix, so the digits use the absolute value: -74.006 gives 西经74.01.
std::string LongitudeText(double longitude) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.2f", std::fabs(longitude));
  return std::string(longitude < 0 ? "西经" : "东经") + digits;
}

// The date is written only when solar time moved the cast to another day: wall 23:50 on 22 July
// with a local date of 23 July gives 钟表7月22日23时50分.
std::string ClockText(const DateTime& wall, const DateTime& local) {
  std::string out = "钟表";
  if (wall.date != local.date) {
    out += std::to_string(wall.date.month) + "月" + std::to_string(wall.date.day) + "日";
  }
  // As 公历时间 writes a clock: no "0分".
  out += std::to_string(wall.hour) + "时";
  if (wall.minute != 0) {
    out += std::to_string(wall.minute) + "分";
  }
  return out;
}

}  // namespace

std::string CastHeaderLine(const CastSettings& settings, const CastMoments& moments) {
  if (settings.IsDefault()) {
    return {};
  }
  const std::string zone =
      "时区:" + (settings.zone.IsBeijingStandard() ? std::string("北京时间") : settings.zone.name) +
      "(" + OffsetText(moments.utc_offset) + ")";
  std::string place;
  std::string place_short;
  if (settings.place) {
    const std::string longitude = LongitudeText(settings.place->longitude);
    place_short = "  地点:" + (settings.place->name.empty() ? longitude : settings.place->name);
    place = settings.place->name.empty() ? place_short : place_short + "(" + longitude + ")";
  }
  const std::string solar =
      moments.solar ? "  真太阳时(" + ClockText(moments.wall, moments.local) + ")" : "";
  std::string line = zone + place + solar;
  // Only the longitude after a named place can be dropped; a line still too wide is returned
  // whole.
  if (GbkWidth(line) > kChartColumns) {
    line = zone + place_short + solar;
  }
  return line;
}

CastMomentsResult ComputeCastMoments(const CastSettings& settings, const DateTime& wall) {
  const std::optional<ZonedInstant> instant = WallToUtc(settings.zone, wall, settings.fold);
  if (!instant) {
    return {std::nullopt,
            "not a valid date and time in " + std::string(settings.zone.DisplayName())};
  }
  CastMoments m;
  m.utc = instant->utc;
  m.wall = wall;
  m.wall_kind = instant->kind;
  m.instant = *instant;
  m.utc_offset = instant->utc_offset;
  m.beijing = BeijingStandardTime(instant->utc);
  m.local = wall;
  // Summer by the offset the wall time was read with: in a gap that of the side of the change
  // it was read on, not the one the zone shows at the instant.
  UtcSeconds side = instant->utc;
  if (instant->kind != WallKind::kUnique) {
    const bool before =
        SecondsFromDateTime(instant->clock_before) - instant->change_utc == instant->utc_offset;
    side = before ? instant->change_utc - 1 : instant->change_utc;
  }
  if (const std::optional<ZonedWall> zoned = UtcToWall(settings.zone, side)) {
    m.summer = zoned->summer;
  }
  if (settings.solar_time) {
    if (!settings.place) {
      return {std::nullopt, "solar time needs a place or a longitude"};
    }
    m.solar = ApparentSolarTime(instant->utc, settings.place->longitude);
    if (!m.solar) {
      return {std::nullopt, "solar time is known for 1901-2048 and longitudes -180..180"};
    }
    m.local = m.solar->moment;
  }
  m.header_line = CastHeaderLine(settings, m);
  return {std::move(m), {}};
}

void ApplyCastMoments(const CastSettings& settings, const CastMoments& moments,
                      ChartRequest& request) {
  if (settings.IsDefault()) {
    return;
  }
  // A lunar box date that follows the date moves with it; one set apart from it stays.
  if (request.lunar_box_date == request.date) {
    request.lunar_box_date = moments.local.date;
  }
  // Must follow the lunar box comparison, which needs the date as it was before the shift.
  request.date = moments.local.date;
  request.hour_text = std::to_string(moments.local.hour);
  request.minute_text = std::to_string(moments.local.minute);
  request.year_month_moment = moments.beijing;
  request.extra_header_line = moments.header_line;
}

// Run it once per request: with solar time on, a second run would take the shifted time for the
// wall time. On failure the request is unchanged and the result carries the error.
CastMomentsResult PrepareChartRequest(const CastSettings& settings, ChartRequest& request) {
  const DateTime wall = MakeDivinationTime(request.date, request.hour_text, request.minute_text);
  CastMomentsResult result = ComputeCastMoments(settings, wall);
  if (result.moments) {
    ApplyCastMoments(settings, *result.moments, request);
  }
  return result;
}

}  // namespace orvane
