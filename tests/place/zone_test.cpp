#include "place/zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

namespace orvane {
namespace {

struct OffsetCase {
  const char* zone;
  DateTime wall;
  int offset_hours_times_4;  // read with, in quarter hours east (for +5:45)
  WallKind kind;
};

// Offsets known from each country's rules: US summer time from the second Sunday of March to
// the first Sunday of November (also after 2037, from the rule tzdata keeps); China's summer
// time of 1986-1991 (1988: 17 April to 11 September, changes at 02:00) and of the 1940s.
const OffsetCase kOffsetCases[] = {
    {"America/New_York", {{2038, 7, 1}, 12, 0, 0}, -16, WallKind::kUnique},
    {"America/New_York", {{2041, 7, 1}, 12, 0, 0}, -16, WallKind::kUnique},
    {"America/New_York", {{2044, 7, 1}, 12, 0, 0}, -16, WallKind::kUnique},
    {"America/New_York", {{2048, 7, 1}, 12, 0, 0}, -16, WallKind::kUnique},
    {"America/New_York", {{2048, 1, 1}, 12, 0, 0}, -20, WallKind::kUnique},
    {"Asia/Shanghai", {{1988, 7, 1}, 12, 0, 0}, 36, WallKind::kUnique},
    {"Asia/Shanghai", {{1988, 4, 17}, 1, 59, 59}, 32, WallKind::kUnique},
    {"Asia/Shanghai", {{1988, 4, 17}, 3, 0, 0}, 36, WallKind::kUnique},
    {"Asia/Shanghai", {{1947, 7, 1}, 12, 0, 0}, 36, WallKind::kUnique},
    {"Asia/Shanghai", {{1992, 7, 1}, 12, 0, 0}, 32, WallKind::kUnique},
    {"Asia/Kathmandu", {{2021, 7, 1}, 12, 0, 0}, 23, WallKind::kUnique},
    {"Europe/London", {{2045, 7, 1}, 12, 0, 0}, 4, WallKind::kUnique},
    {"Australia/Sydney", {{2040, 1, 1}, 12, 0, 0}, 44, WallKind::kUnique},
    // By default a skipped hour is read on the old offset, so the instant falls after the
    // change; a repeated one is taken on the summer offset, its first occurrence.
    {"America/New_York", {{2040, 3, 11}, 2, 30, 0}, -20, WallKind::kSkipped},
    {"America/New_York", {{2040, 11, 4}, 1, 30, 0}, -16, WallKind::kRepeated},
    {"Asia/Shanghai", {{1988, 4, 17}, 2, 30, 0}, 32, WallKind::kSkipped},
    {"Asia/Shanghai", {{1988, 9, 11}, 1, 30, 0}, 36, WallKind::kRepeated},
};

TEST(WallToUtc, KnownOffsetsGapsAndOverlaps) {
  for (const OffsetCase& c : kOffsetCases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.wall.date.year));
    const ZoneLookup z = ResolveZone(c.zone);
    ASSERT_TRUE(z.zone) << z.error;
    const std::optional<ZonedInstant> i = WallToUtc(*z.zone, c.wall);
    ASSERT_TRUE(i);
    const int offset = c.offset_hours_times_4 * 900;
    EXPECT_EQ(i->utc_offset, offset);
    EXPECT_EQ(i->kind, c.kind);
    EXPECT_EQ(i->utc, SecondsFromDateTime(c.wall) - offset);
    // The later reading takes the offset after the change: an hour less east for the end of
    // summer time, an hour more for its start; the same for a wall time the clock showed once.
    const ZonedInstant later = *WallToUtc(*z.zone, c.wall, Fold::kLater);
    const int shift = c.kind == WallKind::kSkipped    ? 3600
                      : c.kind == WallKind::kRepeated ? -3600
                                                      : 0;
    EXPECT_EQ(later.utc_offset, offset + shift);
    EXPECT_EQ(later.utc, SecondsFromDateTime(c.wall) - later.utc_offset);
    EXPECT_EQ(later.other_utc, i->utc);
    EXPECT_EQ(i->other_utc, later.utc);
  }
}

// The change as the clock showed it: New York's spring change went from 02:00 to 03:00 at 07:00
// UTC, its fall change from 02:00 back to 01:00 at 06:00 UTC.
TEST(WallToUtc, NamesTheChangeOfAGapOrAnOverlap) {
  const TimeZone ny = *ResolveZone("America/New_York").zone;
  const ZonedInstant gap = *WallToUtc(ny, {{2040, 3, 11}, 2, 30, 0});
  EXPECT_EQ(gap.change_utc, SecondsFromDateTime({{2040, 3, 11}, 7, 0, 0}));
  EXPECT_EQ(gap.clock_before, (DateTime{{2040, 3, 11}, 2, 0, 0}));
  EXPECT_EQ(gap.clock_after, (DateTime{{2040, 3, 11}, 3, 0, 0}));
  const ZonedInstant overlap = *WallToUtc(ny, {{2040, 11, 4}, 1, 30, 0}, Fold::kLater);
  EXPECT_EQ(overlap.change_utc, SecondsFromDateTime({{2040, 11, 4}, 6, 0, 0}));
  EXPECT_EQ(overlap.clock_before, (DateTime{{2040, 11, 4}, 2, 0, 0}));
  EXPECT_EQ(overlap.clock_after, (DateTime{{2040, 11, 4}, 1, 0, 0}));
}

// Summer time is an offset ahead of the one the clock goes back to, whatever tzdata's daylight
// flag says: Dublin's winter GMT is flagged daylight saving (a negative save) and is not summer.
TEST(UtcToWall, SummerIsAheadOfTheStandardOffset) {
  struct SummerCase {
    const char* zone;
    DateTime wall;
    bool summer;
  };
  const SummerCase kCases[] = {
      {"Europe/Dublin", {{2024, 1, 15}, 12, 0, 0}, false},
      {"Europe/Dublin", {{2024, 7, 15}, 12, 0, 0}, true},
      {"Europe/Dublin", {{2045, 1, 15}, 12, 0, 0}, false},
      {"Europe/London", {{2024, 7, 15}, 12, 0, 0}, true},
      {"America/New_York", {{2048, 7, 1}, 12, 0, 0}, true},
      {"America/New_York", {{2048, 1, 1}, 12, 0, 0}, false},
      {"Australia/Sydney", {{2040, 1, 1}, 12, 0, 0}, true},
      {"Australia/Sydney", {{2040, 7, 1}, 12, 0, 0}, false},
      {"Asia/Shanghai", {{1988, 7, 1}, 12, 0, 0}, true},
      {"Asia/Shanghai", {{1992, 7, 1}, 12, 0, 0}, false},
      // UTC+4 from March 2011 to October 2014: a lasting change, not summer time.
      {"Europe/Moscow", {{2012, 7, 1}, 12, 0, 0}, false},
      {"Asia/Tokyo", {{2024, 7, 1}, 12, 0, 0}, false},
      {"UTC", {{2024, 7, 1}, 12, 0, 0}, false},
  };
  for (const SummerCase& c : kCases) {
    const TimeZone zone = *ResolveZone(c.zone).zone;
    const ZonedInstant i = *WallToUtc(zone, c.wall);
    EXPECT_EQ(UtcToWall(zone, i.utc)->summer, c.summer) << c.zone << " " << c.wall.date.year;
  }
}

TEST(WallToUtc, SkippedAndRepeatedInstantsAreTheOnesTheClockShowed) {
  const TimeZone ny = *ResolveZone("America/New_York").zone;
  // 02:30 EST is 07:30 UTC; the clock showed it as 03:30 EDT.
  const ZonedInstant skipped = *WallToUtc(ny, {{2040, 3, 11}, 2, 30, 0});
  EXPECT_EQ(UtcToWall(ny, skipped.utc)->wall, (DateTime{{2040, 3, 11}, 3, 30, 0}));
  EXPECT_TRUE(UtcToWall(ny, skipped.utc)->summer);
  // The first 01:30 of the fall change day is 05:30 UTC; an hour later the clock shows it again.
  const ZonedInstant repeated = *WallToUtc(ny, {{2040, 11, 4}, 1, 30, 0});
  EXPECT_EQ(repeated.utc, SecondsFromDateTime({{2040, 11, 4}, 5, 30, 0}));
  EXPECT_EQ(UtcToWall(ny, repeated.utc + 3600)->wall, (DateTime{{2040, 11, 4}, 1, 30, 0}));
  EXPECT_FALSE(UtcToWall(ny, repeated.utc + 3600)->summer);
}

TEST(Zone, BeijingStandardTimeIsUtcPlus8AllYearUnlikeShanghaiIn1988) {
  const TimeZone beijing = *ResolveZone("").zone;
  EXPECT_TRUE(beijing.IsBeijingStandard());
  EXPECT_EQ(*ResolveZone("UTC+8").zone, beijing);
  const DateTime summer{{1988, 7, 1}, 12, 0, 0};
  const ZonedInstant b = *WallToUtc(beijing, summer);
  EXPECT_EQ(b.utc_offset, 8 * 3600);
  EXPECT_EQ(BeijingStandardTime(b.utc), summer);
  EXPECT_EQ(UtcToWall(beijing, b.utc)->wall, summer);
  const TimeZone shanghai = *ResolveZone("Asia/Shanghai").zone;
  EXPECT_EQ(UtcToWall(shanghai, b.utc)->wall, (DateTime{{1988, 7, 1}, 13, 0, 0}));
  EXPECT_EQ(BeijingStandardTime(0), (DateTime{{1970, 1, 1}, 8, 0, 0}));
}

TEST(ResolveZone, RefusesUnknownAndPathLikeNamesWithTheName) {
  for (const char* name : {"Mars/Olympus_Mons", "../../etc/passwd", "/etc/localtime", "Asia/上海",
                           "America/New York", "EDT"}) {
    const ZoneLookup z = ResolveZone(name);
    EXPECT_FALSE(z.zone) << name;
    EXPECT_EQ(z.error, std::string("unknown time zone: ") + name);
  }
  EXPECT_FALSE(ResolveZone(std::string(200, 'A')).zone);
  EXPECT_TRUE(ResolveZone("UTC").zone);
}

TEST(WallToUtc, RefusesInvalidMomentsAndUnresolvedZones) {
  const TimeZone ny = *ResolveZone("America/New_York").zone;
  for (const DateTime& t : {DateTime{{2021, 2, 29}, 12, 0, 0}, DateTime{{2021, 1, 1}, 24, 0, 0},
                            DateTime{{2021, 1, 1}, 12, 60, 0}, DateTime{{2021, 1, 1}, 12, 0, -1},
                            DateTime{{0, 1, 1}, 0, 0, 0}, DateTime{{10000, 1, 1}, 0, 0, 0}}) {
    EXPECT_FALSE(WallToUtc(ny, t));
  }
  EXPECT_FALSE(WallToUtc(TimeZone{"Mars/Base"}, {{2021, 1, 1}, 0, 0, 0}));
  EXPECT_FALSE(UtcToWall(TimeZone{"../x"}, 0));
  EXPECT_FALSE(UtcToWall(ny, INT64_MAX));
  EXPECT_FALSE(UtcToWall(ny, INT64_MIN));
  BeijingStandardTime(INT64_MAX);  // no overflow (UBSan)
  BeijingStandardTime(INT64_MIN);
}

TEST(OffsetText, HoursMinutesAndSigns) {
  EXPECT_EQ(OffsetText(8 * 3600), "UTC+8");
  EXPECT_EQ(OffsetText(-4 * 3600), "UTC-4");
  EXPECT_EQ(OffsetText(5 * 3600 + 45 * 60), "UTC+5:45");
  EXPECT_EQ(OffsetText(-(9 * 3600 + 30 * 60)), "UTC-9:30");
  EXPECT_EQ(OffsetText(0), "UTC");
}

// TZ names the computer's zone first; a name no zone has is passed over.
TEST(SystemZoneName, FollowsTzAndSkipsUnknownNames) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", ":America/New_York", 1);
  EXPECT_EQ(SystemZoneName(), "America/New_York");
  setenv("TZ", "Mars/Base", 1);
  const std::string fallback = SystemZoneName();
  EXPECT_NE(fallback, "Mars/Base");
  EXPECT_TRUE(fallback.empty() || ResolveZone(fallback).zone);
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

TEST(CurrentUtc, IsPosixTimeInSeconds) {
  EXPECT_NEAR(static_cast<double>(CurrentUtc()), static_cast<double>(std::time(nullptr)), 5);
}

TEST(KnownZoneNames, TheSystemsZonesEachOneResolveZoneAccepts) {
  const std::vector<std::string> names = KnownZoneNames();
  ASSERT_GT(names.size(), 400U);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"Asia/Shanghai", "America/New_York", "Asia/Kolkata", "UTC"}) {
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
  }
  for (std::size_t i = 0; i < names.size(); i += 37) {
    EXPECT_TRUE(ResolveZone(names[i]).zone) << names[i];
  }
}

}  // namespace
}  // namespace orvane
