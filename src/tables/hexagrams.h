// The 64 hexagram rows of the eight palaces, derived from the Na Jia rules at compile time:
// constant data, looked up by row index or by the six-bit line code (bit k-1 set when line k,
// counted from the bottom, is yang).
//
//   const orvane::HexagramRow* row = orvane::HexagramRowAt(orvane::HexagramRowOfCode(0b111111));
//   row->caption                 // "乾宫：乾为天（六冲）"
//   row->columns[1].text         // the top line: "▅▅▅▅▅  父母壬戌土  世"
//
// Everything here is constant data: any thread may read it at any time.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr int kHexagramRows = 64;
inline constexpr int kHexagramColumns = 12;

// Columns 1..6 hold the lines top line first, as the chart's six rows do: column c is line
// LineOfColumn(c), and the mapping is its own inverse.
constexpr int LineOfColumn(int c) noexcept { return 7 - c; }

inline constexpr std::string_view kYangGlyph = "▅▅▅▅▅";
inline constexpr std::string_view kYinGlyph = "▅▅  ▅▅";

// The world (世) and response (应) marks a line may carry.
enum class LineMark : int { kNone = 0, kWorld = 1, kResponse = 2 };

// One line of a row, as the chart prints it, and the facts it is printed from.
struct HexagramLine {
  std::string_view text;  // glyph, relative, 纳甲 and world/response mark: "▅▅▅▅▅  父母壬戌土  世"
  std::string_view glyph;  // the head of `text`
  std::string_view najia;  // the tail of `text`: "壬戌土  世"
  int element = 0;         // Element (symbols.h) of the line's branch
  bool yang = false;
  int stem = 0;      // 1..10, kStemNames
  int branch = 0;    // 1..12, kBranchNames
  int relative = 0;  // 1..5, kRelativeNames, as the row's palace element sees `element`
  LineMark mark = LineMark::kNone;
};

// A hidden spirit (伏神): a relative no line of the row bears, taken from the palace's pure
// hexagram, shown beside line `line`.
struct HiddenSpirit {
  int line = 0;  // 1..6 from the bottom; 0 for none
  int relative = 0, stem = 0, branch = 0, element = 0;
  std::string_view text;  // "妻财甲寅木"
};

struct HexagramRow {
  std::string_view caption;       // "乾宫：天风姤"
  std::size_t caption_width = 0;  // GBK columns of the caption
  int palace_element = 0;
  std::array<HexagramLine, 7> columns{};  // [1..6] top line first; [0] unused
  // Hidden spirits in line order: the line (1..6 from the bottom) each stands beside and its
  // text ("妻财甲寅木"); line 0 and an empty text where the row has fewer than two.
  int hidden_line1 = 0;
  std::string_view hidden_text1;
  int hidden_line2 = 0;
  std::string_view hidden_text2;
  unsigned code = 0;  // bit k-1 is line k, set for yang: the code text "111110" read in binary
  std::string_view code_text;            // "111110": top line first
  std::string_view palace;               // "乾宫", the caption's head
  std::string_view name;                 // "乾为天"
  std::string_view note;                 // "六冲", "六合", "游魂", "归魂" or empty
  std::array<HiddenSpirit, 2> hidden{};  // hidden_line1/hidden_text1 and the second, typed
};

// The hidden spirit's text beside line `line` (1..6 from the bottom) of `row`, or empty.
constexpr std::string_view HiddenTextOf(const HexagramRow& row, int line) noexcept {
  return line == row.hidden_line1   ? row.hidden_text1
         : line == row.hidden_line2 ? row.hidden_text2
                                    : std::string_view{};
}

// The rows in palace order 乾 兑 离 震 巽 坎 艮 坤, each palace's pure hexagram first.
// `row` is 0..63; any other value gives nullptr.
const HexagramRow* HexagramRowAt(int row) noexcept;

// Row of the six-bit line code (bit k-1 set when line k is yang); every code 0..63 has one.
// A code above 63 gives -1.
int HexagramRowOfCode(unsigned code) noexcept;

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

// The text tables, copied from the rows on first use (thread-safe); the chart itself reads the
// rows.
const HexagramTables& GetHexagramTables();

// Row whose code text ("111110", top line first) equals `code`, or -1.
int FindHexagramRow(const HexagramTables& tables, std::string_view code) noexcept;

}  // namespace orvane
