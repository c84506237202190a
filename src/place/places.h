// Places: the cities of Debian's geonames data, and the zone cities tzdata names that geonames
// lacks (Macau, Singapore), with their coordinates and IANA zone, found by English, Chinese,
// former or alternate name; and longitudes typed in. The tables are written at build time
// (places_gen.cpp) with every name folded and indexed, so that a query reads only its keys.
//
//   orvane::FindCities("成都")[0].zone           // "Asia/Shanghai"
//   orvane::FindPlace("London").city->province   // "England", of several by population
//   orvane::FindPlace("Springfield, IL")         // the one in Illinois
//   orvane::ParseLongitude("-74.006")            // 74.006° W
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The characters Chinese names are shown in.
enum class Script { kSimplified, kTraditional };
// Traditional for a Taiwan, Hong Kong or Macau locale ("zh_TW.UTF-8", "zh_HK", "zh_MO"),
// simplified for any other text.
Script ScriptForLocale(std::string_view locale) noexcept;
// "hans" or "hant"; nothing for any other text.
std::optional<Script> ParseScript(std::string_view text) noexcept;

// Why a city was found: its name (English, Chinese, or a former or alternate one) equals the
// query's, begins with it, or differs from it by at most two letters.
enum class MatchRule { kName, kChineseName, kAlternateName, kBeginning, kSimilar };
// "name", "chinese_name", "alternate_name", "beginning", "similar".
std::string_view MatchRuleName(MatchRule rule) noexcept;
// What "NAME, QUALIFIER" matched: nothing given, the country (name or code), the province.
enum class QualifierRule { kNone, kCountry, kProvince };
// "", "country", "province".
std::string_view QualifierRuleName(QualifierRule rule) noexcept;

// English names are the data's own; the Chinese ones (empty where there is none) are in the
// script asked for.
struct City {
  std::string name, name_zh;
  std::string province, province_zh;  // the first-level division ("Sichuan", "四川省")
  std::string province_code;          // the data's code ("IL", "32")
  std::string country, country_zh;
  std::string country_code;  // "CN"
  std::string zone;          // IANA name
  double latitude = 0;       // degrees north
  double longitude = 0;      // degrees east
  uint32_t population = 0;   // 0 where the data has none (tzdata's cities)
  bool capital = false;      // its country's capital
  bool zone_city = false;    // the city a tz zone is named after
  MatchRule match = MatchRule::kName;
  QualifierRule qualifier = QualifierRule::kNone;

  // The Chinese name where there is one, else the English.
  const std::string& DisplayName() const noexcept { return name_zh.empty() ? name : name_zh; }
};

// The cities whose name matches `query`, each once: equal to it (folded: case, accents, dots and
// hyphens aside) first, then beginning with it, each group by population, largest first, but
// the one FindPlace takes of the equal ones before them all; with
// neither, those at most two letters from it (both of five letters or more). At most `limit`.
// "NAME, QUALIFIER" (the comma ASCII or "，") keeps those whose country (name, Chinese name,
// ISO code, common short form: "UK", "USA", "美国") or province (name, Chinese name, code:
// "IL", "DC") equals the qualifier, or, with none equal, begins with it. An empty query matches
// nothing.
std::vector<City> FindCities(std::string_view query, std::size_t limit = 50,
                             Script script = Script::kSimplified);

// One city for a name, as `--place` and the window take it: only a city whose name equals the
// query's. Of several, the most populous when it has ten times the next one's people, else the
// capital, else a zone's city; `others` then lists the rest. With none of these, `city` is empty
// and `others` lists the equal ones, largest first. With no equal name, `suggestions` lists
// those beginning with the query or resembling it. At most `limit` in each list.
struct PlaceMatch {
  std::optional<City> city;
  std::vector<City> others;
  std::vector<City> suggestions;
};
PlaceMatch FindPlace(std::string_view query, Script script = Script::kSimplified,
                     std::size_t limit = 20);

// "London, England": the name and province (or country where there is no province), English
// or in the Chinese script the city was found in.
std::string CityLabel(const City& city, bool english);
// What narrows the query to `city` when `chosen` took its name: "London, CA".
std::string NarrowingQuery(const City& city, const City& chosen, bool english);
// For a city chosen of several: "London = London, England (also: London, Ontario …; use
// 'London, CA')"; "" for any other match. English names for an ASCII query.
std::string ChoiceNote(std::string_view query, const PlaceMatch& match);
// "London, England; London, Ontario" of the first five of a match's suggestions; "" with none.
std::string SuggestionList(std::string_view query, const PlaceMatch& match);

// How many cities the data holds, and city `index` of them (index < CityCount()), in no
// particular order.
std::size_t CityCount() noexcept;
City CityAt(std::size_t index, Script script = Script::kSimplified);

// A longitude typed in: decimal degrees, east positive, -180..180, optionally followed by E or
// W ("104.07", "-74.0", "74W", "116.4e"). Nothing for any other text.
std::optional<double> ParseLongitude(std::string_view text) noexcept;

}  // namespace orvane
