// `orvane-cli chart --batch`: one request object a line in, one chart object out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/chart_options.h"

namespace orvane::cli {

inline constexpr std::size_t kDefaultMaxLineBytes = std::size_t{1} << 20;

// Reads stdin to its end; `with_text` false leaves chart_text out of every answer. Exit code
// 0, 2 after a bad line, 1 after a failed read or write or running out of memory.
int RunBatch(std::size_t max_line_bytes, bool with_text);

// One request line read as --batch reads it, into `args`; the error names the key at fault.
// The keys only a batch answer uses ("id", "text", "analysis") are refused.
std::optional<std::string> ReadRequestLine(std::string_view text, ChartArgs& args);

}  // namespace orvane::cli
