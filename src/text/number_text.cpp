#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace orvane {
namespace {

// The ASCII form of the code point starting at text[i], or 0 when it has none; `len` gets the
// code point's length in bytes. Full-width forms U+FF01..U+FF5E map to ASCII by an offset;
// only spaces, digits, signs and points matter to the reader.
char AsciiForm(std::string_view text, std::size_t i, std::size_t& len) noexcept {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    len = 1;
    return static_cast<char>(b0);
  }
  len = 1;
  if (i + 2 < text.size() && b0 == 0xE3 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
      static_cast<unsigned char>(text[i + 2]) == 0x80) {
    len = 3;
    return ' ';  // U+3000 ideographic space
  }
  if (i + 2 < text.size() && b0 == 0xEF) {
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
      const unsigned cp = 0xF000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if (cp >= 0xFF01 && cp <= 0xFF5E) {
        const char ascii = static_cast<char>(cp - 0xFF01 + 0x21);
        if ((ascii >= '0' && ascii <= '9') || ascii == '+' || ascii == '-' || ascii == '.') {
          len = 3;
          return ascii;
        }
      }
    }
  }
  return 0;
}

bool IsSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The ASCII forms of the run of characters after leading spaces that can belong to a number.
std::string MappedNumberRun(std::string_view text) {
  std::string ascii;
  std::size_t i = 0;
  std::size_t len = 0;
  while (i < text.size() && IsSpace(AsciiForm(text, i, len))) {
    i += len;
  }
  while (i < text.size()) {
    const char c = AsciiForm(text, i, len);
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
      break;
    }
    ascii.push_back(c);
    i += len;
  }
  return ascii;
}

// Moves `p` past a run of digits of `s`, and returns how many there were.
std::size_t SkipDigits(std::string_view s, std::size_t& p) noexcept {
  const std::size_t from = p;
  while (p < s.size() && IsDigit(s[p])) {
    ++p;
  }
  return p - from;
}

// The end of an exponent that starts at s[p] ('e' or 'E', a sign, digits), or p when there is
// none there.
std::size_t ExponentEnd(std::string_view s, std::size_t p) noexcept {
  if (p >= s.size() || (s[p] != 'e' && s[p] != 'E')) {
    return p;
  }
  std::size_t q = p + 1;
  if (q < s.size() && (s[q] == '+' || s[q] == '-')) {
    ++q;
  }
  return SkipDigits(s, q) > 0 ? q : p;
}

// The leading number of the text in ASCII, without any '+' sign, as from_chars takes it.
// Empty when the text holds no number.
std::string LeadingNumber(std::string_view text) {
  const std::string ascii = MappedNumberRun(text);
  std::size_t p = 0;
  const bool signed_ = p < ascii.size() && (ascii[p] == '+' || ascii[p] == '-');
  const bool negative = signed_ && ascii[p] == '-';
  p += signed_ ? 1 : 0;
  const std::size_t mantissa_start = p;
  std::size_t digits = SkipDigits(ascii, p);
  if (p < ascii.size() && ascii[p] == '.') {
    ++p;
    digits += SkipDigits(ascii, p);
  }
  if (digits == 0) {
    return {};
  }
  const std::size_t end = ExponentEnd(ascii, p);
  std::string number = negative ? "-" : "";
  number.append(ascii, mantissa_start, end - mantissa_start);
  return number;
}

// The decimal exponent of the first significant digit of a mantissa, plus one, reading from
// `p` up to the exponent's letter, where `p` is left; nullopt when every digit is a zero.
std::optional<long long> MantissaMagnitude(std::string_view number, std::size_t& p) noexcept {
  std::optional<long long> magnitude;
  bool after_point = false;
  long long zeros_after_point = 0;
  for (; p < number.size() && number[p] != 'e' && number[p] != 'E'; ++p) {
    if (number[p] == '.') {
      after_point = true;
    } else if (magnitude) {
      *magnitude += after_point ? 0 : 1;
    } else if (number[p] != '0') {
      magnitude = after_point ? -zeros_after_point : 1;
    } else if (after_point) {
      ++zeros_after_point;
    }
  }
  return magnitude;
}

// The value of the exponent that starts at number[p] ('e' or 'E'), 0 when there is none; its
// magnitude is held near a billion, past which the answer cannot change.
long long ExponentValue(std::string_view number, std::size_t p) noexcept {
  if (p >= number.size()) {
    return 0;
  }
  ++p;
  const bool negative = p < number.size() && number[p] == '-';
  if (p < number.size() && (number[p] == '+' || number[p] == '-')) {
    ++p;
  }
  long long exponent = 0;
  for (; p < number.size(); ++p) {
    if (exponent < 1'000'000'000) {
      exponent = exponent * 10 + (number[p] - '0');
    }
  }
  return negative ? -exponent : exponent;
}

// Whether a decimal number whose from_chars result is out of range overflows (else it
// underflows): its magnitude is at least 1 exactly when the leading digits plus the exponent
// reach past the point.
bool Overflows(std::string_view number) noexcept {
  std::size_t p = number.starts_with('-') ? 1 : 0;
  const std::optional<long long> magnitude = MantissaMagnitude(number, p);
  return magnitude && *magnitude + ExponentValue(number, p) > 0;
}

int32_t SaturateToInt32(double value) noexcept {
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= kMax) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= kMin) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(std::trunc(value));
}

// A text of nothing but one to nine ASCII digits, as the hour and minute boxes mostly hold,
// is exactly the integer it spells: the general reader gives the same value.
std::optional<int32_t> ShortDigitRun(std::string_view text) noexcept {
  // One or two digits, the most common, without a branch on which: a clock's numbers are
  // either, at random.
  if (text.size() - 1 < 2) {
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    const unsigned tens = first - '0';
    const unsigned ones = last - '0';
    if ((tens | ones) > 9) {
      return std::nullopt;
    }
    const bool two = text.size() == 2;
    return static_cast<int32_t>(two ? tens * 10 + ones : tens);
  }
  if (text.empty() || text.size() > 9) {
    return std::nullopt;
  }
  int32_t value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

double ReadNumber(std::string_view text) noexcept {
  if (const auto digits = ShortDigitRun(text)) {
    return *digits;
  }
  const std::string number = LeadingNumber(text);
  if (number.empty()) {
    return 0.0;
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range) {
    const bool negative = number.starts_with('-');
    if (!Overflows(number)) {
      return negative ? -0.0 : 0.0;
    }
    const double inf = std::numeric_limits<double>::infinity();
    return negative ? -inf : inf;
  }
  return ec == std::errc() ? value : 0.0;
}

int32_t ReadTruncatedNumber(std::string_view text) noexcept {
  if (const auto digits = ShortDigitRun(text)) {
    return *digits;
  }
  return SaturateToInt32(ReadNumber(text));
}

int32_t ReadSpinNumber(std::string_view text) noexcept {
  std::size_t i = 0;
  std::size_t len = 0;
  while (i < text.size() && IsSpace(AsciiForm(text, i, len))) {
    i += len;
  }
  bool negative = false;
  if (i < text.size()) {
    const char c = AsciiForm(text, i, len);
    if (c == '+' || c == '-') {
      negative = c == '-';
      i += len;
    }
  }
  int64_t value = 0;
  while (i < text.size()) {
    const char c = AsciiForm(text, i, len);
    if (!IsDigit(c)) {
      break;
    }
    value = value * 10 + (c - '0');
    if (value > int64_t{1} << 32) {
      value = int64_t{1} << 32;  // far past int32; saturation below decides
    }
    i += len;
  }
  if (negative) {
    value = -value;
  }
  if (value > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value < std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

int32_t SpinStep(std::string_view text, int32_t low, int32_t high, bool up) noexcept {
  const int64_t n = ReadSpinNumber(text);
  const int64_t next = up ? n + 1 : n - 1;
  if (next < low || next > high) {
    return up ? low : high;
  }
  return static_cast<int32_t>(next);
}

}  // namespace orvane
