// Writes the city tables the place room compiles in (detail/places_data.h): Debian's geonames
// cities with their Chinese names (geonames' own catalogues, then the repository's list), the
// cities tzdata's zone tables name that geonames lacks, capitals, former and alternate names,
// and the names and codes of countries. Every name is folded and indexed here, once, so that a
// query at run time reads only what it looks up.
//
//   places_gen OUT.inc DATA_DIR ZONEINFO_DIR ISO_3166_JSON
#include <geonames.h>
#include <opencc/opencc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "place/detail/places_data.h"
#include "place/place_fold.h"
#include "place/places_catalogue.h"

namespace {

using orvane::FoldPlaceName;
namespace pd = orvane::places_data;

struct GenCity {
  std::string name, zh, province, province_zh, province_code, country, country_zh, cc, zone;
  double latitude = 0, longitude = 0;
  uint32_t population = 0;
  uint8_t flags = 0;
  std::vector<std::string> alternates;
  std::vector<std::string> zh_alternates;  // other Chinese names: the data's, where replaced
};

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
    for (std::string field; std::getline(fields, field, '\t');) {
      row.push_back(field);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

class Converter {
 public:
  explicit Converter(const char* config) : cc_(opencc_open(config)) {
    if (reinterpret_cast<std::intptr_t>(cc_) == -1) {
      throw std::runtime_error(std::string("OpenCC cannot open ") + config);
    }
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { opencc_close(cc_); }
  std::string operator()(const std::string& text) const {
    if (text.empty()) {
      return text;
    }
    char* out = opencc_convert_utf8(cc_, text.data(), text.size());
    std::string result = out == nullptr ? text : std::string(out);
    opencc_convert_utf8_free(out);
    return result;
  }

 private:
  opencc_t cc_;
};

std::vector<GenCity> ReadGeonames(const orvane::Catalogue& zh) {
  std::vector<GenCity> out;
  const int n = geonames_get_n_cities();
  for (int i = 0; i < n; ++i) {
    GeonamesCity* record = geonames_get_city(i);
    if (record == nullptr) {
      continue;
    }
    const char* f[7] = {};
    GenCity c;
    g_variant_get(record, "(&s&s&s&s&s&s&sudd)", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                  &c.population, &c.latitude, &c.longitude);
    c.name = f[1];
    c.zh = orvane::Translated(zh, f[0]);
    c.province_code = f[2];
    c.province = f[3];
    c.cc = f[4];
    c.province_zh = orvane::Translated(zh, c.cc + "." + c.province_code);
    c.country = f[5];
    c.country_zh = orvane::Translated(zh, c.cc);
    c.zone = f[6];
    geonames_city_free(record);
    out.push_back(std::move(c));
  }
  return out;
}

// "+2217+11335" or "+221700+1133500": degrees, minutes and maybe seconds.
double Coordinate(const std::string& text, std::size_t degree_digits) {
  const double sign = text[0] == '-' ? -1 : 1;
  const std::string digits = text.substr(1);
  double value = std::stod(digits.substr(0, degree_digits));
  value += std::stod(digits.substr(degree_digits, 2)) / 60;
  if (digits.size() > degree_digits + 2) {
    value += std::stod(digits.substr(degree_digits + 2, 2)) / 3600;
  }
  return sign * value;
}

// The most populous city of `cc` whose folded name is `folded`, or -1.
class CityFinder {
 public:
  explicit CityFinder(const std::vector<GenCity>& cities) {
    for (std::size_t i = 0; i < cities.size(); ++i) {
      const auto key = std::make_pair(cities[i].cc, FoldPlaceName(cities[i].name));
      const auto it = by_key_.find(key);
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
    by_key_.emplace(std::make_pair(c.cc, FoldPlaceName(c.name)), index);
  }

 private:
  std::map<std::pair<std::string, std::string>, std::size_t> by_key_;
};

void AddZoneCities(const std::string& zoneinfo, const orvane::Catalogue& zh,
                   std::vector<GenCity>& cities, CityFinder& finder) {
  std::map<std::string, std::string> country_names;
  for (const auto& row : ReadTable(zoneinfo + "/iso3166.tab")) {
    country_names[row.at(0)] = row.at(1);
  }
  for (const GenCity& c : cities) {
    country_names[c.cc] = c.country;
  }
  std::set<std::string> seen;
  for (const char* table : {"/zone1970.tab", "/zone.tab"}) {
    for (const auto& row : ReadTable(zoneinfo + table)) {
      const std::string& zone = row.at(2);
      if (!seen.insert(zone).second) {
        continue;
      }
      const std::string cc = row.at(0).substr(0, 2);
      std::string name = zone.substr(zone.rfind('/') + 1);
      std::replace(name.begin(), name.end(), '_', ' ');
      // The city in any of the zone's countries ("RU,UA"); "Kuwait" is Kuwait City.
      long found = -1;
      for (std::size_t at = 0; found < 0 && at + 2 <= row[0].size(); at += 3) {
        const std::string each = row[0].substr(at, 2);
        found = finder.Find(each, name);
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
      const std::size_t split = at.find_first_of("+-", 1);
      GenCity c;
      c.name = name;
      c.cc = cc;
      c.country = country_names[cc];
      c.country_zh = orvane::Translated(zh, cc);
      c.zone = zone;
      c.latitude = Coordinate(at.substr(0, split), 2);
      c.longitude = Coordinate(at.substr(split), 3);
      c.flags = pd::kZoneCity | pd::kFromTzdata;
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
    const long i = finder.Find(row[0], row[1]);
    if (i < 0) {
      throw std::runtime_error(path + ": no city " + row[1] + ", " + row[0]);
    }
    apply(cities[static_cast<std::size_t>(i)], row);
  }
}

// A Chinese name serves every city of that name lacking one, or those of the province given.
void ApplyChineseNames(const std::string& data, std::vector<GenCity>& cities) {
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
      zh = zh.empty() ? row[2] : zh;
    }
  }
}

void ApplyLists(const std::string& data, std::vector<GenCity>& cities, const CityFinder& finder) {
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
      const bool latin = static_cast<unsigned char>(n.at(0)) < 0x80;
      (latin ? c.alternates : c.zh_alternates).push_back(n);
    }
  });
}

// The string pool: each distinct text once, NUL-ended; offset 0 is "".
class Pool {
 public:
  Pool() { bytes_.push_back('\0'); }
  uint32_t Put(const std::string& text) {
    if (text.empty()) {
      return 0;
    }
    const auto [it, added] = at_.emplace(text, static_cast<uint32_t>(bytes_.size()));
    if (added) {
      bytes_ += text;
      bytes_.push_back('\0');
    }
    return it->second;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::map<std::string, uint32_t> at_;
};

struct Key {
  std::string folded;
  uint32_t city;
  uint8_t kind;
};

struct Tables {
  Pool pool;
  std::vector<pd::CityRecord> cities;
  std::vector<Key> names;
  std::vector<std::pair<std::string, std::string>> countries;  // folded key, code
  std::vector<std::array<std::string, 3>> provinces;           // folded key, code, province
};

// A Chinese name's keys: as written, and without a closing 市, 特别市 or 广域市 (in either
// script) where two characters or more remain.
void AddChineseKeys(const std::vector<std::string>& forms, uint32_t city, std::vector<Key>& keys) {
  for (const std::string& form : forms) {
    const std::string folded = FoldPlaceName(form);
    if (folded.empty()) {
      continue;
    }
    keys.push_back({folded, city, pd::kKeyChinese});
    for (const std::string_view word : {"特别市", "特別市", "广域市", "廣域市", "市"}) {
      const std::string_view rest =
          std::string_view(folded).substr(0, folded.size() - std::min(folded.size(), word.size()));
      if (folded.ends_with(word) && orvane::CodePointCount(rest) >= 2) {
        keys.push_back({std::string(rest), city, pd::kKeyChinese});
        break;
      }
    }
  }
}

Tables BuildTables(const std::vector<GenCity>& cities) {
  const Converter to_hans("t2s.json");
  const Converter to_hant("s2t.json");
  Tables t;
  for (const GenCity& c : cities) {
    const auto index = static_cast<uint32_t>(t.cities.size());
    const std::string hans = to_hans(c.zh);
    const std::string hant = to_hant(c.zh);
    t.cities.push_back({t.pool.Put(c.name), t.pool.Put(hans), t.pool.Put(hant),
                        t.pool.Put(c.province), t.pool.Put(to_hans(c.province_zh)),
                        t.pool.Put(to_hant(c.province_zh)), t.pool.Put(c.province_code),
                        t.pool.Put(c.country), t.pool.Put(to_hans(c.country_zh)),
                        t.pool.Put(to_hant(c.country_zh)), t.pool.Put(c.cc), t.pool.Put(c.zone),
                        c.latitude, c.longitude, c.population, c.flags});
    t.names.push_back({FoldPlaceName(c.name), index, pd::kKeyName});
    AddChineseKeys({c.zh, hans, hant}, index, t.names);
    for (const std::string& alternate : c.alternates) {
      t.names.push_back({FoldPlaceName(alternate), index, pd::kKeyAlternate});
    }
    for (const std::string& alternate : c.zh_alternates) {
      AddChineseKeys({alternate, to_hans(alternate), to_hant(alternate)}, index, t.names);
    }
    for (const std::string& country : {c.country, to_hans(c.country_zh), to_hant(c.country_zh)}) {
      if (!country.empty()) {
        t.countries.emplace_back(FoldPlaceName(country), c.cc);
      }
    }
  }
  return t;
}

void AddCountryNames(const std::string& data, const std::string& iso_json, Tables& t) {
  std::ifstream in(iso_json);
  if (in) {
    const nlohmann::json iso = nlohmann::json::parse(in);
    for (const auto& country : iso.at("3166-1")) {
      const std::string cc = country.at("alpha_2");
      for (const char* field : {"alpha_2", "alpha_3", "name", "common_name", "official_name"}) {
        if (country.contains(field)) {
          t.countries.emplace_back(FoldPlaceName(country.at(field).get<std::string>()), cc);
        }
      }
    }
  }
  for (const auto& row : ReadTable(data + "/country_names.tsv")) {
    t.countries.emplace_back(FoldPlaceName(row.at(1)), row.at(0));
  }
  for (const auto& row : ReadTable(data + "/province_codes.tsv")) {
    const bool known = std::any_of(t.cities.begin(), t.cities.end(), [&](const auto& c) {
      return t.pool.Bytes().compare(c.province, row.at(1).size() + 1, row.at(1) + '\0') == 0;
    });
    if (!known) {
      throw std::runtime_error("province_codes.tsv: no division " + row.at(1));
    }
    t.provinces.push_back({FoldPlaceName(row.at(2)), row.at(0), row.at(1)});
  }
}

// Keys sorted bytewise, then by population; each (key, city) once.
void SortKeys(Tables& t) {
  std::sort(t.names.begin(), t.names.end(), [&t](const Key& a, const Key& b) {
    if (a.folded != b.folded) {
      return a.folded < b.folded;
    }
    if (t.cities[a.city].population != t.cities[b.city].population) {
      return t.cities[a.city].population > t.cities[b.city].population;
    }
    return a.city != b.city ? a.city < b.city : a.kind < b.kind;
  });
  t.names.erase(std::unique(t.names.begin(), t.names.end(),
                            [](const Key& a, const Key& b) {
                              return a.folded == b.folded && a.city == b.city;
                            }),
                t.names.end());
  std::sort(t.provinces.begin(), t.provinces.end());
  std::sort(t.countries.begin(), t.countries.end());
  t.countries.erase(std::unique(t.countries.begin(), t.countries.end()), t.countries.end());
}

void WritePool(const std::string& bytes, std::ostream& out) {
  out << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
         "inline constexpr char kPool[] =\n\"";
  std::size_t column = 0;
  for (const char ch : bytes) {
    // Lines break only before a character's first byte.
    if (column >= 160 && (static_cast<unsigned char>(ch) & 0xC0U) != 0x80U) {
      out << "\"\n\"";
      column = 0;
    }
    if (ch == '\0') {
      out << "\\000";
    } else if (ch == '"' || ch == '\\') {
      out << '\\' << ch;
    } else {
      out << ch;
    }
    ++column;
  }
  out << "\";\n#pragma GCC diagnostic pop\n";
}

void Write(Tables& t, std::ostream& out) {
  out << "// Written by places_gen from geonames, tzdata and data/places; not to be edited.\n"
         "namespace orvane::places_data {\n";
  std::vector<std::pair<uint32_t, const Key*>> names;
  for (const Key& k : t.names) {
    names.emplace_back(t.pool.Put(k.folded), &k);
  }
  std::vector<std::pair<uint32_t, uint32_t>> countries;
  for (const auto& [key, cc] : t.countries) {
    countries.emplace_back(t.pool.Put(key), t.pool.Put(cc));
  }
  std::vector<std::array<uint32_t, 3>> provinces;
  for (const auto& [key, cc, province] : t.provinces) {
    provinces.push_back({t.pool.Put(key), t.pool.Put(cc), t.pool.Put(province)});
  }
  WritePool(t.pool.Bytes(), out);
  out.precision(17);
  out << "inline constexpr CityRecord kCities[] = {\n";
  for (const pd::CityRecord& c : t.cities) {
    out << '{' << c.name << ',' << c.name_hans << ',' << c.name_hant << ',' << c.province << ','
        << c.province_hans << ',' << c.province_hant << ',' << c.province_code << ',' << c.country
        << ',' << c.country_hans << ',' << c.country_hant << ',' << c.country_code << ',' << c.zone
        << ',' << c.latitude << ',' << c.longitude << ',' << c.population << ',' << int{c.flags}
        << "},\n";
  }
  out << "};\ninline constexpr NameKey kNames[] = {\n";
  for (const auto& [offset, k] : names) {
    out << '{' << offset << ',' << k->city << ',' << int{k->kind} << ','
        << std::min<std::size_t>(orvane::CodePointCount(k->folded), 255) << "},\n";
  }
  out << "};\ninline constexpr CountryKey kCountries[] = {\n";
  for (const auto& [key, cc] : countries) {
    out << '{' << key << ',' << cc << "},\n";
  }
  out << "};\ninline constexpr ProvinceKey kProvinces[] = {\n";
  for (const auto& [key, cc, province] : provinces) {
    out << '{' << key << ',' << cc << ',' << province << "},\n";
  }
  out << "};\n}  // namespace orvane::places_data\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: places_gen OUT.inc DATA_DIR ZONEINFO_DIR ISO_3166_JSON\n";
    return 2;
  }
  try {
    const orvane::Catalogue zh = orvane::ReadChineseCatalogues();
    std::vector<GenCity> cities = ReadGeonames(zh);
    CityFinder finder(cities);
    AddZoneCities(argv[3], zh, cities, finder);
    ApplyLists(argv[2], cities, finder);
    Tables tables = BuildTables(cities);
    AddCountryNames(argv[2], argv[4], tables);
    SortKeys(tables);
    std::ostringstream text;
    Write(tables, text);
    std::ofstream out(argv[1], std::ios::binary);
    out << text.str();
    if (!out.flush()) {
      std::cerr << "places_gen: cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "places_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
