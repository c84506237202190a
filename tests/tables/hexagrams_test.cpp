/*
 * Holds the 64 hexagram rows against the list kRows, both as the four text tables and as the
 * constant rows those tables are copied from. The tables are built once, on the first call of
 * GetHexagramTables, and are read through a const reference, so the tests can run in any order.
 * Three more tests do without the list: one spells out whole cells, one checks widths and
 * relations between the tables, and one looks rows up by code. A row changed on purpose must be
 * changed in kRows as well, and for rows 0, 1 and 56 also in the literal cells.
 */
#include "tables/hexagrams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

struct ExpectedRow {
  // Rows come in blocks of eight to a palace, so row / 8 selects the palace: row 17 gives 2, the
  // block of 离宫.
  int row;
  const char* code;
  const char* caption;
  const char* palace_element;
  // World and response line lie three apart in each row, as in 6 and 3 or 1 and 4, so no line
  // carries both marks.
  int world_line;
  int response_line;
  const char* hidden_line1;
  const char* hidden_text1;
  const char* hidden_line2;
  const char* hidden_text2;
};

// The published row list of the eight palaces.
constexpr ExpectedRow kRows[] = {
    {0, "111111", "乾宫：乾为天（六冲）", "4", 6, 3, "0", "0", "0", "0"},
    {1, "111110", "乾宫：天风姤", "4", 1, 4, "2", "妻财甲寅木", "0", "0"},
    {2, "111100", "乾宫：天山遁", "4", 2, 5, "1", "子孙甲子水", "2", "妻财甲寅木"},
    {3, "111000", "乾宫：天地否（六合）", "4", 3, 6, "1", "子孙甲子水", "0", "0"},
    {4, "110000", "乾宫：风地观", "4", 4, 1, "1", "子孙甲子水", "5", "兄弟壬申金"},
    {5, "100000", "乾宫：山地剥", "4", 5, 2, "5", "兄弟壬申金", "0", "0"},
    {6, "101000", "乾宫：火地晋（游魂）", "4", 4, 1, "1", "子孙甲子水", "0", "0"},
    {7, "101111", "乾宫：火天大有（归魂）", "4", 3, 6, "0", "0", "0", "0"},
    {8, "011011", "兑宫：兑为泽（六冲）", "4", 6, 3, "0", "0", "0", "0"},
    {9, "011010", "兑宫：泽水困（六合）", "4", 1, 4, "0", "0", "0", "0"},
    {10, "011000", "兑宫：泽地萃", "4", 2, 5, "0", "0", "0", "0"},
    {11, "011100", "兑宫：泽山咸", "4", 3, 6, "2", "妻财丁卯木", "0", "0"},
    {12, "010100", "兑宫：水山蹇", "4", 4, 1, "2", "妻财丁卯木", "0", "0"},
    {13, "000100", "兑宫：地山谦", "4", 5, 2, "2", "妻财丁卯木", "0", "0"},
    {14, "001100", "兑宫：雷山小过（游魂）", "4", 4, 1, "2", "妻财丁卯木", "4", "子孙丁亥水"},
    {15, "001011", "兑宫：雷泽归妹（归魂）", "4", 3, 6, "4", "子孙丁亥水", "0", "0"},
    {16, "101101", "离宫：离为火（六冲）", "2", 6, 3, "0", "0", "0", "0"},
    {17, "101100", "离宫：火山旅（六合）", "2", 1, 4, "1", "父母己卯木", "3", "官鬼己亥水"},
    {18, "101110", "离宫：火风鼎", "2", 2, 5, "1", "父母己卯木", "0", "0"},
    {19, "101010", "离宫：火水未济", "2", 3, 6, "3", "官鬼己亥水", "0", "0"},
    {20, "100010", "离宫：山水蒙", "2", 4, 1, "4", "妻财己酉金", "0", "0"},
    {21, "110010", "离宫：风水涣", "2", 5, 2, "3", "官鬼己亥水", "4", "妻财己酉金"},
    {22, "111010", "离宫：天水讼（游魂）", "2", 4, 1, "3", "官鬼己亥水", "0", "0"},
    {23, "111101", "离宫：天火同人（归魂）", "2", 3, 6, "0", "0", "0", "0"},
    {24, "001001", "震宫：震为雷（六冲）", "3", 6, 3, "0", "0", "0", "0"},
    {25, "001000", "震宫：雷地豫（六合）", "3", 1, 4, "1", "父母庚子水", "0", "0"},
    {26, "001010", "震宫：雷水解", "3", 2, 5, "1", "父母庚子水", "0", "0"},
    {27, "001110", "震宫：雷风恒", "3", 3, 6, "2", "兄弟庚寅木", "0", "0"},
    {28, "000110", "震宫：地风升", "3", 4, 1, "2", "兄弟庚寅木", "4", "子孙庚午火"},
    {29, "010110", "震宫：水风井", "3", 5, 2, "2", "兄弟庚寅木", "4", "子孙庚午火"},
    {30, "011110", "震宫：泽风大过（游魂）", "3", 4, 1, "2", "兄弟庚寅木", "4", "子孙庚午火"},
    {31, "011001", "震宫：泽雷随（归魂）", "3", 3, 6, "4", "子孙庚午火", "0", "0"},
    {32, "110110", "巽宫：巽为风（六冲）", "3", 6, 3, "0", "0", "0", "0"},
    {33, "110111", "巽宫：风天小畜", "3", 1, 4, "3", "官鬼辛酉金", "0", "0"},
    {34, "110101", "巽宫：风火家人", "3", 2, 5, "3", "官鬼辛酉金", "0", "0"},
    {35, "110001", "巽宫：风雷益", "3", 3, 6, "3", "官鬼辛酉金", "0", "0"},
    {36, "111001", "巽宫：天雷无妄（六冲）", "3", 4, 1, "0", "0", "0", "0"},
    {37, "101001", "巽宫：火雷噬嗑", "3", 5, 2, "0", "0", "0", "0"},
    {38, "100001", "巽宫：山雷颐（游魂）", "3", 4, 1, "3", "官鬼辛酉金", "5", "子孙辛巳火"},
    {39, "100110", "巽宫：山风蛊（归魂）", "3", 3, 6, "5", "子孙辛巳火", "0", "0"},
    {40, "010010", "坎宫：坎为水（六冲）", "1", 6, 3, "0", "0", "0", "0"},
    {41, "010011", "坎宫：水泽节（六合）", "1", 1, 4, "0", "0", "0", "0"},
    {42, "010001", "坎宫：水雷屯", "1", 2, 5, "3", "妻财戊午火", "0", "0"},
    {43, "010101", "坎宫：水火既济", "1", 3, 6, "3", "妻财戊午火", "0", "0"},
    {44, "011101", "坎宫：泽火革", "1", 4, 1, "3", "妻财戊午火", "0", "0"},
    {45, "001101", "坎宫：雷火丰", "1", 5, 2, "0", "0", "0", "0"},
    {46, "000101", "坎宫：地火明夷（游魂）", "1", 4, 1, "3", "妻财戊午火", "0", "0"},
    {47, "000010", "坎宫：地水师（归魂）", "1", 3, 6, "0", "0", "0", "0"},
    {48, "100100", "艮宫：艮为山（六冲）", "5", 6, 3, "0", "0", "0", "0"},
    {49, "100101", "艮宫：山火贲（六合）", "5", 1, 4, "2", "父母丙午火", "3", "子孙丙申金"},
    {50, "100111", "艮宫：山天大畜", "5", 2, 5, "2", "父母丙午火", "3", "子孙丙申金"},
    {51, "100011", "艮宫：山泽损", "5", 3, 6, "3", "子孙丙申金", "0", "0"},
    {52, "101011", "艮宫：火泽睽", "5", 4, 1, "5", "妻财丙子水", "0", "0"},
    {53, "111011", "艮宫：天泽履", "5", 5, 2, "5", "妻财丙子水", "0", "0"},
    {54, "110011", "艮宫：风泽中孚（游魂）", "5", 4, 1, "3", "子孙丙申金", "5", "妻财丙子水"},
    {55, "110100", "艮宫：风山渐（归魂）", "5", 3, 6, "5", "妻财丙子水", "0", "0"},
    {56, "000000", "坤宫：坤为地（六冲）", "5", 6, 3, "0", "0", "0", "0"},
    {57, "000001", "坤宫：地雷复（六合）", "5", 1, 4, "2", "父母乙巳火", "0", "0"},
    {58, "000011", "坤宫：地泽临", "5", 2, 5, "0", "0", "0", "0"},
    {59, "000111", "坤宫：地天泰（六合）", "5", 3, 6, "2", "父母乙巳火", "0", "0"},
    {60, "001111", "坤宫：雷天大壮（六冲）", "5", 4, 1, "0", "0", "0", "0"},
    {61, "011111", "坤宫：泽天夬", "5", 5, 2, "2", "父母乙巳火", "0", "0"},
    {62, "010111", "坤宫：水天需（游魂）", "5", 4, 1, "2", "父母乙巳火", "0", "0"},
    {63, "010000", "坤宫：水地比（归魂）", "5", 3, 6, "0", "0", "0", "0"},
};

// The reference stays valid for the whole run, since it refers to a function-local static.
const HexagramTables& T() { return GetHexagramTables(); }

TEST(HexagramTables, EveryRowMatchesTheRowList) {
  // The array takes its size from its entries, so a dropped entry would just shorten the loop
  // below; this check makes that a failure.
  ASSERT_EQ(std::size(kRows), 64u);
  for (const ExpectedRow& e : kRows) {
    SCOPED_TRACE("row " + std::to_string(e.row));
    // The table is indexed by the number the entry states, not by its position in the list.
    const auto r = static_cast<std::size_t>(e.row);
    const auto& hex = T().hexagram[r];
    EXPECT_EQ(hex[kCodeColumn], e.code);
    EXPECT_EQ(hex[kPalaceCaption], e.caption);
    EXPECT_EQ(hex[kHiddenLine1], e.hidden_line1);
    EXPECT_EQ(hex[kHiddenText1], e.hidden_text1);
    EXPECT_EQ(hex[kHiddenLine2], e.hidden_line2);
    EXPECT_EQ(hex[kHiddenText2], e.hidden_text2);
    // Column 0 differs by table: for row 16 the hexagram table holds the caption and these three
    // hold "2". The code column is the same in all four.
    for (const auto* table : {&T().glyph, &T().najia, &T().element}) {
      EXPECT_EQ((*table)[r][kPalaceCaption], e.palace_element);
      EXPECT_EQ((*table)[r][kCodeColumn], e.code);
    }
    for (int c = 1; c <= 6; ++c) {
      const int line = 7 - c;
      const std::string& text = hex[static_cast<std::size_t>(c)];
      // An unmarked line must end in four spaces, which are as wide as two spaces and one
      // full-width character, so marked and unmarked cells line up.
      const std::string mark = line == e.world_line      ? "  世"
                               : line == e.response_line ? "  应"
                                                         : "    ";
      EXPECT_TRUE(text.ends_with(mark)) << "column " << c << ": " << text;
      // The code character of the line decides its glyph.
      const bool yang = e.code[c - 1] == '1';
      // Code and columns both run from the top down, so character c - 1 belongs to column c:
      // "111110" gives a yin glyph in column 6 alone.
      EXPECT_EQ(T().glyph[r][static_cast<std::size_t>(c)], yang ? kYangGlyph : kYinGlyph);
    }
  }
}

// Compares whole line texts, including the relative between glyph and stem, which the other tests
// here cover only by total width. Row 0 is all yang, row 56 all yin, and row 1 mixes both.
TEST(HexagramTables, LiteralCellsOfThreeRows) {
  const auto& row1 = T().hexagram[1];
  EXPECT_EQ(row1[1], "▅▅▅▅▅  父母壬戌土    ");
  EXPECT_EQ(row1[2], "▅▅▅▅▅  兄弟壬申金    ");
  EXPECT_EQ(row1[3], "▅▅▅▅▅  官鬼壬午火  应");
  EXPECT_EQ(row1[4], "▅▅▅▅▅  兄弟辛酉金    ");
  EXPECT_EQ(row1[5], "▅▅▅▅▅  子孙辛亥水    ");
  EXPECT_EQ(row1[6], "▅▅  ▅▅  父母辛丑土  世");
  const char* najia1[] = {"壬戌土    ", "壬申金    ", "壬午火  应",
                          "辛酉金    ", "辛亥水    ", "辛丑土  世"};
  // Each digit stands for the last element character of the cell above it in najia1: 土 5, 金 4, 火
  // 2, 金 4, 水 1, 土 5.
  const char* element1[] = {"5", "4", "2", "4", "1", "5"};
  for (std::size_t c = 1; c <= 6; ++c) {
    EXPECT_EQ(T().najia[1][c], najia1[c - 1]);
    EXPECT_EQ(T().element[1][c], element1[c - 1]);
  }
  const char* row0[] = {"▅▅▅▅▅  父母壬戌土  世", "▅▅▅▅▅  兄弟壬申金    ", "▅▅▅▅▅  官鬼壬午火    ",
                        "▅▅▅▅▅  父母甲辰土  应", "▅▅▅▅▅  妻财甲寅木    ", "▅▅▅▅▅  子孙甲子水    "};
  const char* row56[] = {"▅▅  ▅▅  子孙癸酉金  世", "▅▅  ▅▅  妻财癸亥水    ",
                         "▅▅  ▅▅  兄弟癸丑土    ", "▅▅  ▅▅  官鬼乙卯木  应",
                         "▅▅  ▅▅  父母乙巳火    ", "▅▅  ▅▅  兄弟乙未土    "};
  for (std::size_t c = 1; c <= 6; ++c) {
    EXPECT_EQ(T().hexagram[0][c], row0[c - 1]);
    EXPECT_EQ(T().hexagram[56][c], row56[c - 1]);
  }
}

TEST(HexagramTables, InvariantsAndWidthsHoldInEveryRow) {
  // A set drops duplicates, so the size of 64 checked at the end proves that no two rows share a
  // code.
  std::set<std::string> codes;
  for (std::size_t r = 0; r < kHexagramRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const auto& hex = T().hexagram[r];
    codes.insert(hex[kCodeColumn]);
    const std::size_t caption = GbkWidth(hex[kPalaceCaption]);
    const bool annotated = hex[kPalaceCaption].ends_with("）");
    // Each full-width character takes two columns. Palace, colon and name make six or seven
    // characters, 12 or 14 columns; a note such as （六冲） adds four characters, giving 20 or 22.
    EXPECT_TRUE(annotated ? (caption == 20 || caption == 22) : (caption == 12 || caption == 14))
        << hex[kPalaceCaption];
    int worlds = 0;
    int responses = 0;
    for (std::size_t c = 1; c <= 6; ++c) {
      const std::string& text = hex[c];
      // 26 is the sum of 10 for the glyph, 2 spaces, 4 for the relative, 6 for stem, branch and
      // element, and 4 for the mark or its blanks.
      EXPECT_EQ(GbkWidth(text), 26u) << text;
      EXPECT_EQ(GbkWidth(T().glyph[r][c]), 10u);
      EXPECT_EQ(GbkWidth(T().najia[r][c]), 10u);
      EXPECT_TRUE(text.starts_with(T().glyph[r][c]));
      // The 纳甲 cell includes the mark, so this also ties the world and response marks of the two
      // tables together.
      EXPECT_TRUE(text.ends_with(T().najia[r][c]));
      worlds += text.ends_with("  世") ? 1 : 0;
      responses += text.ends_with("  应") ? 1 : 0;
      // The element digit names the element that ends the stem-branch-element.
      constexpr std::string_view kElementNames[] = {"", "水", "火", "木", "金", "土"};
      const std::string& najia = T().najia[r][c];
      // Offsets are in UTF-8 bytes, three to a character here: in "壬戌土" the stem takes bytes 0 to
      // 2, the branch 3 to 5 and the element 6 to 8.
      const std::string element_char = najia.substr(6, 3);
      // An element of 0 is copied as an empty text, on which std::stoi throws, so such a cell
      // fails the test too.
      EXPECT_EQ(kElementNames[std::stoi(T().element[r][c])], element_char);
    }
    EXPECT_EQ(worlds, 1);
    EXPECT_EQ(responses, 1);
    // The line digit and the text of the first hidden spirit must be absent together or present
    // together.
    EXPECT_EQ(hex[kHiddenLine1] == "0", hex[kHiddenText1] == "0");
    for (const std::size_t col : {std::size_t{kHiddenText1}, std::size_t{kHiddenText2}}) {
      if (hex[col] != "0") {
        // Five full-width characters, such as 妻财甲寅木; the "0" that stands for none is exempt.
        EXPECT_EQ(GbkWidth(hex[col]), 10u);
      }
    }
  }
  EXPECT_EQ(codes.size(), 64u);
}

// The constant rows the chart reads, against the row list itself.
TEST(HexagramRows, EveryRowAndItsCodeMatchTheRowList) {
  for (const ExpectedRow& e : kRows) {
    SCOPED_TRACE("row " + std::to_string(e.row));
    const unsigned code = static_cast<unsigned>(std::stoi(e.code, nullptr, 2));
    EXPECT_EQ(HexagramRowOfCode(code), e.row);
    const HexagramRow& row = *HexagramRowAt(e.row);
    EXPECT_EQ(row.code, code);
    EXPECT_EQ(row.caption, e.caption);
    // The width is stored beside the caption, so the two have to be changed together.
    EXPECT_EQ(row.caption_width, GbkWidth(e.caption));
    EXPECT_EQ(row.palace_element, std::stoi(e.palace_element));
    EXPECT_EQ(row.hidden_line1, std::stoi(e.hidden_line1));
    EXPECT_EQ(row.hidden_line2, std::stoi(e.hidden_line2));
    // The constant rows mark a missing text by an empty one, while the list follows the text
    // tables and writes "0", so it is translated before comparing.
    EXPECT_EQ(row.hidden_text1, std::string(e.hidden_text1) == "0" ? "" : e.hidden_text1);
    EXPECT_EQ(row.hidden_text2, std::string(e.hidden_text2) == "0" ? "" : e.hidden_text2);
    for (std::size_t c = 1; c <= 6; ++c) {
      const HexagramLine& line = row.columns[c];
      EXPECT_TRUE(line.text.starts_with(line.glyph) && line.text.ends_with(line.najia));
      EXPECT_EQ(line.glyph, e.code[c - 1] == '1' ? kYangGlyph : kYinGlyph);
    }
  }
}

TEST(HexagramTables, FindRowByCode) {
  const HexagramTables& t = T();
  EXPECT_EQ(FindHexagramRow(t, "111111"), 0);
  EXPECT_EQ(FindHexagramRow(t, "000000"), 56);
  EXPECT_EQ(FindHexagramRow(t, "010000"), 63);
  // The digits read as 44 in binary; the row found must also carry this very code text before its
  // number is returned.
  EXPECT_EQ(FindHexagramRow(t, "101100"), 17);
  // A code that is not six characters long is turned away before its digits are read.
  EXPECT_EQ(FindHexagramRow(t, "10110"), -1);
  EXPECT_EQ(FindHexagramRow(t, ""), -1);
}

}  // namespace
}  // namespace orvane
