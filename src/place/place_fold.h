// How a typed place name and the data's names are compared: one folded form for both.
//
//   orvane::FoldPlaceName(" São  Paulo ")  // "sao paulo"
//   orvane::FoldPlaceName("ZÜRICH")        // "zurich"
//   orvane::FoldPlaceName("St. John's")    // "st johns"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Any text: compatibility-decomposed (full-width letters become ASCII), accents dropped, lower
// case, "ß" "ø" "ł" "æ" and the like written out, dots and apostrophes dropped, hyphens,
// underscores and runs of white space (ASCII or ideographic) made one space, trimmed. Chinese
// characters stay as they are. Text that is not valid UTF-8, or holds NUL, folds to "".
std::string FoldPlaceName(std::string_view text);

// The number of code points of valid UTF-8 `text` (its bytes otherwise).
std::size_t CodePointCount(std::string_view text) noexcept;

}  // namespace orvane
