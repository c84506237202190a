// Readers of the calendar reference facts (lunar-months.csv, solar-terms.csv) for the tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/civil.h"

namespace orvane::test {

// One month as a row of lunar-months.csv gives it. A leap month keeps the number of its base
// month, 1 to 12, with `leap` telling the two apart, which is the pair MonthNameOf takes.
struct ReferenceMonth {
  CivilDate first_day;
  int lunar_year = 0;
  int month = 0;
  bool leap = false;
  int days = 0;
};

// `moment` and `seconds` are parsed from two different columns, so neither is computed from the
// other and they can differ by the rounding.
struct ReferenceTerm {
  int year = 0;
  int index = 0;
  std::string name;
  bool jie = false;
  DateTime moment;     // rounded to the second
  double seconds = 0;  // Beijing seconds since 1970-01-01, with milliseconds
};

// The data rows of a reference file (its header line left out). A file that is missing,
// unreadable or without data rows throws, naming its path, so that no test passes on an
// empty set.
inline std::vector<std::string> ReferenceLines(const char* file) {
  // ORVANE_REFERENCE_DIR is not defined here: a target that includes this header has to define it
  // as a string.
  const std::string path = std::string(ORVANE_REFERENCE_DIR) + "/" + file;
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot read the reference file " + path);
  }
  std::vector<std::string> lines;
  std::string line;
  // The first line is dropped unread, so each file must keep its header or its first data row is
  // lost.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  // The loop above ends in the same way at the end of the file and on a read error; only bad()
  // tells them apart, so a half-read file is not taken for a short one.
  if (in.bad()) {
    throw std::runtime_error("error while reading the reference file " + path);
  }
  if (lines.empty()) {
    throw std::runtime_error("the reference file " + path + " has no data rows");
  }
  return lines;
}

inline std::vector<ReferenceMonth> ReadReferenceMonths() {
  std::vector<ReferenceMonth> months;
  for (const std::string& line : ReferenceLines("lunar-months.csv")) {
    ReferenceMonth m;
    int leap = 0;
    // `leap` is read into an int because %d cannot store into a bool. A row
    // "2020-05-23,2020,4,1,29" gives the first day 2020-05-23, lunar year 2020, month 4, leap, 29
    // days.
    if (std::sscanf(line.c_str(), "%d-%d-%d,%d,%d,%d,%d", &m.first_day.year, &m.first_day.month,
                    &m.first_day.day, &m.lunar_year, &m.month, &leap, &m.days) != 7) {
      // ADD_FAILURE fails the test without leaving the function, so the remaining rows are still
      // read and each bad one is reported.
      ADD_FAILURE() << "bad row " << line;
      continue;
    }
    m.leap = leap != 0;
    months.push_back(m);
  }
  return months;
}

inline std::vector<ReferenceTerm> ReadReferenceTerms() {
  std::vector<ReferenceTerm> terms;
  for (const std::string& line : ReferenceLines("solar-terms.csv")) {
    // year,index,name,longitude_deg,kind,beijing_time,beijing_time_ms
    std::vector<std::string> f;
    std::size_t start = 0;
    // Each pass takes the text before one comma. The last field has no comma after it and is
    // pushed after the loop, so seven fields need six commas, and empty fields keep their place.
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos;
         start = comma + 1) {
      f.push_back(line.substr(start, comma - start));
    }
    f.push_back(line.substr(start));
    ReferenceTerm t;
    DateTime& m = t.moment;
    DateTime ms_base;
    double ms_seconds = 0;
    // The size test comes first so that f[5] and f[6] are touched only when they exist.
    if (f.size() != 7 ||
        std::sscanf(f[5].c_str(), "%d-%d-%d %d:%d:%d", &m.date.year, &m.date.month, &m.date.day,
                    &m.hour, &m.minute, &m.second) != 6 ||
        std::sscanf(f[6].c_str(), "%d-%d-%d %d:%d:%lf", &ms_base.date.year, &ms_base.date.month,
                    &ms_base.date.day, &ms_base.hour, &ms_base.minute, &ms_seconds) != 6) {
      ADD_FAILURE() << "bad row " << line;
      continue;
    }
    t.year = std::stoi(f[0]);
    t.index = std::stoi(f[1]);
    t.name = f[2];
    t.jie = f[4] == "jie";
    // ms_base gets no second from the row and relies on starting at 0; the second is added here
    // with its fraction. 12:30:45.250 becomes the count for 12:30:00 plus 45.25.
    t.seconds = static_cast<double>(SecondsFromDateTime(ms_base)) + ms_seconds;
    terms.push_back(t);
  }
  return terms;
}

// ΔT (TT − UT, seconds) at the June solstice of each year, from delta-t.csv.
inline std::vector<std::pair<int, double>> ReadReferenceDeltaT() {
  std::vector<std::pair<int, double>> rows;
  for (const std::string& line : ReferenceLines("delta-t.csv")) {
    int year = 0;
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%d,%lf", &year, &seconds) != 2) {
      ADD_FAILURE() << "bad row " << line;
      continue;
    }
    rows.emplace_back(year, seconds);
  }
  return rows;
}

// Names and pillar texts spelled out here, apart from the code under test.
inline constexpr std::array<std::string_view, 10> kStems = {"甲", "乙", "丙", "丁", "戊",
                                                            "己", "庚", "辛", "壬", "癸"};
inline constexpr std::array<std::string_view, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                               "午", "未", "申", "酉", "戌", "亥"};

// Position 0..59 of a pillar text in the cycle from 甲子, or -1.
inline int CyclePosition(std::string_view text) {
  // Stem and branch advance together, so position 10 is 甲戌 (10 % 10 = 0, 10 % 12 = 10). Pairs that
  // never meet in the sixty steps, such as 甲丑, give -1.
  for (int i = 0; i < 60; ++i) {
    if (text == std::string(kStems[i % 10]) + std::string(kBranches[i % 12])) {
      return i;
    }
  }
  return -1;
}

inline std::string YearPillarOf(int year) {
  // Year 4 is a 甲子 year. Adding 60 before the second remainder keeps earlier years from giving a
  // negative index: year 3 gives 59, 癸亥. 2021 gives 2017 % 60 = 37, so stem 7 and branch 1, 辛丑.
  const int k = ((year - 4) % 60 + 60) % 60;
  return std::string(kStems[k % 10]) + std::string(kBranches[k % 12]);
}

inline std::string MonthNameOf(int month, bool leap) {
  static constexpr std::array<std::string_view, 12> kNames = {"正月", "二月", "三月", "四月",
                                                              "五月", "六月", "七月", "八月",
                                                              "九月", "十月", "冬月", "腊月"};
  // The month is not checked and must be 1 to 12, since 0 would turn into a huge index.
  return (leap ? "闰" : "") + std::string(kNames[static_cast<std::size_t>(month - 1)]);
}

inline std::string DayNameOf(int day) {
  // The empty first entry lets a digit serve as its own index. Days must be 1 to 30: 10 is 初十, 19
  // 十九, 21 廿一, while 20 and 30 have forms of their own.
  static constexpr std::array<std::string_view, 11> kDigits = {"",   "一", "二", "三", "四", "五",
                                                               "六", "七", "八", "九", "十"};
  if (day <= 10) {
    return "初" + std::string(kDigits[static_cast<std::size_t>(day)]);
  }
  if (day < 20) {
    return "十" + std::string(kDigits[static_cast<std::size_t>(day - 10)]);
  }
  if (day == 20) {
    return "二十";
  }
  if (day < 30) {
    return "廿" + std::string(kDigits[static_cast<std::size_t>(day - 20)]);
  }
  return "三十";
}

}  // namespace orvane::test
