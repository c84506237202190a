/*
 * Exercises the city lookup from typed text to a named place. FindCities returns a ranked list,
 * each city tagged with the rule that matched it, while FindPlace settles on one city or leaves it
 * empty and passes back equal names or suggestions instead. ChoiceNote then words that outcome for
 * the user. Name folding and longitude parsing are checked on their own. The expectations name
 * real cities, so they depend on the city data and its ranking, and one test also reads the
 * system's tzdata tables.
 */
#include "place/places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "place/place_fold.h"

namespace orvane {
namespace {

// Only the first result is checked, so more matches may follow it. The queries vary case, padding,
// full-width letters and both comma forms. The part after the comma may be a province without its
// suffix (四川 for 四川省), a country code or a country name in either language.
TEST(FindCities, ChineseAndEnglishNamesFindTheSameCity) {
  for (const char* query : {"成都", "Chengdu", "chengdu", "  CHENGDU ", "成都，四川", "Chengdu, CN",
                            "Chengdu, China", "成都, 中国", "ＣＨＥＮＧＤＵ"}) {
    const std::vector<City> found = FindCities(query);
    ASSERT_FALSE(found.empty()) << query;
    const City& c = found[0];
    EXPECT_EQ(c.name, "Chengdu") << query;
    EXPECT_EQ(c.name_zh, "成都");
    EXPECT_EQ(c.province_zh, "四川省");
    EXPECT_EQ(c.country_code, "CN");
    EXPECT_EQ(c.country_zh, "中国");
    EXPECT_EQ(c.zone, "Asia/Shanghai");
    // A twentieth of a degree of longitude is 12 seconds of solar time, at 4 minutes to the
    // degree.
    EXPECT_NEAR(c.latitude, 30.67, 0.05);
    EXPECT_NEAR(c.longitude, 104.07, 0.05);
  }
}

// The data writes New York in traditional characters; either script, or a mix, finds it, and
// the names come back in the script asked for.
TEST(FindCities, EitherScriptFindsAndEachIsShown) {
  // 紐约 mixes the scripts within one word, and the forms with and without 市 must lead to the same
  // city. The country after the comma may be in either script too.
  for (const char* query :
       {"纽约", "紐約", "纽约市", "紐約市", "紐约", "纽约，美国", "紐約, 美國"}) {
    const std::vector<City> found = FindCities(query);
    ASSERT_FALSE(found.empty()) << query;
    EXPECT_EQ(found[0].name, "New York") << query;
    EXPECT_EQ(found[0].zone, "America/New_York");
  }
  // at(0) throws on an empty result, so a failed lookup fails the test instead of reading past the
  // end.
  const City hans = FindCities("New York", 1, Script::kSimplified).at(0);
  const City hant = FindCities("New York", 1, Script::kTraditional).at(0);
  EXPECT_EQ(hans.name_zh, "纽约");  // the standard form; the data's 紐約市 still finds it
  EXPECT_EQ(hant.name_zh, "紐約");
  EXPECT_EQ(FindCities("Vancouver", 1).at(0).name_zh, "温哥华");
  EXPECT_EQ(FindCities("Sydney", 1).at(0).province_zh, "新南威尔士州");  // the repository's
  EXPECT_EQ(FindCities("Sydney", 1, Script::kTraditional).at(0).province_zh, "新南威爾士州");
  EXPECT_EQ(FindCities("Boston", 1).at(0).province_zh, "麻萨诸塞州");  // the data's own form
  // The region decides the script: TW and HK give traditional, SG simplified, and a locale that
  // names no Chinese region, such as C, falls back to simplified.
  EXPECT_EQ(ScriptForLocale("zh_TW.UTF-8"), Script::kTraditional);
  EXPECT_EQ(ScriptForLocale("zh_HK"), Script::kTraditional);
  EXPECT_EQ(ScriptForLocale("zh_SG.UTF-8"), Script::kSimplified);
  EXPECT_EQ(ScriptForLocale("C"), Script::kSimplified);
  // The script name must match in case exactly, unlike city names.
  EXPECT_EQ(ParseScript("hant"), Script::kTraditional);
  EXPECT_FALSE(ParseScript("Hant"));
}

// What people type: accents, case, old names, country and province names and codes.
TEST(FindPlace, WhatPeopleType) {
  struct Case {
    const char* query;
    const char* name;
    const char* zone;
    MatchRule rule;
  };
  // The rule records which kind of name matched, not how well: Macau and Macao reach the same city
  // by different rules, and both Chinese scripts count as kChineseName. The zone tells namesakes
  // apart. Sydney, NSW and Sydney, NS differ only there, and the CA of London, CA is read as
  // Canada, not California.
  const Case cases[] = {
      {"Sao Paulo", "São Paulo", "America/Sao_Paulo", MatchRule::kName},
      {"ZURICH", "Zurich", "Europe/Zurich", MatchRule::kName},
      {"Peking", "Beijing", "Asia/Shanghai", MatchRule::kAlternateName},
      {"Bombay", "Mumbai", "Asia/Kolkata", MatchRule::kAlternateName},
      {"Saigon", "Ho Chi Minh City", "Asia/Ho_Chi_Minh", MatchRule::kAlternateName},
      {"Macau", "Macau", "Asia/Macau", MatchRule::kName},
      {"Macao", "Macau", "Asia/Macau", MatchRule::kAlternateName},
      {"澳门", "Macau", "Asia/Macau", MatchRule::kChineseName},
      {"澳門", "Macau", "Asia/Macau", MatchRule::kChineseName},
      {"新加坡", "Singapore", "Asia/Singapore", MatchRule::kChineseName},
      {"圣保罗", "São Paulo", "America/Sao_Paulo", MatchRule::kChineseName},
      {"London, UK", "London", "Europe/London", MatchRule::kName},
      {"London, England", "London", "Europe/London", MatchRule::kName},
      {"London, CA", "London", "America/Toronto", MatchRule::kName},
      {"Washington, DC", "Washington D.C.", "America/New_York", MatchRule::kAlternateName},
      {"Washington, D.C.", "Washington D.C.", "America/New_York", MatchRule::kAlternateName},
      {"Springfield, IL", "Springfield", "America/Chicago", MatchRule::kName},
      {"Vancouver, BC", "Vancouver", "America/Vancouver", MatchRule::kName},
      {"Vancouver, WA", "Vancouver", "America/Los_Angeles", MatchRule::kName},
      {"Sydney, NSW", "Sydney", "Australia/Sydney", MatchRule::kName},
      {"Sydney, NS", "Sydney", "America/Glace_Bay", MatchRule::kName},
      {"Portland, OR", "Portland", "America/Los_Angeles", MatchRule::kName},
      {"伦敦，英国", "London", "Europe/London", MatchRule::kChineseName},
      {"Kunming", "Kunming", "Asia/Shanghai", MatchRule::kName},
      {"首尔", "Seoul", "Asia/Seoul", MatchRule::kChineseName},
      {"釜山", "Busan", "Asia/Seoul", MatchRule::kChineseName},
      {"拉哥斯", "Lagos", "Africa/Lagos", MatchRule::kChineseName},  // the data's own form
      {"拉各斯", "Lagos", "Africa/Lagos", MatchRule::kChineseName},
      {"华盛顿", "Washington D.C.", "America/New_York", MatchRule::kChineseName},
      {"Kuwait", "Kuwait City", "Asia/Kuwait", MatchRule::kAlternateName},
  };
  for (const Case& c : cases) {
    const PlaceMatch m = FindPlace(c.query);
    // The assertion comes before the dereferences below; it ends the test at the first query that
    // finds no city.
    ASSERT_TRUE(m.city) << c.query;
    EXPECT_EQ(m.city->name, c.name) << c.query;
    EXPECT_EQ(m.city->zone, c.zone) << c.query;
    EXPECT_EQ(m.city->match, c.rule) << c.query;
  }
  // Both qualifiers follow a comma in the same way; the result records whether the province or the
  // country accepted it.
  EXPECT_EQ(FindPlace("Springfield, IL").city->qualifier, QualifierRule::kProvince);
  EXPECT_EQ(FindPlace("London, UK").city->qualifier, QualifierRule::kCountry);
}

// Of several equal names: the capital, the far most populous, a zone's city, or none.
TEST(FindPlace, OfSeveralEqualNamesOneByRuleOrNone) {
  // When a city is chosen, the others are its namesakes without it, so the first of them here is
  // already the one in Ontario.
  const PlaceMatch london = FindPlace("London");
  ASSERT_TRUE(london.city);
  EXPECT_EQ(london.city->zone, "Europe/London");
  ASSERT_FALSE(london.others.empty());
  EXPECT_EQ(london.others[0].province, "Ontario");
  // The note repeats the query as typed and ends with a query that would pick the first namesake.
  // Its place names follow the language of the query, as the Chinese case below shows for the same
  // city.
  EXPECT_EQ(ChoiceNote("London", london),
            "London = London, England (also: London, Ontario …; use 'London, CA')");
  EXPECT_EQ(ChoiceNote("伦敦", FindPlace("伦敦")),
            "伦敦 = 伦敦, 英格兰 (also: 伦敦, 安大略 …; use '伦敦, CA')");
  EXPECT_EQ(FindPlace("Sydney").city->zone, "Australia/Sydney");
  EXPECT_EQ(FindPlace("Vancouver").city->zone, "America/Vancouver");  // a zone's city
  const PlaceMatch washington = FindPlace("Washington");
  ASSERT_TRUE(washington.city);
  EXPECT_TRUE(washington.city->capital);
  EXPECT_GE(washington.others.size(), 2U);
  EXPECT_NE(ChoiceNote("Washington", washington).find(" …; use '"), std::string::npos);
  // Springfield, Missouri has fewer than ten times the people of the next one.
  const PlaceMatch springfield = FindPlace("Springfield");
  // With no city chosen, the others hold the candidates, the most populous first. The size check
  // also makes sure that the loop below has pairs to compare.
  EXPECT_FALSE(springfield.city);
  ASSERT_GE(springfield.others.size(), 5U);
  for (std::size_t i = 1; i < springfield.others.size(); ++i) {
    EXPECT_EQ(springfield.others[i].name, "Springfield");
    EXPECT_GE(springfield.others[i - 1].population, springfield.others[i].population);
  }
  // The third argument caps how many namesakes come back.
  EXPECT_EQ(FindPlace("Springfield", Script::kSimplified, 3).others.size(), 3U);
  EXPECT_EQ(ChoiceNote("Springfield", springfield), "");
  EXPECT_EQ(ChoiceNote("Chengdu", FindPlace("Chengdu")), "");  // one of that name: no note
}

// A name that only resembles or begins a city's is never taken; it is suggested.
TEST(FindPlace, ResemblanceSuggestsAndNeverResolves) {
  struct Case {
    const char* query;
    const char* suggested;  // nullptr: no suggestion
  };
  // Londn lacks one letter of London and Nwe York swaps two neighbours, which is near enough to
  // suggest. Lndn lacks two letters and Lxxxon has three wrong, which is too far. Kunmi and Chengd
  // are beginnings of names.
  const Case cases[] = {{"Londn", "London"},      {"Nwe York", "New York"}, {"Kunmi", "Kunming"},
                        {"Chengd", "Chengdu"},    {"Lndn", nullptr},        {"Lxxxon", nullptr},
                        {"Atlantisxyz", nullptr}, {"Xyzzyqwv", nullptr}};
  for (const Case& c : cases) {
    const PlaceMatch m = FindPlace(c.query);
    EXPECT_FALSE(m.city) << c.query;
    // The others are reserved for cities that bear the name itself, so near matches must not
    // appear there.
    EXPECT_TRUE(m.others.empty()) << c.query;
    if (c.suggested == nullptr) {
      EXPECT_TRUE(m.suggestions.empty()) << c.query << ": " << SuggestionList(c.query, m);
    } else {
      ASSERT_FALSE(m.suggestions.empty()) << c.query;
      EXPECT_EQ(m.suggestions[0].name, c.suggested) << c.query;
    }
  }
  // FindCities does return such near matches, so a caller that needs the exact place has to look
  // at the match rule or use FindPlace.
  EXPECT_EQ(FindCities("Londn", 1).at(0).match, MatchRule::kSimilar);
  EXPECT_EQ(FindCities("Kunmi", 1).at(0).match, MatchRule::kBeginning);
}

// Splits a tab-separated tzdata table into rows, skipping blank lines and # comments. A file that
// can't be opened gives no rows and no error, so the caller has to check that it got enough.
std::vector<std::vector<std::string>> ZoneTable(const char* path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> row;
    std::stringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) {
      row.push_back(f);
    }
    rows.push_back(row);
  }
  return rows;
}

// Every zone tzdata lists with coordinates: its city is found by name, in that zone, with a
// Chinese name, and with the country's code it is taken.
TEST(FindPlace, EveryZonesCity) {
  // Shared by both tables, so a zone listed in both is checked once.
  std::set<std::string> zones;
  for (const char* table : {"/usr/share/zoneinfo/zone1970.tab", "/usr/share/zoneinfo/zone.tab"}) {
    for (const auto& row : ZoneTable(table)) {
      ASSERT_GE(row.size(), 3U);
      const std::string& zone = row[2];
      if (!zones.insert(zone).second) {
        continue;
      }
      // Takes the last part of the zone name: America/Argentina/Buenos_Aires becomes "Buenos
      // Aires". Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole
      // name.
      std::string name = zone.substr(zone.rfind('/') + 1);
      std::replace(name.begin(), name.end(), '_', ' ');
      // The high limit matters because the city in this zone may rank behind larger namesakes
      // elsewhere.
      const std::vector<City> found = FindCities(name, 1000);
      // A city whose name merely begins with the text doesn't count, even in the right zone.
      const auto in_zone = std::find_if(found.begin(), found.end(), [&](const City& c) {
        return c.zone == zone && c.match != MatchRule::kBeginning;
      });
      ASSERT_NE(in_zone, found.end()) << zone;
      EXPECT_FALSE(in_zone->name_zh.empty()) << zone;
      // The code comes from the city found, since the first column of zone1970.tab can list
      // several countries.
      const PlaceMatch m = FindPlace(name + ", " + in_zone->country_code);
      ASSERT_TRUE(m.city) << zone;
      EXPECT_EQ(m.city->zone, zone);
    }
  }
  // Fails if the tables were missing or nearly empty, when the loop above would have checked
  // little or nothing.
  EXPECT_GT(zones.size(), 300U);
}

// Every capital and the thousand most populous cities have a Chinese name.
TEST(CityAt, CapitalsAndTheLargestCitiesHaveChineseNames) {
  std::vector<City> all;
  std::size_t capitals = 0;
  for (std::size_t i = 0; i < CityCount(); ++i) {
    all.push_back(CityAt(i));
    if (all.back().capital) {
      ++capitals;
      EXPECT_FALSE(all.back().name_zh.empty()) << all.back().name;
    }
  }
  // Guards against a lost capital flag, which would let the check in the loop pass without testing
  // a city.
  EXPECT_GT(capitals, 190U);
  std::sort(all.begin(), all.end(),
            [](const City& a, const City& b) { return a.population > b.population; });
  for (std::size_t i = 0; i < 1000; ++i) {
    EXPECT_FALSE(all[i].name_zh.empty()) << all[i].name << ", " << all[i].country_code;
  }
  EXPECT_GT(CityCount(), 24361U);  // geonames' cities and tzdata's
}

TEST(FoldPlaceName, CaseAccentsAndPunctuationAside) {
  // A hyphen becomes a space, while full stops and apostrophes vanish. Folding can lengthen the
  // text, as ß becomes ss. A NUL or malformed UTF-8 empties the whole result, not just the bad
  // byte; the explicit length 3 keeps the NUL from ending the test string early.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"São Paulo", "sao paulo"},
      {"ZÜRICH", "zurich"},
      {"St. John's", "st johns"},
      {"Tai’an", "taian"},
      {"Łódź", "lodz"},
      {"Straße", "strasse"},
      {"ＬＯＮＤＯＮ", "london"},
      {"  New \t York ", "new york"},
      {"Port-au-Prince", "port au prince"},
      {"成都\u3000", "成都"},
      {"Ærøskøbing", "aeroskobing"},
      {"", ""},
      {std::string_view("a\0b", 3), ""},
      {"\xff", ""}};
  for (const auto& [text, folded] : cases) {
    EXPECT_EQ(FoldPlaceName(text), folded) << text;
  }
}

// A qualifier with no name before it finds nothing, and one that contradicts the name is not
// ignored: Chengdu, Illinois does not fall back to Chengdu. A limit of 0 gives an empty list even
// for a known city.
TEST(FindCities, NothingForEmptyOrUnknownQueries) {
  EXPECT_TRUE(FindCities("").empty());
  EXPECT_TRUE(FindCities("   ").empty());
  EXPECT_TRUE(FindCities(", China").empty());
  EXPECT_TRUE(FindCities("Xyzzyqwv").empty());
  EXPECT_TRUE(FindCities("Chengdu, Illinois").empty());
  EXPECT_TRUE(FindCities(std::string_view("\0\xff\xfe", 3)).empty());
  EXPECT_TRUE(FindCities("Chengdu", 0).empty());
  // The name must not be cut at the NUL or joined across it into London.
  EXPECT_FALSE(FindPlace(std::string_view("Lon\0don", 7)).city);
}

TEST(ParseLongitude, DegreesEastPositive) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Both ends of the range, 180 and -180, are accepted. A letter in either case may give the
  // direction, but not together with a minus sign. The entire text has to be a plain decimal: 1e2
  // is refused although 100 would be in range, and so are a decimal comma and full-width digits.
  const Case cases[] = {{"104.07", 104.07}, {"-74.006", -74.006}, {"74W", -74.0},
                        {"116.4e", 116.4},  {" +120 ", 120.0},    {"180", 180.0},
                        {"-180", -180.0},   {"180.5", {}},        {"", {}},
                        {"E", {}},          {"-74W", {}},         {"+-5", {}},
                        {"1e2", {}},        {"nan", {}},          {"12,5", {}},
                        {"０", {}}};
  for (const Case& c : cases) {
    const std::optional<double> got = ParseLongitude(c.text);
    EXPECT_EQ(got.has_value(), c.value.has_value()) << c.text;
    // The check above doesn't stop the test on a mismatch, so both values must be present before
    // they are read.
    if (got && c.value) {
      EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvane
