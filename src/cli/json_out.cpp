#include "cli/json_out.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace orvane::cli {
namespace {

// Which bytes end a run: 1 for those PutEscaped escapes, 2 for the lead byte of the three
// line separators PutEscapedUntrusted escapes as well.
constexpr std::array<unsigned char, 256> kStops = [] {
  std::array<unsigned char, 256> stops{};
  for (int c = 0; c < 0x20; ++c) {
    stops[static_cast<std::size_t>(c)] = 1;
  }
  stops['"'] = 1;
  stops['\\'] = 1;
  stops[0xC2] = 2;  // U+0085: C2 85
  stops[0xE2] = 2;  // U+2028, U+2029: E2 80 A8, E2 80 A9
  return stops;
}();

void PutEscape(unsigned char c, PieceWriter& out) {
  switch (c) {
    case '"':
      out.Put("\\\"");
      return;
    case '\\':
      out.Put("\\\\");
      return;
    case '\n':
      out.Put("\\n");
      return;
    case '\r':
      out.Put("\\r");
      return;
    case '\t':
      out.Put("\\t");
      return;
    default: {
      constexpr std::string_view kHex = "0123456789abcdef";
      const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.Put(std::string_view(escaped, sizeof escaped));
    }
  }
}

// The length of the separator at text[i] (a lead byte of kStops 2), or 0 when it is none.
std::size_t SeparatorAt(std::string_view text, std::size_t i) {
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("\xC2\x85")) {
    return 2;
  }
  return rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9") ? 3 : 0;
}

// A high bit set in each of the 8 bytes of `v` that is below 0x20, '"' or '\\' (the bit tricks
// of "Bit Twiddling Hacks", haszero and hasless), so that a clean run is passed 8 bytes a step.
// A borrow may set bits above a byte that matches, never below: the lowest bit set is exact.
constexpr uint64_t StopsIn(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const auto zeros = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t below_space = (v - kOnes * 0x20) & ~v & kHighs;
  return below_space | zeros(v ^ (kOnes * '"')) | zeros(v ^ (kOnes * '\\'));
}

// The index of the first byte from `i` on that may need an escape, 8 bytes a step; the end of
// `text` when none does.
std::size_t SkipClean(std::string_view text, std::size_t i) {
  while (text.size() - i >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);  // little-endian: byte 0 is the lowest
    if (const uint64_t stops = StopsIn(word); stops != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(stops) / 8);
    }
    i += 8;
  }
  while (i < text.size() && kStops[static_cast<unsigned char>(text[i])] != 1) {
    ++i;
  }
  return i;
}

template <bool kUntrusted>
void PutEscapedRuns(std::string_view text, PieceWriter& out) {
  std::size_t run = 0;  // start of the bytes not yet put
  for (std::size_t i = 0; i < text.size(); ++i) {
    if constexpr (!kUntrusted) {
      i = SkipClean(text, i);
      if (i == text.size()) {
        break;
      }
    }
    const unsigned char stop = kStops[static_cast<unsigned char>(text[i])];
    if (stop == 0 || (stop == 2 && !kUntrusted)) {
      continue;
    }
    if (stop == 2) {
      const std::size_t length = SeparatorAt(text, i);
      if (length == 0) {
        continue;
      }
      out.Put(text.substr(run, i - run));
      out.Put(length == 2 ? "\\u0085" : text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += length - 1;
      run = i + 1;
      continue;
    }
    out.Put(text.substr(run, i - run));
    PutEscape(static_cast<unsigned char>(text[i]), out);
    run = i + 1;
  }
  out.Put(text.substr(run));
}

}  // namespace

void PutEscaped(std::string_view text, PieceWriter& out) { PutEscapedRuns<false>(text, out); }

void PutEscapedUntrusted(std::string_view text, PieceWriter& out) {
  PutEscapedRuns<true>(text, out);
}

}  // namespace orvane::cli
