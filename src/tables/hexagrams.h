// The four parallel 64-row hexagram tables, built once from the Na Jia rules of the eight
// palaces and constant afterwards.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr int kHexagramRows = 64;
inline constexpr int kHexagramColumns = 12;

// Columns 1..6 hold the lines top line first, as the chart's six rows do: column c is line
// LineOfColumn(c), and the mapping is its own inverse.
constexpr int LineOfColumn(int c) noexcept { return 7 - c; }

// Column names.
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

// The tables, built on first use; they never change afterwards.
const HexagramTables& GetHexagramTables();

inline constexpr std::string_view kYangGlyph = "▅▅▅▅▅";
inline constexpr std::string_view kYinGlyph = "▅▅  ▅▅";

// Row of HexagramTable whose code column equals `code`, or -1.
int FindHexagramRow(const HexagramTables& tables, std::string_view code) noexcept;

}  // namespace orvane
