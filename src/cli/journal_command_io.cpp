// The journal command's way in and out: the chart of `add`, and the JSONL and CSV forms.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/chart_command.h"
#include "cli/journal_command_parts.h"

namespace orvane::cli::journal_command {
namespace {

using Json = nlohmann::ordered_json;  // kept JSON texts keep their key order

// Runs the chart command with `argv` and returns what it wrote to stdout: its own reader
// checks every option and draws random or coin lines, so a kept request is exactly what the
// chart command would take. Throws BadArguments("") after the chart command reported a fault.
std::string ChartJson(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (std::string& a : argv) {
    pointers.push_back(a.data());
  }
  pointers.push_back(nullptr);
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int capture = memfd_create("orvane-chart", MFD_CLOEXEC);
  if (saved < 0 || capture < 0 || dup2(capture, STDOUT_FILENO) < 0) {
    throw journal::Error(journal::Error::Kind::kStorage, "cannot capture the chart's output");
  }
  const int code = RunChartCommand(static_cast<int>(argv.size()), pointers.data());
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string json;
  char buffer[8192];
  ssize_t got = 0;
  lseek(capture, 0, SEEK_SET);
  while ((got = read(capture, buffer, sizeof buffer)) > 0) {
    json.append(buffer, static_cast<std::size_t>(got));
  }
  close(capture);
  if (code != 0) {
    throw BadArguments{""};
  }
  while (json.ends_with('\n')) {
    json.pop_back();
  }
  return json;
}

// A JSON request (the keys of a chart --batch line) as chart options.
std::vector<std::string> OptionsOfRequest(const std::string& text) {
  const Json request = Json::parse(text, nullptr, false);
  if (!request.is_object()) {
    throw BadArguments{"add: stdin holds no JSON request object"};
  }
  std::vector<std::string> argv;
  for (const auto& [key, value] : request.items()) {
    if (!value.is_string() && !value.is_number()) {
      throw BadArguments{"add: \"" + key + "\" takes a string or a number"};
    }
    argv.push_back("--" + key);
    argv.push_back(value.is_string() ? value.get<std::string>() : value.dump());
  }
  return argv;
}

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
  for (const auto& [key, field] : {std::pair{"zone", &q.zone}, std::pair{"place", &q.place},
                                   std::pair{"solar_time", &q.solar_time}}) {
    if (r.contains(key) && r.at(key).is_string()) {
      *field = r.at(key).get<std::string>();
    }
  }
  return q;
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

journal::Entry EntryToAdd(const Args& args) {
  std::vector<std::string> argv = {"chart", "--json"};
  if (args.Has("lines")) {
    for (const char* name : {"lines", "seed", "date", "hour", "minute", "birth-year", "gender",
                             "matter", "lunar-date"}) {
      if (const auto value = args.Get(name)) {
        argv.push_back(std::string("--") + name);
        argv.push_back(*value);
      }
    }
  } else {
    for (const char* name :
         {"seed", "date", "hour", "minute", "birth-year", "gender", "matter", "lunar-date"}) {
      if (args.Has(name)) {
        throw BadArguments{std::string("add: --") + name +
                           " goes with --lines; a request on stdin holds every value"};
      }
    }
    const std::string text(std::istreambuf_iterator<char>(std::cin), {});
    for (std::string& a : OptionsOfRequest(text)) {
      argv.push_back(std::move(a));
    }
  }
  std::string json = ChartJson(argv);
  const Json chart = Json::parse(json, nullptr, false);
  journal::Entry entry = journal::MakeEntry(RequestOfJson(chart.at("request")), std::move(json));
  if (entry.chart_text != chart.at("chart_text").get<std::string>()) {
    throw journal::Error(journal::Error::Kind::kStorage,
                         "the chart made from the request differs from the chart command's");
  }
  entry.notes = args.Get("note").value_or("");
  if (const auto it = args.options.find("tag"); it != args.options.end()) {
    entry.tags = it->second;
  }
  entry.use_god = args.Get("use-god").value_or("");
  entry.timing_text = args.Get("timing").value_or("");
  entry.timing_date = DateOption(args, "timing-date");
  return entry;
}

journal::Entry EntryOfRecord(const std::string& line) {
  const Json r = Json::parse(line, nullptr, false);
  if (!r.is_object()) {
    throw journal::Error(journal::Error::Kind::kInput, "not a JSON object");
  }
  try {
    journal::Entry e;
    e.id = r.at("id").get<std::string>();
    e.created = r.at("created").get<std::string>();
    e.updated = r.at("updated").get<std::string>();
    e.version = r.at("version").get<std::string>();
    e.request = RequestOfJson(r.at("request"));
    e.chart_text = r.at("chart_text").get<std::string>();
    e.chart_json = r.contains("chart_json") && r.at("chart_json").is_object()
                       ? r.at("chart_json").dump()
                       : std::string();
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

int RunImport(journal::Journal& j, const Args& args, Output& out) {
  if (args.positional.size() != 2) {
    throw BadArguments{"usage: orvane-cli journal import FILE"};
  }
  const std::string& path = args.positional[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw journal::Error(journal::Error::Kind::kStorage, "cannot read " + path);
  }
  std::vector<journal::Entry> entries;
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
      if (!IsValidUtf8(line)) {
        throw journal::Error(journal::Error::Kind::kInput, "not valid UTF-8");
      }
      entries.push_back(EntryOfRecord(line));
    } catch (const journal::Error& e) {
      throw journal::Error(
          journal::Error::Kind::kInput,
          path + " line " + std::to_string(number) + ": " + e.what() + "; nothing imported");
    }
  }
  if (in.bad()) {
    throw journal::Error(journal::Error::Kind::kStorage, "cannot read " + path);
  }
  const int64_t added = j.Import(entries);
  Write(out, "imported: " + std::to_string(added) + " of " + std::to_string(entries.size()) + " (" +
                 std::to_string(static_cast<int64_t>(entries.size()) - added) +
                 " known already)\n");
  return 0;
}

}  // namespace orvane::cli::journal_command
