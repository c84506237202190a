// The number reader over any bytes. Each input is checked against strtod and strtoll, which
// read the same decimal forms once the full-width characters are folded to ASCII.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "number_text_fuzz: %s for %zu bytes:", what, text.size());
  for (const char c : text) {
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  }
  std::fputc('\n', stderr);
  std::abort();
}

// A strict UTF-8 decode: the code point at text[i] and its length, or -1 for a malformed byte.
long DecodeAt(std::string_view text, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  len = 1;
  if (b0 < 0x80) {
    return b0;
  }
  std::size_t n = 0;
  long cp = 0;
  long min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  if (i + n > text.size()) {
    return -1;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return -1;
  }
  len = n;
  return cp;
}

// The text with U+3000 and the full-width digits, signs and points as their ASCII forms, every
// other character kept, and every malformed byte turned into '?'.
std::string Fold(std::string_view text) {
  std::string out;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    const long cp = DecodeAt(text, i, len);
    if (cp < 0) {
      out += '?';
    } else if (cp == 0x3000) {
      out += ' ';
    } else if ((cp >= 0xFF10 && cp <= 0xFF19) || cp == 0xFF0B || cp == 0xFF0D || cp == 0xFF0E) {
      out += static_cast<char>(cp - 0xFF01 + 0x21);
    } else {
      out.append(text.substr(i, len));
    }
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpaces(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) {
    ++i;
  }
  return i;
}

int32_t Saturate(double v) {
  if (std::isnan(v)) {
    return 0;
  }
  if (v >= 2147483647.0) {
    return std::numeric_limits<int32_t>::max();
  }
  if (v <= -2147483648.0) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(v);
}

// What strtod makes of the run of number characters after the leading spaces; with no 'x', 'i'
// or 'n' in the run it can only read a decimal number.
int32_t ExpectedTruncated(std::string_view folded) {
  std::size_t i = SkipSpaces(folded);
  std::string run;
  for (; i < folded.size(); ++i) {
    const char c = folded[i];
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
      break;
    }
    run += c;
  }
  return Saturate(std::strtod(run.c_str(), nullptr));
}

int32_t ExpectedSpin(std::string_view folded) {
  std::size_t i = SkipSpaces(folded);
  std::string run;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
    run += folded[i++];
  }
  for (; i < folded.size() && IsDigit(folded[i]); ++i) {
    run += folded[i];
  }
  const long long v = std::strtoll(run.c_str(), nullptr, 10);  // saturates at the long limits
  if (v > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (v < std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(v);
}

void CheckSpins(std::string_view text) {
  const int32_t n = orvane::ReadSpinNumber(text);
  struct Range {
    int32_t low, high;
  };
  for (const Range r :
       {Range{0, 23}, Range{0, 59},
        Range{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}}) {
    for (const bool up : {true, false}) {
      const int32_t got = orvane::SpinStep(text, r.low, r.high, up);
      const int64_t next = int64_t{n} + (up ? 1 : -1);
      const int64_t want = next < r.low || next > r.high ? (up ? r.low : r.high) : next;
      if (got != want) {
        Fail("SpinStep left its range rule", text);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = orvane::ReadNumber(text);
  if (std::isnan(value)) {
    Fail("ReadNumber gave NaN", text);
  }
  if (orvane::ReadTruncatedNumber(text) != Saturate(value)) {
    Fail("ReadTruncatedNumber is not ReadNumber truncated and saturated", text);
  }

  const std::string folded = Fold(text);
  const double folded_value = orvane::ReadNumber(folded);
  if (!(value == folded_value && std::signbit(value) == std::signbit(folded_value))) {
    Fail("full-width forms or malformed bytes read differently from their ASCII fold", text);
  }
  if (orvane::ReadTruncatedNumber(folded) != ExpectedTruncated(folded)) {
    Fail("ReadTruncatedNumber differs from strtod", text);
  }
  if (orvane::ReadSpinNumber(text) != orvane::ReadSpinNumber(folded)) {
    Fail("ReadSpinNumber reads full-width forms or malformed bytes differently", text);
  }
  if (orvane::ReadSpinNumber(folded) != ExpectedSpin(folded)) {
    Fail("ReadSpinNumber differs from strtoll", text);
  }
  CheckSpins(text);
  return 0;
}
