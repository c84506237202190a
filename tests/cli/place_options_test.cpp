/*
 * Checks how the zone, place, longitude and solar time options become cast settings, and how the
 * moments and pillar changes that follow from them are reported. The first tests call
 * ResolvePlaceOptions and look at its settings, errors, notes and candidates. The JSON tests build
 * CastSettings directly, pass them through ComputeCastMoments and, for pillar changes,
 * FindBoundaries, then parse what the writers produced. The clock test changes TZ for the whole
 * process and puts it back before it ends.
 */
#include "cli/place_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace orvane::cli {
namespace {

// The writers' bytes, read back by an independent JSON reader.
nlohmann::ordered_json TimeJson(const CastSettings& s, const CastMoments& m) {
  // The writer lives in an inner block and is flushed there, so it is finished with the string
  // before the string is parsed.
  std::string out;
  {
    PieceWriter w(out);
    PutTimeJson(s, m, w);
    w.Flush();
  }
  return nlohmann::ordered_json::parse(out);
}

// The solar_time flag must match the settings the moments came from, since it decides which clock
// an hour change is said to be on.
nlohmann::ordered_json BoundariesJson(const std::vector<Boundary>& b, const CastMoments& m,
                                      bool solar_time) {
  std::string out;
  {
    PieceWriter w(out);
    PutBoundariesJson(b, m, solar_time, w);
    w.Flush();
  }
  return nlohmann::ordered_json::parse(out);
}

TEST(ResolvePlaceOptions, APlaceBringsItsZoneAndLongitude) {
  // The fields are zone, place, longitude and solar time in that order; {} leaves a field not
  // given.
  const PlaceSettingsResult r = ResolvePlaceOptions({{}, "成都", {}, true});
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->zone.name, "Asia/Shanghai");
  ASSERT_TRUE(r.settings->place);
  EXPECT_EQ(r.settings->place->name, "成都");
  EXPECT_NEAR(r.settings->place->longitude, 104.07, 0.01);
  EXPECT_TRUE(r.settings->solar_time);
  // --zone wins over the city's zone, --longitude over its longitude.
  const PlaceSettingsResult z = ResolvePlaceOptions({"UTC+8", "New York", "-74", false});
  // Both overrides show at once: New York would bring its own zone and a longitude near -74.006,
  // but the result has UTC+8 and exactly -74.
  ASSERT_TRUE(z.settings) << z.error;
  EXPECT_TRUE(z.settings->zone.IsBeijingStandard());
  EXPECT_DOUBLE_EQ(z.settings->place->longitude, -74.0);
  EXPECT_EQ(ResolvePlaceOptions({}).settings->IsDefault(), true);
}

TEST(ResolvePlaceOptions, AmbiguousUnknownAndBadValuesAreUsageErrors) {
  // Portland is refused because its namesakes are too evenly matched to choose from, so there are
  // no settings. The result carries the choices twice, as tab-separated rows and as one line of
  // names.
  const PlaceSettingsResult portland = ResolvePlaceOptions({{}, "Portland", {}, false});
  EXPECT_FALSE(portland.settings);
  EXPECT_EQ(portland.error,
            "--place 'Portland' is ambiguous; give one of these as NAME, PROVINCE or NAME, "
            "COUNTRY");
  EXPECT_NE(portland.candidates.find("\tAmerica/Los_Angeles\tPortland\n"), std::string::npos);
  EXPECT_NE(portland.candidates.find("\tAmerica/New_York\tPortland\n"), std::string::npos);
  EXPECT_NE(portland.candidate_names.find("波特兰, 俄勒冈州, 美国; "), std::string::npos)
      << portland.candidate_names;
  const PlaceSettingsResult london = ResolvePlaceOptions({{}, "London", {}, false});
  // London also has a namesake, yet it resolves to the English city. The note tells the user which
  // one was taken and how to ask for the other.
  ASSERT_TRUE(london.settings);
  EXPECT_EQ(london.settings->zone.name, "Europe/London");
  ASSERT_EQ(london.notes.size(), 1U);
  EXPECT_EQ(london.notes[0],
            "note: London = London, England (also: London, Ontario …; use 'London, CA')");
  const PlaceSettingsResult ontario = ResolvePlaceOptions({{}, "London, CA", {}, false});
  // With a qualifier the choice is the user's own, so the same name gives the Canadian city and no
  // note.
  ASSERT_TRUE(ontario.settings);
  EXPECT_EQ(ontario.settings->zone.name, "America/Toronto");
  EXPECT_TRUE(ontario.notes.empty());
  EXPECT_EQ(ResolvePlaceOptions({{}, "Xyzzyqwv", {}, false}).error, "no city matches 'Xyzzyqwv'");
  EXPECT_EQ(ResolvePlaceOptions({{}, "Kunmi", {}, false}).error,
            "no city matches 'Kunmi'; did you mean Kunming, Yunnan Province?");
  EXPECT_EQ(ResolvePlaceOptions({"Mars/Base", {}, {}, false}).error,
            "unknown time zone 'Mars/Base'");
  // A longitude runs from -180 to 180, so 200 is refused.
  EXPECT_FALSE(ResolvePlaceOptions({{}, {}, "200", false}).settings);
  EXPECT_EQ(ResolvePlaceOptions({"", {}, {}, false}).error,
            "--zone takes a zone name (UTC+8, Asia/Shanghai, ...)");
  // Solar time is worked out from a longitude, and a zone alone does not supply one.
  EXPECT_EQ(ResolvePlaceOptions({"Asia/Tokyo", {}, {}, true}).error,
            "--solar-time needs --place or --longitude");
}

TEST(NowIn, TheZonesClockWhateverTzSays) {
  const char* saved = std::getenv("TZ");
  // The value is copied before setenv, which may invalidate the pointer from getenv. After that
  // the pointer is only compared with null.
  const std::string before = saved != nullptr ? saved : "";
  // With TZ at UTC, a NowIn that read the process's own zone would be eight hours off.
  setenv("TZ", "UTC", 1);
  const DateTime beijing = NowIn({});
  const DateTime expected = BeijingStandardTime(CurrentUtc());
  // NowIn cuts the seconds off, so at 10:30:59 it gives 10:30:00, 59 s behind. The rest of the
  // tolerance is for time passing between the two calls.
  EXPECT_LE(std::llabs(SecondsFromDateTime(beijing) - SecondsFromDateTime(expected)), 61);
  const DateTime tokyo = NowIn(*ResolveZone("Asia/Tokyo").zone);
  // Tokyo is one hour ahead of Beijing, hence the 3600. Both values are cut to the minute, so they
  // differ by a further 60 s if the minute turns between the calls.
  EXPECT_LE(std::llabs(SecondsFromDateTime(tokyo) - SecondsFromDateTime(beijing) - 3600), 61);
  EXPECT_EQ(tokyo.second, 0);
  // A variable that was not set is removed again, since an empty TZ is not the same as none. The
  // checks above are expectations, so a failed one still reaches this point.
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

TEST(BoundaryNote, AheadAndPassedOnTheirClocks) {
  // The third field is the distance in seconds, positive for a change still to come: 300 reads as
  // 5 min 0 s. The last field is the pillar on the far side, the new one when ahead and the old
  // one when passed.
  const Boundary ahead{PillarKind::kHour, {{2021, 7, 23}, 11, 0, 0}, 300, "丙午"};
  EXPECT_EQ(BoundaryNote(ahead, false),
            "note: the hour pillar turns 丙午 in 5 min 0 s, at 2021-07-23 11:00:00 (local time)");
  EXPECT_EQ(BoundaryNote(ahead, true),
            "note: the hour pillar turns 丙午 in 5 min 0 s, at 2021-07-23 11:00:00 (solar time)");
  const Boundary passed{PillarKind::kMonth, {{2021, 8, 7}, 9, 53, 48}, -12, "乙未"};
  // A month change is given in Beijing time even with solar time on; the flag matters for the hour
  // pillar above.
  EXPECT_EQ(BoundaryNote(passed, true),
            "note: the month pillar turned from 乙未 12 s ago, at 2021-08-07 09:53:48 (Beijing "
            "time)");
}

TEST(TimeJson, TheInstantZoneOffsetAndClocks) {
  const CastSettings s{*ResolveZone("America/New_York").zone, CastPlace{"紐約市", -74.006}, true};
  // 10:30 in New York in July is four hours behind UTC, so the instant is 14:30 UTC and 22:30 in
  // Beijing. The offset in seconds is -4 × 3600 = -14400.
  const CastMoments m = *ComputeCastMoments(s, {{2021, 7, 23}, 10, 30, 0}).moments;
  const nlohmann::ordered_json j = TimeJson(s, m);
  EXPECT_EQ(j.at("utc"), "2021-07-23T14:30:00Z");
  EXPECT_EQ(j.at("zone"), "America/New_York");
  EXPECT_EQ(j.at("offset"), "-04:00");
  EXPECT_EQ(j.at("offset_seconds"), -14400);
  EXPECT_EQ(j.at("summer"), true);
  EXPECT_EQ(j.at("wall"), "2021-07-23 10:30:00");
  EXPECT_EQ(j.at("wall_kind"), "unique");
  EXPECT_EQ(j.at("beijing"), "2021-07-23 22:30:00");
  EXPECT_TRUE(j.at("solar").is_string());
  // The sundial is about 6 min 27 s behind mean time in late July, which is -387 s; 15 s either
  // way is allowed.
  EXPECT_NEAR(j.at("equation_of_time").get<double>(), -6 * 60 - 27, 15);
  EXPECT_EQ(j.at("place").at("name"), "紐約市");
  // Default settings have no longitude, so the solar and place keys are present with null instead
  // of being left out.
  const nlohmann::ordered_json d =
      TimeJson({}, *ComputeCastMoments({}, {{2021, 7, 23}, 10, 30, 0}).moments);
  EXPECT_EQ(d.at("zone"), "UTC+8");
  EXPECT_EQ(d.at("offset"), "+08:00");
  EXPECT_TRUE(d.at("solar").is_null());
  EXPECT_TRUE(d.at("place").is_null());
}

TEST(BoundariesJson, EachChangeWithItsUtcInstant) {
  const CastSettings s{*ResolveZone("America/New_York").zone, {}, false};
  // 10:55 is 300 s before the double-hour that begins at 11:00, and 11:00 at four hours behind UTC
  // is 15:00 UTC. FindBoundaries gets both clocks because the hour is judged on the local one and
  // the month on Beijing's.
  const CastMoments m = *ComputeCastMoments(s, {{2021, 7, 23}, 10, 55, 0}).moments;
  const std::vector<Boundary> b = FindBoundaries(m.beijing, m.local);
  const nlohmann::ordered_json j = BoundariesJson(b, m, false);
  ASSERT_EQ(j.size(), 1U);
  EXPECT_EQ(j[0].at("pillar"), "hour");
  EXPECT_EQ(j[0].at("instant"), "2021-07-23 11:00:00");
  EXPECT_EQ(j[0].at("clock"), "local");
  EXPECT_EQ(j[0].at("utc"), "2021-07-23T15:00:00Z");
  EXPECT_EQ(j[0].at("seconds_away"), 300);
  EXPECT_DOUBLE_EQ(j[0].at("minutes_away").get<double>(), 5.0);
  EXPECT_EQ(j[0].at("other"), "丙午");
}

}  // namespace
}  // namespace orvane::cli
