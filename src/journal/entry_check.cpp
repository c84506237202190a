// What an entry's fields may hold: its texts by the user-text rule, its 用神, and for an entry
// read from a file, every field as this program would have made it.
#include <algorithm>
#include <array>
#include <charconv>

#include "calendar/civil.h"
#include "journal/journal.h"
#include "text/user_text.h"

namespace orvane::journal {
namespace {

// Judges the fields of a journal entry and stops at the first bad one, throwing an Error of kind
// kInput whose message says what was wrong. CheckText, CheckTag and CheckUseGod each judge one
// value; CheckTexts applies the text rule across an entry. CheckImported runs these after the ID
// and before the times and dates, then has MakeEntry build the chart again from the request and
// compares the stored keys with it. The form checks come first, so a chart is only made from an
// entry whose fields already passed. Nothing is changed or kept between calls.
[[noreturn]] void Refuse(const std::string& what) { throw Error(Error::Kind::kInput, what); }

void CheckText(std::string_view field, std::string_view text, TextShape shape) {
  if (const std::optional<TextFault> fault = CheckUserText(field, text, shape)) {
    Refuse(fault->message);
  }
}

bool Digits(std::string_view text, std::size_t at, std::size_t length, int& out) {
  if (at + length > text.size()) {
    return false;
  }
  const char* first = text.data() + at;
  const auto [ptr, ec] = std::from_chars(first, first + length, out);
  // from_chars accepts a leading minus, so without the sign test "-7" would pass as a
  // two-character number. It also stops early at a stray character, as in "1a", which the
  // comparison of ptr with the end catches.
  return ec == std::errc() && ptr == first + length && text[at] != '-' && text[at] != '+';
}

bool IsRealDate(std::string_view text) {
  int y = 0, m = 0, d = 0;
  // The size test comes first so that the separators can be indexed. A date such as 2021-02-30 has
  // the right shape and is left to IsValidDate.
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && Digits(text, 0, 4, y) &&
         Digits(text, 5, 2, m) && Digits(text, 8, 2, d) && IsValidDate(y, m, d);
}

// RFC 3339's date-time: "2021-07-23T02:30:00Z", with an optional fraction of a second and
// a zone of Z or ±HH:MM.
bool IsRfc3339(std::string_view text) {
  int hour = 0, minute = 0, second = 0;
  // Nineteen characters reach the end of the seconds and a zone needs at least one more, so 20 is
  // the shortest text and every index below, text[19] included, is in range. A second of 60 is let
  // through for leap seconds.
  if (text.size() < 20 || !IsRealDate(text.substr(0, 10)) || (text[10] != 'T' && text[10] != 't') ||
      text[13] != ':' || text[16] != ':' || !Digits(text, 11, 2, hour) ||
      !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) || hour > 23 || minute > 59 ||
      second > 60) {
    return false;
  }
  std::size_t at = 19;
  if (text[at] == '.') {
    // In "2021-07-23T02:30:00.25Z" the search starts at 20 and stops at 22, leaving "Z" as the
    // zone. Stopping at 20 means a point without digits, and npos means that no zone follows.
    const std::size_t digits = text.find_first_not_of("0123456789", at + 1);
    if (digits == at + 1 || digits == std::string_view::npos) {
      return false;
    }
    at = digits;
  }
  const std::string_view zone = text.substr(at);
  if (zone == "Z" || zone == "z") {
    return true;
  }
  int zone_hour = 0, zone_minute = 0;
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':' &&
         Digits(zone, 1, 2, zone_hour) && Digits(zone, 4, 2, zone_minute) && zone_hour < 24 &&
         zone_minute < 60;
}

}  // namespace

bool IsUseGod(std::string_view text) noexcept {
  static constexpr std::array<std::string_view, 7> kNamed = {"父母", "兄弟", "官鬼", "妻财",
                                                             "子孙", "世",   "应"};
  // An empty text is false here; CheckUseGod is what lets it through as unset.
  return (text.size() == 1 && text[0] >= '1' && text[0] <= '6') ||
         std::find(kNamed.begin(), kNamed.end(), text) != kNamed.end();
}

void CheckUseGod(std::string_view use_god) {
  if (!use_god.empty() && !IsUseGod(use_god)) {
    // The refusal below quotes the value, so one that breaks the text rule is refused for that
    // first and never repeated in a message.
    CheckText("the 用神", use_god, TextShape::kLine);
    Refuse("the 用神 is a line 1 to 6, a relative (父母, 兄弟, 官鬼, 妻财, 子孙), 世 or 应, not '" +
           std::string(use_god) + "'");
  }
}

void CheckTexts(const Entry& e) {
  const Request& r = e.request;
  // The pairs hold pointers into `e`, so no text is copied. Their order decides which field is
  // named when several are bad.
  for (const auto& [field, text] :
       {std::pair{"the matter", &r.matter}, std::pair{"the birth year", &r.birth_year},
        std::pair{"the gender", &r.gender}, std::pair{"the hour", &r.hour},
        std::pair{"the minute", &r.minute}, std::pair{"the zone", &r.zone},
        std::pair{"the place", &r.place}, std::pair{"the extra header line", &r.extra_header},
        std::pair{"the 应期", &e.timing_text}}) {
    CheckText(field, *text, TextShape::kLine);
  }
  CheckText("the note", e.notes, TextShape::kNote);
  CheckText("the outcome's note", e.outcome_notes, TextShape::kNote);
  for (const std::string& tag : e.tags) {
    CheckTag(tag);
  }
}

void CheckTag(std::string_view tag) {
  if (tag.empty()) {
    Refuse("a tag is empty");
  }
  CheckText("a tag", tag, TextShape::kLine);
}

void CheckImported(const Entry& e) {
  // The length is tested before the fixed positions are indexed. With hyphens at those four
  // places, a count of exactly four bars one anywhere else.
  if (e.id.size() != 36 || e.id.find_first_not_of("0123456789abcdef-") != std::string::npos ||
      e.id[8] != '-' || e.id[13] != '-' || e.id[18] != '-' || e.id[23] != '-' ||
      std::count(e.id.begin(), e.id.end(), '-') != 4) {
    Refuse("the ID is not a lower-case UUID");
  }
  CheckTexts(e);
  CheckUseGod(e.use_god);
  for (const auto& [field, text] :
       {std::pair{"the created time", &e.created}, std::pair{"the updated time", &e.updated}}) {
    if (!IsRfc3339(*text)) {
      Refuse(std::string(field) + " is not an RFC 3339 time (2021-07-23T02:30:00Z)");
    }
  }
  for (const auto& [field, text] :
       {std::pair{"the date", &e.request.date}, std::pair{"the lunar date", &e.request.lunar_date},
        std::pair{"the 应期 date", &e.timing_date},
        std::pair{"the outcome's date", &e.outcome_date}}) {
    // Only the casting date must be present. It is recognised by its address, not its text, so an
    // empty optional date is not mistaken for it.
    if ((!text->empty() || text == &e.request.date) && !IsRealDate(*text)) {
      Refuse(std::string(field) + " is not a real date written YYYY-MM-DD");
    }
  }
  // MakeEntry itself throws kInput when the request makes no chart. The JSON is passed empty
  // because it is not compared.
  const Entry made = MakeEntry(e.request, "");
  if (made.primary_code != e.primary_code || made.changed_code != e.changed_code ||
      made.moving_mask != e.moving_mask || made.primary_name != e.primary_name ||
      made.changed_name != e.changed_name) {
    Refuse("the hexagrams or moving lines do not agree with the lines " + e.request.lines);
  }
  if (made.month_branch != e.month_branch || made.day_branch != e.day_branch) {
    Refuse("the month or day branch does not agree with the date");
  }
  // A chart kept by another version may differ from today's (show prints both); one of this
  // version must be the chart its request makes.
  if (e.version == ProgramVersion() && made.chart_text != e.chart_text) {
    Refuse("the chart text is not the chart its request makes");
  }
}

}  // namespace orvane::journal
