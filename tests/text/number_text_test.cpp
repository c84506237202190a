/*
 * Fixes how typed text becomes a number in three readers and in the spin step built on such text.
 * Text that starts with no number counts as 0, full-width digits and signs count like ASCII ones,
 * and values beyond int32_t stop at its limits. The readers differ in what they accept after the
 * whole digits: a fraction and an exponent, or nothing further.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orvane {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(ReadTruncatedNumber, Table) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // The longest numeric start counts, and the cut is towards zero: "25e-1" is 2.5 and gives 2,
  // "-7.9" gives -7. An exponent without digits is ignored, so "1e+" is 1. The invalid bytes stand
  // in a literal of their own because a hex escape would swallow the digits after it.
  const Case cases[] = {
      {"7", 7},
      {"07", 7},
      {"7.9", 7},
      {"-0.5", 0},
      {"abc", 0},
      {"", 0},
      {"25", 25},
      {"１２", 12},
      {"  7", 7},
      {"　7", 7},
      {"\t7", 7},
      {"＋７", 7},
      {"－７．９", -7},
      {"-7.9", -7},
      {"7abc", 7},
      {"1e2", 100},
      {"1E+2", 100},
      {"1e", 1},
      {"1e+", 1},
      {"25e-1", 2},
      {".5", 0},
      {"5.", 5},
      {"+5", 5},
      {"+-3", 0},
      {"--7", 0},
      {"-", 0},
      {".", 0},
      {"0x10", 0},
      {"inf", 0},
      {"nan", 0},
      {"Infinity", 0},
      {"1 2", 1},
      {"99999999999", kMax},
      {"-99999999999", kMin},
      {"1e300", kMax},
      {"-1e300", kMin},
      {"1e400", kMax},
      {"-1e400", kMin},
      {"1e-400", 0},
      {"0.000001e999999999999", kMax},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"-2147483648", kMin},
      {"２３时", 23},
      {"12😀", 12},
      {"😀12", 0},
      {"\xff\xfe"
       "12",
       0},
      {"1\xff", 1},
      {"0000000000000000000000000000000000000000000000000000000000009", 9},
      // Nine digits at most are read as digits alone; ten go through the general reader.
      {"999999999", 999999999},
      {"000000023", 23},
      {"1000000000", 1000000000},
      {"0", 0},
      // One or two bytes, where the neighbours of the digits ('/' and ':') are no digits.
      {"7a", 7},
      {"a7", 0},
      {" 7", 7},
      {"7 ", 7},
      {"/", 0},
      {":", 0},
      {"9:", 9},
      {"/9", 0},
      {"90", 90},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTruncatedNumber(c.text), c.value) << "'" << c.text << "'";
  }
}

// Appending ".0" keeps the value but leaves the digits-only path, so both paths are held to the
// same n.
TEST(ReadNumber, DigitsAloneReadAsTheGeneralReaderReadsThem) {
  for (int n = 0; n < 100000; n += 7) {
    const std::string digits = std::to_string(n);
    ASSERT_EQ(ReadNumber(digits), n) << digits;
    ASSERT_EQ(ReadNumber(digits + ".0"), n) << digits;  // the general reader's path
  }
}

TEST(ReadSpinNumber, WholeNumberBeforeAnyOtherCharacter) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // Reading stops at the point or the exponent, so "1e3" is 1 here but would be 1000 for
  // ReadTruncatedNumber.
  const Case cases[] = {
      {"12", 12},
      {" 12abc", 12},
      {"+7", 7},
      {"-3.9", -3},
      {"1e3", 1},
      {"１２", 12},
      {"　5", 5},
      {"\t8", 8},
      {"＋３", 3},
      {"－４", -4},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"+-5", 0},
      {".5", 0},
      {"99999999999", kMax},
      {"-99999999999", kMin},
      {"2147483648", kMax},
      {"-2147483648", kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSpinNumber(c.text), c.value) << "'" << c.text << "'";
  }
}

TEST(ReadTruncatedNumber, VeryLongTexts) {
  // Far too many digits for any integer type, so the result has to stop at the limit rather than
  // wrap.
  EXPECT_EQ(ReadTruncatedNumber(std::string(1'000'000, '9')), kMax);
  EXPECT_EQ(ReadTruncatedNumber("0." + std::string(1'000'000, '4')), 0);
  EXPECT_EQ(ReadTruncatedNumber(std::string(1'000'000, ' ') + "7"), 7);
  EXPECT_EQ(ReadTruncatedNumber(std::string(100'000, '\xe3')), 0);  // broken UTF-8
}

TEST(ReadNumber, KeepsTheFraction) {
  EXPECT_DOUBLE_EQ(ReadNumber("7.9"), 7.9);
  EXPECT_DOUBLE_EQ(ReadNumber("－０．５"), -0.5);
}

TEST(SpinStep, WrapsAtBothEnds) {
  struct Case {
    std::string text;
    int32_t low, high;
    bool up;
    int32_t result;
  };
  // A result above high goes to low when stepping up, and one below low goes to high when stepping
  // down. Text already outside the range lands on an end: "30" gives 0 up and 23 down, " -3" gives
  // 0 up. The 11-digit texts read as the int32_t limits, where a plain step of one would overflow.
  const Case cases[] = {
      {"23", 0, 23, true, 0},
      {"0", 0, 23, false, 23},
      {"30", 0, 23, true, 0},
      {"30", 0, 23, false, 23},
      {"59", 0, 59, true, 0},
      {"0", 0, 59, false, 59},
      {"7", 0, 23, true, 8},
      {"7", 0, 23, false, 6},
      {"abc", 0, 23, true, 1},
      {"abc", 0, 23, false, 23},
      {"7.9", 0, 23, true, 8},
      {"1e2", 0, 23, true, 2},
      {" -3", 0, 23, true, 0},
      {"-1", 0, 23, true, 0},
      {"24", 0, 23, false, 23},
      {"99999999999", 0, 23, true, 0},
      {"-99999999999", 0, 23, false, 23},
      {"１２", 0, 23, true, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinStep(c.text, c.low, c.high, c.up), c.result)
        << "'" << c.text << "' " << (c.up ? "up" : "down");
  }
}

}  // namespace
}  // namespace orvane
