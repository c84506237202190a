#include "cli/chart_batch.h"

#include <bitset>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/cli_common.h"
#include "cli/flat_json.h"
#include "cli/line_answers.h"
#include "cli/line_reader.h"
#include "text/utf8.h"

namespace orvane::cli {
namespace {

// One request line, read: the texts of the request and the keys only a batch line has.
struct BatchLine {
  ChartArgs args;
  std::string id;  // as JSON, empty when the line gave none
  bool with_text = true;
  bool with_analysis = true;
  std::string_view answer_key;  // the first of "id", "text" and "analysis" given
};

std::string KeyQuoted(std::string_view key) {
  const std::string quoted = Quoted(key);
  return quoted.empty() ? " (not printable)" : quoted;
}

// The "id", "text" and "analysis" keys.
std::optional<std::string> TakeBatchKey(const JsonMember& m, BatchLine& line) {
  if (line.answer_key.empty()) {
    line.answer_key = m.key == "id" ? "id" : m.key == "text" ? "text" : "analysis";
  }
  if (m.key == "id") {
    if (m.kind == JsonKind::kNested) {
      return std::string("\"id\" takes a string, a number, true, false or null");
    }
    line.id = m.kind == JsonKind::kString ? JsonStringOf(m.text) : std::string(m.raw);
    return std::nullopt;
  }
  if (m.kind != JsonKind::kTrue && m.kind != JsonKind::kFalse) {
    std::string error(m.key == "text" ? R"("text")" : R"("analysis")");
    error += " takes true or false";
    return error;
  }
  (m.key == "text" ? line.with_text : line.with_analysis) = m.kind == JsonKind::kTrue;
  return std::nullopt;
}

// The bit of `key` in `seen`: a chart option's row, or one of the three past them for "id",
// "text" and "analysis"; nothing for a key no batch line takes.
std::optional<std::size_t> KeyIndex(std::span<const ChartOption> options, std::string_view key) {
  if (key == "id" || key == "text" || key == "analysis") {
    return options.size() + (key == "id" ? 0 : key == "text" ? 1 : 2);
  }
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].batch != BatchKey::kNo && options[i].row.name == key) {
      index = i;
    }
  }
  return index;
}

// A chart option's value into `line`: true or false for a flag, else a string (or a number
// where the option takes one).
std::optional<std::string> TakeOption(const JsonMember& m, const ChartOption& option,
                                      BatchLine& line) {
  if (option.batch == BatchKey::kFlag) {
    if (m.kind != JsonKind::kTrue && m.kind != JsonKind::kFalse) {
      std::string error = "\"";
      error += option.row.name;
      error += "\" takes true or false";
      return error;
    }
    if (m.kind == JsonKind::kTrue) {
      line.args.*(option.field) = std::string();
    }
    return std::nullopt;
  }
  if (m.kind == JsonKind::kString ||
      (m.kind == JsonKind::kNumber && option.batch == BatchKey::kStringOrNumber)) {
    line.args.*(option.field) = std::string(m.text);
    return std::nullopt;
  }
  std::string error = "\"";
  error += option.row.name;
  error += option.batch == BatchKey::kStringOrNumber ? "\" takes a string or a number"
                                                     : "\" takes a string";
  return error;
}

// One member into `line`; `seen` has a bit for every key taken so far.
std::optional<std::string> TakeMember(const JsonMember& m, std::bitset<64>& seen, BatchLine& line) {
  const auto options = ChartOptions();
  if (options.size() + 3 > seen.size()) {  // a new option row past the bits kept
    return std::string("internal error: more batch keys than bits");
  }
  // header_basis and solar_time, as the JSON's request writes them, are taken for the options
  // header-basis and solar-time.
  const std::string_view key = m.key == "header_basis" ? std::string_view("header-basis")
                               : m.key == "solar_time" ? std::string_view("solar-time")
                                                       : m.key;
  const std::optional<std::size_t> index = KeyIndex(options, key);
  if (!index) {
    return "unknown key" + KeyQuoted(m.key);
  }
  if (seen.test(*index)) {
    return "duplicate key" + KeyQuoted(m.key);
  }
  seen.set(*index);
  if (*index >= options.size()) {
    return TakeBatchKey(m, line);
  }
  return TakeOption(m, options[*index], line);
}

std::string NotJson(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '\0') {
    return "not JSON: a raw NUL byte at byte " + std::to_string(at + 1);
  }
  return "not JSON";
}

// After the first bad member the rest of the line is still read for its "id", so that the
// error object can carry it; the first error is the one reported.
std::optional<std::string> ReadBatchLine(std::string_view text, BatchLine& line) {
  if (!IsValidUtf8(text)) {
    return std::string("the line is not valid UTF-8");
  }
  FlatObjectReader reader(text);
  std::bitset<64> seen;  // a bit a chart option and three for "id", "text" and "analysis"
  std::optional<std::string> error;
  for (JsonMember m;;) {
    switch (reader.Next(m)) {
      case FlatStep::kEnd:
        return error;
      case FlatStep::kNotJson:
        return error ? error : NotJson(text, reader.at());
      case FlatStep::kNotObject:
        return std::string("not a JSON object");
      case FlatStep::kRange:
        return error ? error : "the number of" + KeyQuoted(m.key) + " is out of range";
      case FlatStep::kMember:
        if (!error) {
          error = TakeMember(m, seen, line);
        } else if (m.key == "id" && line.id.empty() && m.kind != JsonKind::kNested) {
          TakeBatchKey(m, line);
        }
        if (m.kind == JsonKind::kNested) {
          return error;  // the reader stops at a nested value
        }
    }
  }
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The answer to one line, appended to `out`; false for an error object.
bool Answer(const LineReader::Line& in, uint64_t number, std::size_t max_line_bytes, bool with_text,
            Chart& state, std::string& out) {
  BatchLine line;
  line.with_text = with_text;
  std::optional<std::string> error;
  ResolvedChart chart;
  if (in.too_long) {
    error = "the line is longer than " + std::to_string(max_line_bytes) + " bytes";
  } else if (!(error = ReadBatchLine(in.text, line))) {
    error = Resolve(line.args, Now(), number, Naming::kKey, chart);
  }
  if (!error) {
    // Resolve checks every value the chart refuses; a refusal is still reported, never printed
    // from the chart before.
    const ChartStatus status = MakeChartFromRequest(state, chart.request);
    if (!status.made) {
      error = std::string(status.reason);
    }
  }
  if (error) {
    AppendErrorJson(number, line.id, *error, out);
    return false;
  }
  AppendChartJson(state, chart, JsonExtras{line.id, line.with_text, line.with_analysis}, out);
  return true;
}

}  // namespace

std::optional<std::string> ReadRequestLine(std::string_view text, ChartArgs& args) {
  BatchLine line;
  if (auto error = ReadBatchLine(text, line)) {
    return error;
  }
  if (!line.answer_key.empty()) {
    std::string error = "\"";
    error += line.answer_key;
    error += "\" belongs to a --batch answer, not to a request";
    return error;
  }
  args = std::move(line.args);
  return std::nullopt;
}

int RunBatch(std::size_t max_line_bytes, bool with_text) {
  Chart state;
  return AnswerLines(max_line_bytes,
                     [&](const LineReader::Line& line, uint64_t number, std::string& out) {
                       if (!line.too_long && IsBlank(line.text)) {
                         return true;
                       }
                       return Answer(line, number, max_line_bytes, with_text, state, out);
                     });
}

}  // namespace orvane::cli
