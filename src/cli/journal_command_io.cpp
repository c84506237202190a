// The journal command's way in and out: the chart of `add`, and the JSONL and CSV forms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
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
  if (!IsValidUtf8(line)) {
    Refuse("not valid UTF-8");
  }
  const Json r = Json::parse(line, nullptr, false);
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
  e.chart_json = r.contains("chart_json") && r.at("chart_json").is_object()
                     ? r.at("chart_json").dump()
                     : std::string();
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
  // The ID is a checked UUID (journal::CheckImported): its 32 hex digits make 16 bytes.
  Seen seen{};
  std::size_t at = 0;
  for (const char c : id) {
    if (c != '-' && at < 2 * seen.id.size()) {
      const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
      seen.id[at / 2] = static_cast<unsigned char>(seen.id[at / 2] << 4 | digit);
      ++at;
    }
  }
  seen.content = std::hash<std::string_view>{}(line);
  seen.number = number;
  seen_.push_back(seen);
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
}

int RunImport(journal::Journal& j, const Args& args, Output& out) {
  if (args.positional.size() != 2) {
    throw BadArguments{"usage: orvane-cli journal import FILE|-"};
  }
  // "-" reads stdin, as an export piped in from another journal.
  const bool from_stdin = args.positional[1] == "-";
  const std::string path = from_stdin ? std::string("stdin") : args.positional[1];
  std::ifstream file;
  if (!from_stdin) {
    file.open(path, std::ios::binary);
    if (!file) {
      throw journal::Error(journal::Error::Kind::kStorage, "cannot read " + path);
    }
  }
  std::istream& in = from_stdin ? std::cin : file;
  std::vector<journal::Entry> entries;
  RecordIds ids;
  std::string line;
  uint64_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.ends_with('\r')) {
      line.pop_back();
    }
    if (line.empty()) {
      continue;
    }
    try {
      entries.push_back(EntryOfRecord(line));
      ids.Add(entries.back().id, line, number);
    } catch (const journal::Error& e) {
      throw journal::Error(
          journal::Error::Kind::kInput,
          path + " line " + std::to_string(number) + ": " + e.what() + "; nothing imported");
    }
  }
  if (in.bad()) {
    throw journal::Error(journal::Error::Kind::kStorage, "cannot read " + path);
  }
  ids.Check(path);
  const int64_t added = j.Import(entries);
  Write(out, "imported: " + std::to_string(added) + " of " + std::to_string(entries.size()) + " (" +
                 std::to_string(static_cast<int64_t>(entries.size()) - added) +
                 " known already)\n");
  return 0;
}

}  // namespace orvane::cli::journal_command
