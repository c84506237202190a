// Helpers shared by the chart tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/gbk_width.h"

namespace orvane::testing {

// The CR LF separated lines of a text; a final CR LF ends the last line.
inline std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The part of a line that covers display columns [column, column + width), or "<split>" when
// a full-width character straddles either edge.
inline std::string ColumnSlice(std::string_view line, std::size_t column, std::size_t width) {
  std::size_t col = 0;
  std::size_t i = 0;
  std::size_t begin = std::string_view::npos;
  while (i <= line.size()) {
    if (col == column && begin == std::string_view::npos) {
      begin = i;
    }
    if (col == column + width) {
      return begin == std::string_view::npos ? "<split>"
                                             : std::string(line.substr(begin, i - begin));
    }
    if (i == line.size() || col > column + width) {
      break;
    }
    std::size_t len = 1;
    const auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) {
      len = 4;
    } else if (b >= 0xE0) {
      len = 3;
    } else if (b >= 0xC0) {
      len = 2;
    }
    col += GbkWidth(line.substr(i, len));
    i += len;
  }
  return "<split>";
}

}  // namespace orvane::testing
