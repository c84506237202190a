// orvane-cli calendar and terms, end to end through the built binary.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "calendar/civil.h"
#include "cli/cli_runner.h"
#include "reference.h"

namespace {

using orvane::testing::CliResult;
using orvane::testing::CliStdout;
using orvane::testing::RunCli;

// Empty parts are kept, so n separators always give n + 1 parts: "a\tb\n" split at '\n' gives
// "a\tb" and "", and an empty text gives one empty part. The line and field counts in the tests
// below rely on this.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i; (i = text.find(sep, start)) != std::string::npos; start = i + 1) {
    parts.push_back(text.substr(start, i - start));
  }
  // What follows the last separator, even when that is nothing; output that ends in a newline
  // therefore has an empty last element.
  parts.push_back(text.substr(start));
  return parts;
}

// The input mixes moments with and without seconds, a CRLF ending and a last line without a
// newline. A valid moment outside the lunar range is no error: it is echoed with eight empty
// fields and the exit code stays 0.
TEST(CalendarCommand, WritesPillarsAndLunarTextsOfEachMoment) {
  const CliResult r = RunCli({"calendar"},
                             "2021-07-23 10:30\n"
                             "2021-02-03 12:00\r\n"
                             "2021-02-03 23:30:00\n"
                             "2020-06-01 00:00:59\n"
                             "1901-02-18 23:59:59\n"
                             "1901-02-19 00:00\n"
                             "2048-12-31 23:59:59\n"
                             "2049-01-01 00:00\n"
                             "1900-06-01 12:00");  // no final newline
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // After the echoed moment come the four pillars, then the lunar year, month, day and display
  // text. The two year columns can differ: at 2021-02-03 12:00 the pillar is still 庚子, since 立春
  // comes at 22:58:48, while the lunar column already reads 辛丑 for the whole day.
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
  // Each entry breaks the format or the calendar in its own way. The last one is built with an
  // explicit length, 16 characters and the NUL, because a plain literal would stop at the NUL and
  // become a valid line.
  const std::string bad[] = {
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
  // A good line follows each bad one, so good answers land on even indices and errors on odd ones,
  // and a bad line that upset its successor would show.
  for (const std::string& line : bad) {
    input += line + "\n2021-07-23 10:30\n";
  }
  const CliResult r = RunCli({"calendar"}, input);
  EXPECT_EQ(r.exit_code, 2);  // bad input, as in every command
  const auto lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 2 * std::size(bad) + 2);  // and the empty text after the last \n
  EXPECT_EQ(lines.back(), "");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (i % 2 == 0) {
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(lines[i].rfind("2021-07-23 10:30\t辛丑\t", 0), 0u) << i;
    } else {
      EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << "input '" << bad[i / 2] << "'";
      EXPECT_EQ(lines[i].find('\t'), std::string::npos);
    }
  }
}

TEST(CalendarCommand, ArgumentsAreRefused) {
  // The input line is valid, so the empty output shows that the extra argument stops the command
  // before it answers anything.
  const CliResult r = RunCli({"calendar", "extra"}, "2021-07-23 10:30\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err, "");
  EXPECT_EQ(RunCli({"calendar", "--help"}).exit_code, 0);
}

// Every day of the box's range at noon, as the lunar fields are checked from outside.
TEST(CalendarCommand, EveryDayOfTheRangeAgreesWithTheReferenceMonths) {
  const auto months = orvane::test::ReadReferenceMonths();
  std::map<int64_t, std::pair<std::string, std::string>> names;  // day -> month, day name
  for (const auto& m : months) {
    for (int d = 1; d <= m.days; ++d) {
      // Day 1 of a month is its first_day itself, hence the - 1.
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
  // One run takes the whole range, some 54,000 lines, instead of starting a process for each day.
  const CliResult r = RunCli({"calendar"}, input);
  ASSERT_EQ(r.exit_code, 0);
  const auto lines = Split(r.out, '\n');
  // Both ends count, giving last - first + 1 days, and the empty text after the final newline adds
  // one more.
  ASSERT_EQ(static_cast<int64_t>(lines.size()), last - first + 2);
  for (int64_t z = first; z <= last; ++z) {
    const auto fields = Split(lines[static_cast<std::size_t>(z - first)], '\t');
    ASSERT_EQ(fields.size(), 9u);
    // at() throws for a day the reference lacks, so a gap there fails the test instead of
    // comparing against empty names.
    const auto& [month, day] = names.at(z);
    ASSERT_EQ(fields[6], month) << fields[0];
    ASSERT_EQ(fields[7], day) << fields[0];
    // This only ties the display text to the lunar year column of the same row; the reference
    // months supply no year here.
    ASSERT_EQ(fields[8].find(fields[5] + "年("), 0u) << fields[0];
  }
}

TEST(TermsCommand, WritesTheTwentyFourTermsOfAYear) {
  const CliResult r = RunCli({"terms", "2021"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto lines = Split(r.out, '\n');
  // Twenty-four terms and the empty text after the last newline. They run in calendar order from
  // 小寒 in January, which puts 立春 at index 2 and 冬至 at 23.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "小寒\t2021-01-05 11:23:26");
  EXPECT_EQ(lines[2], "立春\t2021-02-03 22:58:48");
  EXPECT_EQ(lines[23], "冬至\t2021-12-21 23:59:18");
  EXPECT_EQ(Split(RunCli({"terms", "1900"}).out, '\n')[0], "小寒\t1900-01-06 02:03:58");
}

TEST(TermsCommand, YearsOutsideTheTableAndBadArgumentsAreErrors) {
  // After `--` even "-h" is an operand, so that case must fail as a bad year and not print the
  // help.
  const std::vector<std::vector<std::string>> cases = {
      {"terms", "1899"},
      {"terms", "2050"},
      {"terms"},
      {"terms", "2021", "2022"},
      {"terms", "abc"},
      {"terms", "-2021"},
      {"terms", "20x1"},
      {"terms", ""},
      {"terms", "99999999999"},
      {"terms", "--", "-h"},
      {"terms", "--", "2021", "2022"},
      {"terms", "\x1b[2J"},
  };
  for (const auto& args : cases) {
    const CliResult r = RunCli(args);
    const std::string name = args.size() > 1 ? args[1] : "";
    EXPECT_EQ(r.exit_code, 2) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_TRUE(r.err.starts_with("orvane-cli: terms: ")) << r.err;
    // The first newline is also the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);  // a hostile argument is not echoed
  }
}

// `--` ends the options of every command; -h and --help work for each.
TEST(CalendarAndTerms, DoubleDashAndHelpForms) {
  EXPECT_EQ(RunCli({"terms", "--", "2021"}).out, RunCli({"terms", "2021"}).out);
  const CliResult calendar = RunCli({"calendar", "--"}, "2021-07-23 10:30\n");
  EXPECT_EQ(calendar.exit_code, 0);
  EXPECT_TRUE(calendar.out.starts_with("2021-07-23 10:30\t辛丑\t"));
  for (const char* command : {"calendar", "terms"}) {
    for (const char* help : {"-h", "--help"}) {
      const CliResult r = RunCli({command, help});
      EXPECT_EQ(r.exit_code, 0) << command << help;
      EXPECT_TRUE(r.out.starts_with(std::string("Usage: orvane-cli ") + command)) << r.out;
    }
  }
}

// A full disk or a reader that has gone: one stderr line and exit 1, small output or large.
TEST(CalendarAndTerms, FailedWritesExitOneWithOneMessage) {
  std::string many;
  for (int i = 0; i < 2000; ++i) {
    many += "2021-07-23 10:30\n";  // some 150 KB of output, past any stdio buffer
  }
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  // One line of output or a help text can sit in a buffer until the final flush, whereas `many`
  // overflows it midway; the error has to be reported once on either path.
  const std::vector<Case> cases = {
      {{"calendar"}, "2021-07-23 10:30\n"},
      {{"calendar"}, many},
      {{"terms", "2021"}, ""},
      {{"terms", "--help"}, ""},
      {{"calendar", "-h"}, ""},
  };
  for (const Case& c : cases) {
    for (const CliStdout to : {CliStdout::kDevFull, CliStdout::kClosedPipe}) {
      const CliResult r = RunCli(c.args, c.input, to);
      // The system's texts for ENOSPC and EPIPE. Getting the second with exit code 1 requires that
      // the command is not killed by SIGPIPE.
      const char* why = to == CliStdout::kDevFull ? "No space left on device" : "Broken pipe";
      EXPECT_EQ(r.exit_code, 1) << c.args[0] << " " << c.input.size();
      EXPECT_EQ(r.err, std::string("orvane-cli: write error: ") + why + "\n") << c.args[0];
    }
  }
}

// After a failed write the command stops reading: an endless input ends at the first failed
// write instead of running on (the test's timeout catches a command that does not stop).
TEST(CalendarAndTerms, AFailedWriteStopsReadingAnEndlessInput) {
  // The shell reports the status of the pipeline's last command, here the CLI; `yes` ends once its
  // reader has gone.
  const std::string command = std::string("yes '2021-07-23 10:30' | '") + ORVANE_CLI_PATH +
                              "' calendar >/dev/full 2>/dev/null";
  const int status = std::system(command.c_str());  // NOLINT(cert-env33-c): fixed command
  // system() returns a wait status, and WEXITSTATUS has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
