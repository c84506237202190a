// The city table writer's sources (places_gen.cpp): every city with what the repository's
// lists add to it, before the names are folded and indexed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::places_gen {

struct GenCity {
  std::string name, zh, province, province_zh, province_code, country, country_zh, cc, zone;
  double latitude = 0, longitude = 0;
  uint32_t population = 0;
  uint8_t flags = 0;
  std::vector<std::string> alternates;
  std::vector<std::string> zh_alternates;  // other Chinese names: the data's, where replaced
};

// The rows of a tab-separated list, '#' lines left out; throws when it cannot be read.
std::vector<std::vector<std::string>> ReadTable(const std::string& path);

// geonames' cities with their Chinese names, tzdata's zone cities geonames lacks (from
// ZONEINFO's zone1970.tab, zone.tab and iso3166.tab), and data/places' lists applied: Chinese
// names, standard forms, provinces, capitals, former names. Throws on a row naming no city.
std::vector<GenCity> ReadCities(const std::string& data, const std::string& zoneinfo);

}  // namespace orvane::places_gen
