// Texts joined at compile time into one padded buffer, and a writer that copies them in fixed
// blocks: the analysis object is a few hundred runs of constant keys and names per chart, and
// a copy of a known-padded piece needs neither a length switch nor a bounds check.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvane::json_pieces {

// A piece may be read and written in blocks of kBlock bytes past its end.
inline constexpr std::size_t kBlock = 32;  // most pieces are shorter

// Counts the bytes of the texts, or copies them when it has somewhere to put them.
struct Sink {
  char* to = nullptr;
  std::size_t size = 0;
  constexpr void Put(std::string_view text) {
    for (const char c : text) {
      if (to != nullptr) {
        to[size] = c;
      }
      ++size;
    }
  }
};

// A text inside a PieceTable, so that kBlock bytes past its end can be read.
struct Piece {
  const char* data = nullptr;
  std::size_t size = 0;
};

// Each piece's place and length packed in one word, so a lookup is one load.
template <std::size_t Count, std::size_t Length>
struct PieceTable {
  static_assert(Length < (std::size_t{1} << 24));
  std::array<char, Length + kBlock> text{};
  std::array<uint32_t, Count> place{};  // start << 8 | size
  std::size_t longest = 0;
  constexpr Piece operator[](std::size_t i) const {
    return {text.data() + (place[i] >> 8), place[i] & 0xFFu};
  }
};

template <std::size_t Count, auto Make>
constexpr std::size_t TotalLength() {
  Sink sink;
  for (std::size_t i = 0; i < Count; ++i) {
    Make(i, sink);
  }
  return sink.size;
}

// Count pieces, piece i being what Make(i, sink) puts into a Sink.
template <std::size_t Count, auto Make>
constexpr auto MakePieces() {
  PieceTable<Count, TotalLength<Count, Make>()> table;
  Sink sink{table.text.data()};
  for (std::size_t i = 0; i < Count; ++i) {
    const std::size_t start = sink.size;
    Make(i, sink);
    const std::size_t length = sink.size - start;
    if (length > 0xFF) {
      throw "a piece longer than 255 bytes";  // not a constant expression: fails the build
    }
    table.place[i] = static_cast<uint32_t>(start << 8 | length);
    table.longest = length > table.longest ? length : table.longest;
  }
  return table;
}

// The puts take the end of what is written and give the new end, so that it stays in a
// register: kept in memory, every copy through a char pointer would make the compiler store
// and reload it, one put waiting on the one before.
[[gnu::always_inline]] inline char* Put(char* to, Piece piece) noexcept {
  std::memcpy(to, piece.data, kBlock);
  for (std::size_t i = kBlock; i < piece.size; i += kBlock) [[unlikely]] {
      std::memcpy(to + i, piece.data + i, kBlock);
    }
  return to + piece.size;
}
// A literal, whose length the compiler knows.
template <std::size_t N>
[[gnu::always_inline]] inline char* Put(char* to, const char (&text)[N]) noexcept {
  std::memcpy(to, text, N - 1);
  return to + (N - 1);
}
[[gnu::always_inline]] inline char* Put(char* to, char c) noexcept {
  *to = c;
  return to + 1;
}
// The decimal digits of n, with a '-' when negative: at most 11 bytes.
inline char* PutNumber(char* to, int n) noexcept { return std::to_chars(to, to + 11, n).ptr; }

// Appends to a string through a buffer on the stack. The caller makes Room for the most a run
// of puts can write; each put then copies without a check.
class BlockWriter {
 public:
  static constexpr std::size_t kCapacity = 8192;

  explicit BlockWriter(std::string& out) noexcept : out_(out) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() = default;  // nothing reaches the string before Flush

  char* Begin() noexcept { return buffer_; }
  // Where puts of up to `size` <= kCapacity bytes may go on from `end`: there, or at the
  // buffer's start once what it holds has gone to the string.
  char* Room(char* end, std::size_t size) {
    if (static_cast<std::size_t>(end - buffer_) + size <= kCapacity) {
      return end;
    }
    Flush(end);
    return buffer_;
  }
  void Flush(const char* end) { out_.append(buffer_, static_cast<std::size_t>(end - buffer_)); }

 private:
  std::string& out_;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): written before read
  char buffer_[kCapacity + kBlock];
};

}  // namespace orvane::json_pieces
