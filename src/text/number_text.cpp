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

// The leading number of the text in ASCII, without any '+' sign, as from_chars takes it.
// Empty when the text holds no number.
std::string LeadingNumber(std::string_view text) {
  std::string ascii;
  std::size_t i = 0;
  std::size_t len = 0;
  while (i < text.size() && IsSpace(AsciiForm(text, i, len))) {
    i += len;
  }
  // Map just the run of characters that can belong to a number.
  while (i < text.size()) {
    const char c = AsciiForm(text, i, len);
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
      break;
    }
    ascii.push_back(c);
    i += len;
  }
  std::size_t p = 0;
  bool negative = false;
  if (p < ascii.size() && (ascii[p] == '+' || ascii[p] == '-')) {
    negative = ascii[p] == '-';
    ++p;
  }
  const std::size_t mantissa_start = p;
  std::size_t digits = 0;
  while (p < ascii.size() && IsDigit(ascii[p])) {
    ++p;
    ++digits;
  }
  if (p < ascii.size() && ascii[p] == '.') {
    ++p;
    while (p < ascii.size() && IsDigit(ascii[p])) {
      ++p;
      ++digits;
    }
  }
  if (digits == 0) {
    return {};
  }
  std::size_t end = p;
  if (p < ascii.size() && (ascii[p] == 'e' || ascii[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < ascii.size() && (ascii[q] == '+' || ascii[q] == '-')) {
      ++q;
    }
    if (q < ascii.size() && IsDigit(ascii[q])) {
      while (q < ascii.size() && IsDigit(ascii[q])) {
        ++q;
      }
      end = q;
    }
  }
  std::string number = negative ? "-" : "";
  number.append(ascii, mantissa_start, end - mantissa_start);
  return number;
}

// Whether a decimal number whose from_chars result is out of range overflows (else it
// underflows): its magnitude is at least 1 exactly when the leading digits plus the exponent
// reach past the point.
bool Overflows(std::string_view number) noexcept {
  std::size_t p = number.starts_with('-') ? 1 : 0;
  long long magnitude = 0;  // decimal exponent of the first significant digit, plus one
  bool seen_significant = false;
  bool after_point = false;
  long long zeros_after_point = 0;
  for (; p < number.size() && number[p] != 'e' && number[p] != 'E'; ++p) {
    if (number[p] == '.') {
      after_point = true;
      continue;
    }
    if (!seen_significant) {
      if (number[p] == '0') {
        if (after_point) {
          ++zeros_after_point;
        }
        continue;
      }
      seen_significant = true;
      magnitude = after_point ? -zeros_after_point : 1;
    } else if (!after_point) {
      ++magnitude;
    }
  }
  if (!seen_significant) {
    return false;
  }
  long long exponent = 0;
  if (p < number.size()) {
    ++p;
    bool negative = false;
    if (p < number.size() && (number[p] == '+' || number[p] == '-')) {
      negative = number[p] == '-';
      ++p;
    }
    for (; p < number.size(); ++p) {
      if (exponent < 1'000'000'000) {
        exponent = exponent * 10 + (number[p] - '0');
      }
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  return magnitude + exponent > 0;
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
