// Places: the cities of Debian's geonames data (about 24,000 with their coordinates and IANA
// zone), searched by English or Chinese name, and longitudes typed in.
//
//   orvane::FindCities("成都")[0].zone           // "Asia/Shanghai"
//   orvane::FindCities("Springfield, Illinois")  // the one in Illinois
//   orvane::ParseLongitude("-74.006")            // 74.006° W
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// English names are the data's own; the Chinese ones are its zh_CN translations (empty where
// there is none), whatever the process locale.
struct City {
  std::string name, name_zh;
  std::string province, province_zh;  // the first-level division ("Sichuan", "四川省")
  std::string country, country_zh;
  std::string country_code;  // "CN"
  std::string zone;          // IANA name
  double latitude = 0;       // degrees north
  double longitude = 0;      // degrees east
  uint32_t population = 0;

  // The Chinese name where there is one, else the English.
  const std::string& DisplayName() const noexcept { return name_zh.empty() ? name : name_zh; }
};

// The cities whose English or Chinese name matches `query`: equal to it first, then beginning
// with it, each group by population, largest first; at most `limit`. ASCII letters match
// without regard to case; spaces around the query are ignored. "NAME, QUALIFIER" (the comma
// ASCII or "，") keeps those whose province, country or country code, in either language,
// equals or begins with the qualifier. An empty query matches nothing. The data is read once,
// on the first call (thread-safe); with no data installed every query matches nothing.
std::vector<City> FindCities(std::string_view query, std::size_t limit = 50);

// One city for a name: the only city whose name equals the query's (as FindCities matches),
// or, with none equal, the only one beginning with it. Otherwise `city` is empty and
// `candidates` lists the equal ones (or, with none equal, those beginning with it), largest
// first, at most `limit`; no candidates means nothing matched.
struct PlaceMatch {
  std::optional<City> city;
  std::vector<City> candidates;
};
PlaceMatch FindPlace(std::string_view query, std::size_t limit = 20);

// How many cities the data holds (0 when it is missing).
std::size_t CityCount();

// A longitude typed in: decimal degrees, east positive, -180..180, optionally followed by E or
// W ("104.07", "-74.0", "74W", "116.4e"). Nothing for any other text.
std::optional<double> ParseLongitude(std::string_view text) noexcept;

}  // namespace orvane
