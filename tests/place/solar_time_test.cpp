// True solar time against ERFA, by a route of its own: the Sun's position with light time
// solved afresh, turned into the celestial intermediate system (CIO-based, where the table
// went through the equinox) and measured from the Earth rotation angle.
#include "place/solar_time.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "place/places.h"

namespace orvane {
namespace {

constexpr double kUnixEpochJd = 2440587.5;

// TT − UT in seconds: TAI − UTC + 32.184 s from 1972; before, a straight line from −2 s in
// 1901 to 42 s in 1972, within 20 s of the observed values (a few milliseconds of solar time).
double TtMinusUt(double ut_days) {
  const double jd = ERFA_DJ00 + ut_days;
  if (jd < 2441317.5) {  // 1972-01-01
    return -2.0 + 44.0 * (jd - 2415385.5) / (2441317.5 - 2415385.5);
  }
  int iy = 0;
  int im = 0;
  int id = 0;
  double fd = 0;
  double dat = 0;
  eraJd2cal(ERFA_DJ00, ut_days, &iy, &im, &id, &fd);
  eraDat(iy, im, id, fd, &dat);
  return 32.184 + dat;
}

// The Sun's apparent right ascension in CIRS and the Earth rotation angle at a UTC instant
// (UT1 taken as UTC).
struct SunAngles {
  double era, ra;
};
SunAngles ErfaSun(UtcSeconds utc) {
  const double ut = static_cast<double>(utc) / 86400.0 + kUnixEpochJd - ERFA_DJ00;
  const double tt = ut + TtMinusUt(ut) / 86400.0;
  double pvh[2][3];
  double pvb[2][3];
  eraEpv00(ERFA_DJ00, tt, pvh, pvb);
  double earth[3];
  eraCp(pvb[0], earth);
  double velocity[3];
  eraSxp(1.0 / ERFA_DC, pvb[1], velocity);
  double toward[3];
  double tau = 0;
  for (int i = 0; i < 3; ++i) {  // the Sun where it was when the light left it
    double h[2][3];
    double b[2][3];
    eraEpv00(ERFA_DJ00, tt - tau, h, b);
    double sun[3];
    eraPmp(b[0], h[0], sun);
    eraPmp(sun, earth, toward);
    tau = eraPm(toward) / ERFA_DC;
  }
  double distance = 0;
  double unit[3];
  eraPn(toward, &distance, unit);
  double apparent[3];
  eraAb(unit, velocity, distance, std::sqrt(1.0 - eraPdp(velocity, velocity)), apparent);
  double c2i[3][3];
  eraC2i06a(ERFA_DJ00, tt, c2i);
  double cirs[3];
  eraRxp(c2i, apparent, cirs);
  return {eraEra00(ERFA_DJ00, ut), std::atan2(cirs[1], cirs[0])};
}

double ErfaEquationOfTime(UtcSeconds utc) {
  const SunAngles a = ErfaSun(utc);
  const double mean = 2 * ERFA_DPI * static_cast<double>(FloorMod(utc, 86400)) / 86400;
  return eraAnpm(a.era - a.ra + ERFA_DPI - mean) / (2 * ERFA_DPI) * 86400;
}

TEST(EquationOfTime, WithinASecondOfErfaOver1901To2048) {
  double worst = 0;
  UtcSeconds worst_at = 0;
  // A step that is no whole number of days or table steps, so the samples fall at every hour
  // and every place between the table's nodes.
  constexpr UtcSeconds kStep = 463967;
  for (UtcSeconds t = kFirstSolarUtc; t < kEndSolarUtc; t += kStep) {
    const double error = std::fabs(*EquationOfTime(t) - ErfaEquationOfTime(t));
    if (error > worst) {
      worst = error;
      worst_at = t;
    }
  }
  ASSERT_TRUE(EquationOfTime(kEndSolarUtc - 1));
  worst = std::max(
      worst, std::fabs(*EquationOfTime(kEndSolarUtc - 1) - ErfaEquationOfTime(kEndSolarUtc - 1)));
  std::cout << "largest difference from ERFA: " << worst << " s at " << worst_at << "\n";
  RecordProperty("largest_difference_ms", static_cast<int>(worst * 1000));
  EXPECT_LT(worst, 1.0);
}

TEST(EquationOfTime, KnownExtremesAndRange) {
  // Early November the Sun is some 16 1/2 minutes fast, mid-February 14 minutes slow.
  EXPECT_NEAR(*EquationOfTime(SecondsFromDateTime({{2021, 11, 3}, 12, 0, 0})), 16 * 60 + 29, 15);
  EXPECT_NEAR(*EquationOfTime(SecondsFromDateTime({{2021, 2, 11}, 12, 0, 0})), -(14 * 60 + 14), 15);
  EXPECT_FALSE(EquationOfTime(kFirstSolarUtc - 1));
  EXPECT_FALSE(EquationOfTime(kEndSolarUtc));
  EXPECT_FALSE(EquationOfTime(INT64_MIN));
  EXPECT_FALSE(EquationOfTime(INT64_MAX));
}

TEST(ApparentSolarTime, CitiesAgreeWithErfaLocalApparentTime) {
  struct Place {
    const char* query;
    double expected_longitude;
  };
  const Place places[] = {{"Chengdu", 104.07}, {"Beijing", 116.40}, {"New York", -74.01},
                          {"乌鲁木齐", 87.60}, {"London", -0.13},   {"Sydney", 151.21}};
  const UtcSeconds instants[] = {SecondsFromDateTime({{1901, 1, 1}, 0, 0, 0}),
                                 SecondsFromDateTime({{1949, 10, 1}, 7, 0, 0}),
                                 SecondsFromDateTime({{2021, 7, 23}, 2, 30, 0}),
                                 SecondsFromDateTime({{2021, 11, 3}, 23, 59, 59}),
                                 SecondsFromDateTime({{2048, 12, 31}, 15, 59, 59})};
  for (const Place& p : places) {
    const std::vector<City> found = FindCities(p.query, 1);
    ASSERT_EQ(found.size(), 1U) << p.query;
    const double longitude = found[0].longitude;
    EXPECT_NEAR(longitude, p.expected_longitude, 0.01) << p.query;
    for (const UtcSeconds utc : instants) {
      const SunAngles a = ErfaSun(utc);
      // Local apparent time: the Sun's local hour angle plus 12 hours.
      const double lat = eraAnp(a.era - a.ra + longitude * ERFA_DD2R + ERFA_DPI);
      const double lat_seconds = lat / (2 * ERFA_DPI) * 86400;
      const std::optional<SolarTime> solar = ApparentSolarTime(utc, longitude);
      ASSERT_TRUE(solar);
      const auto& m = solar->moment;
      const double ours = m.hour * 3600 + m.minute * 60 + m.second;
      double d = std::fabs(ours - lat_seconds);
      d = std::min(d, 86400 - d);
      EXPECT_LE(d, 1.0) << p.query << " at " << utc;
      // The date is the UTC date moved by the offset.
      EXPECT_EQ(SecondsFromDateTime(m),
                utc + static_cast<int64_t>(std::floor(solar->offset_seconds)));
    }
  }
}

TEST(ApparentSolarTime, RefusesLongitudesOutOfRangeAndInstantsOutsideTheTable) {
  const UtcSeconds t = SecondsFromDateTime({{2021, 7, 23}, 2, 30, 0});
  EXPECT_TRUE(ApparentSolarTime(t, 180.0));
  EXPECT_TRUE(ApparentSolarTime(t, -180.0));
  EXPECT_FALSE(ApparentSolarTime(t, 180.001));
  EXPECT_FALSE(ApparentSolarTime(t, std::nan("")));
  EXPECT_FALSE(ApparentSolarTime(t, INFINITY));
  EXPECT_FALSE(ApparentSolarTime(kEndSolarUtc, 0));
}

}  // namespace
}  // namespace orvane
