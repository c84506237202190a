// Making an entry's chart from its request, now and again on opening: the one place that
// turns stored texts into a ChartRequest.
#include <charconv>
#include <cstdio>

#include "calendar/lunar.h"
#include "chart/casting_ways.h"
#include "journal/journal.h"
#include "tables/hexagrams.h"

namespace orvane::journal {
namespace {

// Turns the stored texts of a kept cast into a ChartRequest and back, and makes the chart from
// them. ToChartRequest works in a fixed order: lines and dates, the moved local clock, the header
// settings, and last a way of casting, with each reader returning nullopt or false on unreadable
// text. MakeStoredChart passes the result to the chart maker for both MakeEntry, which throws when
// no chart comes of it, and ReplayEntry, which records the reason instead. RequestOf and
// KeptCastOf write the texts in the shapes these readers expect.
std::optional<CivilDate> ReadDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  CivilDate d;
  const auto number = [&](std::size_t at, std::size_t length, int& out) {
    const char* first = text.data() + at;
    const auto [ptr, ec] = std::from_chars(first, first + length, out);
    return ec == std::errc() && ptr == first + length;
  };
  // Each part must fill its whole width, so "2021-7-023" fails. A year below 1 is refused here,
  // but 2021-02-30 passes, since whether the date exists is judged later.
  if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day) || d.year < 1) {
    return std::nullopt;
  }
  return d;
}

// "YYYY-MM-DD HH:MM:SS"; the values are the chart's to judge.
std::optional<DateTime> ReadMoment(std::string_view text) {
  // substr from 0 is valid even on an empty text, and ReadDate then refuses the short piece before
  // any fixed position is indexed.
  const auto date = ReadDate(text.substr(0, 10));
  if (!date || text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  DateTime moment{*date};
  for (const auto& [at, field] : {std::pair{11, &moment.hour}, std::pair{14, &moment.minute},
                                  std::pair{17, &moment.second}}) {
    const char* first = text.data() + at;
    const auto [ptr, ec] = std::from_chars(first, first + 2, *field);
    if (ec != std::errc() || ptr != first + 2) {
      return std::nullopt;
    }
  }
  return moment;
}

// Points `request` at the local clock a zone or solar time moved it to ("YYYY-MM-DD HH:MM"),
// as the place room's ApplyCastMoments did when the chart was made: the lunar box's date
// follows when it was the given date. False when the text cannot be read.
bool ReadLocalMoment(std::string_view text, ChartRequest& request) {
  const auto date = ReadDate(text.substr(0, 10));
  int hour = 0;
  int minute = 0;
  const char* first = text.data() + 11;
  // The size test stands before the two reads, which would run past the end of a shorter text.
  // Comparing ptr is enough: from_chars leaves it at the start when nothing matches, and two
  // digits cannot overflow an int.
  if (!date || text.size() != 16 || text[10] != ' ' || text[13] != ':' ||
      std::from_chars(first, first + 2, hour).ptr != first + 2 ||
      std::from_chars(first + 3, first + 5, minute).ptr != first + 5) {
    return false;
  }
  // This must come before request.date is overwritten, or the comparison would be with the moved
  // date. With both dates 2021-07-23 and a moment of "2021-07-24 00:10", both become the 24th; a
  // lunar date of 2021-07-20 would stay.
  if (request.lunar_box_date == request.date) {
    request.lunar_box_date = *date;
  }
  request.date = *date;
  // The numbers lose their leading zeros, so "09:05" becomes "9" and "5".
  request.hour_text = std::to_string(hour);
  request.minute_text = std::to_string(minute);
  return true;
}

// The header settings of `r` into `request`; false when one cannot be read.
bool ReadHeader(const Request& r, ChartRequest& request) {
  // An unknown basis is refused and not read as gregorian, which would quietly make a different
  // chart.
  if (r.header_basis != "gregorian" && r.header_basis != "pillars") {
    return false;
  }
  request.header_basis =
      r.header_basis == "pillars" ? HeaderBasis::kPillars : HeaderBasis::kGregorian;
  if (!r.year_month_moment.empty()) {
    request.year_month_moment = ReadMoment(r.year_month_moment);
    if (!request.year_month_moment) {
      return false;
    }
  }
  request.extra_header_line = r.extra_header;
  return true;
}

// The lines of a way of casting, cast again from the request's date and time.
bool CastAgain(const Request& r, ChartRequest& request) {
  const CastingParse parse = ParseCastingWay(r.way);
  // The way's text must agree with the casting's name: a casting of "time" kept with "numbers:3,5"
  // is refused.
  if (!parse.way || CastingWayName(parse.way->way) != r.casting) {
    return false;
  }
  const CastingOutcome cast = CastWay(*parse.way, request);
  if (!cast.result) {
    return false;
  }
  // These replace the states read from r.lines, so for a way of casting the kept digits do not
  // decide the chart.
  request.line_states = cast.result->line_states;
  return true;
}

// "乾为天" out of "乾宫：乾为天（六冲）".
std::string_view NameOfRow(int row) {
  const HexagramRow* hexagram = HexagramRowAt(row);
  // A row without a hexagram gives an empty caption and so an empty name.
  std::string_view caption = hexagram != nullptr ? hexagram->caption : std::string_view();
  constexpr std::string_view kColon = "：";
  if (const std::size_t colon = caption.find(kColon); colon != std::string_view::npos) {
    // The full-width colon takes several bytes in UTF-8, so its whole size is removed, not one
    // character.
    caption.remove_prefix(colon + kColon.size());
  }
  return caption.substr(0, caption.find("（"));
}

}  // namespace

std::optional<ChartRequest> ToChartRequest(const Request& r) {
  // This guards the loop below: six characters make the indexing valid, and the digit set keeps
  // each state within 1 to 4.
  if (r.lines.size() != 6 || r.lines.find_first_not_of("1234") != std::string::npos) {
    return std::nullopt;
  }
  const auto date = ReadDate(r.date);
  const auto lunar = ReadDate(r.lunar_date);
  if (!date || !lunar || !LunarBoxAccepts(*lunar)) {
    return std::nullopt;
  }
  ChartRequest request;
  for (std::size_t k = 1; k <= 6; ++k) {
    // line_states counts from 1, so "411111" puts 4 in line_states[1], the bottom line.
    request.line_states[k] = r.lines[k - 1] - '0';
  }
  request.date = *date;
  request.lunar_box_date = *lunar;
  request.hour_text = r.hour;
  request.minute_text = r.minute;
  // The local clock goes in after the given date and texts because it overwrites them and compares
  // the two dates.
  if (!r.local_moment.empty() && !ReadLocalMoment(r.local_moment, request)) {
    return std::nullopt;
  }
  request.birth_year_text = r.birth_year;
  request.gender_text = r.gender;
  request.matter_text = r.matter;
  // The way is cast last, since CastWay is handed the request and must find the moved date and
  // clock already in it.
  if (!ReadHeader(r, request) || (!r.way.empty() && !CastAgain(r, request))) {
    return std::nullopt;
  }
  return request;
}

namespace {

std::string DateText(const CivilDate& d) {
  char text[16];
  // Padding the year to four digits keeps the ten-character shape ReadDate demands: year 987 is
  // written "0987".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

}  // namespace

Request RequestOf(const ChartRequest& request) {
  Request r;
  for (std::size_t k = 1; k <= 6; ++k) {
    const int state = request.line_states[k];
    // A '0' keeps the text six digits long, yet ToChartRequest refuses it, so a bad state cannot
    // turn into a valid line.
    r.lines += state >= 1 && state <= 4 ? static_cast<char>('0' + state) : '0';
  }
  r.date = DateText(request.date);
  r.lunar_date = DateText(request.lunar_box_date);
  r.hour = request.hour_text;
  r.minute = request.minute_text;
  r.birth_year = request.birth_year_text;
  r.gender = request.gender_text;
  r.matter = request.matter_text;
  r.header_basis = request.header_basis == HeaderBasis::kPillars ? "pillars" : "gregorian";
  if (const auto& m = request.year_month_moment) {
    char clock[16];
    // The leading space joins the clock to the date, giving the 19 characters ReadMoment requires.
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", m->hour, m->minute, m->second);
    r.year_month_moment = DateText(m->date) + clock;
  }
  r.extra_header = request.extra_header_line;
  return r;
}

KeptCast KeptCastOf(const ChartRequest& given, const ChartRequest& made) {
  // Starting from `made` keeps its header line and year and month moment; only the date, clock and
  // lunar date then go back to what the user gave.
  KeptCast cast = RequestOf(made);
  cast.date = DateText(given.date);
  cast.hour = given.hour_text;
  cast.minute = given.minute_text;
  cast.lunar_date = DateText(given.lunar_box_date);
  if (made.date != given.date || made.hour_text != given.hour_text ||
      made.minute_text != given.minute_text) {
    // The place room writes the moved clock's hour and minute as plain numbers.
    int hour = -1;
    int minute = -1;
    // from_chars leaves its target alone when it reads no number, so -1 survives and the range
    // test below chooses the fallback.
    std::from_chars(made.hour_text.data(), made.hour_text.data() + made.hour_text.size(), hour);
    std::from_chars(made.minute_text.data(), made.minute_text.data() + made.minute_text.size(),
                    minute);
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60) {
      char clock[16];
      std::snprintf(clock, sizeof clock, " %02d:%02d", hour, minute);
      // A made date of 2021-07-24 with "0" and "10" gives "2021-07-24 00:10", the 16 characters
      // ReadLocalMoment expects.
      cast.local_moment = DateText(made.date) + clock;
    } else {
      // Not a clock the place room wrote: keep what made the chart, as older entries did.
      cast.date = DateText(made.date);
      cast.hour = made.hour_text;
      cast.minute = made.minute_text;
      cast.lunar_date = DateText(made.lunar_box_date);
    }
  }
  return cast;
}

void SetCastPlace(KeptCast& cast, std::string_view zone, std::optional<std::string_view> place,
                  std::optional<double> longitude, bool solar_time) {
  cast.zone = zone;
  cast.place = place.value_or("");
  // Cleared first so that a longitude set earlier does not outlive a call that gives none.
  cast.longitude.clear();
  if (longitude) {
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 116.5 becomes "116.5".
    const auto [end, ec] = std::to_chars(text, text + sizeof text, *longitude);
    cast.longitude.assign(text, ec == std::errc() ? end : text);
  }
  // Off is written as "false", because an empty text belongs to a cast whose place settings were
  // left at the default.
  cast.solar_time = solar_time ? "true" : "false";
}

// The one call into the chart room: the chart of a stored request, or the reason it made none.
ChartStatus MakeStoredChart(const Request& stored, Chart& chart) {
  const auto request = ToChartRequest(stored);
  if (!request) {
    // Only the reason is filled in. Both callers go by `made`, so its default has to mean that
    // there is no chart.
    ChartStatus status;
    status.reason =
        "the kept request cannot be read (its lines, a date, the header basis or the way of "
        "casting)";
    return status;
  }
  return MakeChartFromRequest(chart, *request);
}

Entry MakeEntry(const Request& request, std::string chart_json) {
  Chart chart;
  const ChartStatus status = MakeStoredChart(request, chart);
  if (!status.made) {
    throw Error(Error::Kind::kInput, "the request makes no chart: " + std::string(status.reason));
  }
  // The ID and times stay empty here; Journal::Add gives them.
  Entry e;
  e.request = request;
  e.version = std::string(ProgramVersion());
  e.chart_text = chart.text;
  e.chart_json = std::move(chart_json);
  e.primary_code = std::string(chart.primary.code_text);
  e.primary_name = std::string(chart.primary.name);
  if (chart.changed) {
    e.changed_code = std::string(chart.changed->code_text);
    e.changed_name = std::string(chart.changed->name);
  }
  for (int k = 1; k <= 6; ++k) {
    e.moving_mask |= chart.lines[static_cast<std::size_t>(k)].moving ? 1 << (k - 1) : 0;
  }
  e.month_branch = std::string(BranchNameOf(chart.pillars.month.branch));
  e.day_branch = std::string(BranchNameOf(chart.pillars.day.branch));
  return e;
}

Replay ReplayEntry(const Entry& entry) {
  Replay replay;
  replay.stored_version = entry.version;
  Chart chart;
  const ChartStatus status = MakeStoredChart(entry.request, chart);
  if (status.made) {
    replay.made_now = chart.text;
  } else {
    replay.reason = "the kept request makes no chart now: " + std::string(status.reason);
  }
  // status.made is part of the test because made_now is empty when no chart was made, and would
  // otherwise equal an empty stored text.
  replay.same = status.made && replay.made_now == entry.chart_text;
  return replay;
}

std::optional<std::string> HexagramCode(std::string_view name_or_code) {
  // Each of the 64 arrangements of six 0s and 1s is a code, so such a text needs no lookup.
  if (name_or_code.size() == 6 && name_or_code.find_first_not_of("01") == std::string::npos) {
    return std::string(name_or_code);
  }
  for (unsigned code = 0; code < 64; ++code) {
    if (NameOfRow(HexagramRowOfCode(code)) == name_or_code) {
      std::string digits;
      // The highest bit is written first, so code 5 gives "000101", six digits with the leading
      // zeros kept.
      for (int bit = 5; bit >= 0; --bit) {
        digits += (code >> bit & 1) != 0 ? '1' : '0';
      }
      return digits;
    }
  }
  return std::nullopt;
}

}  // namespace orvane::journal
