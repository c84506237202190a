// The city data as the build writes it (places_gen.cpp) and places.cpp reads it: one pool of
// NUL-ended strings, the cities, and two indexes sorted by folded key. Offsets, not pointers,
// so that the tables need no relocation and cost nothing until a query reads them.
#pragma once

#include <cstdint>

namespace orvane::places_data {

enum CityFlag : uint8_t {
  kCapital = 1,     // its country's capital
  kZoneCity = 2,    // the city a tz zone is named after
  kFromTzdata = 4,  // found only in tzdata's zone table
};

// Offsets into kPool; 0 is "".
struct CityRecord {
  uint32_t name, name_hans, name_hant;
  uint32_t province, province_hans, province_hant, province_code;
  uint32_t country, country_hans, country_hant, country_code;
  uint32_t zone;
  double latitude, longitude;
  uint32_t population;
  uint8_t flags;
};

// What a key of the name index is.
enum KeyKind : uint8_t {
  kKeyName = 0,       // the data's English name
  kKeyChinese = 1,    // a Chinese name, simplified or traditional
  kKeyAlternate = 2,  // a former or alternate name
};

struct NameKey {
  uint32_t key;   // folded, in kPool
  uint32_t city;  // index into kCities
  uint8_t kind;
  uint8_t length;  // code points of the key, at most 255
};

// A country's folded name, code or common short form, for "NAME, COUNTRY".
struct CountryKey {
  uint32_t key;
  uint32_t country_code;
};

// Another code of a province ("BC", "NSW"), for "NAME, PROVINCE".
struct ProvinceKey {
  uint32_t key;                     // folded
  uint32_t country_code, province;  // as in CityRecord
};

}  // namespace orvane::places_data
