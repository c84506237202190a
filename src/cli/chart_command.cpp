#include "cli/chart_command.h"

#include <getopt.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/casting.h"
#include "chart/chart.h"
#include "cli/cli_common.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"

namespace orvane::cli {
namespace {

using Json = nlohmann::json;  // for reading --batch lines

constexpr const char* kChartUsage =
    "Usage: orvane-cli chart --lines DIGITS|random|coins [--seed N]\n"
    "                        [--date YYYY-MM-DD] [--hour TEXT] [--minute TEXT]\n"
    "                        [--birth-year TEXT] [--gender TEXT] [--matter TEXT]\n"
    "                        [--lunar-date YYYY-MM-DD] [--json] [--encoding utf-8|gbk]\n"
    "       orvane-cli chart --batch < REQUESTS\n"
    "\n"
    "Casts the chart the window's 确定 button would show.\n"
    "\n"
    "  --lines DIGITS        six digits 1-4, lines 1 (bottom) to 6 (top):\n"
    "                        1 少阳, 2 少阴, 3 老阳, 4 老阴\n"
    "  --lines random        draw the lines as the window's 次数 button does (each 1/4)\n"
    "  --lines coins         draw them with three coins (少阳, 少阴 3/8; 老阳, 老阴 1/8)\n"
    "  --seed N              seed of the draw, 0 to 4294967295 (default: from the clock)\n"
    "  --date YYYY-MM-DD     the date of casting (default today)\n"
    "  --hour TEXT           the hour box's text, read as the window reads it (default now)\n"
    "  --minute TEXT         the minute box's text (default now)\n"
    "  --birth-year TEXT     the birth-year box's text (default 1974)\n"
    "  --gender TEXT         the gender box's text (default 男)\n"
    "  --matter TEXT         the matter; empty writes the default matter\n"
    "  --lunar-date DATE     the lunar date box's date, 1901-02-19 to 2048-12-31 (default the\n"
    "                        chart's date; required for a date outside that range)\n"
    "  --json                one line of JSON (docs/chart.schema.json), always UTF-8\n"
    "  --batch               JSON Lines: one request object a line in, one chart object out\n"
    "  --encoding ENC        utf-8 (default) or gbk, for the chart text\n"
    "  -h, --help            this text\n"
    "\n"
    "Drawn lines go to stderr as \"lines: 411111\" with the chart text.\n"
    "Exit codes: 0 chart written, 1 write error, 2 bad arguments (or a bad --batch line).\n";

// A chart request as its texts were given: by options, or by the keys of one --batch line.
struct ChartArgs {
  std::optional<std::string> lines, seed, date, hour, minute, birth_year, gender, matter,
      lunar_date;
};

enum class Casting { kGiven, kRandom, kCoins };

// The request as understood, with what the JSON reports of how it came about.
struct ResolvedChart {
  ChartRequest request;
  Casting casting = Casting::kGiven;
  std::optional<uint32_t> seed;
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

std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
  if (text.empty() || ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return seed;
}

// A seed from the clock; `index` keeps the seeds of one batch apart.
uint32_t ClockSeed(uint64_t index) {
  const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                           std::chrono::nanoseconds(1));
  const uint64_t mixed = (ticks ^ (ticks >> 32)) + index * 0x9E3779B97F4A7C15ULL;
  return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

// Turns the given texts into a request; the error names the option at fault.
std::optional<std::string> Resolve(const ChartArgs& args, const DateTime& now, uint64_t index,
                                   ResolvedChart& out) {
  struct Text {
    const char* name;
    const std::optional<std::string>& value;
  };
  for (const Text t : {Text{"lines", args.lines}, Text{"seed", args.seed}, Text{"date", args.date},
                       Text{"hour", args.hour}, Text{"minute", args.minute},
                       Text{"birth-year", args.birth_year}, Text{"gender", args.gender},
                       Text{"matter", args.matter}, Text{"lunar-date", args.lunar_date}}) {
    if (!t.value) {
      continue;
    }
    if (!IsValidUtf8(*t.value)) {
      return std::string("--") + t.name + " is not valid UTF-8";
    }
    if (HasControlCharacter(*t.value)) {
      return std::string("--") + t.name + " holds a control character (line break, tab, escape)";
    }
  }

  if (!args.lines) {
    return std::string("--lines is required (six digits 1 to 4, random or coins)");
  }
  ChartRequest& request = out.request;
  const std::string& lines = *args.lines;
  out.casting = lines == "random"  ? Casting::kRandom
                : lines == "coins" ? Casting::kCoins
                                   : Casting::kGiven;
  if (out.casting == Casting::kGiven) {
    if (lines.size() != 6 || lines.find_first_not_of("1234") != std::string::npos) {
      return "--lines takes six digits 1 to 4, lines 1 (bottom) to 6 (top), or random or coins, "
             "not" +
             Quoted(lines);
    }
    if (args.seed) {
      return std::string("--seed is for --lines random or coins");
    }
    for (int k = 1; k <= 6; ++k) {
      request.line_states[static_cast<std::size_t>(k)] =
          lines[static_cast<std::size_t>(k - 1)] - '0';
    }
  } else {
    if (args.seed) {
      out.seed = ParseSeed(*args.seed);
      if (!out.seed) {
        return "--seed takes a number from 0 to 4294967295, not" + Quoted(*args.seed);
      }
    } else {
      out.seed = ClockSeed(index);
    }
    CastRandom random;
    Seed(random, *out.seed);
    for (int k = 1; k <= 6; ++k) {
      request.line_states[static_cast<std::size_t>(k)] = out.casting == Casting::kRandom
                                                             ? DrawEvenOddsLineState(random)
                                                             : DrawThreeCoinLineState(random);
    }
  }

  request.date = now.date;
  if (args.date) {
    const auto date = ParseDate(*args.date);
    if (!date) {
      return "--date takes a real date as YYYY-MM-DD, not" + Quoted(*args.date);
    }
    request.date = *date;
  }
  request.hour_text = args.hour ? *args.hour : std::to_string(now.hour);
  request.minute_text = args.minute ? *args.minute : std::to_string(now.minute);
  request.birth_year_text = args.birth_year ? *args.birth_year : std::string(kDefaultBirthYear);
  request.gender_text = args.gender ? *args.gender : std::string(kDefaultGender);
  request.matter_text = args.matter ? *args.matter : std::string();

  const std::string range =
      DateText(kLunarBoxFirstDate) + std::string(" to ") + DateText(kLunarBoxLastDate);
  if (args.lunar_date) {
    const auto parsed = ParseDate(*args.lunar_date);
    if (!parsed || !LunarBoxAccepts(*parsed)) {
      return "--lunar-date takes a date from " + range + ", not" + Quoted(*args.lunar_date);
    }
    request.lunar_box_date = *parsed;
  } else if (LunarBoxAccepts(request.date)) {
    request.lunar_box_date = request.date;
  } else {
    // The window would show whatever day its lunar box last held: no output may depend on that.
    return "--date " + DateText(request.date) + " lies outside the calendar (" + range +
           "); give the lunar date box's date with --lunar-date";
  }
  return std::nullopt;
}

// The first UTF-8 character of `text`, taken off its front.
std::string_view TakeCharacter(std::string_view& text) {
  std::size_t length = text.empty() ? 0 : 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  const std::string_view first = text.substr(0, length);
  text.remove_prefix(length);
  return first;
}

std::string_view TrimSpaces(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "　";
  for (;;) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kIdeographicSpace)) {
      text.remove_prefix(kIdeographicSpace.size());
    } else if (text.ends_with(' ')) {
      text.remove_suffix(1);
    } else {
      return text;
    }
  }
}

// The chart object is written straight into the output buffer: building a document tree
// first took most of a --batch run. Keys are appended in the order the schema lists them.

// A JSON string, escaped as RFC 8259 asks. The texts are valid UTF-8 by now (arguments are
// checked, chart texts come from the tables), so bytes from 0x80 on pass as they are.
void AppendString(std::string_view text, std::string& out) {
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      }
    }
  }
  out.append(text.substr(run));
  out += '"';
}

// `"key":`, after a comma unless it opens its object.
void Key(std::string_view key, std::string& out) {
  if (out.back() != '{') {
    out += ',';
  }
  out += '"';
  out += key;
  out += "\":";
}

void Member(std::string_view key, std::string_view value, std::string& out) {
  Key(key, out);
  AppendString(value, out);
}

void Member(std::string_view key, uint64_t value, std::string& out) {
  Key(key, out);
  out += std::to_string(value);
}

void BoolMember(std::string_view key, bool value, std::string& out) {
  Key(key, out);
  out += value ? "true" : "false";
}

void NullMember(std::string_view key, std::string& out) {
  Key(key, out);
  out += "null";
}

// The stem, branch and element of a 纳甲 text such as "辛丑土  世", and its mark unless
// `with_mark` is false.
void NajiaMembers(std::string_view najia, bool with_mark, std::string& out) {
  Member("stem", TakeCharacter(najia), out);
  Member("branch", TakeCharacter(najia), out);
  Member("element", TakeCharacter(najia), out);
  if (with_mark) {
    Member("mark", TrimSpaces(najia), out);
  }
}

// The relative a line of `element` bears in a palace of `palace_element`, as the chart names
// it ("父母").
std::string_view RelativeName(int palace_element, int element) {
  return TrimSpaces(
      kRelativeNames[static_cast<std::size_t>(RelativeIndex(palace_element, element))]);
}

// The chart text's lines; a chart has 15 or 16.
struct TextLines {
  std::array<std::string_view, 20> line{};
  std::size_t count = 0;
  std::string_view operator[](std::size_t i) const { return i < count ? line[i] : ""; }
};

TextLines SplitChartText(std::string_view text) {
  TextLines lines;
  for (std::size_t start = 0; start < text.size() && lines.count < lines.line.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.line[lines.count++] = text.substr(start, end - start);
    start = end == std::string_view::npos ? text.size() : end + 2;
  }
  return lines;
}

// The six lines' cells, from the rows and the states the body writer prints them from.
void AppendLines(const Chart& s, std::string& out) {
  const HexagramRow& primary = *HexagramRowAt(s.primary.row);
  const HexagramRow& changed = *HexagramRowAt(s.changed ? s.changed->row : s.primary.row);
  Key("lines", out);
  out += '[';
  for (int k = 1; k <= 6; ++k) {
    const auto col = static_cast<std::size_t>(LineOfColumn(k));
    const HexagramLine& line = primary.columns[col];
    const int state = s.lines[static_cast<std::size_t>(k)].state;
    out += k == 1 ? "{" : ",{";
    Member("line", static_cast<uint64_t>(k), out);
    Member("state", static_cast<uint64_t>(state), out);
    BoolMember("moving", IsMoving(state), out);
    Member("spirit", s.lines[static_cast<std::size_t>(k)].spirit, out);
    Member("relative", RelativeName(primary.palace_element, line.element), out);
    NajiaMembers(line.najia, true, out);
    std::string_view hidden = HiddenTextOf(primary, k);  // "妻财甲寅木"
    if (hidden.empty()) {
      NullMember("hidden", out);
    } else {
      Key("hidden", out);
      out += '{';
      const std::string_view first = TakeCharacter(hidden);
      Member("relative",
             std::string_view(first.data(), first.size() + TakeCharacter(hidden).size()), out);
      NajiaMembers(hidden, false, out);
      out += '}';
    }
    if (s.HasMovingLines() && IsMoving(state)) {
      const HexagramLine& after = changed.columns[col];
      Key("changed", out);
      out += '{';
      Member("relative", RelativeName(primary.palace_element, after.element), out);
      NajiaMembers(after.najia, true, out);
      out += '}';
    } else {
      NullMember("changed", out);
    }
    out += '}';
  }
  out += ']';
}

// "乾宫：乾为天（六冲）" as its palace, name and caption.
void AppendHexagram(std::string_view key, std::string_view code, int row, std::string& out) {
  const std::string_view caption = HexagramRowAt(row)->caption;
  constexpr std::string_view kColon = "：";
  constexpr std::string_view kOpen = "（";
  constexpr std::string_view kClose = "）";
  const std::size_t colon = caption.find(kColon);
  const std::string_view palace = caption.substr(0, colon);
  std::string_view name =
      colon == std::string_view::npos ? "" : caption.substr(colon + kColon.size());
  std::string_view note;
  if (const std::size_t open = name.find(kOpen); open != std::string_view::npos) {
    note = name.substr(open + kOpen.size());
    note.remove_suffix(note.ends_with(kClose) ? kClose.size() : 0);
    name = name.substr(0, open);
  }
  Key(key, out);
  out += '{';
  Member("code", code, out);
  Member("name", name, out);
  Member("palace", palace, out);
  Member("caption", note, out);
  out += '}';
}

// The text after `label` in a header line, up to `end` or the line's end.
std::string_view Field(std::string_view line, std::string_view label, std::string_view end = "  ") {
  const std::size_t at = line.find(label);
  if (at == std::string_view::npos) {
    return {};
  }
  const std::string_view rest = line.substr(at + label.size());
  return rest.substr(0, rest.find(end));
}

// One chart object and its newline, appended to `out`.
void AppendChartJson(const Chart& s, const ResolvedChart& chart, std::string& out) {
  const TextLines text = SplitChartText(s.text);
  const ChartRequest& r = chart.request;
  const ChartLayout layout = s.layout;
  constexpr std::array<std::string_view, 3> kCastingNames = {"given", "random", "coins"};
  constexpr std::array<std::string_view, 4> kLayoutNames = {"static", "static-hidden", "moving",
                                                            "moving-hidden"};
  char digits[7] = {};
  for (int k = 1; k <= 6; ++k) {
    digits[k - 1] = static_cast<char>('0' + r.line_states[static_cast<std::size_t>(k)]);
  }
  std::string moment;
  AppendMoment(s.reading.moment, false, moment);
  const std::string lunar_date = DateText(r.lunar_box_date);

  out += "{";
  Member("schema_version", uint64_t{1}, out);
  Key("request", out);
  out += '{';
  Member("lines", std::string_view(digits, 6), out);
  Member("casting", kCastingNames[static_cast<std::size_t>(chart.casting)], out);
  if (chart.seed) {
    Member("seed", uint64_t{*chart.seed}, out);
  } else {
    NullMember("seed", out);
  }
  Member("date", DateText(r.date), out);
  Member("hour", r.hour_text, out);
  Member("minute", r.minute_text, out);
  Member("moment", moment, out);
  Member("birth_year", s.reading.birth_year_text, out);
  Member("gender", s.reading.gender_text, out);
  Member("matter", s.reading.matter_text, out);
  Member("lunar_date", lunar_date, out);
  out += "},";

  out += "\"lunar\":{";
  Member("date", lunar_date, out);
  Member("year", YearText(r.lunar_box_date), out);
  Member("month", MonthName(r.lunar_box_date), out);
  Member("day", DayName(r.lunar_box_date), out);
  out += "},";

  out += "\"pillars\":{";
  Member("year", s.pillars.year.text, out);
  Member("month", s.pillars.month.text, out);
  Member("day", s.pillars.day.text, out);
  Member("hour", s.pillars.hour.text, out);
  out += "},";

  // 旬    空:辰巳  寅卯  戌亥  寅卯
  out += "\"voids\":{";
  std::string_view voids = Field(text[4], ":", "\r\n");
  for (const std::string_view pillar : {"year", "month", "day", "hour"}) {
    const std::size_t end = voids.find("  ");
    Member(pillar, voids.substr(0, end), out);
    voids.remove_prefix(end == std::string_view::npos ? voids.size() : end + 2);
  }
  out += "},";

  // 神    煞:驿马─寅  桃花─酉  日禄─亥  贵人─巳,卯
  out += "\"markers\":{";
  Member("horse", Field(text[5], "驿马─"), out);
  Member("peach_blossom", Field(text[5], "桃花─"), out);
  Member("prosperity", Field(text[5], "日禄─"), out);
  const std::string_view noble = Field(text[5], "贵人─");
  const std::size_t comma = noble.find(',');
  Key("noble", out);
  out += '[';
  AppendString(noble.substr(0, comma), out);
  out += ',';
  AppendString(comma == std::string_view::npos ? "" : noble.substr(comma + 1), out);
  out += "]}";

  AppendHexagram("primary", s.primary.code_text, s.primary.row, out);
  if (s.HasMovingLines()) {
    AppendHexagram("changed", s.changed->code_text, s.changed->row, out);
  } else {
    NullMember("changed", out);
  }
  Member("layout", kLayoutNames[static_cast<std::size_t>(layout)], out);
  AppendLines(s, out);
  Member("chart_text", s.text, out);
  out += "}\n";
}

void AppendErrorJson(uint64_t line, std::string_view error, std::string& out) {
  out += '{';
  Member("line", line, out);
  Member("error", error, out);
  out += "}\n";
}

struct Options {
  ChartArgs args;
  bool json = false;
  bool batch = false;
  bool gbk = false;
  bool help = false;
};

std::optional<std::string> ParseArgs(int argc, char** argv, Options& o) {
  enum : int {
    kLines = 1000,
    kSeed,
    kDate,
    kHour,
    kMinute,
    kBirthYear,
    kGender,
    kMatter,
    kLunarDate,
    kJson,
    kBatch,
    kEncoding,
    kHelp
  };
  static const option kOptions[] = {
      {"lines", required_argument, nullptr, kLines},
      {"seed", required_argument, nullptr, kSeed},
      {"date", required_argument, nullptr, kDate},
      {"hour", required_argument, nullptr, kHour},
      {"minute", required_argument, nullptr, kMinute},
      {"birth-year", required_argument, nullptr, kBirthYear},
      {"gender", required_argument, nullptr, kGender},
      {"matter", required_argument, nullptr, kMatter},
      {"lunar-date", required_argument, nullptr, kLunarDate},
      {"json", no_argument, nullptr, kJson},
      {"batch", no_argument, nullptr, kBatch},
      {"encoding", required_argument, nullptr, kEncoding},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  optind = 0;  // full re-initialisation, so that a second run in one process parses afresh
  int c = 0;
  while ((c = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1) {
    if (c == '?' || c == ':') {
      // A short option names itself in optopt; a long one is the argument just passed.
      std::string name;
      if (c == '?' && optopt > 0 && optopt < 0x80) {
        name = std::string("-") + static_cast<char>(optopt);
      } else if (optind >= 1 && optind <= argc) {
        name = argv[optind - 1];
      }
      return c == '?' ? "unknown option" + Quoted(name)
                      : "option" + Quoted(name) + " needs a value";
    }
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kLines:
        o.args.lines = value;
        break;
      case kSeed:
        o.args.seed = value;
        break;
      case kDate:
        o.args.date = value;
        break;
      case kHour:
        o.args.hour = value;
        break;
      case kMinute:
        o.args.minute = value;
        break;
      case kBirthYear:
        o.args.birth_year = value;
        break;
      case kGender:
        o.args.gender = value;
        break;
      case kMatter:
        o.args.matter = value;
        break;
      case kLunarDate:
        o.args.lunar_date = value;
        break;
      case kJson:
        o.json = true;
        break;
      case kBatch:
        o.batch = true;
        break;
      case kEncoding:
        if (value == "utf-8" || value == "UTF-8" || value == "utf8") {
          o.gbk = false;
        } else if (value == "gbk" || value == "GBK") {
          o.gbk = true;
        } else {
          return "--encoding takes utf-8 or gbk, not" + Quoted(value);
        }
        break;
      case 'h':
      case kHelp:
        o.help = true;
        break;
      default:
        return "unknown option";
    }
  }
  if (optind < argc) {
    return "unexpected argument" + Quoted(argv[optind]);
  }
  return std::nullopt;
}

// One --batch line's object into the texts of a request; numbers are taken for the keys that
// hold numbers.
std::optional<std::string> BatchArgs(const Json& line, ChartArgs& args) {
  if (!line.is_object()) {
    return std::string("not a JSON object");
  }
  struct Key {
    std::string_view name;
    std::optional<std::string> ChartArgs::*field;
    bool number;
  };
  static constexpr std::array<Key, 9> kKeys = {{
      {"lines", &ChartArgs::lines, false},
      {"date", &ChartArgs::date, false},
      {"hour", &ChartArgs::hour, true},
      {"minute", &ChartArgs::minute, true},
      {"birth-year", &ChartArgs::birth_year, true},
      {"gender", &ChartArgs::gender, false},
      {"matter", &ChartArgs::matter, false},
      {"lunar-date", &ChartArgs::lunar_date, false},
      {"seed", &ChartArgs::seed, true},
  }};
  for (const auto& [name, value] : line.items()) {
    const Key* key = nullptr;
    for (const Key& k : kKeys) {
      key = k.name == name ? &k : key;
    }
    if (key == nullptr) {
      return "unknown key" + Quoted(name);
    }
    if (value.is_string()) {
      args.*(key->field) = value.get<std::string>();
    } else if (key->number && value.is_number()) {
      args.*(key->field) = value.dump();  // as JSON writes it: 10, -1, 7.5
    } else {
      return "\"" + std::string(key->name) + "\" takes a string" +
             (key->number ? " or a number" : "");
    }
  }
  return std::nullopt;
}

int RunBatch() {
  Output output;
  Chart state;
  std::string out;
  constexpr std::size_t kFlushAt = 1 << 16;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  bool any_bad = false;
  uint64_t number = 0;
  ssize_t length = 0;
  while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
    ++number;
    std::string_view text(buffer, static_cast<std::size_t>(length));
    if (text.ends_with('\n')) {
      text.remove_suffix(1);
    }
    if (text.ends_with('\r')) {
      text.remove_suffix(1);
    }
    std::optional<std::string> error;
    ResolvedChart chart;
    if (!IsValidUtf8(text)) {
      error = "the line is not valid UTF-8";
    } else {
      const Json line = Json::parse(text, nullptr, false);
      ChartArgs args;
      if (line.is_discarded()) {
        error = "not JSON";
      } else if (!(error = BatchArgs(line, args))) {
        error = Resolve(args, Now(), number, chart);
      }
    }
    if (error) {
      any_bad = true;
      AppendErrorJson(number, *error, out);
    } else {
      MakeChartFromRequest(state, chart.request);
      AppendChartJson(state, chart, out);
    }
    if (out.size() >= kFlushAt) {
      Write(output, out);
      out.clear();
      if (output.error != 0) {
        break;  // nothing more can reach the file
      }
    }
  }
  std::free(buffer);  // NOLINT(cppcoreguidelines-no-malloc): getline's buffer
  Write(output, out);
  return Finish(output, any_bad ? 2 : 0);
}

}  // namespace

int RunChartCommand(int argc, char** argv) {
  Options o;
  if (const auto error = ParseArgs(argc, argv, o)) {
    return UsageError("chart: " + *error);
  }
  Output output;
  if (o.help) {
    Write(output, kChartUsage);
    return Finish(output, 0);
  }
  if (o.gbk && (o.json || o.batch)) {
    return UsageError("chart: --encoding gbk is for the chart text; JSON is always UTF-8");
  }
  if (o.batch) {
    const ChartArgs& a = o.args;
    if (o.json || a.lines || a.seed || a.date || a.hour || a.minute || a.birth_year || a.gender ||
        a.matter || a.lunar_date) {
      return UsageError("chart: --batch takes every request from stdin, not from options");
    }
    return RunBatch();
  }
  ResolvedChart chart;
  if (const auto error = Resolve(o.args, Now(), 0, chart)) {
    return UsageError("chart: " + *error);
  }
  Chart state;
  MakeChartFromRequest(state, chart.request);
  if (o.json) {
    std::string json;
    AppendChartJson(state, chart, json);
    Write(output, json);
    return Finish(output, 0);
  }
  if (chart.casting != Casting::kGiven) {
    std::string drawn = "lines: ";
    for (int k = 1; k <= 6; ++k) {
      drawn += static_cast<char>('0' + chart.request.line_states[static_cast<std::size_t>(k)]);
    }
    std::fprintf(stderr, "%s\n", drawn.c_str());
  }
  Write(output, o.gbk ? ToGbk(state.text) : state.text);
  return Finish(output, 0);
}

}  // namespace orvane::cli
