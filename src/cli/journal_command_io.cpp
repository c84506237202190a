// The journal command's way in and out: the chart of `add`, and the JSONL and CSV forms.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/chart_options.h"
#include "cli/journal_command_parts.h"
#include "cli/journal_save.h"

namespace orvane::cli::journal_command {
namespace {

using Json = nlohmann::ordered_json;  // kept JSON texts keep their key order

journal::Request RequestOfJson(const Json& r) {
  journal::Request q;
  q.lines = r.at("lines").get<std::string>();
  q.casting = r.at("casting").get<std::string>();
  if (r.contains("seed") && r.at("seed").is_number_unsigned()) {
    q.seed = r.at("seed").get<uint32_t>();
  }
  q.date = r.at("date").get<std::string>();
  q.hour = r.at("hour").get<std::string>();
  q.minute = r.at("minute").get<std::string>();
  q.birth_year = r.at("birth_year").get<std::string>();
  q.gender = r.at("gender").get<std::string>();
  q.matter = r.at("matter").get<std::string>();
  q.lunar_date = r.at("lunar_date").get<std::string>();
  // Absent from the records of older journals: their charts were made without them.
  for (const auto& [key, field] :
       {std::pair{"way", &q.way}, std::pair{"header_basis", &q.header_basis},
        std::pair{"year_month_moment", &q.year_month_moment},
        std::pair{"extra_header", &q.extra_header}}) {
    if (r.contains(key) && r.at(key).is_string()) {
      *field = r.at(key).get<std::string>();
    }
  }
  for (const auto& [key, field] :
       {std::pair{"zone", &q.zone}, std::pair{"place", &q.place},
        std::pair{"longitude", &q.longitude}, std::pair{"solar_time", &q.solar_time},
        std::pair{"local_moment", &q.local_moment}}) {
    if (r.contains(key) && r.at(key).is_string()) {
      *field = r.at(key).get<std::string>();
    }
  }
  return q;
}

// Where the value that starts at `at` of a valid JSON text ends.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"';) {
        i += text[i] == '\\' ? 2 : 1;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']' || c == ',') {
      if (depth == 0) {
        return i;
      }
      depth -= c == ',' ? 0 : 1;
    }
  }
  return text.size();
}

// The bytes of the top-level member `key` of a valid JSON object text, trimmed; empty when
// it is absent or its key is written with escapes.
std::string_view RawMember(std::string_view text, std::string_view key) {
  constexpr std::string_view kSpace = " \t\r\n";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '"') {
      const std::size_t start = i + 1;
      for (++i; i < text.size() && text[i] != '"';) {
        i += text[i] == '\\' ? 2 : 1;
      }
      const std::size_t colon = text.find_first_not_of(kSpace, i + 1);
      if (depth == 1 && colon != std::string_view::npos && text[colon] == ':' &&
          text.substr(start, i - start) == key) {
        const std::size_t from = text.find_first_not_of(kSpace, colon + 1);
        std::string_view value = text.substr(from, ValueEnd(text, from) - from);
        return value.substr(0, value.find_last_not_of(kSpace) + 1);
      }
    }
  }
  return {};
}

// A record without a tree of its chart_json, which is most of its bytes and is kept as it is
// written (the journal checks that it is a JSON object): the record is parsed with `{}` in
// its place, and `chart_json` gets the object's own bytes. A chart_json that is not an object
// is left in the tree for the caller to judge.
Json ParseRecord(const std::string& line, std::string_view& chart_json) {
  chart_json = RawMember(line, "chart_json");
  if (!chart_json.starts_with('{')) {
    chart_json = {};
    Json r = Json::parse(line, nullptr, false);
    if (r.is_object() && r.contains("chart_json") && r.at("chart_json").is_object()) {
      // A key written with escapes, which the scan does not read: the tree's text.
      thread_local std::string dumped;
      dumped = r.at("chart_json").dump();
      chart_json = dumped;
    }
    return r;
  }
  const auto at = static_cast<std::size_t>(chart_json.data() - line.data());
  std::string stripped;
  stripped.reserve(line.size() - chart_json.size() + 2);
  stripped.append(line, 0, at).append("{}").append(line, at + chart_json.size());
  return Json::parse(stripped, nullptr, false);
}

std::string TextOr(const Json& object, const char* key) {
  return object.contains(key) && object.at(key).is_string() ? object.at(key).get<std::string>()
                                                            : std::string();
}

}  // namespace

std::string DateOption(const Args& args, const std::string& name) {
  const auto value = args.Get(name);
  if (!value || value->empty()) {
    return "";
  }
  if (!ParseDate(*value)) {
    throw BadArguments{"--" + name + " takes a date as YYYY-MM-DD, not" + Quoted(*value)};
  }
  return *value;
}

std::vector<journal::Entry> EntriesToAdd(const Args& args) {
  ChartArgs chart_args;
  bool any = false;  // a request option given
  for (const ChartOption& option : ChartOptions()) {
    if (option.batch != BatchKey::kNo) {
      if (const auto value = args.Get(std::string(option.row.name))) {
        chart_args.*(option.field) = *value;
        any = true;
      }
    }
  }
  std::vector<journal::Entry> entries;
  if (chart_args.lines) {
    ResolvedChart resolved;
    if (const auto error = Resolve(chart_args, Now(), 0, Naming::kOption, resolved)) {
      throw BadArguments{"add: " + *error};
    }
    Chart chart;
    if (const ChartStatus status = MakeChartFromRequest(chart, resolved.request); !status.made) {
      throw BadArguments{"add: " + std::string(status.reason)};
    }
    entries.push_back(EntryOfChart(resolved, chart));
  } else if (any) {
    throw BadArguments{
        "add: the chart options go with --lines; a request on stdin holds every value"};
  } else {
    entries = EntriesOfStdin();
  }
  for (journal::Entry& entry : entries) {
    entry.notes = args.Get("note").value_or("");
    if (const auto it = args.options.find("tag"); it != args.options.end()) {
      entry.tags = it->second;
    }
    entry.use_god = args.Get("use-god").value_or("");
    entry.timing_text = args.Get("timing").value_or("");
    entry.timing_date = DateOption(args, "timing-date");
  }
  return entries;
}

journal::Entry EntryOfRecord(const std::string& line) {
  std::string_view chart_json;
  const Json r = ParseRecord(line, chart_json);
  // The parser reads UTF-8 in what it parses; chart_json's bytes it skipped are checked here.
  if (!r.is_object() || !IsValidUtf8(chart_json)) {
    throw journal::Error(journal::Error::Kind::kInput,
                         IsValidUtf8(line) ? "not a JSON object" : "not valid UTF-8");
  }
  try {
    journal::Entry e;
    e.id = r.at("id").get<std::string>();
    e.created = r.at("created").get<std::string>();
    e.updated = r.at("updated").get<std::string>();
    e.version = r.at("version").get<std::string>();
    e.request = RequestOfJson(r.at("request"));
    e.chart_text = r.at("chart_text").get<std::string>();
    e.chart_json = chart_json;
    e.primary_code = r.at("primary").at("code").get<std::string>();
    e.primary_name = r.at("primary").at("name").get<std::string>();
    if (r.contains("changed") && r.at("changed").is_object()) {
      e.changed_code = r.at("changed").at("code").get<std::string>();
      e.changed_name = r.at("changed").at("name").get<std::string>();
    }
    for (const Json& k : r.at("moving")) {
      const int line_number = k.get<int>();
      e.moving_mask |= line_number >= 1 && line_number <= 6 ? 1 << (line_number - 1) : 64;
    }
    e.month_branch = r.at("month_branch").get<std::string>();
    e.day_branch = r.at("day_branch").get<std::string>();
    e.notes = TextOr(r, "notes");
    if (r.contains("tags") && r.at("tags").is_array()) {
      e.tags = r.at("tags").get<std::vector<std::string>>();
    }
    e.use_god = TextOr(r, "use_god");
    if (r.contains("timing") && r.at("timing").is_object()) {
      e.timing_text = TextOr(r.at("timing"), "text");
      e.timing_date = TextOr(r.at("timing"), "date");
    }
    e.outcome = r.at("outcome").at("state").get<std::string>();
    e.outcome_date = TextOr(r.at("outcome"), "date");
    e.outcome_notes = TextOr(r.at("outcome"), "notes");
    e.deleted = r.contains("deleted") && r.at("deleted").is_string();
    return e;
  } catch (const Json::exception& error) {
    throw journal::Error(journal::Error::Kind::kInput,
                         std::string("a key is missing or of the wrong type: ") + error.what());
  }
}

}  // namespace orvane::cli::journal_command
