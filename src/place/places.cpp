/*
 * Finds cities by typed name in generated tables that are sorted by folded key. A query is split
 * into a name and an optional qualifier; Search then gathers table hits of one kind, keeps those
 * the qualifier fits and turns them into City values. FindCities joins the kinds into one ranked
 * list, while FindPlace settles on a single city only among equal names and otherwise offers
 * suggestions. Both rely on Chosen, which in turn needs the descending population order Search
 * gives to equal names.
 */
#include "place/places.h"

#include <opencc/opencc.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "place/detail/places_data.h"
#include "place/place_fold.h"
#include "place/places_data.inc"
#include "text/utf8.h"

namespace orvane {
namespace {

namespace pd = places_data;

constexpr std::size_t kCityTotal = std::size(pd::kCities);

// Reads up to the next NUL, so an offset must point at the start of a string in the pool; 0 yields
// the empty string.
std::string_view At(uint32_t offset) noexcept { return {pd::kPool + offset}; }

// The index is not checked and must be below kCityTotal. The qualifier rule is not set here;
// Search fills it in afterwards.
City MakeCity(uint32_t index, Script script, MatchRule rule) {
  const pd::CityRecord& r = pd::kCities[index];
  const bool hant = script == Script::kTraditional;
  City c;
  c.name = At(r.name);
  c.name_zh = At(hant ? r.name_hant : r.name_hans);
  c.province = At(r.province);
  c.province_zh = At(hant ? r.province_hant : r.province_hans);
  c.province_code = At(r.province_code);
  c.country = At(r.country);
  c.country_zh = At(hant ? r.country_hant : r.country_hans);
  c.country_code = At(r.country_code);
  c.zone = At(r.zone);
  c.latitude = r.latitude;
  c.longitude = r.longitude;
  c.population = r.population;
  c.capital = (r.flags & pd::kCapital) != 0;
  c.zone_city = (r.flags & pd::kZoneCity) != 0;
  c.match = rule;
  return c;
}

// Traditional characters to simplified ones (OpenCC's t2s), for a query that mixes the two
// (紐约): the tables hold each Chinese name in both, so only such a query needs it. Opened on
// first use; without OpenCC's tables a text stays as it is.
std::string Simplified(const std::string& text) {
  static std::mutex mutex;
  static const opencc_t converter = opencc_open("t2s.json");
  // opencc_open reports failure as -1 cast to a pointer, not as null. The handle is static, so a
  // failed opening is not tried again.
  if (reinterpret_cast<std::intptr_t>(converter) == -1) {
    return text;
  }
  const std::lock_guard<std::mutex> lock(mutex);  // OpenCC does not promise to be shared
  char* converted = opencc_convert_utf8(converter, text.data(), text.size());
  if (converted == nullptr) {
    return text;
  }
  std::string out(converted);
  opencc_convert_utf8_free(converted);
  return out;
}

bool IsAscii(std::string_view s) noexcept {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Query {
  std::string name;       // folded
  std::string qualifier;  // folded; empty when none
};

// Spaces around the comma need no care, since folding trims both halves: "Paris, France" gives
// "paris" and "france". A qualifier that folds to nothing, as in "Paris, .", counts as none.
Query ReadQuery(std::string_view text) {
  std::string_view name = text;
  std::string_view qualifier;
  for (std::string_view comma : {std::string_view(","), std::string_view("\uFF0C")}) {
    if (const std::size_t at = name.find(comma); at != std::string_view::npos) {
      qualifier = name.substr(at + comma.size());
      name = name.substr(0, at);
    }
  }
  return {FoldPlaceName(name), FoldPlaceName(qualifier)};
}

// The first key not less than the query, or the end of the table. The search holds only while
// kNames is sorted by the bytes of its folded keys.
const pd::NameKey* LowerBound(std::string_view key) noexcept {
  return std::lower_bound(std::begin(pd::kNames), std::end(pd::kNames), key,
                          [](const pd::NameKey& k, std::string_view q) { return At(k.key) < q; });
}

MatchRule RuleOf(uint8_t kind) noexcept {
  switch (kind) {
    case pd::kKeyChinese:
      return MatchRule::kChineseName;
    case pd::kKeyAlternate:
      return MatchRule::kAlternateName;
    default:
      return MatchRule::kName;
  }
}

// The cities found by index, each once with its best rule so far, in the order found.
struct Found {
  std::vector<std::pair<uint32_t, MatchRule>> cities;
  // Maps a city's index to its position in the vector above, so a city reached through several
  // keys is stored once.
  std::unordered_map<uint32_t, std::size_t> at;
  bool empty() const noexcept { return cities.empty(); }
};

void Keep(Found& found, uint32_t city, MatchRule rule) {
  const auto [it, added] = found.at.emplace(city, found.cities.size());
  if (added) {
    found.cities.emplace_back(city, rule);
  } else {
    // The smaller enumerator counts as the better rule, so the order of MatchRule's values matters
    // here.
    found.cities[it->second].second = std::min(found.cities[it->second].second, rule);
  }
}

// The cities with a key equal to `name` (or, with `prefix`, beginning with it but not equal).
void Collect(std::string_view name, bool prefix, Found& found) {
  // Keys that begin with the name stand together from the lower bound on, with the equal ones
  // first. An exact search can therefore stop at the first longer key, and a prefix search at the
  // first key that begins differently. An empty name would match the whole table on a prefix
  // search, so the callers turn it away beforehand.
  for (const pd::NameKey* k = LowerBound(name); k != std::end(pd::kNames); ++k) {
    const std::string_view key = At(k->key);
    if (!key.starts_with(name) || (!prefix && key.size() != name.size())) {
      break;
    }
    if (prefix && key.size() == name.size()) {
      continue;
    }
    Keep(found, k->city, prefix ? MatchRule::kBeginning : RuleOf(k->kind));
  }
}

// Levenshtein distance of two byte strings, or more than `bound` once it must exceed it.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t bound) {
  // One row of the distance table is kept and overwritten in place; the diagonal variable saves
  // the value of the previous row that the last write replaced. Swapped neighbours cost two edits,
  // so "berlni" is 2 away from "berlin".
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t smallest = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
      smallest = std::min(smallest, row[j]);
    }
    // The smallest value of a row cannot shrink in later rows, so once it passes the bound the
    // result must pass it too.
    if (smallest > bound) {
      return bound + 1;
    }
  }
  return row[b.size()];
}

constexpr std::size_t kSimilarLetters = 5;
constexpr std::size_t kSimilarEdits = 2;

// Names of five letters or more within two edits of `name`: nearest first.
void CollectSimilar(std::string_view name, Found& found) {
  const std::size_t letters = CodePointCount(name);
  if (letters < kSimilarLetters) {
    return;
  }
  std::vector<std::pair<std::size_t, uint32_t>> near;
  for (const pd::NameKey& k : pd::kNames) {
    // A difference in length of more than two code points already needs more than two edits, so a
    // query of 7 letters is compared only with keys of 5 to 9. The allowance is added on either
    // side rather than subtracted, because the unsigned lengths would wrap.
    if (k.kind == pd::kKeyChinese || k.length < kSimilarLetters ||
        k.length + kSimilarEdits < letters || k.length > letters + kSimilarEdits) {
      continue;
    }
    const std::size_t d = EditDistance(name, At(k.key), kSimilarEdits);
    if (d <= kSimilarEdits) {
      near.emplace_back(d, k.city);
    }
  }
  // Equal distances go by larger population, then by table index, which makes the order the same
  // on each run.
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
    const uint32_t pa = pd::kCities[a.second].population;
    const uint32_t pb = pd::kCities[b.second].population;
    return a.first != b.first ? a.first < b.first : (pa != pb ? pa > pb : a.second < b.second);
  });
  for (const auto& [distance, city] : near) {
    // A city may be near through several of its names; the first Keep, for the nearest one, fixes
    // its place in the list.
    Keep(found, city, MatchRule::kSimilar);
  }
}

bool FoldedEqualOrBegins(std::string_view text, std::string_view q, bool prefix) {
  const std::string folded = FoldPlaceName(text);
  return prefix ? std::string_view(folded).starts_with(q) : folded == q;
}

// A province's Chinese name without its closing 省, 市, 州 or 自治区.
std::string_view WithoutDivisionWord(std::string_view name) noexcept {
  for (std::string_view word : {"自治区", "省", "市", "州"}) {
    // A Chinese character here takes 3 bytes in UTF-8, so more than one must remain after the cut:
    // 广东省 (9 bytes) becomes 广东, while 广州 (6 bytes) stays whole.
    if (name.ends_with(word) && name.size() > word.size() + 3) {
      return name.substr(0, name.size() - word.size());
    }
  }
  return name;
}

// Tells how the qualifier fits one city: the country is tried first, then the province by its
// other codes, its names and its own code. The qualifier must not be empty, as an empty one would
// fit nearly anything by prefix; Narrowed sees to that.
QualifierRule QualifierOf(const pd::CityRecord& r, std::string_view q, bool prefix) {
  const std::string_view cc = At(r.country_code);
  for (const pd::CountryKey *k = std::lower_bound(
           std::begin(pd::kCountries), std::end(pd::kCountries), q,
           [](const pd::CountryKey&c, std::string_view key) { return At(c.key) < key; });
       k != std::end(pd::kCountries) && At(k->key).starts_with(q); ++k) {
    // Without prefix a longer key is passed over rather than ending the walk, and a key of another
    // country does not end it either, since several countries can share a beginning.
    if ((prefix || At(k->key).size() == q.size()) && At(k->country_code) == cc) {
      return QualifierRule::kCountry;
    }
  }
  for (const pd::ProvinceKey& k : pd::kProvinces) {
    // Province and country are compared as pool offsets, not as text, so the key has to carry the
    // very offsets the city record holds.
    if (k.province == r.province && k.country_code == r.country_code && At(k.key) == q) {
      return QualifierRule::kProvince;
    }
  }
  const std::string_view code = At(r.province_code);
  // Only a code made wholly of letters can be matched as a qualifier; one with digits is ignored.
  const bool letters = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  for (const uint32_t field : {r.province, r.province_hans, r.province_hant}) {
    if (field != 0 && (FoldedEqualOrBegins(At(field), q, prefix) ||
                       FoldedEqualOrBegins(WithoutDivisionWord(At(field)), q, prefix))) {
      return QualifierRule::kProvince;
    }
  }
  return letters && !prefix && FoldPlaceName(code) == q ? QualifierRule::kProvince
                                                        : QualifierRule::kNone;
}

// Keeps the cities the qualifier names (equal first; with none equal, beginning with it).
std::vector<std::pair<std::pair<uint32_t, MatchRule>, QualifierRule>> Narrowed(const Found& found,
                                                                               std::string_view q) {
  std::vector<std::pair<std::pair<uint32_t, MatchRule>, QualifierRule>> out;
  // The prefix pass runs only if the exact pass kept nothing, so a qualifier that names one
  // country fully does not also let in those it merely begins. An empty qualifier keeps every city
  // in the first pass.
  for (const bool prefix : {false, true}) {
    for (const auto& f : found.cities) {
      const QualifierRule rule =
          q.empty() ? QualifierRule::kNone : QualifierOf(pd::kCities[f.first], q, prefix);
      if (q.empty() || rule != QualifierRule::kNone) {
        out.emplace_back(f, rule);
      }
    }
    if (!out.empty() || q.empty()) {
      break;
    }
  }
  return out;
}

// The query's cities of one kind (equal, beginning, similar), narrowed, by population.
std::vector<City> Search(const Query& q, MatchRule kind, Script script) {
  Found found;
  if (kind == MatchRule::kSimilar) {
    CollectSimilar(q.name, found);
  } else {
    Collect(q.name, kind == MatchRule::kBeginning, found);
    // The fallback depends on the name alone: hits that the qualifier later rejects do not trigger
    // it. An ASCII name has no characters to convert.
    if (found.empty() && !IsAscii(q.name)) {
      const std::string simplified = Simplified(q.name);
      if (simplified != q.name) {
        Collect(simplified, kind == MatchRule::kBeginning, found);
      }
    }
  }
  std::vector<City> out;
  for (const auto& [f, rule] : Narrowed(found, q.qualifier)) {
    out.push_back(MakeCity(f.first, script, f.second));
    out.back().qualifier = rule;
  }
  // Similar names keep their order by distance, which sorting by population would destroy. The
  // stable sort leaves cities of equal population in the order found.
  if (kind != MatchRule::kSimilar) {
    std::stable_sort(out.begin(), out.end(),
                     [](const City& a, const City& b) { return a.population > b.population; });
  }
  return out;
}

// The one city of `equal` with `flag`, or nothing.
std::optional<std::size_t> OnlyWith(const std::vector<City>& equal, bool City::*flag) {
  std::optional<std::size_t> only;
  for (std::size_t i = 0; i < equal.size(); ++i) {
    if (equal[i].*flag) {
      // A second flagged city makes the flag useless for choosing, so the answer is none rather
      // than the first.
      if (only) {
        return std::nullopt;
      }
      only = i;
    }
  }
  return only;
}

// Which of several equal names a place takes: the most populous with ten times the next one's
// people (tzdata's cities, of unknown population, leave that open); else the capital; else a
// zone's city; else none.
std::optional<std::size_t> Chosen(const std::vector<City>& equal) {
  if (equal.size() <= 1) {
    return equal.empty() ? std::nullopt : std::optional<std::size_t>(0);
  }
  // An unknown population is stored as 0, which would make any known city look ten times larger.
  const bool known =
      std::none_of(equal.begin(), equal.end(), [](const City& c) { return c.population == 0; });
  // Needs the list sorted by falling population. Dividing avoids the overflow that multiplying by
  // ten could cause and gives the same answer: against 100000 people, 1000000 passes and 999999,
  // which divides to 99999, does not.
  if (known && equal[0].population / 10 >= equal[1].population) {
    return 0;
  }
  if (const std::optional<std::size_t> capital = OnlyWith(equal, &City::capital)) {
    return capital;
  }
  return OnlyWith(equal, &City::zone_city);
}

}  // namespace

std::vector<City> FindCities(std::string_view query, std::size_t limit, Script script) {
  const Query q = ReadQuery(query);
  std::vector<City> out;
  if (q.name.empty() || limit == 0) {
    return out;
  }
  out = Search(q, MatchRule::kName, script);
  // The city --place would take of the equal names comes first.
  if (const std::optional<std::size_t> chosen = Chosen(out); chosen && *chosen > 0) {
    // Moves the chosen city to the front and shifts those before it back by one, keeping their
    // order: with index 2, a b c d becomes c a b d.
    std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*chosen),
                out.begin() + static_cast<std::ptrdiff_t>(*chosen) + 1);
  }
  if (out.size() < limit) {
    std::vector<City> begins = Search(q, MatchRule::kBeginning, script);
    for (City& c : begins) {
      // A city can be equal by one of its names and begin with the query by another, so it may
      // come back from the second search. Those new to the list follow the equal names, whatever
      // their population.
      const bool seen = std::any_of(out.begin(), out.end(), [&c](const City& o) {
        return o.name == c.name && o.zone == c.zone && o.latitude == c.latitude &&
               o.longitude == c.longitude;
      });
      if (!seen) {
        out.push_back(std::move(c));
      }
    }
  }
  // Spelling guesses are made only when neither search found anything.
  if (out.empty()) {
    out = Search(q, MatchRule::kSimilar, script);
  }
  if (out.size() > limit) {
    out.resize(limit);
  }
  return out;
}

PlaceMatch FindPlace(std::string_view query, Script script, std::size_t limit) {
  const Query q = ReadQuery(query);
  PlaceMatch out;
  if (q.name.empty()) {
    return out;
  }
  std::vector<City> equal = Search(q, MatchRule::kName, script);
  // A city that merely begins with the query or resembles it is offered as a suggestion and not
  // taken as the place.
  if (equal.empty()) {
    out.suggestions = Search(q, MatchRule::kBeginning, script);
    if (out.suggestions.empty()) {
      out.suggestions = Search(q, MatchRule::kSimilar, script);
    }
    if (out.suggestions.size() > limit) {
      out.suggestions.resize(limit);
    }
    return out;
  }
  // When the equal names leave the choice open, the city stays unset and all of them go to the
  // others, up to the limit. The limit does not affect the chosen city.
  if (const std::optional<std::size_t> chosen = Chosen(equal)) {
    out.city = equal[*chosen];
    equal.erase(equal.begin() + static_cast<std::ptrdiff_t>(*chosen));
  }
  if (equal.size() > limit) {
    equal.resize(limit);
  }
  out.others = std::move(equal);
  return out;
}

std::size_t CityCount() noexcept { return kCityTotal; }

City CityAt(std::size_t index, Script script) {
  // An index past the end gives the last city instead of reading beyond the table.
  return MakeCity(static_cast<uint32_t>(std::min(index, kCityTotal - 1)), script, MatchRule::kName);
}

}  // namespace orvane
