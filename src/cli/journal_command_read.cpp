// The journal command's reading subcommands: list, show, export and stats.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/journal_command_parts.h"
#include "cli/journal_strength.h"
#include "text/user_text.h"

namespace orvane::cli::journal_command {
namespace {

using Json = nlohmann::json;
using journal::Entry;

// Carries out the journal command's reading sub-commands: it turns options into a filter, takes
// entries from the journal and writes them to Output as text, JSON, JSONL or CSV. RunList and
// RunShow share EntryJson for their JSON and pass free text meant for a terminal through the
// escaping helpers; RunExport streams every entry, and RunStats writes counts. list, show and
// export check their arguments before writing, so a refused option leaves no partial output. A
// failed write does not change the return value: it shows in out.error, which the entry callbacks
// test so that a walk can stop early.
Json NullIfEmpty(const std::string& text) { return text.empty() ? Json() : Json(text); }

// Entries kept by older versions (or imported before every field was checked) may hold what
// the user-text rule refuses: what is written to a terminal shows it escaped.
std::string Safe(const std::string& text) { return EscapeUserText(text, TextShape::kLine); }
std::string SafeNote(const std::string& text) { return EscapeUserText(text, TextShape::kNote); }

// A chart text's lines, each escaped, their CR LF kept.
std::string SafeChart(std::string_view text) {
  // Split first and escaped piece by piece, so that the line breaks themselves never reach the
  // escaping. "ab\r\ncd" gives the pieces at 0 to 2 and 4 to 6; `at` then becomes 8, past the size
  // of 6, and the loop ends. No break is added after a last line that had none.
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    end = end == std::string_view::npos ? text.size() : end;
    out += EscapeUserText(text.substr(at, end - at), TextShape::kLine);
    if (end < text.size()) {
      out += "\r\n";
    }
    at = end + 2;
  }
  return out;
}

// The JSON text of `value`, with bytes that are not UTF-8 replaced and every character the
// user-text rule refuses (DEL, C1, bidi controls, U+2028/2029) written as its \uXXXX escape.
std::string SafeJson(const Json& value) {
  // The replace handler matters: by default dump throws on a byte that is not UTF-8. An indent of
  // -1 keeps the JSON on one line, so the whole of it can be escaped as a kLine text.
  return EscapeUserText(value.dump(-1, ' ', false, Json::error_handler_t::replace),
                        TextShape::kLine);
}

// The entry as its export record (docs/journal.schema.json).
Json EntryJson(const Entry& e) {
  // Optional values such as the timing come out as null when empty, while notes and outcome notes
  // stay texts. Json here keeps its keys sorted, so the order written below is not the order in
  // the output.
  const journal::Request& r = e.request;
  Json moving = Json::array();
  for (int k = 1; k <= 6; ++k) {
    // Bit k-1 stands for line k, as MovingMaskOf sets it: a mask of 33 (100001 in binary) gives
    // [1, 6].
    if ((e.moving_mask >> (k - 1) & 1) != 0) {
      moving.push_back(k);
    }
  }
  Json request = {{"lines", r.lines},
                  {"casting", r.casting},
                  {"seed", r.seed ? Json(*r.seed) : Json()},
                  {"way", NullIfEmpty(r.way)},
                  {"date", r.date},
                  {"hour", r.hour},
                  {"minute", r.minute},
                  {"birth_year", r.birth_year},
                  {"gender", r.gender},
                  {"matter", r.matter},
                  {"lunar_date", r.lunar_date},
                  {"header_basis", r.header_basis},
                  {"year_month_moment", NullIfEmpty(r.year_month_moment)},
                  {"extra_header", NullIfEmpty(r.extra_header)},
                  {"zone", NullIfEmpty(r.zone)},
                  {"place", NullIfEmpty(r.place)},
                  {"longitude", NullIfEmpty(r.longitude)},
                  {"solar_time", NullIfEmpty(r.solar_time)},
                  {"local_moment", NullIfEmpty(r.local_moment)}};
  // An empty chart_json becomes null. The last argument of parse turns its exceptions off, so a
  // kept text that does not parse does not throw here.
  return {
      {"schema_version", 1},
      {"id", e.id},
      {"created", e.created},
      {"updated", e.updated},
      {"version", e.version},
      {"request", request},
      {"chart_text", e.chart_text},
      {"chart_json", e.chart_json.empty() ? Json() : Json::parse(e.chart_json, nullptr, false)},
      {"primary", {{"code", e.primary_code}, {"name", e.primary_name}}},
      {"changed",
       e.changed_code.empty() ? Json() : Json{{"code", e.changed_code}, {"name", e.changed_name}}},
      {"moving", moving},
      {"month_branch", e.month_branch},
      {"day_branch", e.day_branch},
      {"notes", e.notes},
      {"tags", e.tags},
      {"use_god", NullIfEmpty(e.use_god)},
      {"timing", {{"text", NullIfEmpty(e.timing_text)}, {"date", NullIfEmpty(e.timing_date)}}},
      {"outcome",
       {{"state", e.outcome}, {"date", NullIfEmpty(e.outcome_date)}, {"notes", e.outcome_notes}}},
      {"deleted", e.deleted}};
}

std::string Hexagrams(const Entry& e) {
  return e.changed_name.empty() ? e.primary_name : e.primary_name + "→" + e.changed_name;
}

// An absent option that takes a value leaves its field unset. A value that cannot be used throws
// BadArguments; tag and text are taken as given.
journal::Filter FilterOf(const Args& args) {
  journal::Filter f;
  if (const auto h = args.Get("hexagram")) {
    f.hexagram = journal::HexagramCode(*h);
    if (!f.hexagram) {
      throw BadArguments{"--hexagram takes a name (乾为天) or six digits 0/1, top line first, not" +
                         Quoted(*h)};
    }
  }
  f.changed = args.Has("changed");
  if (const auto m = args.Get("moving")) {
    // The size is tested first, so an empty value never has its first character compared; "12"
    // fails on its size, "7" on the range.
    if (m->size() != 1 || (*m)[0] < '1' || (*m)[0] > '6') {
      throw BadArguments{"--moving takes a line 1 to 6, not" + Quoted(*m)};
    }
    f.moving = (*m)[0] - '0';
  }
  for (const auto& [name, field] : {std::pair{"from", &f.from}, std::pair{"to", &f.to}}) {
    if (const std::string d = DateOption(args, name); !d.empty()) {
      *field = d;
    }
  }
  if (const auto o = args.Get("outcome")) {
    if (std::find(std::begin(journal::kOutcomes), std::end(journal::kOutcomes), *o) ==
        std::end(journal::kOutcomes)) {
      throw BadArguments{"--outcome takes open, yes, partly or no, not" + Quoted(*o)};
    }
    f.outcome = *o;
  }
  f.tag = args.Get("tag");
  f.text = args.Get("text");
  f.deleted = args.Has("deleted");
  if (const auto l = args.Get("limit")) {
    // Nine digits at most keep the largest value, 999999999, within an int, so std::stoi does not
    // throw out_of_range; a sign fails the digit test.
    if (l->empty() || l->size() > 9 || l->find_first_not_of("0123456789") != std::string::npos) {
      throw BadArguments{"--limit takes a count, not" + Quoted(*l)};
    }
    f.limit = std::stoi(*l);
  }
  return f;
}

// A CSV field: RFC 4180 (quoted, quotes doubled), and a text a spreadsheet would run as a
// formula (one starting with =, +, -, @, TAB or CR) led by a ' so that it stays a text.
std::string CsvField(const std::string& text) {
  // Every field is quoted, even an empty one, which gives two quotes. The text =a"b comes out as
  // "'=a""b": a leading ' because of the =, then the inner quote doubled. Only the first character
  // decides on the ', so a plain -5 gets it too and a program reading the file has to expect it.
  std::string quoted = "\"";
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) {
    quoted += '\'';
  }
  for (const char c : text) {
    quoted.append(c == '"' ? 2 : 1, c);
  }
  return quoted + "\"";
}

// Every entry as CSV; the tags of an entry are one cell holding a JSON list of texts, so that
// any tag (a comma, a semicolon, a quote) reads back as it was.
void WriteCsv(journal::Journal& j, bool bom, Output& out) {
  if (bom) {
    Write(out, "\xEF\xBB\xBF");
  }
  // These 28 names and the values listed in the loop below have to keep the same order and count:
  // nothing ties them together but their position.
  Write(out,
        "id,created,updated,version,lines,casting,seed,date,hour,minute,birth_year,gender,"
        "matter,lunar_date,primary,changed,moving,month_branch,day_branch,notes,tags,use_god,"
        "timing_text,timing_date,outcome,outcome_date,outcome_notes,deleted\r\n");
  j.ForEach([&](const Entry& e) {
    const journal::Request& r = e.request;
    std::string moving;
    for (int k = 1; k <= 6; ++k) {
      moving += (e.moving_mask >> (k - 1) & 1) != 0 ? std::to_string(k) : "";
    }
    const std::string tags = Json(e.tags).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string row;
    for (const std::string& v : {e.id,
                                 e.created,
                                 e.updated,
                                 e.version,
                                 r.lines,
                                 r.casting,
                                 r.seed ? std::to_string(*r.seed) : std::string(),
                                 r.date,
                                 r.hour,
                                 r.minute,
                                 r.birth_year,
                                 r.gender,
                                 r.matter,
                                 r.lunar_date,
                                 e.primary_name,
                                 e.changed_name,
                                 moving,
                                 e.month_branch,
                                 e.day_branch,
                                 e.notes,
                                 tags,
                                 e.use_god,
                                 e.timing_text,
                                 e.timing_date,
                                 e.outcome,
                                 e.outcome_date,
                                 e.outcome_notes,
                                 std::string(e.deleted ? "yes" : "")}) {
      // `row` is empty only before the first field, because CsvField returns at least its two
      // quotes; so an empty value cannot cost the next one its comma.
      row.append(row.empty() ? "" : ",").append(CsvField(v));
    }
    Write(out, row + "\r\n");
    return out.error == 0;
  });
}
}  // namespace

int RunList(journal::Journal& j, const Args& args, Output& out) {
  if (args.positional.size() != 1) {
    throw BadArguments{"list takes options only"};
  }
  // Built before anything is written, so that a bad option leaves no half-open JSON list behind.
  const journal::Filter filter = FilterOf(args);
  // Written as read, a page of 256 KiB at a time: a list of any length holds one entry.
  std::string page;
  // Writes the page once it holds `above` bytes; flush(0) writes whatever is left. The result is
  // false after a failed write, also when this call wrote nothing.
  const auto flush = [&](std::size_t above) {
    if (page.size() >= above) {
      Write(out, page);
      page.clear();
    }
    return out.error == 0;
  };
  constexpr std::size_t kPage = std::size_t{256} << 10;
  if (args.json) {
    page = "[";
    bool first = true;
    j.ForEachListed(filter, journal::Journal::Columns::kNoChartJson, [&](const Entry& e) {
      Json record = EntryJson(e);
      // The walk leaves chart_json out, so EntryJson gives null for it; the key is erased lest it
      // look like an entry kept without a chart.
      record.erase("chart_json");
      page += first ? "" : ",";
      page += SafeJson(record);
      first = false;
      return flush(kPage);
    });
    page += "]\n";
    flush(0);
    return 0;
  }
  j.ForEachListed(filter, journal::Journal::Columns::kSummary, [&](const Entry& e) {
    // Eight characters are the first group of the UUID, and serve as a shortened ID for the other
    // sub-commands while no other entry shares them.
    page +=
        e.id.substr(0, 8) + "  " + e.request.date + "  " + Hexagrams(e) + "  " + e.outcome + "  " +
        (e.request.matter.empty() ? std::string(kDefaultMatter) : Safe(e.request.matter)) + "\n";
    return flush(kPage);
  });
  flush(0);
  return 0;
}

int RunShow(journal::Journal& j, const Args& args, Output& out) {
  if (args.positional.size() != 2) {
    throw BadArguments{"usage: orvane-cli journal show ID"};
  }
  const auto entry = j.Get(j.ResolveId(args.positional[1]));
  const journal::Replay replay = journal::ReplayEntry(*entry);
  if (!replay.same) {
    // On stderr, so that with --json stdout still holds one JSON value and nothing else.
    std::fprintf(stderr,
                 "orvane-cli: journal: the chart made now differs from the one kept (made by "
                 "version %s); both are shown\n",
                 Safe(replay.stored_version).c_str());
  }
  if (args.json) {
    Json record = EntryJson(*entry);
    // made_now is null when the charts agree, the new chart's text when they differ, and "" when
    // the kept request makes no chart now.
    record["replay"] = {{"same", replay.same},
                        {"stored_version", replay.stored_version},
                        {"made_now", replay.same ? Json() : Json(replay.made_now)}};
    Write(out, SafeJson(record) + "\n");
    return 0;
  }
  const Entry& e = *entry;
  std::string text = "id: " + e.id + "\ncreated: " + Safe(e.created) +
                     "\nupdated: " + Safe(e.updated) + "\nhexagrams: " + Hexagrams(e) + "\ntags: ";
  for (std::size_t i = 0; i < e.tags.size(); ++i) {
    text.append(i == 0 ? "" : ", ").append(Safe(e.tags[i]));
  }
  text += "\nuse god: " + Safe(e.use_god) + "\ntiming: " + Safe(e.timing_text) +
          (e.timing_date.empty() ? "" : " (" + Safe(e.timing_date) + ")") +
          "\noutcome: " + e.outcome +
          (e.outcome_date.empty() ? "" : " (" + Safe(e.outcome_date) + ")") + " " +
          SafeNote(e.outcome_notes) + "\nnotes: " + SafeNote(e.notes) +
          (e.deleted ? "\ndeleted: yes (undelete brings it back)" : "") + "\n\n";
  if (replay.same) {
    text += SafeChart(e.chart_text);
  } else {
    // An empty made_now gets a sentence of its own, so that a chart that cannot be made now is not
    // taken for output cut short.
    text += "The chart as kept, made by version " + Safe(replay.stored_version) + ":\n" +
            SafeChart(e.chart_text) + "\nThe chart made now by version " +
            std::string(journal::ProgramVersion()) + ":\n" +
            (replay.made_now.empty() ? "(the kept request makes no chart now)\r\n"
                                     : SafeChart(replay.made_now));
  }
  Write(out, text);
  return 0;
}

int RunExport(journal::Journal& j, const Args& args, Output& out) {
  const std::string format = args.Get("format").value_or("jsonl");
  if (format != "jsonl" && format != "csv") {
    throw BadArguments{"--format takes jsonl or csv, not" + Quoted(format)};
  }
  if (format == "jsonl") {
    // A byte order mark ahead of the first record would be no part of its JSON, so the option is
    // refused rather than ignored.
    if (args.Has("bom")) {
      throw BadArguments{"--bom is for --format csv"};
    }
    // The journal makes these records itself; a key added to EntryJson does not reach the export
    // by that alone.
    j.ExportJsonl([&](std::string_view record) {
      Write(out, record);
      Write(out, "\n");
      return out.error == 0;
    });
    return 0;
  }
  WriteCsv(j, args.Has("bom"), out);
  return 0;
}

int RunStats(journal::Journal& j, const Args& args, Output& out) {
  const journal::Stats s = j.GetStats();
  const auto by_strength = OutcomesByUseGodStrength(j);
  // The test avoids a division by zero in an empty journal, and the cast a whole-number division:
  // 3 verified of 4 give 0.75, which the JSON holds as it is and the text shows as 75.0%.
  const double share = s.entries == 0 ? 0.0 : static_cast<double>(s.verified) / s.entries;
  if (args.json) {
    Json by = Json::array();
    for (const auto& h : s.by_hexagram) {
      by.push_back({{"code", h.code},
                    {"name", h.name},
                    {"yes", h.yes},
                    {"partly", h.partly},
                    {"no", h.no},
                    {"open", h.open}});
    }
    Json moving = Json::object();
    for (int k = 1; k <= 6; ++k) {
      // Indexed by the line number itself, 1 to 6; slot 0 is not read here.
      moving[std::to_string(k)] = s.moving_by_line[static_cast<std::size_t>(k)];
    }
    Json strength = Json::array();
    for (const auto& row : by_strength) {
      strength.push_back({{"strength", row.strength},
                          {"yes", row.yes},
                          {"partly", row.partly},
                          {"no", row.no},
                          {"open", row.open}});
    }
    Write(out, Json{{"schema_version", 1},
                    {"entries", s.entries},
                    {"verified", s.verified},
                    {"verified_share", share},
                    {"by_hexagram", by},
                    {"moving_by_line", moving},
                    {"by_use_god_strength", strength}}
                       .dump() +
                   "\n");
    return 0;
  }
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f%%", share * 100);
  std::string text = "entries: " + std::to_string(s.entries) +
                     "\nverified: " + std::to_string(s.verified) + " (" + percent + ")\n" +
                     "moving lines by position (1 bottom .. 6 top):";
  for (int k = 1; k <= 6; ++k) {
    text.append(" ").append(std::to_string(k)).append(":");
    text.append(std::to_string(s.moving_by_line[static_cast<std::size_t>(k)]));
  }
  text += "\noutcomes by hexagram (yes / partly / no / open):\n";
  // The text gives names alone; the hexagram codes are only in the JSON.
  for (const auto& h : s.by_hexagram) {
    text += "  " + h.name + "  " + std::to_string(h.yes) + " / " + std::to_string(h.partly) +
            " / " + std::to_string(h.no) + " / " + std::to_string(h.open) + "\n";
  }
  text += "outcomes by the 用神's strength (yes / partly / no / open):\n";
  for (const auto& row : by_strength) {
    text.append("  ").append(row.strength).append("  ");
    text += std::to_string(row.yes) + " / " + std::to_string(row.partly) + " / " +
            std::to_string(row.no) + " / " + std::to_string(row.open) + "\n";
  }
  Write(out, text);
  return 0;
}

}  // namespace orvane::cli::journal_command
