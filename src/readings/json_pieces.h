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
inline constexpr std::size_t kBlock = 64;  // most pieces are shorter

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

template <std::size_t Count, std::size_t Length>
struct PieceTable {
  std::array<char, Length + kBlock> text{};
  std::array<uint32_t, Count + 1> start{};
  std::size_t longest = 0;
  constexpr Piece operator[](std::size_t i) const {
    return {text.data() + start[i], start[i + 1] - start[i]};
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
    table.start[i] = static_cast<uint32_t>(sink.size);
    Make(i, sink);
    const std::size_t length = sink.size - table.start[i];
    table.longest = length > table.longest ? length : table.longest;
  }
  table.start[Count] = static_cast<uint32_t>(sink.size);
  return table;
}

// Appends to a string through a buffer on the stack. The caller makes Room for the most a run
// of puts can write; each put then copies without a check.
class BlockWriter {
 public:
  static constexpr std::size_t kCapacity = 8192;

  explicit BlockWriter(std::string& out) noexcept : out_(out) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() = default;  // nothing reaches the string before Flush

  // Makes room for `size` <= kCapacity bytes of puts.
  void Room(std::size_t size) {
    if (static_cast<std::size_t>(end_ - buffer_) + size > kCapacity) {
      Flush();
    }
  }
  void Put(Piece piece) noexcept {
    std::memcpy(end_, piece.data, kBlock);
    for (std::size_t i = kBlock; i < piece.size; i += kBlock) [[unlikely]] {
      std::memcpy(end_ + i, piece.data + i, kBlock);
    }
    end_ += piece.size;
  }
  // A literal, whose length the compiler knows.
  template <std::size_t N>
  void Put(const char (&text)[N]) noexcept {
    std::memcpy(end_, text, N - 1);
    end_ += N - 1;
  }
  void Put(char c) noexcept { *end_++ = c; }
  // Any short text, as long as it is within the room made for it.
  void PutText(std::string_view text) noexcept {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  // The decimal digits of n, with a '-' when negative: at most 11 bytes.
  void PutNumber(int n) noexcept { end_ = std::to_chars(end_, end_ + 11, n).ptr; }
  void Flush() {
    out_.append(buffer_, static_cast<std::size_t>(end_ - buffer_));
    end_ = buffer_;
  }

 private:
  std::string& out_;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): written before read
  char buffer_[kCapacity + kBlock];
  char* end_ = buffer_;
};

}  // namespace orvane::json_pieces
