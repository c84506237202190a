#include "cli/chart_command.h"

#include <getopt.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "chart/chart.h"
#include "cli/cli_common.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"

namespace orvane::cli {
namespace {

constexpr const char* kChartUsage =
    "Usage: orvane-cli chart --lines DIGITS --date YYYY-MM-DD --hour TEXT --minute TEXT\n"
    "                        [--birth-year TEXT] [--gender TEXT] [--matter TEXT]\n"
    "                        [--lunar-date YYYY-MM-DD] [--json] [--encoding utf-8|gbk]\n"
    "\n"
    "Casts the chart the window's 确定 button would show.\n"
    "\n"
    "  --lines DIGITS        six digits 1-4, lines 1 (bottom) to 6 (top):\n"
    "                        1 少阳, 2 少阴, 3 老阳, 4 老阴\n"
    "  --date YYYY-MM-DD     the date of casting\n"
    "  --hour TEXT           the hour box's text, read as the window reads it\n"
    "  --minute TEXT         the minute box's text\n"
    "  --birth-year TEXT     the birth-year box's text (default 1974)\n"
    "  --gender TEXT         the gender box's text (default 男)\n"
    "  --matter TEXT         the matter; empty writes the default matter\n"
    "  --lunar-date DATE     the lunar date box's date (default: the chart's date when\n"
    "                        the box accepts it, 1901-02-19 to 2048-12-31, else today)\n"
    "  --json                one JSON object with the intermediate values\n"
    "  --encoding ENC        utf-8 (default) or gbk\n"
    "  --help                this text\n"
    "\n"
    "Exit codes: 0 chart written, 2 bad arguments.\n";

struct ChartArgs {
  std::optional<std::string> lines, date, hour, minute;
  std::string birth_year = "1974";
  std::string gender = "男";
  std::string matter;
  std::optional<std::string> lunar_date;
  bool json = false;
  bool gbk = false;
};

// UTF-8 to GBK; characters GBK lacks become '?'.
std::string ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  // iconv_open reports failure as (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return utf8;
  }
  std::string out;
  out.resize(utf8.size() * 2 + 16);
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno != EILSEQ && errno != EINVAL) {
      break;  // E2BIG cannot happen: GBK never takes more bytes than UTF-8
    }
    // Skip the unconvertible code point and mark its place.
    std::size_t skip = 1;
    while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
      ++skip;
    }
    in += skip;
    in_left -= skip;
    *dst++ = '?';
    --out_left;
  }
  out.resize(out.size() - out_left);
  iconv_close(cd);
  return out;
}

std::optional<std::string> ParseArgs(int argc, char** argv, ChartArgs& args, bool& help) {
  enum : int {
    kLines = 1000,
    kDate,
    kHour,
    kMinute,
    kBirthYear,
    kGender,
    kMatter,
    kLunarDate,
    kJson,
    kEncoding,
    kHelp
  };
  static const option kOptions[] = {
      {"lines", required_argument, nullptr, kLines},
      {"date", required_argument, nullptr, kDate},
      {"hour", required_argument, nullptr, kHour},
      {"minute", required_argument, nullptr, kMinute},
      {"birth-year", required_argument, nullptr, kBirthYear},
      {"gender", required_argument, nullptr, kGender},
      {"matter", required_argument, nullptr, kMatter},
      {"lunar-date", required_argument, nullptr, kLunarDate},
      {"json", no_argument, nullptr, kJson},
      {"encoding", required_argument, nullptr, kEncoding},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  optind = 0;  // full re-initialisation, so that a second run in one process parses afresh
  int c = 0;
  while ((c = getopt_long(argc, argv, "+:", kOptions, nullptr)) != -1) {
    if (c == '?' || c == ':') {
      const std::string name = optind >= 1 && optind <= argc ? argv[optind - 1] : "";
      if (!IsValidUtf8(name)) {
        return c == '?' ? "unknown option" : "missing value";
      }
      return c == '?' ? "unknown option '" + name + "'" : "option '" + name + "' needs a value";
    }
    const std::string value = optarg != nullptr ? optarg : "";
    if (!IsValidUtf8(value)) {
      return "the value of an option is not valid UTF-8";
    }
    switch (c) {
      case kLines:
        args.lines = value;
        break;
      case kDate:
        args.date = value;
        break;
      case kHour:
        args.hour = value;
        break;
      case kMinute:
        args.minute = value;
        break;
      case kBirthYear:
        args.birth_year = value;
        break;
      case kGender:
        args.gender = value;
        break;
      case kMatter:
        args.matter = value;
        break;
      case kLunarDate:
        args.lunar_date = value;
        break;
      case kJson:
        args.json = true;
        break;
      case kEncoding:
        if (value == "utf-8" || value == "UTF-8" || value == "utf8") {
          args.gbk = false;
        } else if (value == "gbk" || value == "GBK") {
          args.gbk = true;
        } else {
          return "--encoding takes utf-8 or gbk, not '" + value + "'";
        }
        break;
      case kHelp:
        help = true;
        break;
      default:
        return "unknown option";
    }
  }
  if (optind < argc) {
    const std::string extra = argv[optind];
    return IsValidUtf8(extra) ? "unexpected argument '" + extra + "'" : "unexpected argument";
  }
  return std::nullopt;
}

nlohmann::json PillarJson(int stem, int branch) {
  return nlohmann::json{{"stem", stem}, {"branch", branch}};
}

nlohmann::json ChartJson(const ProgramState& s, CivilDate lunar_box_date) {
  const HexagramTables& t = GetHexagramTables();
  const CalendarState& c = s.calendar;
  nlohmann::json hour_stems = nlohmann::json::array();
  for (int i = 1; i <= 12; ++i) {
    hour_stems.push_back(c.hour_stems[static_cast<std::size_t>(i)]);
  }
  nlohmann::json states = nlohmann::json::array();
  for (int k = 1; k <= 6; ++k) {
    states.push_back(s.line_states[static_cast<std::size_t>(k)]);
  }
  nlohmann::json spirits = nlohmann::json::array();
  for (const auto& name : s.spirits) {
    spirits.push_back(std::string(name));
  }
  const char* layout_names[] = {"static", "static-hidden", "moving", "moving-hidden"};
  const auto layout = static_cast<int>(ChooseLayout(s.primary_row, s.has_moving_lines));
  const DateTime& d = s.divination_time;
  char time_text[40];
  std::snprintf(time_text, sizeof time_text, "%04d-%02d-%02d %02d:%02d:%02d", d.date.year,
                d.date.month, d.date.day, d.hour, d.minute, d.second);
  char lunar_date[16];
  std::snprintf(lunar_date, sizeof lunar_date, "%04d-%02d-%02d", lunar_box_date.year,
                lunar_box_date.month, lunar_box_date.day);
  return nlohmann::json{
      {"line_states", states},
      {"primary_code", s.primary_code},
      {"changed_code", s.changed_code},
      {"has_moving_lines", s.has_moving_lines},
      {"primary_row", s.primary_row},
      {"changed_row", s.changed_row},
      {"primary_name", t.hexagram[static_cast<std::size_t>(s.primary_row)][kPalaceCaption]},
      {"changed_name", t.hexagram[static_cast<std::size_t>(s.changed_row)][kPalaceCaption]},
      {"divination_time", time_text},
      {"hour_number", s.hour_number},
      {"birth_year", s.birth_year_text},
      {"gender", s.gender_text},
      {"matter", s.matter_text},
      {"calendar",
       {{"year", PillarJson(c.year_stem, c.year_branch)},
        {"month", PillarJson(c.month_stem, c.month_branch)},
        {"day", PillarJson(c.day_stem, c.day_branch)},
        {"hour", PillarJson(c.HourStem(), c.hour_branch)},
        {"hour_stems", hour_stems}}},
      {"pillars",
       {{"year", std::string(s.pillars.year)},
        {"month", std::string(s.pillars.month)},
        {"day", std::string(s.pillars.day)},
        {"hour", std::string(s.pillars.hour)}}},
      {"lunar",
       {{"date", lunar_date},
        {"year_text", std::string(YearText(lunar_box_date))},
        {"month_name", std::string(MonthName(lunar_box_date))},
        {"day_name", std::string(DayName(lunar_box_date))},
        {"display", LunarDisplayText(lunar_box_date)}}},
      {"markers",
       {{"horse", s.markers.horse_branch},
        {"peach_blossom", s.markers.peach_blossom_branch},
        {"prosperity", s.markers.prosperity_branch},
        {"noble", {s.markers.noble_branch1, s.markers.noble_branch2}}}},
      {"spirits", spirits},
      {"layout", layout_names[layout]},
      {"chart_text", s.chart_text},
  };
}

}  // namespace

int RunChartCommand(int argc, char** argv) {
  ChartArgs args;
  bool help = false;
  if (const auto error = ParseArgs(argc, argv, args, help)) {
    return UsageError("chart: " + *error);
  }
  if (help) {
    std::fputs(kChartUsage, stdout);
    return 0;
  }
  if (!args.lines) {
    return UsageError("chart: --lines is required");
  }
  if (args.lines->size() != 6 || args.lines->find_first_not_of("1234") != std::string::npos) {
    return UsageError("chart: --lines takes six digits 1 to 4, lines 1 (bottom) to 6 (top)");
  }
  if (!args.date) {
    return UsageError("chart: --date is required");
  }
  const auto date = ParseDate(*args.date);
  if (!date) {
    return UsageError("chart: --date takes a real date as YYYY-MM-DD, not '" + *args.date + "'");
  }
  if (!args.hour || !args.minute) {
    return UsageError(std::string("chart: --") + (args.hour ? "minute" : "hour") + " is required");
  }
  CivilDate lunar_date{};
  if (args.lunar_date) {
    const auto parsed = ParseDate(*args.lunar_date);
    if (!parsed || !LunarBoxAccepts(*parsed)) {
      return UsageError("chart: --lunar-date takes a date from 1901-02-19 to 2048-12-31, not '" +
                        *args.lunar_date + "'");
    }
    lunar_date = *parsed;
  } else {
    lunar_date = LunarBoxAccepts(*date) ? *date : Today();
  }

  ChartRequest request;
  for (int k = 1; k <= 6; ++k) {
    request.line_states[static_cast<std::size_t>(k)] =
        (*args.lines)[static_cast<std::size_t>(k - 1)] - '0';
  }
  request.date = *date;
  request.hour_text = *args.hour;
  request.minute_text = *args.minute;
  request.birth_year_text = args.birth_year;
  request.gender_text = args.gender;
  request.matter_text = args.matter;
  request.lunar_box_date = lunar_date;
  ProgramState state;
  MakeChartFromRequest(state, request);

  std::string out =
      args.json ? ChartJson(state, request.lunar_box_date).dump(2) + "\n" : state.chart_text;
  if (args.gbk) {
    out = ToGbk(out);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace orvane::cli
