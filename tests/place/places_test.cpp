/*
 * Checks the city search, the longitude parser and the choice of a single place against the
 * built-in city data, so the expected names, zones and counts hold only for that data. FindCities
 * returns a ranked list that the tests read from the front. FindPlace gives either one settled
 * city or a list of candidates to choose from. ParseLongitude stands apart and turns typed text
 * into signed degrees.
 */
#include "place/places.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// Letter case and outer spaces don't matter, and a qualifier may follow an ASCII or a full-width
// comma, naming a province or a country code.
TEST(FindCities, ChineseAndEnglishNamesFindTheSameCity) {
  for (const char* query :
       {"成都", "Chengdu", "chengdu", "  CHENGDU ", "成都，四川", "Chengdu, CN"}) {
    const std::vector<City> found = FindCities(query);
    // The assertion ends the test on an empty result, since found[0] would then be undefined
    // behaviour.
    ASSERT_FALSE(found.empty()) << query;
    const City& c = found[0];
    EXPECT_EQ(c.name, "Chengdu") << query;
    EXPECT_EQ(c.name_zh, "成都");
    EXPECT_EQ(c.province_zh, "四川省");
    EXPECT_EQ(c.country_code, "CN");
    EXPECT_EQ(c.country_zh, "中国");
    EXPECT_EQ(c.zone, "Asia/Shanghai");
    EXPECT_NEAR(c.latitude, 30.67, 0.05);
    EXPECT_NEAR(c.longitude, 104.07, 0.05);
  }
}

// The data writes New York in traditional characters; simplified ones find it too, whole or as
// the beginning of the name.
TEST(FindCities, SimplifiedAndTraditionalCharactersFindTheSameCity) {
  for (const char* query : {"纽约", "紐約", "纽约市", "紐約市", "纽约，美国"}) {
    const std::vector<City> found = FindCities(query);
    ASSERT_FALSE(found.empty()) << query;
    EXPECT_EQ(found[0].name, "New York") << query;
    EXPECT_EQ(found[0].zone, "America/New_York");
  }
  const PlaceMatch match = FindPlace("纽约");
  ASSERT_TRUE(match.city);
  EXPECT_EQ(match.city->name, "New York");
}

TEST(FindCities, AnAmbiguousNameGivesCandidatesLargestFirstAndAQualifierNarrowsThem) {
  const std::vector<City> all = FindCities("Springfield");
  ASSERT_GE(all.size(), 5U);
  for (std::size_t i = 1; i < all.size(); ++i) {
    // Population order is checked only between neighbours that both bear the exact name; longer
    // names may follow with larger populations.
    if (all[i].name == "Springfield" && all[i - 1].name == "Springfield") {
      EXPECT_GE(all[i - 1].population, all[i].population);
    }
  }
  EXPECT_EQ(all[0].name, "Springfield");  // equal names before longer ones
  const std::vector<City> illinois = FindCities("Springfield, Illinois");
  ASSERT_FALSE(illinois.empty());
  EXPECT_EQ(illinois[0].province, "Illinois");
  EXPECT_EQ(illinois[0].zone, "America/Chicago");
  EXPECT_EQ(FindCities("Springfield", 3).size(), 3U);
}

TEST(FindCities, ZonesAbroad) {
  const std::vector<City> ny = FindCities("New York", 1);
  ASSERT_EQ(ny.size(), 1U);
  EXPECT_EQ(ny[0].zone, "America/New_York");
  EXPECT_NEAR(ny[0].longitude, -74.006, 0.01);
  const std::vector<City> tokyo = FindCities("东京", 1);
  ASSERT_EQ(tokyo.size(), 1U);
  EXPECT_EQ(tokyo[0].zone, "Asia/Tokyo");
}

// A qualifier without a name finds nothing, nor does a known name whose qualifier doesn't fit. The
// explicit length 3 keeps the leading NUL in the view, so the invalid UTF-8 bytes after it are
// passed too.
TEST(FindCities, NothingForEmptyOrUnknownQueries) {
  EXPECT_TRUE(FindCities("").empty());
  EXPECT_TRUE(FindCities("   ").empty());
  EXPECT_TRUE(FindCities(", China").empty());
  EXPECT_TRUE(FindCities("Xyzzyqwv").empty());
  EXPECT_TRUE(FindCities("Chengdu, Illinois").empty());
  EXPECT_TRUE(FindCities(std::string_view("\0\xff\xfe", 3)).empty());
  EXPECT_TRUE(FindCities("Chengdu", 0).empty());
}

// An exact count, so adding or removing a city in the data means changing this number.
TEST(CityCount, TheWholeData) { EXPECT_EQ(CityCount(), 24361U); }

TEST(ParseLongitude, DegreesEastPositive) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // A letter sets the sign, so "74W" is -74, but a sign and a letter together are refused. Both
  // 180 and -180 are accepted, while exponents, decimal commas and full-width digits give no
  // value.
  const Case cases[] = {{"104.07", 104.07}, {"-74.006", -74.006}, {"74W", -74.0},
                        {"116.4e", 116.4},  {" +120 ", 120.0},    {"180", 180.0},
                        {"-180", -180.0},   {"180.5", {}},        {"", {}},
                        {"E", {}},          {"-74W", {}},         {"+-5", {}},
                        {"1e2", {}},        {"nan", {}},          {"12,5", {}},
                        {"０", {}}};
  for (const Case& c : cases) {
    const std::optional<double> got = ParseLongitude(c.text);
    EXPECT_EQ(got.has_value(), c.value.has_value()) << c.text;
    // Values are compared only when both exist, so a mismatch is reported above without
    // dereferencing an empty optional.
    if (got && c.value) {
      EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
    }
  }
}

TEST(FindPlace, OneEqualNameIsChosenSeveralAreCandidates) {
  const PlaceMatch beijing = FindPlace("北京");
  ASSERT_TRUE(beijing.city);
  EXPECT_EQ(beijing.city->name, "Beijing");
  // Only one city begins with this, and none is called so; two begin with "Chengd".
  const PlaceMatch prefix = FindPlace("Kunmi");
  ASSERT_TRUE(prefix.city);
  EXPECT_EQ(prefix.city->name, "Kunming");
  EXPECT_EQ(FindPlace("Chengd").candidates.size(), 2U);
  const PlaceMatch london = FindPlace("London");
  EXPECT_FALSE(london.city);
  ASSERT_GE(london.candidates.size(), 2U);
  for (const City& c : london.candidates) {
    EXPECT_EQ(c.name, "London");  // Londonderry is no candidate of an equal name
  }
  // The qualifier leaves one London, so the name that was ambiguous above now settles on a city.
  const PlaceMatch uk = FindPlace("London, GB");
  ASSERT_TRUE(uk.city);
  EXPECT_EQ(uk.city->zone, "Europe/London");
  const PlaceMatch none = FindPlace("Xyzzyqwv");
  EXPECT_FALSE(none.city);
  EXPECT_TRUE(none.candidates.empty());
  // The limit caps the candidates too.
  EXPECT_EQ(FindPlace("Springfield", 3).candidates.size(), 3U);
}

}  // namespace
}  // namespace orvane
