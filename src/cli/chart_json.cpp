#include "cli/chart_json.h"

#include <array>

#include "cli/cli_common.h"
#include "cli/json_out.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"

namespace orvane::cli {
namespace {

// The chart object is written straight into the output through a PieceWriter: building a
// document tree first took most of a --batch run. Keys go in the order the schema lists them,
// each with its punctuation as one piece.

constexpr uint64_t kSchemaVersion = 2;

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

// `piece` (a key with its punctuation, such as ",\"stem\":"), then `value` as a JSON string.
// The texts of the tables and the calendar hold no character JSON escapes (a test checks the
// whole output against a JSON parser), so they go in as they are.
void Member(std::string_view piece, std::string_view value, PieceWriter& w) {
  w.Put(piece);
  w.Put('"');
  w.Put(value);
  w.Put('"');
}

// As Member, for a text that came from the user (or holds one): escaped.
void TextMember(std::string_view piece, std::string_view value, PieceWriter& w) {
  w.Put(piece);
  PutString(value, w);
}

// The stem, branch and element of a 纳甲 text such as "辛丑土  世", and its mark unless
// `with_mark` is false; `first` puts the stem without a comma before it.
void NajiaMembers(std::string_view najia, bool with_mark, bool first, PieceWriter& w) {
  Member(first ? "\"stem\":" : ",\"stem\":", TakeCharacter(najia), w);
  Member(",\"branch\":", TakeCharacter(najia), w);
  Member(",\"element\":", TakeCharacter(najia), w);
  if (with_mark) {
    Member(",\"mark\":", TrimSpaces(najia), w);
  }
}

// The relative a line of `element` bears in a palace of `palace_element` ("父母").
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

void PutHidden(std::string_view hidden, PieceWriter& w) {  // "妻财甲寅木"
  if (hidden.empty()) {
    w.Put(",\"hidden\":null");
    return;
  }
  const std::string_view first = TakeCharacter(hidden);
  Member(R"(,"hidden":{"relative":)",
         std::string_view(first.data(), first.size() + TakeCharacter(hidden).size()), w);
  NajiaMembers(hidden, false, false, w);
  w.Put('}');
}

// The six lines' cells, from the rows and the states the body writer prints them from. The
// changed hexagram's cells are given for every line once there is a changed hexagram.
void PutLines(const ProgramState& s, PieceWriter& w) {
  const HexagramRow& primary = HexagramRowAt(s.primary_row);
  const HexagramRow& changed = HexagramRowAt(s.changed_row);
  w.Put(",\"lines\":[");
  for (int k = 1; k <= 6; ++k) {
    const auto col = static_cast<std::size_t>(LineOfColumn(k));
    const HexagramLine& line = primary.columns[col];
    const int state = s.line_states[static_cast<std::size_t>(k)];
    w.Put(k == 1 ? "{\"line\":" : ",{\"line\":");
    PutNumber(static_cast<uint64_t>(k), w);
    w.Put(",\"state\":");
    PutNumber(static_cast<uint64_t>(state), w);
    w.Put(IsMoving(state) ? ",\"moving\":true" : ",\"moving\":false");
    Member(",\"spirit\":", s.spirits[col - 1], w);
    Member(",\"relative\":", RelativeName(primary.palace_element, line.element), w);
    NajiaMembers(line.najia, true, false, w);
    PutHidden(HiddenTextOf(primary, k), w);
    if (s.has_moving_lines) {
      const HexagramLine& after = changed.columns[col];
      Member(R"(,"changed":{"relative":)", RelativeName(primary.palace_element, after.element), w);
      NajiaMembers(after.najia, true, false, w);
      w.Put("}}");
    } else {
      w.Put(",\"changed\":null}");
    }
  }
  w.Put(']');
}

// "乾宫：乾为天（六冲）" as its palace, name and caption.
void PutHexagram(std::string_view piece, const std::string& code, int row, PieceWriter& w) {
  const std::string_view caption = HexagramRowAt(row).caption;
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
  w.Put(piece);
  Member("{\"code\":", code, w);
  Member(",\"name\":", name, w);
  Member(",\"palace\":", palace, w);
  Member(",\"caption\":", note, w);
  w.Put('}');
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

void PutRequest(const ProgramState& s, const ResolvedChart& chart, std::string_view lunar_date,
                PieceWriter& w) {
  const ChartRequest& r = chart.request;
  constexpr std::array<std::string_view, 3> kCastings = {
      R"(","casting":"given")", R"(","casting":"random")", R"(","casting":"coins")"};
  char digits[6] = {};
  for (std::size_t k = 1; k <= 6; ++k) {
    digits[k - 1] = static_cast<char>('0' + r.line_states[k]);
  }
  w.Put(R"(,"request":{"lines":")");
  w.Put(std::string_view(digits, 6));
  w.Put(kCastings[static_cast<std::size_t>(chart.casting)]);
  if (chart.seed) {
    w.Put(",\"seed\":");
    PutNumber(uint64_t{*chart.seed}, w);
  } else {
    w.Put(",\"seed\":null");
  }
  std::string dates;
  AppendDate(r.date, dates);
  AppendMoment(s.divination_time, false, dates);
  Member(",\"date\":", std::string_view(dates).substr(0, 10), w);
  TextMember(",\"hour\":", r.hour_text, w);
  TextMember(",\"minute\":", r.minute_text, w);
  Member(",\"moment\":", std::string_view(dates).substr(10), w);
  TextMember(",\"birth_year\":", s.birth_year_text, w);
  TextMember(",\"gender\":", s.gender_text, w);
  TextMember(",\"matter\":", s.matter_text, w);
  Member(",\"lunar_date\":", lunar_date, w);
  w.Put('}');
}

void PutCalendar(const ProgramState& s, const ChartRequest& r, std::string_view lunar_date,
                 PieceWriter& w) {
  Member(R"(,"lunar":{"date":)", lunar_date, w);
  Member(",\"year\":", YearText(r.lunar_box_date), w);
  Member(",\"month\":", MonthName(r.lunar_box_date), w);
  Member(",\"day\":", DayName(r.lunar_box_date), w);
  Member(R"(},"pillars":{"year":)", s.pillars.year, w);
  Member(",\"month\":", s.pillars.month, w);
  Member(",\"day\":", s.pillars.day, w);
  Member(",\"hour\":", s.pillars.hour, w);
  w.Put('}');
}

// The voids and markers, from header lines 5 and 6:
//   旬    空:辰巳  寅卯  戌亥  寅卯
//   神    煞:驿马─寅  桃花─酉  日禄─亥  贵人─巳,卯
void PutVoidsAndMarkers(const TextLines& text, PieceWriter& w) {
  std::string_view voids = Field(text[4], ":", "\r\n");
  for (const std::string_view piece :
       {R"(,"voids":{"year":)", ",\"month\":", ",\"day\":", ",\"hour\":"}) {
    const std::size_t end = voids.find("  ");
    Member(piece, voids.substr(0, end), w);
    voids.remove_prefix(end == std::string_view::npos ? voids.size() : end + 2);
  }
  Member(R"(},"markers":{"horse":)", Field(text[5], "驿马─"), w);
  Member(",\"peach_blossom\":", Field(text[5], "桃花─"), w);
  Member(",\"prosperity\":", Field(text[5], "日禄─"), w);
  const std::string_view noble = Field(text[5], "贵人─");
  const std::size_t comma = noble.find(',');
  Member(",\"noble\":[", noble.substr(0, comma), w);
  Member(",", comma == std::string_view::npos ? "" : noble.substr(comma + 1), w);
  w.Put("]}");
}

}  // namespace

void AppendChartJson(const ProgramState& s, const ResolvedChart& chart, const JsonExtras& extras,
                     std::string& out) {
  constexpr std::array<std::string_view, 4> kLayouts = {
      R"(,"layout":"static")", R"(,"layout":"static-hidden")", R"(,"layout":"moving")",
      R"(,"layout":"moving-hidden")"};
  const std::string lunar_date = DateText(chart.request.lunar_box_date);
  PieceWriter w(out);
  w.Put("{\"schema_version\":");
  PutNumber(kSchemaVersion, w);
  if (!extras.id.empty()) {
    w.Put(",\"id\":");
    w.Put(extras.id);
  }
  PutRequest(s, chart, lunar_date, w);
  PutCalendar(s, chart.request, lunar_date, w);
  PutVoidsAndMarkers(SplitChartText(s.chart_text), w);
  PutHexagram(",\"primary\":", s.primary_code, s.primary_row, w);
  if (s.has_moving_lines) {
    PutHexagram(",\"changed\":", s.changed_code, s.changed_row, w);
  } else {
    w.Put(",\"changed\":null");
  }
  w.Put(kLayouts[static_cast<std::size_t>(ChooseLayout(s.primary_row, s.has_moving_lines))]);
  PutLines(s, w);
  if (extras.with_text) {
    TextMember(",\"chart_text\":", s.chart_text, w);
  }
  w.Put("}\n");
  w.Flush();
}

void AppendErrorJson(uint64_t line, std::string_view id, std::string_view error, std::string& out) {
  PieceWriter w(out);
  w.Put("{\"line\":");
  PutNumber(line, w);
  if (!id.empty()) {
    w.Put(",\"id\":");
    w.Put(id);
  }
  w.Put(R"(,"error":")");
  PutEscapedUntrusted(error, w);
  w.Put("\"}\n");
  w.Flush();
}

std::string JsonStringOf(std::string_view text) {
  std::string out;
  PieceWriter w(out);
  w.Put('"');
  PutEscapedUntrusted(text, w);
  w.Put('"');
  w.Flush();
  return out;
}

}  // namespace orvane::cli
