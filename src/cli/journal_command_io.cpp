// The journal command's way in and out: the chart of `add`, and the JSONL and CSV forms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/chart_options.h"
#include "cli/journal_command_parts.h"
#include "cli/journal_save.h"

namespace orvane::cli::journal_command {
namespace {

using Json = nlohmann::ordered_json;  // kept JSON texts keep their key order

[[noreturn]] void Refuse(const std::string& what) {
  throw journal::Error(journal::Error::Kind::kInput, what);
}

// The value at `key` of `object`, which must be there; `where` names the object in messages.
const Json& Need(const Json& object, const char* key, std::string_view where) {
  if (!object.is_object() || !object.contains(key)) {
    Refuse("the key \"" + std::string(where) + key + "\" is missing");
  }
  return object.at(key);
}

std::string NeedText(const Json& object, const char* key, std::string_view where = "") {
  const Json& value = Need(object, key, where);
  if (!value.is_string()) {
    Refuse("the key \"" + std::string(where) + key + "\" is not a text");
  }
  return value.get<std::string>();
}

// A text that may be absent or null.
std::string TextOr(const Json& object, const char* key, std::string_view where = "") {
  if (!object.is_object() || !object.contains(key) || object.at(key).is_null()) {
    return {};
  }
  return NeedText(object, key, where);
}

std::optional<uint32_t> SeedOf(const Json& r) {
  if (!r.contains("seed") || r.at("seed").is_null()) {
    return std::nullopt;
  }
  const Json& seed = r.at("seed");
  if (!seed.is_number_unsigned() || seed.get<uint64_t>() > UINT32_MAX) {
    Refuse("the key \"request.seed\" is a whole number 0 to 4294967295, not " + seed.dump());
  }
  return static_cast<uint32_t>(seed.get<uint64_t>());
}

journal::Request RequestOfJson(const Json& r) {
  if (!r.is_object()) {
    Refuse("the key \"request\" is not an object");
  }
  journal::Request q;
  constexpr std::string_view kIn = "request.";
  q.lines = NeedText(r, "lines", kIn);
  q.casting = NeedText(r, "casting", kIn);
  q.seed = SeedOf(r);
  q.date = NeedText(r, "date", kIn);
  q.hour = NeedText(r, "hour", kIn);
  q.minute = NeedText(r, "minute", kIn);
  q.birth_year = NeedText(r, "birth_year", kIn);
  q.gender = NeedText(r, "gender", kIn);
  q.matter = NeedText(r, "matter", kIn);
  q.lunar_date = NeedText(r, "lunar_date", kIn);
  // Absent from the records of older journals: their charts were made without them.
  for (const auto& [key, field] :
       {std::pair{"way", &q.way}, std::pair{"year_month_moment", &q.year_month_moment},
        std::pair{"extra_header", &q.extra_header}, std::pair{"zone", &q.zone},
        std::pair{"place", &q.place}, std::pair{"solar_time", &q.solar_time}}) {
    *field = TextOr(r, key, kIn);
  }
  for (const auto& [key, field] :
       {std::pair{"longitude", &q.longitude}, std::pair{"local_moment", &q.local_moment}}) {
    *field = TextOr(r, key, kIn);
  }
  if (const std::string basis = TextOr(r, "header_basis", kIn); !basis.empty()) {
    q.header_basis = basis;
  }
  return q;
}

// The export's schema version this program writes and reads; a record of a later one is
// refused rather than read in part.
constexpr int64_t kRecordSchema = 1;

void CheckSchemaVersion(const Json& r) {
  if (!r.contains("schema_version")) {
    return;
  }
  const Json& v = r.at("schema_version");
  if (!v.is_number_integer() || v.get<int64_t>() < 1) {
    Refuse("the key \"schema_version\" is not a version number");
  }
  if (v.get<int64_t>() > kRecordSchema) {
    Refuse("the record is of schema_version " + v.dump() + ", newer than this program reads (" +
           std::to_string(kRecordSchema) + "); update Orvane to import it");
  }
}

int MovingMaskOf(const Json& r) {
  const Json& moving = Need(r, "moving", "");
  if (!moving.is_array()) {
    Refuse("the key \"moving\" is not a list of lines");
  }
  int mask = 0;
  for (const Json& k : moving) {
    if (!k.is_number_unsigned() || k.get<uint64_t>() < 1 || k.get<uint64_t>() > 6) {
      Refuse("the key \"moving\" holds " + k.dump() + ", not a line 1 to 6");
    }
    mask |= 1 << (k.get<int>() - 1);
  }
  return mask;
}

std::vector<std::string> TagsOf(const Json& r) {
  std::vector<std::string> tags;
  if (!r.contains("tags") || r.at("tags").is_null()) {
    return tags;
  }
  if (!r.at("tags").is_array()) {
    Refuse("the key \"tags\" is not a list of texts");
  }
  for (const Json& t : r.at("tags")) {
    if (!t.is_string()) {
      Refuse("the key \"tags\" holds " + t.dump() + ", not a text");
    }
    tags.push_back(t.get<std::string>());
  }
  return tags;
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

}  // namespace

std::string DateOption(const Args& args, const std::string& name) {
  const auto value = args.Get(name);
  // An empty value, as in --date=, counts as no date and skips the check. When the option is
  // repeated, Get returns the last value.
  if (!value || value->empty()) {
    return "";
  }
  if (!ParseDate(*value)) {
    throw BadArguments{"--" + name + " takes a date as YYYY-MM-DD, not" + Quoted(*value)};
  }
  return *value;
}

// Makes the entries without touching the journal, from one of two sources: a chart built from the
// options when --lines is given, or the requests on stdin. Any failure throws, so the caller gets
// the whole list or nothing.
std::vector<journal::Entry> EntriesToAdd(const Args& args) {
  ChartArgs chart_args;
  bool any = false;  // a request option given
  for (const ChartOption& option : ChartOptions()) {
    if (option.batch != BatchKey::kNo) {
      if (const auto value = args.Get(std::string(option.row.name))) {
        // Each ChartOption carries a pointer to its ChartArgs member, so new chart options are
        // picked up without a change here.
        chart_args.*(option.field) = *value;
        any = true;
      }
    }
  }
  std::vector<journal::Entry> entries;
  if (chart_args.lines) {
    ResolvedChart resolved;
    // Two steps can refuse the chart: Resolve returns a message for options it cannot turn into a
    // request, and MakeChartFromRequest reports a reason when the request makes no chart.
    if (const auto error = Resolve(chart_args, Now(), 0, Naming::kOption, resolved)) {
      throw BadArguments{"add: " + *error};
    }
    Chart chart;
    if (const ChartStatus status = MakeChartFromRequest(chart, resolved.request); !status.made) {
      throw BadArguments{"add: " + std::string(status.reason)};
    }
    entries.push_back(EntryOfChart(resolved, chart));
  } else if (any) {
    // Without --lines the values come from stdin, so something like --date alone would have no
    // effect; it is refused rather than dropped silently.
    throw BadArguments{
        "add: the chart options go with --lines; a request on stdin holds every value"};
  } else {
    entries = EntriesOfStdin();
  }
  // The journal options apply to every entry: with three requests on stdin, all three get the same
  // note, tags and timing.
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
  if (!IsValidUtf8(line)) {
    Refuse("not valid UTF-8");
  }
  // chart_json, most of a record's bytes, is kept as written rather than parsed into a tree.
  std::string_view chart_json;
  const Json r = ParseRecord(line, chart_json);
  if (!r.is_object()) {
    Refuse("not a JSON object");
  }
  CheckSchemaVersion(r);
  journal::Entry e;
  e.id = NeedText(r, "id");
  e.created = NeedText(r, "created");
  e.updated = NeedText(r, "updated");
  e.version = NeedText(r, "version");
  e.request = RequestOfJson(Need(r, "request", ""));
  e.chart_text = NeedText(r, "chart_text");
  e.chart_json = chart_json;
  e.primary_code = NeedText(Need(r, "primary", ""), "code", "primary.");
  e.primary_name = NeedText(r.at("primary"), "name", "primary.");
  if (r.contains("changed") && !r.at("changed").is_null()) {
    e.changed_code = NeedText(r.at("changed"), "code", "changed.");
    e.changed_name = NeedText(r.at("changed"), "name", "changed.");
  }
  e.moving_mask = MovingMaskOf(r);
  e.month_branch = NeedText(r, "month_branch");
  e.day_branch = NeedText(r, "day_branch");
  e.notes = TextOr(r, "notes");
  e.tags = TagsOf(r);
  e.use_god = TextOr(r, "use_god");
  if (r.contains("timing") && !r.at("timing").is_null()) {
    e.timing_text = TextOr(r.at("timing"), "text", "timing.");
    e.timing_date = TextOr(r.at("timing"), "date", "timing.");
  }
  const Json& outcome = Need(r, "outcome", "");
  e.outcome = NeedText(outcome, "state", "outcome.");
  e.outcome_date = TextOr(outcome, "date", "outcome.");
  e.outcome_notes = TextOr(outcome, "notes", "outcome.");
  e.deleted = r.contains("deleted") && r.at("deleted").is_string();
  journal::CheckImported(e);
  return e;
}

void RecordIds::Add(const std::string& id, std::string_view line, uint64_t number) {
  // The ID is a checked UUID (journal::CheckImported): its 32 hex digits, folded to 64 bits
  // (two IDs that fold alike and come with other content would be refused: about one chance in
  // 10^7 over a million records).
  uint64_t high = 0;
  uint64_t low = 0;
  int at = 0;
  for (const char c : id) {
    if (c != '-' && at < 32) {
      uint64_t& half = at < 16 ? high : low;
      half = half << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
      ++at;
    }
  }
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ULL;
  constexpr uint64_t kLastLine = UINT32_MAX;
  seen_.push_back({high ^ (low * kMix), static_cast<uint32_t>(std::hash<std::string_view>{}(line)),
                   static_cast<uint32_t>(std::min(number, kLastLine))});
}

void RecordIds::Check(const std::string& path) {
  std::sort(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) {
    return a.id != b.id ? a.id < b.id : a.number < b.number;
  });
  for (std::size_t i = 1; i < seen_.size(); ++i) {
    if (seen_[i].id == seen_[i - 1].id && seen_[i].content != seen_[i - 1].content) {
      Refuse(path + " line " + std::to_string(seen_[i].number) + ": its ID was given on line " +
             std::to_string(seen_[i - 1].number) + " with other content; nothing imported");
    }
  }
  seen_ = {};
}

}  // namespace orvane::cli::journal_command
