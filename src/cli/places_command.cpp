/*
 * Looks up cities by name and prints one line for each, as tab-separated text or as JSON.
 * ReadOptions turns the arguments into checked options, or into an exit code when the run ends
 * there, for a usage error, help or version. RunPlacesCommand then searches, formats every city
 * into one string and writes it in one go. One table of option rows serves the parser, the help
 * text and PlacesOptionRows.
 */
#include "cli/places_command.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"
#include "cli/options.h"
#include "cli/place_options.h"
#include "place/places.h"
#include "text/control.h"
#include "text/utf8.h"

namespace orvane::cli {
namespace {

// The help is this text, the option rows, then kPlacesEnd, joined in ReadOptions.
constexpr std::string_view kPlacesUsage =
    "Usage: orvane-cli places [--json] [--limit N] [--script hans|hant] QUERY...\n"
    "\n"
    "Lists the cities whose English, Chinese, former or alternate name is QUERY\n"
    "or begins with it (case, accents, dots and hyphens aside), equal names first,\n"
    "then by population; with neither, the names at most two letters from it.\n"
    "\"NAME, PROVINCE-OR-COUNTRY\" narrows the list (\"Springfield, IL\",\n"
    "\"成都，四川\", \"London, UK\"). Several words are one QUERY joined by spaces.\n"
    "\n"
    "Each line: name, province, country (in Chinese where the data has it),\n"
    "latitude, longitude (east positive), zone, the English name and the rule\n"
    "that matched (name, chinese_name, alternate_name, beginning or similar,\n"
    "with \"+country\" or \"+province\" for what the qualifier matched), tab-separated.\n"
    "Chinese names are simplified by default, traditional under a zh_TW, zh_HK or\n"
    "zh_MO locale.\n"
    "\n";

constexpr std::string_view kPlacesEnd =
    "\n"
    "Exit codes: 0 done, 1 write or memory error, 2 bad arguments, 3 no city matches.\n";

// ReadOptions looks values up by these names, so rename a row and its lookup together. The limits
// in the help are plain text and must be kept in step with the constants below.
constexpr std::array<OptionRow, 3> kPlacesRows = {{
    {"json", "",
     "one JSON object a line (places.schema.json), with the English and Chinese names and the "
     "rule as \"match\" and \"qualifier\""},
    {"limit", "N", "at most N cities (1..1000, default: 20)"},
    {"script", "SCRIPT", "Chinese names in simplified (hans) or traditional (hant) characters",
     false, "hans hant"},
}};

constexpr int kDefaultLimit = 20;
// Also written out in the --limit error message. ParseLimit accepts four digits at most, so a
// maximum above 9999 needs that check widened too.
constexpr int kMaxLimit = 1000;

struct PlacesOptions {
  bool json = false;
  int limit = kDefaultLimit;
  // Read from the environment each time the options are built; --script replaces it later.
  Script script = ScriptFromEnvironment();
  std::string query;
};

// Joins the two rules with a plus sign, as in "name+country"; without a qualifier the name rule
// stands alone.
std::string RuleText(const City& c) {
  std::string rule(MatchRuleName(c.match));
  if (c.qualifier != QualifierRule::kNone) {
    rule += '+';
    rule += QualifierRuleName(c.qualifier);
  }
  return rule;
}

// Returns one of its arguments by reference, so both must outlive the use of the result.
const std::string& Either(const std::string& zh, const std::string& en) {
  return zh.empty() ? en : zh;
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string TextLine(const City& c) {
  std::string line = c.DisplayName();
  for (const std::string& field :
       {Either(c.province_zh, c.province), Either(c.country_zh, c.country), Degrees(c.latitude),
        Degrees(c.longitude), c.zone, c.name, RuleText(c)}) {
    // The tab is written even before an empty field, so the columns keep their places.
    line += '\t';
    line += field;
  }
  line += '\n';
  return line;
}

std::string JsonLine(const City& c) {
  // The ordered type keeps the keys as listed here, where the default one would sort them. A
  // missing qualifier is written as null, so every object has the same keys. The dump has no
  // indent, which keeps each object on one line, and does not escape non-ASCII text, so Chinese
  // names stay readable.
  const nlohmann::ordered_json j = {
      {"schema_version", 1},
      {"name", c.name},
      {"name_zh", c.name_zh},
      {"province", c.province},
      {"province_zh", c.province_zh},
      {"country", c.country},
      {"country_zh", c.country_zh},
      {"country_code", c.country_code},
      {"latitude", c.latitude},
      {"longitude", c.longitude},
      {"zone", c.zone},
      {"population", c.population},
      {"capital", c.capital},
      {"zone_city", c.zone_city},
      {"match", MatchRuleName(c.match)},
      {"qualifier", c.qualifier == QualifierRule::kNone ? nlohmann::ordered_json()
                                                        : QualifierRuleName(c.qualifier)}};
  // The data's names are UTF-8; anything else is replaced rather than thrown on.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// 1..kMaxLimit in decimal digits, or nothing.
std::optional<int> ParseLimit(std::string_view text) {
  // Four digits at most keep std::stoi from overflowing, and the digit check rules out signs and
  // spaces. "0020" gives 20, "00020" is refused for its length, "0" and "1001" by the range.
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int n = std::stoi(std::string(text));
  return n >= 1 && n <= kMaxLimit ? std::optional<int>(n) : std::nullopt;
}

// The options and the query, or the exit code of a usage error (or of --help) in `exit_code`.
std::optional<PlacesOptions> ReadOptions(int argc, char** argv, int& exit_code) {
  // `exit_code` is set on each path that returns nothing and left alone on success.
  ParsedArgs parsed;
  if (auto error = ParseOptions(kPlacesRows, argc, argv, parsed)) {
    exit_code = UsageError("places: " + *error, "places");
    return std::nullopt;
  }
  // Comes before the values are checked, so --help still prints beside a bad --limit. Help wins if
  // both were asked for.
  if (parsed.help || parsed.version) {
    Output output;
    Write(output, parsed.help ? std::string(kPlacesUsage) + OptionsHelp(kPlacesRows) +
                                    std::string(kPlacesEnd)
                              : std::string("orvane-cli ") + kVersion + "\n");
    exit_code = Finish(output, 0);
    return std::nullopt;
  }
  PlacesOptions o;
  o.json = ValueOf(parsed, kPlacesRows, "json").has_value();
  if (const auto value = ValueOf(parsed, kPlacesRows, "limit")) {
    const std::optional<int> limit = ParseLimit(*value);
    if (!limit) {
      exit_code = UsageError("places: --limit takes a number from 1 to 1000" +
                                 (Quoted(*value).empty() ? "" : ", not" + Quoted(*value)),
                             "places");
      return std::nullopt;
    }
    o.limit = *limit;
  }
  if (const auto value = ValueOf(parsed, kPlacesRows, "script")) {
    const std::optional<Script> script = ParseScript(*value);
    if (!script) {
      exit_code = UsageError("places: --script takes hans or hant" +
                                 (Quoted(*value).empty() ? "" : ", not" + Quoted(*value)),
                             "places");
      return std::nullopt;
    }
    o.script = *script;
  }
  for (const std::string_view w : parsed.operands) {
    // Tests the query so far, not the position, so an empty first operand leaves no leading space.
    o.query += o.query.empty() ? "" : " ";
    o.query += w;
  }
  // Also catches operands that are all empty strings.
  if (o.query.empty()) {
    exit_code = UsageError("places: expected a QUERY", "places");
    return std::nullopt;
  }
  // Runs on the joined query before the search and before any message quotes it.
  if (!IsValidUtf8(o.query) || FindControl(o.query).kind != ControlKind::kNone) {
    exit_code = UsageError("places: QUERY must be UTF-8 text without control characters", "places");
    return std::nullopt;
  }
  return o;
}

}  // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const OptionRow> PlacesOptionRows() { return kPlacesRows; }

int RunPlacesCommand(int argc, char** argv) {
  int exit_code = 0;
  const std::optional<PlacesOptions> o = ReadOptions(argc, argv, exit_code);
  // No options means the run is already settled, and help or version may end it with success.
  if (!o) {
    return exit_code;
  }
  const std::vector<City> cities =
      FindCities(o->query, static_cast<std::size_t>(o->limit), o->script);
  // The message goes to stderr and nothing to stdout, so a script sees empty output and the exit
  // code.
  if (cities.empty()) {
    std::fprintf(stderr, "orvane-cli: places: no city matches%s\n", Quoted(o->query).c_str());
    return kExitNotFound;
  }
  std::string out;
  for (const City& c : cities) {
    out += o->json ? JsonLine(c) : TextLine(c);
  }
  Output output;
  Write(output, out);
  // Finish gives the exit code, with 0 passed in as the result of the search.
  return Finish(output, 0);
}

}  // namespace orvane::cli
