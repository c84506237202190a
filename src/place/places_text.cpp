/*
 * Turns place data into text for people and text from people into place values: scripts, rule
 * names, city labels, hints for ambiguous or unmatched queries, and longitudes. The hints take
 * their language from the query: one that is pure ASCII gets English names, any other gets Chinese
 * names, with English filling in where a Chinese one is empty. ChoiceNote and SuggestionList both
 * label cities through CityLabel, and ChoiceNote adds a more specific query from NarrowingQuery.
 * The parsers report refused input as nullopt and never throw.
 */
#include <charconv>

#include "place/places.h"

namespace orvane {
namespace {

// The result is a view into the caller's bytes, so it must not outlive them. The ideographic space
// is several bytes in UTF-8 and is therefore matched as a whole.
std::string_view Trimmed(std::string_view s) noexcept {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  // Both kinds of space can alternate, so passes repeat until one removes nothing: U+3000, space,
  // U+3000, "x" needs two passes to strip and a third to stop.
  for (bool changed = true; changed;) {
    changed = false;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
      s.remove_prefix(1);
      changed = true;
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
      s.remove_suffix(1);
      changed = true;
    }
    if (s.starts_with(kIdeographicSpace)) {
      s.remove_prefix(kIdeographicSpace.size());
      changed = true;
    }
    if (s.ends_with(kIdeographicSpace)) {
      s.remove_suffix(kIdeographicSpace.size());
      changed = true;
    }
  }
  return s;
}

bool IsAscii(std::string_view s) noexcept {
  for (const char c : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without the
    // cast.
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

bool AllLetters(std::string_view s) noexcept {
  // An empty province code must not count as letters, or NarrowingQuery would end in a bare comma.
  if (s.empty()) {
    return false;
  }
  for (const char c : s) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return true;
}

// Returns a reference to one of its arguments, so passing a temporary would leave it dangling.
const std::string& Either(const std::string& zh, const std::string& en, bool english) {
  return english || zh.empty() ? en : zh;
}

}  // namespace

Script ScriptForLocale(std::string_view locale) noexcept {
  for (std::string_view traditional : {"zh_TW", "zh_HK", "zh_MO"}) {
    if (locale.starts_with(traditional)) {
      return Script::kTraditional;
    }
  }
  return Script::kSimplified;
}

std::optional<Script> ParseScript(std::string_view text) noexcept {
  if (text == "hans") {
    return Script::kSimplified;
  }
  if (text == "hant") {
    return Script::kTraditional;
  }
  return std::nullopt;
}

std::string_view MatchRuleName(MatchRule rule) noexcept {
  switch (rule) {
    case MatchRule::kName:
      return "name";
    case MatchRule::kChineseName:
      return "chinese_name";
    case MatchRule::kAlternateName:
      return "alternate_name";
    case MatchRule::kBeginning:
      return "beginning";
    case MatchRule::kSimilar:
      break;
  }
  return "similar";
}

std::string_view QualifierRuleName(QualifierRule rule) noexcept {
  switch (rule) {
    case QualifierRule::kCountry:
      return "country";
    case QualifierRule::kProvince:
      return "province";
    case QualifierRule::kNone:
      break;
  }
  return "";
}

std::string CityLabel(const City& c, bool english) {
  const std::string& name = Either(c.name_zh, c.name, english);
  const std::string& province = Either(c.province_zh, c.province, english);
  // The country stands in only when the province is empty; a place equal to the name is then
  // dropped, so a city named like its province shows once.
  const std::string& where = province.empty() ? Either(c.country_zh, c.country, english) : province;
  return where.empty() || where == name ? name : name + ", " + where;
}

std::string NarrowingQuery(const City& city, const City& chosen, bool english) {
  const std::string& name = Either(city.name_zh, city.name, english);
  // Within one country the province tells the two cities apart; otherwise the country code does. A
  // code such as "ME" is used as it is, while one with digits gives way to the province's name.
  if (city.country_code != chosen.country_code || city.province.empty()) {
    return name + ", " + city.country_code;
  }
  return name + ", " +
         (AllLetters(city.province_code) ? city.province_code
                                         : Either(city.province_zh, city.province, english));
}

std::string ChoiceNote(std::string_view query, const PlaceMatch& match) {
  // Also guards the dereference of match.city and the front() below.
  if (!match.city || match.others.empty()) {
    return {};
  }
  const bool english = IsAscii(query);
  const City& next = match.others.front();
  // The next one stands for all the others: " …" whether or not there are more.
  return std::string(Trimmed(query)) + " = " + CityLabel(*match.city, english) +
         " (also: " + CityLabel(next, english) + " …; use '" +
         NarrowingQuery(next, *match.city, english) + "')";
}

std::string SuggestionList(std::string_view query, const PlaceMatch& match) {
  constexpr std::size_t kShown = 5;
  const bool english = IsAscii(query);
  std::string out;
  for (std::size_t i = 0; i < match.suggestions.size() && i < kShown; ++i) {
    const City& c = match.suggestions[i];
    out += out.empty() ? "" : "; ";
    out += CityLabel(c, english);
  }
  return out;
}

// Accepts a signed number or an unsigned one with a side letter: "74W" gives -74, "+104.07" gives
// 104.07. "74 W" is refused, because the inner space is left unread.
std::optional<double> ParseLongitude(std::string_view text) noexcept {
  text = Trimmed(text);
  double sign = 1;
  if (!text.empty() &&
      (text.back() == 'E' || text.back() == 'e' || text.back() == 'W' || text.back() == 'w')) {
    sign = text.back() == 'W' || text.back() == 'w' ? -1 : 1;
    text.remove_suffix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      return std::nullopt;  // "-74W" says the side twice
    }
  }
  // std::from_chars takes no leading plus, so it is removed here; the check after it keeps "+-5"
  // from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The whole text must be consumed, so "1e2" fails at the exponent that the fixed format does not
  // read. The negated range test also refuses NaN, which std::from_chars can parse.
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= -180 && value <= 180)) {
    return std::nullopt;
  }
  return sign * value;
}

}  // namespace orvane
