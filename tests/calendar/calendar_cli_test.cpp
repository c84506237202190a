// orvane-cli calendar and terms, end to end through the built binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/civil.h"
#include "reference.h"

namespace {

struct Result {
  int rc = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Result RunCli(const std::string& args, const std::string& input) {
  // ctest runs each test in a process of its own, side by side: one set of files per process.
  const std::string base = testing::TempDir() + "/calendar_cli_" + std::to_string(getpid());
  const std::string in = base + ".in";
  const std::string out = base + ".out";
  const std::string err = base + ".err";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command =
      std::string("'") + ORVANE_CLI + "' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  Result r;
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  for (const std::string& path : {in, out, err}) {
    std::remove(path.c_str());
  }
  return r;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i; (i = text.find(sep, start)) != std::string::npos; start = i + 1) {
    parts.push_back(text.substr(start, i - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

TEST(CalendarCommand, WritesPillarsAndLunarTextsOfEachMoment) {
  const Result r = RunCli("calendar",
                          "2021-07-23 10:30\n"
                          "2021-02-03 12:00\r\n"
                          "2021-02-03 23:30:00\n"
                          "2020-06-01 00:00:59\n"
                          "1901-02-18 23:59:59\n"
                          "1901-02-19 00:00\n"
                          "2048-12-31 23:59:59\n"
                          "2049-01-01 00:00\n"
                          "1900-06-01 12:00");  // no final newline
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "2021-07-23 10:30\t辛丑\t乙未\t壬申\t乙巳\t辛丑\t六月\t十四\t辛丑年(牛)六月十四 2021-7-23\n"
      "2021-02-03 12:00\t庚子\t己丑\t壬午\t丙午\t辛丑\t腊月\t廿二\t辛丑年(牛)腊月廿二 2021-2-3\n"
      "2021-02-03 23:30:00\t辛丑\t庚寅\t癸未\t壬子\t辛丑\t腊月\t廿二\t辛丑年(牛)腊月廿二 2021-2-3\n"
      "2020-06-01 00:00:59\t庚子\t辛巳\t乙亥\t丙子\t庚子\t闰四月\t初十\t庚子年(鼠)闰四月初十 "
      "2020-6-1\n"
      "1901-02-18 23:59:59\t\t\t\t\t\t\t\t\n"
      "1901-02-19 00:00\t辛丑\t庚寅\t戊辰\t壬子\t辛丑\t正月\t初一\t辛丑年(牛)正月初一 1901-2-19\n"
      "2048-12-31 23:59:59\t戊辰\t甲子\t丙子\t戊子\t戊辰\t冬月\t廿七\t戊辰年(龙)冬月廿七 "
      "2048-12-31\n"
      "2049-01-01 00:00\t\t\t\t\t\t\t\t\n"
      "1900-06-01 12:00\t\t\t\t\t\t\t\t\n");
  EXPECT_EQ(r.err, "");
}

TEST(CalendarCommand, BadLinesGetAnErrorAndTheRunGoesOn) {
  const std::string bad[] = {
      "",
      "2021-07-23",
      "2021-07-23 10",
      "2021-07-23 10:3",
      "2021-07-23T10:30",
      "2021-07-23  10:30",
      "2021-07-23 10:30 ",
      " 2021-07-23 10:30",
      "21-07-23 10:30",
      "2021-07-23 10:30:5",
      "2021-07-23 10:30:00:00",
      "2021-02-29 10:30",
      "2021-13-01 10:30",
      "0000-01-01 00:00",
      "2021-07-23 24:00",
      "2021-07-23 10:60",
      "2021-07-23 10:30:60",
      "\xff\xfe 10:30",
      "二〇二一-07-23 10:30",
      std::string("2021-07-23 10:30\0", 17),
  };
  std::string input = "2021-07-23 10:30\n";
  for (const std::string& line : bad) {
    input += line + "\n2021-07-23 10:30\n";
  }
  const Result r = RunCli("calendar", input);
  EXPECT_EQ(r.rc, 1);
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 2 * std::size(bad) + 2);  // and the empty text after the last \n
  EXPECT_EQ(lines.back(), "");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(lines[i].rfind("2021-07-23 10:30\t辛丑\t", 0), 0u) << i;
    } else {
      EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << "input '" << bad[i / 2] << "'";
      EXPECT_EQ(lines[i].find('\t'), std::string::npos);
    }
  }
}

TEST(CalendarCommand, ArgumentsAreRefused) {
  const Result r = RunCli("calendar extra", "2021-07-23 10:30\n");
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err, "");
  EXPECT_EQ(RunCli("calendar --help", "").rc, 0);
}

// Every day of the box's range at noon, as the lunar fields are checked from outside.
TEST(CalendarCommand, EveryDayOfTheRangeAgreesWithTheReferenceMonths) {
  const auto months = orvane::test::ReadReferenceMonths();
  std::map<int64_t, std::pair<std::string, std::string>> names;  // day -> month, day name
  for (const auto& m : months) {
    for (int d = 1; d <= m.days; ++d) {
      names[orvane::DaysFromCivil(m.first_day) + d - 1] = {
          orvane::test::MonthNameOf(m.month, m.leap), orvane::test::DayNameOf(d)};
    }
  }
  const int64_t first = orvane::DaysFromCivil(orvane::CivilDate{1901, 2, 19});
  const int64_t last = orvane::DaysFromCivil(orvane::CivilDate{2048, 12, 31});
  std::string input;
  for (int64_t z = first; z <= last; ++z) {
    const orvane::CivilDate d = orvane::CivilFromDays(z);
    char line[32];
    std::snprintf(line, sizeof line, "%04d-%02d-%02d 12:00\n", d.year, d.month, d.day);
    input += line;
  }
  const Result r = RunCli("calendar", input);
  ASSERT_EQ(r.rc, 0);
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(static_cast<int64_t>(lines.size()), last - first + 2);
  for (int64_t z = first; z <= last; ++z) {
    const auto fields = Split(lines[static_cast<std::size_t>(z - first)], '\t');
    ASSERT_EQ(fields.size(), 9u);
    const auto& [month, day] = names.at(z);
    ASSERT_EQ(fields[6], month) << fields[0];
    ASSERT_EQ(fields[7], day) << fields[0];
    ASSERT_EQ(fields[8].find(fields[5] + "年("), 0u) << fields[0];
  }
}

TEST(TermsCommand, WritesTheTwentyFourTermsOfAYear) {
  const Result r = RunCli("terms 2021", "");
  EXPECT_EQ(r.rc, 0) << r.err;
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "小寒\t2021-01-05 11:23:26");
  EXPECT_EQ(lines[2], "立春\t2021-02-03 22:58:48");
  EXPECT_EQ(lines[23], "冬至\t2021-12-21 23:59:18");
  EXPECT_EQ(Split(RunCli("terms 1900", "").out, '\n')[0], "小寒\t1900-01-06 02:03:58");
}

TEST(TermsCommand, YearsOutsideTheTableAndBadArgumentsAreErrors) {
  for (const char* args : {"terms 1899", "terms 2050", "terms", "terms 2021 2022", "terms abc",
                           "terms -2021", "terms 20x1", "terms ''", "terms 99999999999"}) {
    const Result r = RunCli(args, "");
    EXPECT_EQ(r.rc, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err, "") << args;
  }
}

}  // namespace
