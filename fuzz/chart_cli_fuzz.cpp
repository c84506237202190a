// orvane-cli chart over any arguments. The first byte picks the shape of the run:
//   bit 5 set:   the rest is the stdin of `chart --batch`;
//   bit 0 clear: the rest holds the option values, split at '\n', in the order of kFields
//                (fewer pieces leave the later options out); bit 1 adds --json, bit 2
//                --encoding gbk, bit 3 writes "--name=value" in place of two arguments, bit 4
//                passes the options in reverse order;
//   bit 0 set:   the rest is the argument list itself, split at NUL bytes.
// A run whose moment or draw comes from the clock is not expected to repeat byte for byte.
#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "cli/chart_command.h"
#include "cli/cli_common.h"
#include "fuzz_util.h"

namespace {

using orvane::fuzz::RunResult;

constexpr const char* kTarget = "chart_cli_fuzz";
constexpr std::array<const char*, 8> kFields = {"lines",  "date",       "hour",   "minute",
                                                "matter", "birth-year", "gender", "lunar-date"};
enum Field { kLines, kDate, kHour, kMinute, kMatter, kBirthYear, kGender, kLunarDate };

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& args, const RunResult& r) {
  std::string detail = "arguments:";
  for (const auto& a : args) {
    detail += " [" + a + "]";
  }
  detail += "\nexit " + std::to_string(r.exit_code) + "\nstdout: " + r.out.substr(0, 2000) +
            "\nstderr: " + r.err.substr(0, 2000);
  orvane::fuzz::Fail(kTarget, what, detail);
}

// Whether `args` (after the command) ask for the long option `option`, by a prefix of three
// characters or more, or by `short_form` when given; "--" ends the options.
bool NamesOption(const std::vector<std::string>& args, std::string_view option,
                 std::string_view short_form = {}) {
  for (auto it = args.begin() + 1; it != args.end() && *it != "--"; ++it) {
    const std::string_view name = std::string_view(*it).substr(0, it->find('='));
    if ((name.size() >= 3 && option.starts_with(name)) ||
        (!short_form.empty() && *it == short_form)) {
      return true;
    }
  }
  return false;
}

bool IsDigitLines(std::string_view lines) {
  return lines.size() == 6 && lines.find_first_not_of("1234") == std::string_view::npos;
}

// `chart --batch`: one output line per input line that is not blank, each a chart object or an
// error naming its line, and exit 2 exactly when some line failed.
void CheckBatch(std::string_view input) {
  const RunResult r =
      orvane::fuzz::RunCaptured(orvane::cli::RunChartCommand, {"chart", "--batch"}, input);
  const std::vector<std::string> args = {"chart", "--batch", "<" + std::string(input) + ">"};
  std::vector<std::size_t> numbers;  // of the lines that are answered
  const auto in_lines = orvane::fuzz::Split(input, '\n');
  for (std::size_t i = 0; i < in_lines.size(); ++i) {
    const bool last_empty = i + 1 == in_lines.size() && in_lines[i].empty();
    if (!last_empty && in_lines[i].find_first_not_of(" \t\r") != std::string::npos) {
      numbers.push_back(i + 1);
    }
  }
  const auto out = orvane::fuzz::Split(r.out, '\n');
  if (out.size() != numbers.size() + 1 || !out.back().empty() || !r.err.empty()) {
    Fail("--batch output lines out of step with the input", args, r);
  }
  bool any_error = false;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto doc = nlohmann::json::parse(out[i], nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      Fail("a --batch output line is not a JSON object", args, r);
    }
    if (doc.contains("error")) {
      any_error = true;
      if (doc.size() != 2 + doc.count("id") || doc["line"] != numbers[i] ||
          !doc["error"].is_string()) {
        Fail("a --batch error does not name its line", args, r);
      }
    } else if (doc["schema_version"] != 4 || doc["lines"].size() != 6) {
      Fail("a --batch chart is not a chart object", args, r);
    }
  }
  if (any_error != (r.exit_code == 2) || (r.exit_code != 0 && r.exit_code != 2)) {
    Fail("--batch exit code does not follow its error lines", args, r);
  }
}

// The chart the window would show for the same values, as the command's help describes them.
std::string ExpectedChart(const std::vector<std::string>& v) {
  orvane::ChartRequest request;
  for (int k = 1; k <= 6; ++k) {
    request.line_states[static_cast<std::size_t>(k)] =
        v[kLines][static_cast<std::size_t>(k - 1)] - '0';
  }
  request.date = *orvane::cli::ParseDate(v[kDate]);
  request.hour_text = v[kHour];
  request.minute_text = v[kMinute];
  request.birth_year_text = v[kBirthYear];
  request.gender_text = v[kGender];
  request.matter_text = v[kMatter];
  request.lunar_box_date = *orvane::cli::ParseDate(v[kLunarDate]);
  orvane::Chart state;
  orvane::MakeChartFromRequest(state, request);
  return state.text;
}

// Lines of "note: ..." and at most one "lines: DDDDDD" after them, each ending in "\n".
bool IsNotesAndDrawnLines(std::string_view err) {
  bool drawn = false;
  while (!err.empty()) {
    const std::size_t end = err.find('\n');
    if (end == std::string_view::npos || drawn) {
      return false;
    }
    const std::string_view line = err.substr(0, end);
    if (line.starts_with("lines: ") && line.size() == 13) {
      drawn = true;
    } else if (!line.starts_with("note: the ")) {
      return false;
    }
    err.remove_prefix(end + 1);
  }
  return true;
}

// An option that would keep the chart in a journal (--save, --journal and their prefixes): a
// fuzzer's run must write no file.
bool NamesTheJournal(const std::string& arg) {
  const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
  return name.size() >= 4 && (std::string_view("--save").starts_with(name) ||
                              std::string_view("--journal").starts_with(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const unsigned flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((flags & 32) != 0) {
    CheckBatch(rest);
    return 0;
  }
  const bool raw = (flags & 1) != 0;
  const bool json = !raw && (flags & 2) != 0;
  const bool gbk = !raw && (flags & 4) != 0;

  std::vector<std::string> args = {"chart"};
  std::vector<std::string> values;
  if (raw) {
    const auto parts = orvane::fuzz::Split(rest, '\0');
    args.insert(args.end(), parts.begin(), parts.end());
    if (std::any_of(args.begin(), args.end(), NamesTheJournal)) {
      return 0;
    }
  } else {
    values = orvane::fuzz::Split(rest, '\n');
    if (values.size() > kFields.size()) {
      values.resize(kFields.size());
    }
    for (auto& v : values) {
      v.resize(std::min(v.size(), v.find('\0')));  // as far as a C argument reaches
    }
    std::vector<std::vector<std::string>> options;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string name = std::string("--") + kFields[i];
      if ((flags & 8) != 0) {
        options.push_back({name + "=" + values[i]});
      } else {
        options.push_back({name, values[i]});
      }
    }
    if (json) {
      options.push_back({"--json"});
    }
    if (gbk) {
      options.push_back({"--encoding", "gbk"});
    }
    if ((flags & 16) != 0) {
      std::reverse(options.begin(), options.end());
    }
    for (const auto& o : options) {
      args.insert(args.end(), o.begin(), o.end());
    }
  }

  const RunResult r = orvane::fuzz::RunCaptured(orvane::cli::RunChartCommand, args);
  // A second run in the same process must parse afresh and give the same result: the same
  // refusal, or with the moment and the lines all given, the same chart.
  const bool fixed = !raw && values.size() >= kMinute + 1 && IsDigitLines(values[kLines]);
  const RunResult again = orvane::fuzz::RunCaptured(orvane::cli::RunChartCommand, args);
  if (again.exit_code != r.exit_code || ((fixed || r.exit_code == 2) && again != r)) {
    Fail("a second run of the same arguments differs", args, r);
  }
  if (r.exit_code == 2) {
    if (!r.out.empty() || !r.err.starts_with("orvane-cli: chart: ") || !r.err.ends_with("\n")) {
      Fail("a refused run must write one message to stderr and nothing to stdout", args, r);
    }
    return 0;
  }
  if (r.exit_code != 0) {
    Fail("exit code other than 0 or 2", args, r);
  }
  // Raw arguments may name --batch (or a prefix getopt takes for it): a batch over the empty
  // stdin these runs get answers no line, which CheckBatch covers with real input. Help and
  // version, asked for anywhere, come first and are written instead.
  const bool batch = raw && NamesOption(args, "--batch");
  if (batch && (NamesOption(args, "--help", "-h") || NamesOption(args, "--version", "-V"))) {
    if (r.out.empty() || !r.err.empty()) {
      Fail("help or version beside --batch writes them, and only them", args, r);
    }
    return 0;
  }
  if (batch) {
    if (!r.out.empty() || !r.err.empty()) {
      Fail("a batch over empty input writes nothing", args, r);
    }
    return 0;
  }
  // Drawn lines are reported on stderr with the chart text, and only there, after the notes of
  // pillar changes near the cast.
  if (r.out.empty() || !IsNotesAndDrawnLines(r.err)) {
    Fail("a chart run writes the chart to stdout and at most notes and the drawn lines to stderr",
         args, r);
  }
  if (raw) {
    const bool any_gbk = std::any_of(args.begin(), args.end(), [](const std::string& a) {
      return a == "gbk" || a == "GBK" || a.ends_with("=gbk") || a.ends_with("=GBK");
    });
    if (!any_gbk && !orvane::fuzz::IsStrictUtf8(r.out)) {
      Fail("output is not valid UTF-8", args, r);
    }
    return 0;
  }

  for (const auto& v : values) {
    if (!orvane::fuzz::IsStrictUtf8(v)) {
      Fail("a value that is not UTF-8 was accepted", args, r);
    }
    if (std::any_of(v.begin(), v.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
      Fail("a value with a control character was accepted", args, r);
    }
  }
  std::string chart = r.out;
  if (gbk) {
    return 0;  // the GBK bytes are checked by the CLI's own tests
  }
  if (json) {
    const auto doc = nlohmann::json::parse(r.out, nullptr, false);
    if (doc.is_discarded() || !doc.contains("chart_text") || !doc["chart_text"].is_string()) {
      Fail("--json output is not a JSON object with the chart", args, r);
    }
    chart = doc["chart_text"].get<std::string>();
  }
  const std::size_t given = values.size();
  values.resize(kFields.size());
  if (given <= kBirthYear) {
    values[kBirthYear] = "1974";
  }
  if (given <= kGender) {
    values[kGender] = "男";
  }
  // The header's first line carries the querent's texts unchanged.
  const std::string first_line =
      "出生年:" + values[kBirthYear] + "年  性别:" + values[kGender] + "  占事:" +
      (values[kMatter].empty() ? std::string(orvane::kDefaultMatter) : values[kMatter]) + "\r\n";
  if (!chart.starts_with(first_line) || !chart.ends_with("\r\n")) {
    Fail("the chart does not carry the querent's texts", args, r);
  }
  if (given == kFields.size() && IsDigitLines(values[kLines]) && chart != ExpectedChart(values)) {
    Fail("the chart differs from the one the window makes", args, r);
  }
  return 0;
}
