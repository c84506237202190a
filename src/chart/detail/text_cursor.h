// The chart writers' output: pieces copied straight into space the caller made beforehand, with
// no capacity check per piece. Private to the chart room (not installed).
//
//   std::string out;
//   orvane::detail::AppendWithin(out, 40, [](char* at) {
//     orvane::detail::TextCursor c(at);
//     c.Put("甲子");
//     return c.At();
//   });
//
// A cursor lives in a local variable and is handed on by value: the bytes it writes may alias
// anything, so a cursor in memory would be reloaded after every piece.
#pragma once

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace orvane::detail {

class TextCursor {
 public:
  // The space past the pieces that PutPadded, PutUpTo and the fixed copies may overwrite, and
  // how far past a padded text its pool must be readable.
  static constexpr std::size_t kSlack = 64;

  explicit TextCursor(char* at) noexcept : at_(at) {}
  char* At() const noexcept { return at_; }

  // Any text. Most pieces are short: two overlapping fixed-size copies move them without a call.
  [[gnu::always_inline]] void Put(std::string_view s) noexcept {
    const std::size_t n = s.size();
    const char* from = s.data();
    if (n >= 8 && n <= 16) {
      std::memcpy(at_, from, 8);
      std::memcpy(at_ + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(at_, from, 4);
      std::memcpy(at_ + n - 4, from + n - 4, 4);
    } else if (n > 16 && n <= 32) {
      std::memcpy(at_, from, 16);
      std::memcpy(at_ + n - 16, from + n - 16, 16);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) {
        at_[i] = from[i];
      }
    } else {
      std::memcpy(at_, from, n);
    }
    at_ += n;
  }

  static constexpr std::size_t kMaxNumberSize = 11;  // "-2147483648"
  // The decimal digits of n, with a '-' when negative: at most kMaxNumberSize bytes.
  void PutNumber(int n) noexcept { at_ = std::to_chars(at_, at_ + kMaxNumberSize, n).ptr; }

  // A text most often `kSize` bytes long (a stem and branch, a spirit's name): that size is a
  // fixed copy, any other the general one.
  template <std::size_t kSize>
  [[gnu::always_inline]] void PutMostly(std::string_view s) noexcept {
    if (s.size() == kSize) [[likely]] {
      std::memcpy(at_, s.data(), kSize);
      at_ += kSize;
    } else {
      Put(s);
    }
  }

  // `n` (at most 2) bytes from `from`, where two bytes can be read: both are copied.
  [[gnu::always_inline]] void PutPadded2(const char* from, std::size_t n) noexcept {
    std::memcpy(at_, from, 2);
    at_ += n;
  }

  // A text inside a pool that is readable at least kSlack bytes past the text's end: copied in
  // whole 16-byte chunks, which may write up to 16 bytes past it.
  [[gnu::always_inline]] void PutPadded(std::string_view s) noexcept {
    for (std::size_t k = 0; k < s.size(); k += 16) {
      std::memcpy(at_ + k, s.data() + k, 16);
    }
    at_ += s.size();
  }

  // The same for a text most often at most kMax bytes long: kMax bytes are copied whatever its
  // size, with no loop to leave at a size that varies from piece to piece.
  template <std::size_t kMax>
  [[gnu::always_inline]] void PutUpTo(std::string_view s) noexcept {
    static_assert(kMax % 16 == 0 && kMax <= kSlack);
    if (s.size() <= kMax) [[likely]] {
      for (std::size_t k = 0; k < kMax; k += 16) {
        std::memcpy(at_ + k, s.data() + k, 16);
      }
      at_ += s.size();
    } else {
      PutPadded(s);
    }
  }

 private:
  char* at_;
};

// Replaces `out` with what `put` writes from the pointer it is given, at most `budget` bytes;
// `put` returns the end of what it wrote. The old text is written over, not cleared first, so
// that only bytes past its end are zeroed before they are written.
template <typename Put>
void WriteWithin(std::string& out, std::size_t budget, Put put) {
  out.resize(budget + TextCursor::kSlack);
  const char* end = put(out.data());
  assert(end >= out.data() && end <= out.data() + budget);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Appends to `out` what `put` writes from the pointer it is given, at most `budget` bytes;
// `put` returns the end of what it wrote.
template <typename Put>
void AppendWithin(std::string& out, std::size_t budget, Put put) {
  const std::size_t start = out.size();
  // Growing over the last chart's size writes zeros only where this one runs longer.
  out.resize(start + budget + TextCursor::kSlack);
  const char* end = put(out.data() + start);
  assert(end >= out.data() + start && end <= out.data() + start + budget);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace orvane::detail
