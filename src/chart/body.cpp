#include <cstddef>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using std::string_view_literals::operator""sv;

// How one layout places its columns. Widths count GBK columns; a line row is the spirit, the
// hidden-spirit column, the primary line text and, when lines move, the marker and the
// changed line.
struct BodyLayout {
  std::string_view caption_indent;  // before the primary caption
  // With moving lines: the changed caption follows after kWideGap when the indent and the
  // primary caption together are narrower than this, after kNarrowGap otherwise.
  std::size_t narrow_caption_limit;
  std::string_view heading;  // the 六神 line under the captions
  bool shows_hidden_spirits;
  // Between the spirit and the line text; a hidden spirit's text ends at its right edge.
  std::size_t hidden_column_width;
  bool blank_line_after;  // one more empty line after the six rows
};

constexpr BodyLayout kLayouts[] = {
    // kStatic
    {""sv, 0, "六神 【本    卦】"sv, false, 2, true},
    // kStaticHidden
    {"                  "sv, 0, "六神   伏    神  【本    卦】"sv, true, 12, false},
    // kMoving
    {"     "sv, 21, "六神 【本    卦】                  【变    卦】"sv, false, 2, false},
    // kMovingHidden
    {"　　　　　　　"sv, 30, "六神  伏    神【本    卦】                  【变    卦】"sv, true, 11,
     false},
};
static_assert(GbkWidth(kLayouts[1].caption_indent) == 18);
static_assert(GbkWidth(kLayouts[3].caption_indent) == 14);

constexpr std::string_view kWideGap = "　　　　　　　　　";  // 9 ideographic spaces
constexpr std::string_view kNarrowGap = "　　　　　";        // 5
constexpr std::size_t kHiddenTextWidth = 10;                 // "妻财甲寅木"
constexpr std::string_view kSpaces = "            ";
static_assert(kSpaces.size() >= 12);

constexpr std::string_view MovingMarker(int state) {
  return state == kOldYang ? "O-> "sv : state == kOldYin ? "X-> "sv : "    "sv;
}

// The hidden spirit's text beside line `line` of `row`, or empty.
constexpr std::string_view HiddenTextOf(const HexagramRow& row, int line) {
  return line == row.hidden_line1   ? row.hidden_text1
         : line == row.hidden_line2 ? row.hidden_text2
                                    : std::string_view{};
}

}  // namespace

ChartLayout ChooseLayout(int primary_row, bool has_moving_lines) {
  const bool hidden = HexagramRowAt(primary_row).hidden_line1 != 0;
  if (has_moving_lines) {
    return hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving;
  }
  return hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic;
}

void WriteChartBody(const BodyInputs& in, std::string& out) {
  const HexagramRow& primary = HexagramRowAt(in.primary_row);
  const HexagramRow& changed = HexagramRowAt(in.changed_row);
  const BodyLayout& layout =
      kLayouts[static_cast<int>(ChooseLayout(in.primary_row, in.has_moving_lines))];
  const bool moving = in.has_moving_lines;

  out += "\r\n"sv;
  out += layout.caption_indent;
  out += primary.caption;
  if (moving) {
    const std::size_t width = GbkWidth(layout.caption_indent) + GbkWidth(primary.caption);
    out += width < layout.narrow_caption_limit ? kWideGap : kNarrowGap;
    out += changed.caption;
  }
  out += "\r\n"sv;
  out += layout.heading;
  out += "\r\n"sv;

  for (std::size_t col = 1; col <= 6; ++col) {
    const int line = LineOfColumn(static_cast<int>(col));  // rows run top line first
    out += in.spirits[col - 1];
    const std::string_view hidden =
        layout.shows_hidden_spirits ? HiddenTextOf(primary, line) : std::string_view{};
    if (hidden.empty()) {
      out += kSpaces.substr(0, layout.hidden_column_width);
    } else {
      out += kSpaces.substr(0, layout.hidden_column_width - kHiddenTextWidth);
      out += hidden;
    }
    out += primary.columns[col].text;
    if (moving) {
      const HexagramLine& after = changed.columns[col];
      out += MovingMarker(in.line_states[static_cast<std::size_t>(line)]);
      out += after.glyph;
      out += kRelativeNames[static_cast<std::size_t>(
          RelativeIndex(primary.palace_element, after.element))];
      out += after.najia;
    }
    out += "\r\n"sv;
  }
  if (layout.blank_line_after) {
    out += "\r\n"sv;
  }
}

}  // namespace orvane
