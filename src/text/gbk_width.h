// Display widths by the GBK rule: an ASCII character is one column, every other one two.
// The chart's columns are laid out in these widths.
//
//   orvane::GbkWidth("六爻 ok")  // 7
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

// Width of UTF-8 text: bytes below 0x80 count 1, each other code point counts 2.
constexpr std::size_t GbkWidth(std::string_view utf8) noexcept {
  std::size_t width = 0;
  for (const char ch : utf8) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      width += 1;
    } else if ((byte & 0xC0) != 0x80) {  // a lead byte starts a new code point
      width += 2;
    }
  }
  return width;
}

}  // namespace orvane
