// The loop of the commands that answer stdin line by line (`calendar`, `chart --batch`):
// answers are written before every read that could wait, so that a coprocess gets each one at
// once, and every kFlushAt bytes, so that the output held stays small. A failed write stops
// the reading, so that an endless input does not keep the command running; running out of
// memory drops only the answer being made, and what was answered before it is still written.
//
//   return AnswerLines(1 << 20, [&](const LineReader::Line& line, uint64_t number,
//                                   std::string& out) { return AnswerOne(line, out); });
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "cli/cli_common.h"
#include "cli/line_reader.h"

namespace orvane::cli {

// Reads stdin's lines (at most `max_line_bytes` >= 1 each) and calls
// `answer(line, number, out)` for each, `number` counting from 1; `answer` appends whole
// answers to `out` and returns false for a bad line. Returns the exit code: 2 when a line was
// bad, else 0, unless Finish reports a failed read, write or allocation.
template <typename Answer>
int AnswerLines(std::size_t max_line_bytes, Answer answer) {
  constexpr std::size_t kFlushAt = std::size_t{1} << 18;
  Output output;
  std::string out;
  std::size_t answered = 0;  // the bytes of `out` that are whole answers
  const auto flush = [&] {
    Write(output, out);
    out.clear();
    answered = 0;
    return output.error == 0;
  };
  std::optional<LineReader> reader;
  InputEnd end;
  bool any_bad = false;
  try {
    out.reserve(kFlushAt + 4096);
    reader.emplace(stdin, max_line_bytes, flush);
    uint64_t number = 0;
    for (LineReader::Line line; reader->Next(line);) {
      any_bad = !answer(line, ++number, out) || any_bad;
      answered = out.size();
      if (out.size() >= kFlushAt && !flush()) {
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    end.out_of_memory = true;
    out.resize(answered);  // drops a half-made answer; shrinking allocates nothing
  }
  end.read_error = reader ? reader->error() : 0;
  Write(output, out);
  return Finish(output, any_bad ? 2 : 0, end);
}

}  // namespace orvane::cli
