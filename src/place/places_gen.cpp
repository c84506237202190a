// Writes the city tables the place room compiles in (detail/places_data.h): Debian's geonames
// cities with their Chinese names (geonames' own catalogues, then the repository's list), the
// cities tzdata's zone tables name that geonames lacks, capitals, former and alternate names,
// and the names and codes of countries. Every name is folded and indexed here, once, so that a
// query at run time reads only what it looks up.
//
//   places_gen OUT.inc DATA_DIR ZONEINFO_DIR ISO_3166_JSON
#include <opencc/opencc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "place/detail/places_data.h"
#include "place/detail/places_gen.h"
#include "place/place_fold.h"

namespace {

using orvane::FoldPlaceName;
using orvane::places_gen::GenCity;
using orvane::places_gen::ReadCities;
using orvane::places_gen::ReadTable;
namespace pd = orvane::places_data;

// Owns one OpenCC handle for its lifetime. Copying is deleted because two owners would close the
// same handle twice.
class Converter {
 public:
  explicit Converter(const char* config) : cc_(opencc_open(config)) {
    // opencc_open reports failure as a handle of -1, not as null, so a null test would miss it.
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
    // A failed conversion gives null; the name is then kept in the script it came in.
    std::string result = out == nullptr ? text : std::string(out);
    opencc_convert_utf8_free(out);
    return result;
  }

 private:
  opencc_t cc_;
};

// The string pool: each distinct text once, NUL-ended; offset 0 is "".
class Pool {
 public:
  // This first NUL is what makes offset 0 read as the empty string, so Put can return 0 without
  // storing anything.
  Pool() { bytes_.push_back('\0'); }
  uint32_t Put(const std::string& text) {
    if (text.empty()) {
      return 0;
    }
    // The offset is the pool's size before the text is appended. In a new pool "ab" gets 1, and
    // the next new text gets 4, after the two letters and their NUL.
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

// One way to find a city: `city` is an index into Tables::cities, `kind` one of the pd::kKey
// values.
struct Key {
  std::string folded;
  uint32_t city;
  uint8_t kind;
};

// The city records hold pool offsets instead of text, and the keys hold positions in `cities`, so
// that vector must keep its order once keys have been made.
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
    // The longer words come before 市, which they all end in, and the first that fits ends the
    // search: 首尔特别市 gives 首尔, not 首尔特别. A name such as 津市 is left whole, as one character would
    // remain.
    for (const std::string_view word : {"特别市", "特別市", "广域市", "廣域市", "市"}) {
      // The min keeps the subtraction from wrapping round when the name has fewer bytes than the
      // word.
      const std::string_view rest =
          std::string_view(folded).substr(0, folded.size() - std::min(folded.size(), word.size()));
      if (folded.ends_with(word) && orvane::CodePointCount(rest) >= 2) {
        keys.push_back({std::string(rest), city, pd::kKeyChinese});
        break;
      }
    }
  }
}

// Makes one record for each city, in the order given, and the keys that lead to it. Repeated keys
// are let through here, as SortKeys drops them.
Tables BuildTables(const std::vector<GenCity>& cities) {
  const Converter to_hans("t2s.json");
  const Converter to_hant("s2t.json");
  Tables t;
  for (const GenCity& c : cities) {
    const auto index = static_cast<uint32_t>(t.cities.size());
    const std::string hans = to_hans(c.zh);
    const std::string hant = to_hant(c.zh);
    // The values follow CityRecord's field order; since most are plain offsets, a swapped pair
    // would still compile.
    t.cities.push_back({t.pool.Put(c.name), t.pool.Put(hans), t.pool.Put(hant),
                        t.pool.Put(c.province), t.pool.Put(to_hans(c.province_zh)),
                        t.pool.Put(to_hant(c.province_zh)), t.pool.Put(c.province_code),
                        t.pool.Put(c.country), t.pool.Put(to_hans(c.country_zh)),
                        t.pool.Put(to_hant(c.country_zh)), t.pool.Put(c.cc), t.pool.Put(c.zone),
                        c.latitude, c.longitude, c.population, c.flags});
    t.names.push_back({FoldPlaceName(c.name), index, pd::kKeyName});
    // The source name may be in either script or a mix, so it is keyed as it stands and in both
    // conversions.
    AddChineseKeys({c.zh, hans, hant}, index, t.names);
    for (const std::string& alternate : c.alternates) {
      t.names.push_back({FoldPlaceName(alternate), index, pd::kKeyAlternate});
    }
    for (const std::string& alternate : c.zh_alternates) {
      AddChineseKeys({alternate, to_hans(alternate), to_hant(alternate)}, index, t.names);
    }
    // The same country comes up again with each of its cities; the repeats go in SortKeys.
    for (const std::string& country : {c.country, to_hans(c.country_zh), to_hant(c.country_zh)}) {
      if (!country.empty()) {
        t.countries.emplace_back(FoldPlaceName(country), c.cc);
      }
    }
  }
  return t;
}

// Needs the cities already in `t`, as the province rows are checked against them. A country list
// that cannot be opened is passed over, while a malformed one, or a missing .tsv table, throws and
// ends the run.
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
      // The comparison takes in the closing NUL, so that the whole pooled name must match: without
      // it "York" would be accepted on the strength of "Yorkshire".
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
  // The city's index breaks ties of population so that all keys of one city under one text stand
  // side by side, which std::unique needs. The kind comes last, so the lowest kind value is the
  // one kept.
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
                              // The kind is left out on purpose: a city whose name and alternate
                              // name fold alike would otherwise be listed twice under that key.
                              return a.folded == b.folded && a.city == b.city;
                            }),
                t.names.end());
  std::sort(t.provinces.begin(), t.provinces.end());
  std::sort(t.countries.begin(), t.countries.end());
  // Only a repeated pair goes; one folded name standing for two country codes keeps both rows.
  t.countries.erase(std::unique(t.countries.begin(), t.countries.end()), t.countries.end());
}

// Writes the pool as adjacent string literals, which the compiler joins into one array. The column
// counts pool bytes, not the characters written, so lines with escapes come out longer than 160.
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
      // All three octal digits are needed, because an escape takes in up to three. A NUL before
      // the code "32" is written \00032 and reads back as NUL, 3, 2; a bare \0 there would become
      // \032, one character.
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

// Takes the tables non-const because folded keys and codes still go into the pool here. Each Put
// has to come before WritePool, or its offset would point past the text written out.
void Write(Tables& t, std::ostream& out) {
  out << "// Written by places_gen from geonames, tzdata and data/places; not to be edited.\n"
         "namespace orvane::places_data {\n";
  // Keeps the order SortKeys made. The pointers stay good because t.names is not changed again.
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
  // Seventeen significant digits let a double be read back exactly.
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
    // `kind` is a uint8_t, which a stream would write as a raw character, hence the int. The
    // length in code points is capped, so 255 means 255 or more.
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

// Returns 2 for a wrong argument count and 1 for a failure. The steps depend on their order:
// cities, then the country and province names checked against them, then sorting, then writing.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: places_gen OUT.inc DATA_DIR ZONEINFO_DIR ISO_3166_JSON\n";
    return 2;
  }
  try {
    const std::vector<GenCity> cities = ReadCities(argv[2], argv[3]);
    Tables tables = BuildTables(cities);
    AddCountryNames(argv[2], argv[4], tables);
    SortKeys(tables);
    // The text is completed in memory before the output is opened, so an error in the sources
    // leaves an earlier output file as it was.
    std::ostringstream text;
    Write(tables, text);
    std::ofstream out(argv[1], std::ios::binary);
    out << text.str();
    // The flush brings out write errors while they can still be reported; a failed open shows up
    // here too.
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
