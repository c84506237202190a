// geonames', tzdata's and the repository's cities for the table writer.
#include <geonames.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "place/detail/places_data.h"
#include "place/detail/places_gen.h"
#include "place/place_fold.h"
#include "place/places_catalogue.h"

namespace orvane::places_gen {
namespace {

namespace pd = places_data;

// Copies every city the library returns, in its order. A name the catalogue lacks is left empty
// for the lists to fill later.
std::vector<GenCity> ReadGeonames(const Catalogue& zh) {
  std::vector<GenCity> out;
  const int n = geonames_get_n_cities();
  for (int i = 0; i < n; ++i) {
    GeonamesCity* record = geonames_get_city(i);
    if (record == nullptr) {
      continue;
    }
    const char* f[7] = {};
    GenCity c;
    // "&s" lends pointers into the record without copying. The strings must therefore be copied
    // into `c` before the record is freed below.
    g_variant_get(record, "(&s&s&s&s&s&s&sudd)", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                  &c.population, &c.latitude, &c.longitude);
    c.name = f[1];
    c.zh = Translated(zh, f[0]);
    c.province_code = f[2];
    c.province = f[3];
    c.cc = f[4];
    // Province codes repeat from country to country, so the catalogue's key carries both, as in
    // "US.IL".
    c.province_zh = Translated(zh, c.cc + "." + c.province_code);
    c.country = f[5];
    c.country_zh = Translated(zh, c.cc);
    c.zone = f[6];
    geonames_city_free(record);
    out.push_back(std::move(c));
  }
  return out;
}

// "+2217+11335" or "+221700+1133500": degrees, minutes and maybe seconds.
double Coordinate(const std::string& text, std::size_t degree_digits) {
  // The sign is kept apart from the digits, since "-0030" has zero degrees and would lose it: 0 +
  // 30/60, times -1, is -0.5.
  const double sign = text[0] == '-' ? -1 : 1;
  const std::string digits = text.substr(1);
  double value = std::stod(digits.substr(0, degree_digits));
  // With three degree digits "+11335" gives 113 + 35/60, about 113.583.
  value += std::stod(digits.substr(degree_digits, 2)) / 60;
  if (digits.size() > degree_digits + 2) {
    value += std::stod(digits.substr(degree_digits + 2, 2)) / 3600;
  }
  return sign * value;
}

// The most populous city of `cc` whose folded name is `folded`, or -1.
class CityFinder {
 public:
  // Stores positions, not pointers, so the vector may grow but must not be reordered while the
  // finder is in use.
  explicit CityFinder(const std::vector<GenCity>& cities) {
    for (std::size_t i = 0; i < cities.size(); ++i) {
      const auto key = std::make_pair(cities[i].cc, FoldPlaceName(cities[i].name));
      const auto it = by_key_.find(key);
      // The strict comparison leaves the earlier city in place when populations are equal.
      if (it == by_key_.end() || cities[it->second].population < cities[i].population) {
        by_key_[key] = i;
      }
    }
  }
  long Find(const std::string& cc, const std::string& name) const {
    const auto it = by_key_.find({cc, FoldPlaceName(name)});
    return it == by_key_.end() ? -1 : static_cast<long>(it->second);
  }
  void Add(const GenCity& c, std::size_t index) {
    // emplace does not replace, so a city already held under this key stays.
    by_key_.emplace(std::make_pair(c.cc, FoldPlaceName(c.name)), index);
  }

 private:
  std::map<std::pair<std::string, std::string>, std::size_t> by_key_;
};

void AddZoneCities(const std::string& zoneinfo, const Catalogue& zh, std::vector<GenCity>& cities,
                   CityFinder& finder) {
  std::map<std::string, std::string> country_names;
  for (const auto& row : ReadTable(zoneinfo + "/iso3166.tab")) {
    country_names[row.at(0)] = row.at(1);
  }
  // Names from the city data replace those of iso3166.tab, so that an added city spells its
  // country as its neighbours do.
  for (const GenCity& c : cities) {
    country_names[c.cc] = c.country;
  }
  std::set<std::string> seen;
  // A zone's first row counts, so zone.tab supplies only the zones that zone1970.tab lacks.
  for (const char* table : {"/zone1970.tab", "/zone.tab"}) {
    for (const auto& row : ReadTable(zoneinfo + table)) {
      const std::string& zone = row.at(2);
      if (!seen.insert(zone).second) {
        continue;
      }
      const std::string cc = row.at(0).substr(0, 2);
      // "America/Argentina/Buenos_Aires" becomes "Buenos Aires". With no slash, npos + 1 is 0 and
      // the whole name is kept.
      std::string name = zone.substr(zone.rfind('/') + 1);
      std::replace(name.begin(), name.end(), '_', ' ');
      // The city in any of the zone's countries ("RU,UA"); "Kuwait" is Kuwait City.
      long found = -1;
      // Steps over two letters and a comma: "RU,UA" is read at 0 and 3, and 6 is past the end.
      for (std::size_t at = 0; found < 0 && at + 2 <= row[0].size(); at += 3) {
        const std::string each = row[0].substr(at, 2);
        found = finder.Find(each, name);
        // The "City" form is used only where the plain name found nothing. The zone's short name
        // then becomes an alternate, so that it still finds the city.
        if (const long city = finder.Find(each, name + " City"); found < 0 && city >= 0) {
          found = city;
          cities[static_cast<std::size_t>(city)].alternates.push_back(name);
        }
      }
      if (found >= 0) {
        // The zone is named after the city, whatever zone older data gives it.
        cities[static_cast<std::size_t>(found)].flags |= pd::kZoneCity;
        cities[static_cast<std::size_t>(found)].zone = zone;
        continue;
      }
      const std::string& at = row.at(1);
      // The search starts at 1 to pass the latitude's own sign: "+2217+11335" splits at 5, into
      // "+2217" and "+11335".
      const std::size_t split = at.find_first_of("+-", 1);
      GenCity c;
      c.name = name;
      c.cc = cc;
      c.country = country_names[cc];
      c.country_zh = Translated(zh, cc);
      c.zone = zone;
      c.latitude = Coordinate(at.substr(0, split), 2);
      c.longitude = Coordinate(at.substr(split), 3);
      c.flags = pd::kZoneCity | pd::kFromTzdata;
      // The size before push_back is the index the city is about to get, and `c` is still whole
      // here; both fail if the two lines are swapped.
      finder.Add(c, cities.size());
      cities.push_back(std::move(c));
    }
  }
}

// Rows "CC<TAB>English name<TAB>..." of the repository's lists; a row that names no city is an
// error, so that a slip in the lists cannot pass unseen.
template <typename Apply>
void ForEachListed(const std::string& path, std::vector<GenCity>& cities, const CityFinder& finder,
                   std::size_t fields, Apply apply) {
  for (const auto& row : ReadTable(path)) {
    if (row.size() < fields) {
      throw std::runtime_error(path + ": a row needs " + std::to_string(fields) + " fields");
    }
    // Of several cities with this name in the country, the finder gives one, so a row reaches only
    // that one.
    const long i = finder.Find(row[0], row[1]);
    if (i < 0) {
      throw std::runtime_error(path + ": no city " + row[1] + ", " + row[0]);
    }
    apply(cities[static_cast<std::size_t>(i)], row);
  }
}

// A Chinese name serves every city of that name lacking one, or those of the province given.
void ApplyChineseNames(const std::string& data, std::vector<GenCity>& cities) {
  // Holds all cities of a name, where CityFinder keeps one, because a translation serves its
  // smaller namesakes too.
  std::multimap<std::pair<std::string, std::string>, std::size_t> named;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    named.emplace(std::make_pair(cities[i].cc, FoldPlaceName(cities[i].name)), i);
  }
  for (const auto& row : ReadTable(data + "/zh_names.tsv")) {
    const std::string province = row.size() > 3 ? row[3] : std::string();
    const auto [first, last] = named.equal_range({row.at(0), FoldPlaceName(row.at(1))});
    bool used = false;
    for (auto it = first; it != last; ++it) {
      GenCity& c = cities[it->second];
      if (province.empty() || c.province == province) {
        // Set even when the city already has a Chinese name, so a row the catalogues have
        // overtaken is not an error.
        used = true;
        c.zh = c.zh.empty() ? row.at(2) : c.zh;
      }
    }
    if (!used || row.at(2).empty()) {
      throw std::runtime_error("zh_names.tsv: no city " + row[1] + ", " + row[0]);
    }
  }
}

// Divisions the catalogues leave untranslated: every city of that division gets the name.
void ApplyProvinceNames(const std::string& data, std::vector<GenCity>& cities) {
  // Division names are compared exactly, without folding, so a row must spell them as the city
  // data does.
  std::multimap<std::pair<std::string, std::string>, std::size_t> divisions;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    divisions.emplace(std::make_pair(cities[i].cc, cities[i].province), i);
  }
  for (const auto& row : ReadTable(data + "/province_zh.tsv")) {
    const auto [first, last] = divisions.equal_range({row.at(0), row.at(1)});
    if (first == last || row.at(2).empty()) {
      throw std::runtime_error("province_zh.tsv: no division " + row[1] + ", " + row[0]);
    }
    for (auto it = first; it != last; ++it) {
      std::string& zh = cities[it->second].province_zh;
      // A translation already there stays, whether from the catalogues or an earlier row.
      zh = zh.empty() ? row[2] : zh;
    }
  }
}

void ApplyLists(const std::string& data, std::vector<GenCity>& cities, const CityFinder& finder) {
  // Missing names are filled before the standard ones are set. The other way round, a name in
  // zh_names.tsv would be skipped for a city with a standard form, instead of staying on as a key.
  ApplyChineseNames(data, cities);
  ApplyProvinceNames(data, cities);
  // The standard form where the data has another (Taiwan's, mostly); the data's stays a key.
  ForEachListed(data + "/zh_standard_names.tsv", cities, finder, 3,
                [](GenCity& c, const auto& row) {
                  if (!c.zh.empty() && c.zh != row[2]) {
                    c.zh_alternates.push_back(c.zh);
                  }
                  c.zh = row[2];
                });
  ForEachListed(data + "/capitals.tsv", cities, finder, 2,
                [](GenCity& c, const auto&) { c.flags |= pd::kCapital; });
  ForEachListed(data + "/alternate_names.tsv", cities, finder, 3, [](GenCity& c, const auto& row) {
    std::stringstream names(row[2]);
    for (std::string n; std::getline(names, n, ',');) {
      // The first byte decides for the whole name: ASCII goes to the alternates, anything else to
      // the Chinese ones. An empty name, as in "a,,b", makes at(0) throw and ends the run.
      const bool latin = static_cast<unsigned char>(n.at(0)) < 0x80;
      (latin ? c.alternates : c.zh_alternates).push_back(n);
    }
  });
}

}  // namespace

// Splits a file into rows of tab-separated fields, leaving out blank lines and those starting with
// '#'. Rows may differ in length, so callers check the size or use at(), which throws on a short
// row.
std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> row;
    std::stringstream fields(line);
    // An empty field between tabs is kept, but a tab at the end of the line adds none: "a", tab,
    // "b", tab gives two fields.
    for (std::string field; std::getline(fields, field, '\t');) {
      row.push_back(field);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Zone cities are added before the lists are applied, so that the lists can name them too. The
// same finder serves both steps, as it learns of each added city.
std::vector<GenCity> ReadCities(const std::string& data, const std::string& zoneinfo) {
  const Catalogue zh = ReadChineseCatalogues();
  std::vector<GenCity> cities = ReadGeonames(zh);
  CityFinder finder(cities);
  AddZoneCities(zoneinfo, zh, cities, finder);
  ApplyLists(data, cities, finder);
  return cities;
}

}  // namespace orvane::places_gen
