// The one reader of stdin lines for every orvane-cli command. It holds at most one block and
// one line of `max_line_bytes`, whatever the input; it tells a failed read from the end of the
// input; and it calls `before_wait` before every read, so that a caller can write its answers
// before the reader may block on a pipe.
//
//   LineReader in(stdin, 1 << 20, [&] { return Flush(); });
//   for (LineReader::Line line; in.Next(line);) Answer(line);
//   if (in.error() != 0) ...  // errno of the failed read
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

class LineReader {
 public:
  struct Line {
    std::string_view text;  // without its LF and a CR before it; valid until the next call
    bool too_long = false;  // longer than the limit: `text` is empty, the bytes were skipped
  };

  // `max_line_bytes` >= 1. `before_wait` returns false to end the reading (its output is gone).
  // A stream with a file descriptor is read with read(2), so that a read returns what a pipe
  // holds instead of waiting for a whole block; one without (a memory stream) with fread.
  LineReader(std::FILE* in, std::size_t max_line_bytes, std::function<bool()> before_wait);

  // The next line; false at the end of the input, after a failed read, or when `before_wait`
  // said stop. The last line may lack its LF.
  bool Next(Line& line);

  int error() const noexcept { return error_; }

 private:
  bool Fill();
  bool Finish(Line& line);

  std::FILE* in_;
  std::size_t max_;
  std::function<bool()> before_wait_;
  std::vector<char> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string carried_;    // the start of a line that a block's end cut
  std::string last_;       // the last line given that was joined from pieces
  bool skipping_ = false;  // inside a line past the limit
  bool at_end_ = false;
  int error_ = 0;
};

}  // namespace orvane::cli
