/*
 * Takes one chart request from the command line to printed text or JSON, or passes stdin on to the
 * batch runner. Options go from argv into ChartArgs and from there into Settings, and clashes
 * between them are refused before anything is cast, saved or printed. WriteChart then resolves the
 * request, makes the chart, sends notes to stderr, works out readings if asked, saves if asked,
 * and prints last. The order matters: a step that fails returns before the later ones, so a chart
 * that was refused or could not be saved is not printed.
 */
#include "cli/chart_command.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "cli/chart_batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/cli_common.h"
#include "cli/journal_save.h"
#include "cli/options.h"
#include "cli/place_options.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"

namespace orvane::cli {
namespace {

// Stands before the option list in the help, with kChartEnd after it; the list itself comes from
// the option rows.
constexpr std::string_view kChartSynopsis =
    "Usage: orvane-cli chart --lines DIGITS|random|coins [--seed N] [OPTIONS]\n"
    "       orvane-cli chart --lines faces:DDDDDD|time|numbers:N1,N2[,N3] [OPTIONS]\n"
    "         OPTIONS: [--date YYYY-MM-DD] [--hour TEXT] [--minute TEXT] [--strict]\n"
    "         [--birth-year TEXT] [--gender TEXT] [--matter TEXT]\n"
    "         [--lunar-date YYYY-MM-DD] [--header-basis gregorian|pillars]\n"
    "         [--zone ZONE] [--place NAME] [--longitude DEG] [--solar-time]\n"
    "         [--fold earlier|later] [--meihua-year lunar|lichun]\n"
    "         [--readings] [--explain] [--yongshen WHO] [--rules NAMES]\n"
    "         [--json [--no-text]] [--encoding utf-8|gbk]\n"
    "         [--save [--note TEXT] [--journal PATH]]\n"
    "       orvane-cli chart --batch [--no-text] [--max-line-bytes N] < REQUESTS\n"
    "\n"
    "Casts one Liu Yao chart from six line states (given, drawn or cast by a way) and\n"
    "the moment of casting, and writes it as text or as JSON.\n"
    "\n";

constexpr std::string_view kChartEnd =
    "\n"
    "A --batch line is a JSON object with the keys lines, seed, date, hour, minute,\n"
    "strict, birth-year, gender, matter, lunar-date, header-basis (or header_basis),\n"
    "zone, place, longitude, solar-time, fold, meihua-year, yongshen and rules\n"
    "(strict and solar-time true or false), and optionally \"id\" (any JSON scalar,\n"
    "copied into the answer), \"text\": false (no chart_text) and \"analysis\": false\n"
    "(no analysis). Blank lines are skipped.\n"
    "Without --zone the date, hour and minute are Beijing time (UTC+8), and \"now\" is\n"
    "Beijing's clock whatever TZ says. A cast within 10 minutes of a change of a\n"
    "printed pillar (or, for --lines time, of the lunar date at 00:00) writes\n"
    "\"note: ...\" lines to stderr; the JSON has them as boundaries. So does a wall\n"
    "time the zone skips or repeats (which reading was taken, and the --fold for the\n"
    "other), a city whose zone is not its country's common clock, and a longitude\n"
    "without a zone. Drawn or cast lines go to stderr as \"lines: 411111\" with the\n"
    "text.\n"
    "Exit codes: 0 done, 1 read, write or memory error, 2 bad arguments or input\n"
    "(a bad --batch line; --readings or --explain for a moment outside the calendar).\n";

// UTF-8 to GBK; characters GBK lacks become '?'.
std::string ToGbk(const std::string& utf8) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open("GBK", "UTF-8");
  // iconv_open reports failure as (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return utf8;
  }
  std::string out;
  // Room for the worst case: an ASCII byte gives one byte, a longer character at most two, and
  // each '?' replaces at least one input byte, so out_left cannot run out.
  out.resize(utf8.size() * 2 + 16);
  // iconv's interface wants a non-const pointer, though it does not write to the input.
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  while (in_left > 0) {
    // iconv moves `in` and `dst` forward and lowers both counts as it converts. Any result but -1
    // means the input is used up; on an error the pointers stand at the character that failed, so
    // the loop can step over it and carry on.
    if (iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno != EILSEQ && errno != EINVAL) {
      break;  // E2BIG cannot happen: GBK never takes more bytes than UTF-8
    }
    // Skip the unconvertible code point and mark its place.
    std::size_t skip = 1;
    // Bytes of the form 10xxxxxx continue a character and go with their lead byte: F0 9F 98 80,
    // one emoji, gives skip = 4 and a single '?', not four.
    while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
      ++skip;
    }
    in += skip;
    in_left -= skip;
    *dst++ = '?';
    --out_left;
  }
  // out_left counts the bytes never written, so this cuts the string to the converted text.
  out.resize(out.size() - out_left);
  iconv_close(cd);
  return out;
}

// What the command itself acts on, apart from the request that Resolve reads out of ChartArgs. The
// defaults mean one chart, printed as UTF-8 text.
struct Settings {
  bool json = false;
  bool batch = false;
  bool with_text = true;
  bool gbk = false;
  bool readings = false;
  bool explain = false;
  std::size_t max_line_bytes = kDefaultMaxLineBytes;
};

// The command's own settings out of `args`.
std::optional<std::string> ReadSettings(const ChartArgs& args, Settings& out) {
  // For a flag it counts only that it was given: the optional may hold an empty string, so
  // has_value is the test and not the content.
  out.json = args.json.has_value();
  out.batch = args.batch.has_value();
  out.with_text = !args.no_text;
  out.readings = args.readings.has_value();
  out.explain = args.explain.has_value();
  if (args.encoding) {
    const std::string& e = *args.encoding;
    // Only these exact spellings are taken; a mixed one such as "Gbk" is refused.
    if (e != "utf-8" && e != "UTF-8" && e != "utf8" && e != "gbk" && e != "GBK") {
      return "--encoding takes utf-8 or gbk, not" + Quoted(e);
    }
    out.gbk = e == "gbk" || e == "GBK";
  }
  if (args.max_line_bytes) {
    constexpr std::size_t kMost = std::size_t{1} << 24;
    const std::string& text = *args.max_line_bytes;
    std::size_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character that is not a digit, so `ptr` must have reached the
    // end: "64k" reads as 64 but is refused. A number too large for size_t sets `ec`, and 0 is
    // refused separately; the upper limit is 16777216.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || n == 0 ||
        n > kMost) {
      return "--max-line-bytes takes a number from 1 to " + std::to_string(kMost) + ", not" +
             Quoted(text);
    }
    out.max_line_bytes = n;
  }
  return std::nullopt;
}

// Any option a batch line gives as a key.
bool HasRequestOption(const ChartArgs& args) {
  // The option table decides what counts as a request option, so a new row that batch lines accept
  // is covered here without a change.
  bool request = false;
  for (const ChartOption& option : ChartOptions()) {
    request = request || (option.batch != BatchKey::kNo && (args.*(option.field)).has_value());
  }
  return request;
}

// With --batch every request comes from stdin; without it --max-line-bytes has no lines.
std::optional<std::string> CheckBatch(const ChartArgs& args, const Settings& s) {
  if (s.batch) {
    if (s.json || HasRequestOption(args)) {
      return std::string("--batch takes every request from stdin, not from options");
    }
  } else if (args.max_line_bytes) {
    return std::string("--max-line-bytes is for --batch");
  }
  return std::nullopt;
}

// Needs the settings already read, since it tests the decoded encoding. The first clash found is
// the one reported, so the order of the tests decides which message a command line with several
// clashes gets.
std::optional<std::string> CheckCombination(const ChartArgs& args, const Settings& s) {
  if (s.gbk && (s.json || s.batch)) {
    return std::string("--encoding gbk is for the chart text; JSON is always UTF-8");
  }
  if (auto error = CheckBatch(args, s)) {
    return error;
  }
  if ((s.readings || s.explain) && (s.json || s.batch)) {
    return std::string(s.readings ? "--readings" : "--explain") +
           " is for the chart text; the JSON has them as analysis";
  }
  if (args.save && s.batch) {
    return std::string("--save keeps one chart; journal add takes many");
  }
  if ((args.note || args.journal) && !args.save) {
    // With both options given and no --save, the message names --note.
    return std::string(args.note ? "--note" : "--journal") + " is for --save";
  }
  if (!s.with_text && !s.json && !s.batch) {
    return std::string("--no-text is for --json and --batch");
  }
  return std::nullopt;
}

// The command line into `args`; ParsedArgs keep help and version.
std::optional<std::string> ParseChartArgs(int argc, char** argv, ParsedArgs& parsed,
                                          ChartArgs& args) {
  if (auto error = ParseOptions(ChartOptionRows(), argc, argv, parsed)) {
    return error;
  }
  // This runs before the caller looks at help or version, so a stray operand is an error even
  // beside --help.
  if (!parsed.operands.empty()) {
    return "unexpected argument" + Quoted(parsed.operands[0]);
  }
  const auto options = ChartOptions();
  for (const ParsedOption& o : parsed.options) {
    // o.row was found in ChartOptionRows but indexes ChartOptions here, so both must list the
    // options in the same order. If an option occurs twice in the parsed list, the later value
    // replaces the earlier.
    args.*(options[o.row].field) = std::string(o.value);
  }
  return std::nullopt;
}

// The readings block (with --readings) and the facts with their rules (with --explain) after
// the chart, each one empty line apart.
void AppendReadingsBlock(const ReadingsInput& input, Readings& readings,
                         const AnalysisOptions& options, const Settings& settings,
                         std::string& text) {
  // The variant rules change the readings in place, so they must be applied before the analysis is
  // computed from them and before either is printed.
  ApplyReadingsVariants(input, options.rules, readings);
  Analysis analysis;
  ComputeAnalysis(input, readings, options, analysis);
  if (settings.readings) {
    // A text that ends in one line break gets a second, which makes the empty line; a text that
    // already ends in an empty line gets nothing, so the gap is never doubled.
    if (!text.ends_with("\r\n\r\n")) {
      text += "\r\n";
    }
    AppendReadingsText(readings, text);
    AppendAnalysisSections(readings, analysis, text);
  }
  if (settings.explain) {
    if (!text.ends_with("\r\n\r\n")) {
      text += "\r\n";
    }
    AppendExplanation(readings, analysis, text);
  }
}

int WriteChart(const ChartArgs& args, const Settings& settings) {
  ResolvedChart chart;
  // The batch passes its line number and Naming::kKey here; a single chart has no line, hence the
  // 0, and its errors speak of options.
  if (const auto error = Resolve(args, Now(), 0, Naming::kOption, chart)) {
    const int code = UsageError("chart: " + *error, "chart");
    // Printed after the error itself; when there are no candidates the string is empty and nothing
    // shows.
    std::fputs(chart.candidates.c_str(), stderr);
    return code;
  }
  Chart state;
  if (const ChartStatus status = MakeChartFromRequest(state, chart.request); !status.made) {
    return UsageError("chart: " + std::string(status.reason), "chart");
  }
  // Notes go to stderr so that stdout holds the chart alone and can be piped or saved as it is.
  for (const std::string& note : chart.notes) {
    std::fprintf(stderr, "note: %s\n", note.c_str());
  }
  for (const Boundary& boundary : ChartBoundaries(chart)) {
    std::fprintf(stderr, "%s\n", BoundaryNote(boundary, chart.place.solar_time).c_str());
  }
  if (!settings.json && chart.casting != Casting::kGiven) {
    std::string drawn = "lines: ";
    // Element 0 is unused, and the digits run from the bottom line up: an old yin (4) at the
    // bottom under five young yang (1) prints as 411111. Each state is a single digit, so adding
    // it to '0' is enough.
    for (std::size_t k = 1; k <= 6; ++k) {
      drawn += static_cast<char>('0' + chart.request.line_states[k]);
    }
    std::fprintf(stderr, "%s\n", drawn.c_str());
  }
  // Asked for readings, a chart without pillars to read them from is refused before it is kept.
  std::optional<Readings> readings;
  std::optional<ReadingsInput> input;
  if (settings.readings || settings.explain) {
    input = ReadingsInputOf(state);
    // No input leaves the readings empty too, so the one test below covers both failures. It also
    // means that `input` holds a value wherever `readings` does, which the later *input relies on.
    readings = input ? ComputeReadings(*input) : std::nullopt;
    if (!readings) {
      return UsageError(std::string("chart: ") + (settings.readings ? "--readings" : "--explain") +
                            ": the moment lies outside the calendar (" +
                            DateText(kLunarBoxFirstDate) + " to " + DateText(kLunarBoxLastDate) +
                            "), where a chart has no readings",
                        "chart");
    }
  }
  // Kept before it is printed: a chart that could not be kept is not printed as if it were.
  Output output;
  if (args.save) {
    std::string id;
    // A nonzero code becomes the exit code as it is, and nothing has been written to stdout by
    // then.
    if (const int code = SaveChart(args, chart, state, id); code != 0) {
      return code;
    }
    // A script told the chart was kept knows not to save it again.
    output.context = "chart: saved as " + id + ", but the chart was not written";
  }
  if (settings.json) {
    std::string json;
    // The empty first member is the id, which only a batch line can give.
    AppendChartJson(state, chart, JsonExtras{{}, settings.with_text}, json);
    Write(output, json);
    return Finish(output, 0);
  }
  // A copy, so that the readings are added to the printed text while state.text stays the chart
  // alone.
  std::string text = state.text;
  if (readings) {
    AppendReadingsBlock(*input, *readings, chart.analysis, settings, text);
  }
  // Conversion comes last, so the readings and the explanation are converted along with the chart.
  // The JSON branch above needs none, because CheckCombination refuses gbk together with --json.
  Write(output, settings.gbk ? ToGbk(text) : text);
  return Finish(output, 0);
}

}  // namespace

int RunChartCommand(int argc, char** argv) {
  ParsedArgs parsed;
  ChartArgs args;
  Settings settings;
  if (auto error = ParseChartArgs(argc, argv, parsed, args)) {
    return UsageError("chart: " + *error, "chart");
  }
  Output output;
  // Help and version are answered before the option values are checked, so --help works even
  // beside a bad --encoding.
  if (parsed.help) {
    Write(output,
          std::string(kChartSynopsis) + OptionsHelp(ChartOptionRows()) + std::string(kChartEnd));
    return Finish(output, 0);
  }
  if (parsed.version) {
    Write(output, std::string("orvane-cli ") + kVersion + "\n");
    return Finish(output, 0);
  }
  if (auto error = ReadSettings(args, settings)) {
    return UsageError("chart: " + *error, "chart");
  }
  if (auto error = CheckCombination(args, settings)) {
    return UsageError("chart: " + *error, "chart");
  }
  // RunBatch gets only these two settings; everything else about a batch chart comes from its own
  // line.
  if (settings.batch) {
    return RunBatch(settings.max_line_bytes, settings.with_text);
  }
  return WriteChart(args, settings);
}

}  // namespace orvane::cli
