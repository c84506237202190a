// The 64 hexagram rows as four parallel tables of texts, copied from the rows the chart reads
// (tables/hexagrams.h): the tests state their facts against these columns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tables/hexagrams.h"

namespace orvane {

// The same rows as four parallel tables of texts, column by column: the hexagram table
// (caption, line texts, hidden-spirit line digits and texts with "0" for none, code text) and
// the glyph, 纳甲 and element-digit tables, whose column 0 holds the palace element's digit.
enum HexagramColumn : int {
  kPalaceCaption = 0,  // HexagramTable; PalaceElement in the other three
  kHiddenLine1 = 7,
  kHiddenText1 = 8,
  kHiddenLine2 = 9,
  kHiddenText2 = 10,
  kCodeColumn = 11,
};

using HexagramRowCells = std::array<std::string, kHexagramColumns>;
using HexagramTableCells = std::array<HexagramRowCells, kHexagramRows>;

struct HexagramTables {
  HexagramTableCells hexagram;  // captions, LineText, hidden spirits, code
  HexagramTableCells glyph;     // PalaceElement, LineGlyph, code
  HexagramTableCells najia;     // PalaceElement, NajiaText, code
  HexagramTableCells element;   // PalaceElement, LineElement digit, code
};

namespace detail {

constexpr std::string_view kElementDigits[6] = {"", "1", "2", "3", "4", "5"};

inline std::string DigitOrZero(int line) { return std::to_string(line); }

inline std::string TextOrZero(std::string_view text) {
  return text.empty() ? std::string("0") : std::string(text);
}

inline HexagramTables CopyTables() {
  HexagramTables t;
  for (std::size_t row = 0; row < static_cast<std::size_t>(kHexagramRows); ++row) {
    const HexagramRow& r = *HexagramRowAt(static_cast<int>(row));
    auto& hex = t.hexagram[row];
    for (std::size_t c = 1; c <= 6; ++c) {
      hex[c] = r.columns[c].text;
      t.glyph[row][c] = r.columns[c].glyph;
      t.najia[row][c] = r.columns[c].najia;
      t.element[row][c] = kElementDigits[static_cast<std::size_t>(r.columns[c].element)];
    }
    hex[kPalaceCaption] = r.caption;
    hex[kHiddenLine1] = DigitOrZero(r.hidden_line1);
    hex[kHiddenText1] = TextOrZero(r.hidden_text1);
    hex[kHiddenLine2] = DigitOrZero(r.hidden_line2);
    hex[kHiddenText2] = TextOrZero(r.hidden_text2);
    hex[kCodeColumn] = r.code_text;
    for (auto* secondary : {&t.glyph[row], &t.najia[row], &t.element[row]}) {
      (*secondary)[kPalaceCaption] = kElementDigits[static_cast<std::size_t>(r.palace_element)];
      for (int c = kHiddenLine1; c <= kCodeColumn; ++c) {
        (*secondary)[static_cast<std::size_t>(c)] = hex[static_cast<std::size_t>(c)];
      }
    }
  }
  return t;
}

}  // namespace detail

// The text tables, copied from the rows on first use.
inline const HexagramTables& GetHexagramTables() {
  static const HexagramTables tables = detail::CopyTables();
  return tables;
}

// Row whose code text ("111110", top line first) equals `code`, or -1.
inline int FindHexagramRow(const HexagramTables& tables, std::string_view code) noexcept {
  if (code.size() != 6) {
    return -1;
  }
  unsigned bits = 0;
  for (const char c : code) {
    if (c != '0' && c != '1') {
      return -1;
    }
    bits = bits << 1 | (c == '1' ? 1u : 0u);
  }
  const int row = HexagramRowOfCode(bits);
  return tables.hexagram[static_cast<std::size_t>(row)][kCodeColumn] == code ? row : -1;
}

}  // namespace orvane
