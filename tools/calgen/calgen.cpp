// Computes the calendar table of src/calendar: the 24 solar terms and the new moons of 1900-2049
// with ERFA (IAU 2006/2000A), Beijing civil time through ΔT, and the Chinese month rules; and
// the equation of time table of src/place.
//
// Usage: orvane_calgen DELTA_T_CSV OUTPUT_INC [EQUATION_OF_TIME_INC]
#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calendar/civil.h"

namespace {

using orvane::CivilDate;

// Days from 1970-01-01 of a Gregorian date, on the program's own day-count axis.
int64_t DaysFromCivil(int y, int m, int d) { return orvane::DaysFromCivil(CivilDate{y, m, d}); }

constexpr int kFirstYear = 1900;  // solar terms written for kFirstYear..kLastYear
constexpr int kLastYear = 2049;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kBeijingOffset = 8 * 3600.0;  // UTC+8
// From 1912 to 1928 the Central Observatory in Beijing reckoned the calendar for its own
// meridian, 116°25' E: local mean time runs 14 min 20 s behind UTC+8, which moves a new moon
// (or a 中气) of the first minutes after Beijing midnight onto the previous day. This decides
// the months starting 1914-11-17, 1916-02-03 and 1920-11-10; the new moon of 1906-04-24 at
// 00:06:36 keeps its UTC+8 day.
constexpr double kLocalMeanTimeLag = kBeijingOffset - (116.0 + 25.0 / 60.0) / 15.0 * 3600.0;
constexpr int kLocalMeanTimeFirstYear = 1912;
constexpr int kLocalMeanTimeLastYear = 1928;
// TT days from J2000 of the Unix epoch (1970-01-01 00:00 UTC).
constexpr double kUnixEpochFromJ2000 = 2440587.5 - ERFA_DJ00;

int64_t FloorDiv(double seconds) {
  return static_cast<int64_t>(std::floor(seconds / kSecondsPerDay));
}

// ΔT = TT − UT before 1972, interpolated in the observed table; civil time then followed UT.
struct DeltaTTable {
  std::vector<std::pair<double, double>> rows;  // (year, seconds) at 1 January

  double At(double year) const {
    if (year <= rows.front().first) {
      return rows.front().second;
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
      if (year <= rows[i].first) {
        const auto& [y0, v0] = rows[i - 1];
        const auto& [y1, v1] = rows[i];
        return v0 + (v1 - v0) * (year - y0) / (y1 - y0);
      }
    }
    return rows.back().second;
  }
};

bool ReadDeltaT(const char* path, DeltaTTable& table) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("year", 0) == 0) {
      continue;
    }
    double year = 0;
    double value = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &year, &value) != 2) {
      std::fprintf(stderr, "calgen: bad ΔT row '%s'\n", line.c_str());
      return false;
    }
    table.rows.emplace_back(year, value);
  }
  return table.rows.size() >= 2;
}

// Seconds since 1970-01-01 00:00 on the Beijing civil clock of a TT moment (days from J2000).
double BeijingSecondsOfTt(double tt, const DeltaTTable& delta_t) {
  // 1972-01-01 00:00 UTC is TT 1972-01-01 00:00:42.184.
  const double utc_1972 = static_cast<double>(DaysFromCivil(1972, 1, 1)) + kUnixEpochFromJ2000;
  double ut = 0;
  if (tt < utc_1972 + 42.184 / kSecondsPerDay) {
    const double year = 2000.0 + tt / 365.2425;
    ut = tt - delta_t.At(year) / kSecondsPerDay;
  } else {
    ut = tt - (32.184 + 37.0) / kSecondsPerDay;
    for (int i = 0; i < 3; ++i) {
      int iy = 0;
      int im = 0;
      int id = 0;
      double fd = 0;
      double tai_utc = 0;
      eraJd2cal(ERFA_DJ00, ut, &iy, &im, &id, &fd);
      if (eraDat(iy, im, id, fd, &tai_utc) < 0) {
        std::fprintf(stderr, "calgen: eraDat failed for %d-%d-%d\n", iy, im, id);
      }
      ut = tt - (32.184 + tai_utc) / kSecondsPerDay;
    }
  }
  return (ut - kUnixEpochFromJ2000) * kSecondsPerDay + kBeijingOffset;
}

// The rotation from GCRS to the true ecliptic and equinox of date.
void GcrsToEclipticOfDate(double tt, double r[3][3]) {
  double rnpb[3][3];
  eraPnm06a(ERFA_DJ00, tt, rnpb);
  double dpsi = 0;
  double deps = 0;
  eraNut06a(ERFA_DJ00, tt, &dpsi, &deps);
  double ecl[3][3];
  eraIr(ecl);
  eraRx(eraObl06(ERFA_DJ00, tt) + deps, ecl);
  eraRxr(ecl, rnpb, r);
}

double LongitudeIn(double r[3][3], double p[3]) {
  double q[3];
  eraRxp(r, p, q);
  return eraAnp(std::atan2(q[1], q[0]));
}

// Apparent geocentric direction of the Sun: where it was one light time earlier (its motion
// about the barycentre shifts it by some 0.01", a quarter of a second of a term), then annual
// aberration.
void ApparentSun(double tt, double out[3]) {
  double pvh[2][3];
  double pvb[2][3];
  eraEpv00(ERFA_DJ00, tt, pvh, pvb);
  double sun_velocity[3];
  eraPmp(pvb[1], pvh[1], sun_velocity);
  double geometric[3];
  eraSxp(-1.0, pvh[0], geometric);
  double back[3];
  eraSxp(eraPm(geometric) / ERFA_DC, sun_velocity, back);
  double p[3];
  eraPmp(geometric, back, p);
  double dist = 0;
  double u[3];
  eraPn(p, &dist, u);
  double v[3];
  eraSxp(1.0 / ERFA_DC, pvb[1], v);
  const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
  eraAb(u, v, dist, bm1, out);
}

// Apparent geocentric direction of the Moon: its position one light time earlier (the annual
// aberration and the Earth's own motion over that light time cancel for a geocentric body).
void ApparentMoon(double tt, double out[3]) {
  double pv[2][3];
  eraMoon98(ERFA_DJ00, tt, pv);
  const double tau = eraPm(pv[0]) / ERFA_DC;
  double back[3];
  eraSxp(tau, pv[1], back);
  eraPmp(pv[0], back, out);
}

double SunLongitude(double tt) {
  double r[3][3];
  GcrsToEclipticOfDate(tt, r);
  double s[3];
  ApparentSun(tt, s);
  return LongitudeIn(r, s);
}

double MoonMinusSun(double tt) {
  double r[3][3];
  GcrsToEclipticOfDate(tt, r);
  double s[3];
  double m[3];
  ApparentSun(tt, s);
  ApparentMoon(tt, m);
  return LongitudeIn(r, m) - LongitudeIn(r, s);
}

// Into (−π, π].
double Wrap(double a) { return eraAnpm(a); }

// Solves f(t) = 0 (f an angle, wrapped) near `guess` by the secant method; `rate` is f's mean
// rate in radians per day.
template <typename F>
double Solve(F f, double guess, double rate) {
  double t0 = guess;
  double f0 = Wrap(f(t0));
  double t1 = t0 - f0 / rate;
  for (int i = 0; i < 30; ++i) {
    const double f1 = Wrap(f(t1));
    if (f1 == f0) {
      break;
    }
    const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
    t0 = t1;
    f0 = f1;
    t1 = t2;
    if (std::fabs(t1 - t0) < 1e-10) {  // about 10 µs
      break;
    }
  }
  return t1;
}

// TT days from J2000 of a Beijing date's midnight, near enough for a starting guess.
double ApproxTt(int y, int m, int d) {
  return static_cast<double>(DaysFromCivil(y, m, d)) + kUnixEpochFromJ2000;
}

struct Term {
  int year = 0;
  int index = 0;       // 0 小寒 .. 23 冬至
  double seconds = 0;  // Beijing civil
};

struct Month {
  int64_t first_day = 0;  // days since 1970-01-01
  int lunar_year = 0;
  int number = 0;
  bool leap = false;
  bool has_qi = false;
};

int64_t CivilDayOf(double beijing_seconds) {
  const int y = orvane::CivilFromDays(FloorDiv(beijing_seconds)).year;
  const bool local_mean_time = y >= kLocalMeanTimeFirstYear && y <= kLocalMeanTimeLastYear;
  return FloorDiv(beijing_seconds - (local_mean_time ? kLocalMeanTimeLag : 0.0));
}

// TT days from J2000 of a UT moment (days from J2000): ΔT before 1972, TAI − UTC after.
double TtOfUt(double ut, const DeltaTTable& delta_t) {
  const double utc_1972 = static_cast<double>(DaysFromCivil(1972, 1, 1)) + kUnixEpochFromJ2000;
  if (ut < utc_1972) {
    return ut + delta_t.At(2000.0 + ut / 365.2425) / kSecondsPerDay;
  }
  int iy = 0;
  int im = 0;
  int id = 0;
  double fd = 0;
  double tai_utc = 0;
  eraJd2cal(ERFA_DJ00, ut, &iy, &im, &id, &fd);
  if (eraDat(iy, im, id, fd, &tai_utc) < 0) {
    std::fprintf(stderr, "calgen: eraDat failed for %d-%d-%d\n", iy, im, id);
  }
  return ut + (32.184 + tai_utc) / kSecondsPerDay;
}

// The equation of time in seconds at a UT moment (days from J2000), apparent minus mean solar
// time: Greenwich apparent sidereal time less the Sun's apparent right ascension of date gives
// the Sun's apparent hour angle, 12 h less than apparent solar time. UT1 is taken as UTC; the
// 0.9 s between them moves the result by less than a millisecond.
double EquationOfTime(double ut, const DeltaTTable& delta_t) {
  const double tt = TtOfUt(ut, delta_t);
  double rnpb[3][3];
  eraPnm06a(ERFA_DJ00, tt, rnpb);
  double s[3];
  ApparentSun(tt, s);
  double q[3];
  eraRxp(rnpb, s, q);
  const double ra = std::atan2(q[1], q[0]);
  const double gast = eraGst06a(ERFA_DJ00, ut, ERFA_DJ00, tt);
  const double day_fraction = ut + 0.5 - std::floor(ut + 0.5);
  const double eot = eraAnpm(gast - ra + ERFA_DPI - 2 * ERFA_DPI * day_fraction);
  return eot / (2 * ERFA_DPI) * kSecondsPerDay;
}

// The equation of time every kEotStepDays at 00:00 UTC, in centiseconds, from a few days
// before 1901 Beijing time to a few days after 2048 in any zone: four nodes around every moment
// of the range, for cubic interpolation.
constexpr int kEotStepDays = 4;
bool WriteEquationOfTime(const char* path, const DeltaTTable& delta_t) {
  const int64_t first = DaysFromCivil(1900, 12, 19);
  const int64_t last = DaysFromCivil(2049, 1, 15);
  std::ostringstream out;
  out << "// Generated by tools/calgen (tools/calgen/regenerate.sh); do not edit by hand.\n"
         "// clang-format off\n"
         "\n"
         "// The equation of time (apparent minus mean solar time) in centiseconds at 00:00 UTC\n"
         "// every kEquationOfTimeStepDays days from kEquationOfTimeFirstDay (days since\n"
         "// 1970-01-01).\n"
         "inline constexpr int64_t kEquationOfTimeFirstDay = "
      << first << ";\ninline constexpr int64_t kEquationOfTimeStepDays = " << kEotStepDays
      << ";\ninline constexpr int32_t kEquationOfTimeCentiseconds[] = {\n";
  int written = 0;
  for (int64_t day = first; day <= last; day += kEotStepDays) {
    const double ut = static_cast<double>(day) + kUnixEpochFromJ2000;
    const auto cs = static_cast<int64_t>(std::lround(EquationOfTime(ut, delta_t) * 100.0));
    out << (written % 12 == 0 ? "    " : " ") << cs << ',';
    if (++written % 12 == 0) {
      out << '\n';
    }
  }
  if (written % 12 != 0) {
    out << '\n';
  }
  out << "};\n"
         "// clang-format on\n";
  std::ofstream file(path, std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "calgen: cannot write %s\n", path);
    return false;
  }
  std::fprintf(stderr, "calgen: %d equation of time values written to %s\n", written, path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: orvane_calgen DELTA_T_CSV OUTPUT_INC [EQUATION_OF_TIME_INC]\n", stderr);
    return 2;
  }
  DeltaTTable delta_t;
  if (!ReadDeltaT(argv[1], delta_t)) {
    std::fprintf(stderr, "calgen: cannot read the ΔT table %s\n", argv[1]);
    return 1;
  }

  // Terms of one year more on each side: the 冬至 of 1899 and 2050 bound the first and last
  // runs of months.
  std::vector<Term> terms;
  constexpr double kSunRate = 2 * ERFA_DPI / 365.2422;
  for (int year = kFirstYear - 1; year <= kLastYear + 1; ++year) {
    for (int index = 0; index < 24; ++index) {
      const double target = (285.0 + 15.0 * index) * ERFA_DD2R;
      const double guess = ApproxTt(year, 1, 6) + 15.2184 * index;
      const double tt = Solve([&](double t) { return SunLongitude(t) - target; }, guess, kSunRate);
      terms.push_back({year, index, BeijingSecondsOfTt(tt, delta_t)});
    }
  }

  // New moons from late 1899 to early 2051.
  constexpr double kSynodicMonth = 29.530588861;
  constexpr double kMoonRate = 2 * ERFA_DPI / kSynodicMonth;
  const double first_guess = ApproxTt(1899, 10, 1);
  const double last_guess = ApproxTt(2051, 3, 1);
  std::vector<Month> months;
  for (double k = std::floor((first_guess - 5.09766) / kSynodicMonth);; k += 1) {
    const double guess = 5.09766 + kSynodicMonth * k;  // mean new moon of 2000-01-06
    if (guess > last_guess) {
      break;
    }
    const double tt = Solve(MoonMinusSun, guess, kMoonRate);
    months.push_back({CivilDayOf(BeijingSecondsOfTt(tt, delta_t)), 0, 0, false, false});
  }

  const auto month_of_day = [&](int64_t day) -> int {
    const auto it = std::upper_bound(months.begin(), months.end(), day,
                                     [](int64_t d, const Month& m) { return d < m.first_day; });
    return static_cast<int>(it - months.begin()) - 1;
  };
  std::vector<int> winter_months;  // month index holding each 冬至, years 1899..2050
  for (const Term& term : terms) {
    const int64_t day = CivilDayOf(term.seconds);
    const int m = month_of_day(day);
    if (m < 0 || m + 1 >= static_cast<int>(months.size())) {
      if (term.index == 23) {
        std::fprintf(stderr, "calgen: the 冬至 of %d lies outside the months\n", term.year);
        return 1;
      }
      continue;  // early 1899 or late 2050, outside every month the table needs
    }
    if (term.index % 2 == 1) {
      months[static_cast<std::size_t>(m)].has_qi = true;
    }
    if (term.index == 23) {
      winter_months.push_back(m);
    }
  }

  // The 冬至 month is 十一月; with 13 months to the next one, the first month without a 中气
  // repeats the number before it as a leap month.
  for (std::size_t w = 0; w + 1 < winter_months.size(); ++w) {
    const int a = winter_months[w];
    const int b = winter_months[w + 1];
    const int solstice_year = kFirstYear - 1 + static_cast<int>(w);
    int leap = -1;
    if (b - a == 13) {
      for (int i = a + 1; i < b; ++i) {
        if (!months[static_cast<std::size_t>(i)].has_qi) {
          leap = i;
          break;
        }
      }
    } else if (b - a != 12) {
      std::fprintf(stderr, "calgen: %d months after the 冬至 of %d\n", b - a, solstice_year);
      return 1;
    }
    int number = 11;
    for (int i = a; i < b; ++i) {
      Month& month = months[static_cast<std::size_t>(i)];
      if (i == leap) {
        month.leap = true;
      } else if (i > a) {
        number = number % 12 + 1;
      }
      month.number = number;
      month.lunar_year = number >= 11 ? solstice_year : solstice_year + 1;
    }
  }

  const int64_t first_day = DaysFromCivil(1900, 1, 1);
  const int64_t last_day = DaysFromCivil(2050, 1, 23);
  std::ostringstream out;
  out << "// Generated by tools/calgen (tools/calgen/regenerate.sh); do not edit by hand.\n"
         "// clang-format off\n"
         "\n"
         "// Lunar months: first day (days since 1970-01-01), lunar year, month, leap.\n"
         "inline constexpr LunarMonthRow kLunarMonthRows[] = {\n";
  int64_t end_day = 0;
  int written = 0;
  for (std::size_t i = 0; i + 1 < months.size(); ++i) {
    const Month& m = months[i];
    if (m.first_day < first_day || m.first_day > last_day) {
      continue;
    }
    if (m.number == 0) {
      std::fprintf(stderr, "calgen: month %lld has no number\n", static_cast<long long>(i));
      return 1;
    }
    out << (written % 4 == 0 ? "    " : " ") << '{' << m.first_day << ", " << m.lunar_year << ", "
        << m.number << ", " << (m.leap ? 1 : 0) << "},";
    if (++written % 4 == 0) {
      out << '\n';
    }
    end_day = months[i + 1].first_day;
  }
  if (written % 4 != 0) {
    out << '\n';
  }
  out << "};\n"
         "// The day after the last month.\n"
         "inline constexpr int32_t kLunarMonthsEndDay = "
      << end_day
      << ";\n"
         "\n"
         "// Solar terms of "
      << kFirstYear << ".." << kLastYear
      << ", index 0 小寒 .. 23 冬至: Beijing civil seconds since 1970-01-01,\n"
         "// rounded to the nearest second.\n"
         "inline constexpr int64_t kSolarTermSeconds["
      << (kLastYear - kFirstYear + 1) << "][24] = {\n";
  for (const Term& term : terms) {
    if (term.year < kFirstYear || term.year > kLastYear) {
      continue;
    }
    const auto s = static_cast<int64_t>(std::floor(term.seconds + 0.5));
    if (term.index % 6 == 0) {
      out << (term.index == 0 ? "    {" : "\n     ");
    } else {
      out << ' ';
    }
    out << s << (term.index == 23 ? "},\n" : ",");
  }
  out << "};\n"
         "// clang-format on\n";

  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::fprintf(stderr, "calgen: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(stderr, "calgen: %d months, %d terms written to %s\n", written,
               (kLastYear - kFirstYear + 1) * 24, argv[2]);
  return argc == 4 && !WriteEquationOfTime(argv[3], delta_t) ? 1 : 0;
}
