#include "place/places.h"

#include <geonames.h>
#include <opencc/opencc.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "text/utf8.h"

namespace orvane {
namespace {

// geonames translates its names through gettext, which follows the process locale and needs
// that locale installed; the catalogues are read here directly so that the Chinese names are
// there under any locale. As gettext does for zh_CN, zh_CN's own entries (mostly countries)
// come first and zh's (most cities) fill in the rest.
constexpr const char* kChineseCatalogues[] = {"/usr/share/locale/zh_CN/LC_MESSAGES/geonames.mo",
                                              "/usr/share/locale/zh/LC_MESSAGES/geonames.mo"};

using Catalogue = std::unordered_map<std::string, std::string>;

uint32_t ReadWord(const std::string& data, std::size_t at, bool swapped) noexcept {
  uint32_t w = 0;
  std::memcpy(&w, data.data() + at, sizeof w);
  return swapped ? __builtin_bswap32(w) : w;
}

// Adds the entries of a GNU .mo file that `out` lacks: a header of 32-bit words, then two
// tables of (length, offset) pairs, the original strings and their translations. Anything out
// of bounds ends the reading.
void ReadCatalogue(const char* path, Catalogue& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (data.size() < 20) {
    return;
  }
  const bool swapped = ReadWord(data, 0, false) != 0x950412deU;
  if (ReadWord(data, 0, swapped) != 0x950412deU) {
    return;
  }
  const uint64_t count = ReadWord(data, 8, swapped);
  const uint64_t originals = ReadWord(data, 12, swapped);
  const uint64_t translations = ReadWord(data, 16, swapped);
  const auto string_at = [&](uint64_t table, uint64_t i) -> std::optional<std::string> {
    const uint64_t entry = table + 8 * i;
    if (entry + 8 > data.size()) {
      return std::nullopt;
    }
    const uint64_t length = ReadWord(data, entry, swapped);
    const uint64_t offset = ReadWord(data, entry + 4, swapped);
    if (offset + length > data.size()) {
      return std::nullopt;
    }
    return data.substr(offset, length);
  };
  for (uint64_t i = 0; i < count; ++i) {
    std::optional<std::string> from = string_at(originals, i);
    std::optional<std::string> to = string_at(translations, i);
    if (!from || !to) {
      break;
    }
    if (!from->empty() && !to->empty()) {
      out.emplace(std::move(*from), std::move(*to));
    }
  }
}

std::string Translated(const Catalogue& zh, const std::string& key) {
  const auto it = zh.find(key);
  return it == zh.end() ? std::string() : it->second;
}

// One city of the data, read from its record (id, name, province code, province, country code,
// country, zone, population, latitude, longitude) untranslated.
std::optional<City> ReadCity(int index, const Catalogue& zh) {
  GeonamesCity* record = geonames_get_city(index);
  if (record == nullptr) {
    return std::nullopt;
  }
  std::optional<City> city;
  if (g_variant_is_of_type(record, G_VARIANT_TYPE("(sssssssudd)"))) {
    const char* id = nullptr;
    const char* name = nullptr;
    const char* province_code = nullptr;
    const char* province = nullptr;
    const char* country_code = nullptr;
    const char* country = nullptr;
    const char* zone = nullptr;
    city.emplace();
    g_variant_get(record, "(&s&s&s&s&s&s&sudd)", &id, &name, &province_code, &province,
                  &country_code, &country, &zone, &city->population, &city->latitude,
                  &city->longitude);
    // The catalogues key a city by its id, a province by "CC.code", a country by its code.
    city->name = name;
    city->name_zh = Translated(zh, id);
    city->province = province;
    city->province_zh = Translated(zh, std::string(country_code) + "." + province_code);
    city->country = country;
    city->country_zh = Translated(zh, country_code);
    city->country_code = country_code;
    city->zone = zone;
  }
  geonames_city_free(record);
  return city;
}

// Traditional characters to simplified ones (OpenCC's t2s tables): the data names some cities
// in traditional characters (紐約市), and a user types 纽约. Without OpenCC's tables a text
// stays as it is.
class Simplifier {
 public:
  Simplifier() : converter_(opencc_open("t2s.json")) {}
  Simplifier(const Simplifier&) = delete;
  Simplifier& operator=(const Simplifier&) = delete;
  ~Simplifier() {
    if (Usable()) {
      opencc_close(converter_);
    }
  }

  std::string operator()(std::string_view text) const {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // OpenCC reads a C string of valid UTF-8: anything else stays as it is.
    if (ascii || !Usable() || !IsValidUtf8(text) || text.find('\0') != std::string_view::npos) {
      return std::string(text);
    }
    // One converter serves every caller; OpenCC does not promise that it may be shared.
    const std::lock_guard<std::mutex> lock(mutex_);
    char* converted = opencc_convert_utf8(converter_, text.data(), text.size());
    if (converted == nullptr) {
      return std::string(text);
    }
    std::string out(converted);
    opencc_convert_utf8_free(converted);
    return out;
  }

 private:
  // opencc_open gives (opencc_t)-1 when it cannot read its tables.
  bool Usable() const noexcept { return reinterpret_cast<std::intptr_t>(converter_) != -1; }
  opencc_t converter_;
  mutable std::mutex mutex_;
};

const Simplifier& Simplified() {
  static const Simplifier simplifier;
  return simplifier;
}

const std::vector<City>& AllCities() {
  static const std::vector<City> cities = [] {
    Catalogue zh;
    for (const char* path : kChineseCatalogues) {
      ReadCatalogue(path, zh);
    }
    std::vector<City> out;
    const int n = geonames_get_n_cities();
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
      if (std::optional<City> city = ReadCity(i, zh)) {
        out.push_back(std::move(*city));
      }
    }
    return out;
  }();
  return cities;
}

// Each city's Chinese name in simplified characters (empty where it has none), by index.
const std::vector<std::string>& SimplifiedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    out.reserve(AllCities().size());
    for (const City& city : AllCities()) {
      out.push_back(city.name_zh.empty() ? std::string() : Simplified()(city.name_zh));
    }
    return out;
  }();
  return names;
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string_view Trimmed(std::string_view s) noexcept {
  constexpr std::string_view kIdeographicSpace = "\u3000";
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

// 0 equal, 1 begins with, 2 neither; `folded_query` is already folded.
int MatchRank(std::string_view text, std::string_view folded_query) {
  const std::string folded = Folded(text);
  if (folded == folded_query) {
    return 0;
  }
  return std::string_view(folded).starts_with(folded_query) ? 1 : 2;
}

bool QualifierMatches(const City& city, std::string_view folded_qualifier) {
  for (const std::string* field :
       {&city.province, &city.province_zh, &city.country, &city.country_zh, &city.country_code}) {
    if (!field->empty() && MatchRank(*field, folded_qualifier) < 2) {
      return true;
    }
  }
  return false;
}

// The matches of `query` with their rank (0 equal, 1 beginning with), in FindCities' order.
std::vector<std::pair<int, const City*>> RankedMatches(std::string_view query) {
  std::string_view name = query;
  std::string_view qualifier;
  for (std::string_view comma : {std::string_view(","), std::string_view("\uFF0C")}) {
    if (const std::size_t at = query.find(comma); at != std::string_view::npos) {
      name = query.substr(0, at);
      qualifier = Trimmed(query.substr(at + comma.size()));
      break;
    }
  }
  const std::string folded_name = Folded(Trimmed(name));
  const std::string folded_qualifier = Folded(qualifier);
  if (folded_name.empty()) {
    return {};
  }
  const std::string simplified_name = Simplified()(folded_name);
  const std::vector<City>& cities = AllCities();
  const std::vector<std::string>& simplified = SimplifiedNames();
  std::vector<std::pair<int, const City*>> found;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const City& city = cities[i];
    int rank = MatchRank(city.name, folded_name);
    if (!city.name_zh.empty()) {
      rank = std::min(rank, MatchRank(city.name_zh, folded_name));
      if (!simplified_name.empty()) {
        rank = std::min(rank, MatchRank(simplified[i], simplified_name));
      }
    }
    if (rank < 2 && (folded_qualifier.empty() || QualifierMatches(city, folded_qualifier))) {
      found.emplace_back(rank, &city);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->population > b.second->population;
  });
  return found;
}

}  // namespace

std::vector<City> FindCities(std::string_view query, std::size_t limit) {
  const std::vector<std::pair<int, const City*>> found = RankedMatches(query);
  std::vector<City> out;
  for (std::size_t i = 0; i < found.size() && i < limit; ++i) {
    out.push_back(*found[i].second);
  }
  return out;
}

PlaceMatch FindPlace(std::string_view query, std::size_t limit) {
  const std::vector<std::pair<int, const City*>> found = RankedMatches(query);
  // The equal ones come first; with any, only they count.
  std::size_t count = 0;
  while (count < found.size() && found[count].first == found.front().first) {
    ++count;
  }
  PlaceMatch out;
  if (count == 1) {
    out.city = *found.front().second;
    return out;
  }
  for (std::size_t i = 0; i < count && i < limit; ++i) {
    out.candidates.push_back(*found[i].second);
  }
  return out;
}

std::size_t CityCount() { return AllCities().size(); }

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
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= -180 && value <= 180)) {
    return std::nullopt;
  }
  return sign * value;
}

}  // namespace orvane
