// Appends many short pieces of text to a string through a buffer on the stack, so that each
// piece costs one copy and the string grows once a buffer: a chart is about 110 pieces.
//
//   std::string out;
//   orvane::PieceWriter w(out);
//   w.Put("第");
//   w.PutNumber(6);
//   w.Put("次");
//   w.Flush();  // out == "第6次"; nothing reaches `out` before Flush
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace orvane {

class PieceWriter {
 public:
  explicit PieceWriter(std::string& out) noexcept : out_(out) {}
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;
  // Nothing reaches the string before Flush; the writer is meant to end with it.
  ~PieceWriter() = default;

  [[gnu::always_inline]] void Put(std::string_view piece) {
    if (piece.size() > kCapacity || used_ + piece.size() > kCapacity) [[unlikely]] {
      PutPastTheBuffer(piece);
      return;
    }
    Copy(buffer_ + used_, piece.data(), piece.size());
    used_ += piece.size();
  }

  void Put(char c) {
    if (used_ == kCapacity) {
      Flush();
    }
    buffer_[used_++] = c;
  }

  // The decimal digits of n, with a '-' when negative.
  void PutNumber(int n) {
    if (used_ + kMaxNumberSize > kCapacity) {
      Flush();
    }
    used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kCapacity, n).ptr -
                                     buffer_);
  }

  void Flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  // Most pieces are short: two overlapping fixed-size copies move them without a call.
  [[gnu::always_inline]] static void Copy(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 16 && n <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) {
        to[i] = from[i];
      }
    } else {
      std::memcpy(to, from, n);
    }
  }

  [[gnu::noinline]] void PutPastTheBuffer(std::string_view piece) {
    Flush();
    if (piece.size() > kCapacity) {
      out_ += piece;
      return;
    }
    std::memcpy(buffer_, piece.data(), piece.size());
    used_ = piece.size();
  }

  static constexpr std::size_t kCapacity = 1024;
  static constexpr std::size_t kMaxNumberSize = 11;  // "-2147483648"
  std::string& out_;
  std::size_t used_ = 0;
  char buffer_[kCapacity];  // NOLINT(cppcoreguidelines-pro-type-member-init): written before read
};

}  // namespace orvane
