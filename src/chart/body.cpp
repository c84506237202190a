#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"
#include "text/piece_writer.h"

namespace orvane {
namespace {

// How one layout places its columns. Widths count GBK columns; a line row is the spirit, the
// hidden-spirit column, the primary line text and, when lines move, the marker and the
// changed line.
struct BodyLayout {
  std::string_view caption_indent;  // before the primary caption
  std::string_view heading;         // the 六神 line under the captions
  std::size_t caption_indent_width;
  // With moving lines: the changed caption follows after kWideGap when the indent and the
  // primary caption together are narrower than this, after kNarrowGap otherwise.
  std::size_t narrow_caption_limit;
  // Between the spirit and the line text; a hidden spirit's text ends at its right edge.
  std::size_t hidden_column_width;
  bool shows_hidden_spirits;
  bool blank_line_after;  // one more empty line after the six rows
};

// One layout each, in ChartLayout's order.
constexpr BodyLayout kLayouts[] = {
    {.caption_indent = "",
     .heading = "六神 【本    卦】",
     .caption_indent_width = 0,
     .narrow_caption_limit = 0,
     .hidden_column_width = 2,
     .shows_hidden_spirits = false,
     .blank_line_after = true},  // kStatic
    {.caption_indent = "                  ",
     .heading = "六神   伏    神  【本    卦】",
     .caption_indent_width = 18,
     .narrow_caption_limit = 0,
     .hidden_column_width = 12,
     .shows_hidden_spirits = true,
     .blank_line_after = false},  // kStaticHidden
    {.caption_indent = "     ",
     .heading = "六神 【本    卦】                  【变    卦】",
     .caption_indent_width = 5,
     .narrow_caption_limit = 21,
     .hidden_column_width = 2,
     .shows_hidden_spirits = false,
     .blank_line_after = false},  // kMoving
    {.caption_indent = "　　　　　　　",
     .heading = "六神  伏    神【本    卦】                  【变    卦】",
     .caption_indent_width = 14,
     .narrow_caption_limit = 30,
     .hidden_column_width = 11,
     .shows_hidden_spirits = true,
     .blank_line_after = false},  // kMovingHidden
};
static_assert([] {
  for (const BodyLayout& layout : kLayouts) {
    if (GbkWidth(layout.caption_indent) != layout.caption_indent_width) {
      return false;
    }
  }
  return true;
}());

constexpr std::string_view kWideGap = "　　　　　　　　　";  // 9 ideographic spaces
constexpr std::string_view kNarrowGap = "　　　　　";        // 5
constexpr std::size_t kHiddenTextWidth = 10;                 // "妻财甲寅木"
constexpr std::string_view kSpaces = "            ";
static_assert(kSpaces.size() >= 12);

constexpr std::string_view MovingMarker(int state) {
  return state == kOldYang ? "O-> " : state == kOldYin ? "X-> " : "    ";
}

}  // namespace

std::optional<ChartLayout> ChooseLayout(int primary_row, bool has_moving_lines) noexcept {
  const HexagramRow* row = HexagramRowAt(primary_row);
  if (row == nullptr) {
    return std::nullopt;
  }
  const bool hidden = row->hidden_line1 != 0;
  if (has_moving_lines) {
    return hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving;
  }
  return hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic;
}

void WriteChartBody(const Chart& chart, std::string& out) {
  const HexagramRow* primary = HexagramRowAt(chart.primary.row);
  const HexagramRow* changed = chart.changed ? HexagramRowAt(chart.changed->row) : nullptr;
  const auto layout_index = static_cast<std::size_t>(chart.layout);
  if (primary == nullptr || layout_index >= std::size(kLayouts)) {
    return;
  }
  const BodyLayout& layout = kLayouts[layout_index];
  PieceWriter w(out);

  w.Put("\r\n");
  w.Put(layout.caption_indent);
  w.Put(primary->caption);
  if (changed != nullptr) {
    const std::size_t width = layout.caption_indent_width + primary->caption_width;
    w.Put(width < layout.narrow_caption_limit ? kWideGap : kNarrowGap);
    w.Put(changed->caption);
  }
  w.Put("\r\n");
  w.Put(layout.heading);
  w.Put("\r\n");

  for (std::size_t col = 1; col <= 6; ++col) {
    const ChartLine& line =
        chart.lines[static_cast<std::size_t>(LineOfColumn(static_cast<int>(col)))];
    w.Put(line.spirit);
    if (layout.shows_hidden_spirits && line.hidden && !line.hidden->text.empty()) {
      w.Put(kSpaces.substr(0, layout.hidden_column_width - kHiddenTextWidth));
      w.Put(line.hidden->text);
    } else {
      w.Put(kSpaces.substr(0, layout.hidden_column_width));
    }
    w.Put(primary->columns[col].text);
    if (changed != nullptr && line.changed) {
      const LineCells& after = *line.changed;
      w.Put(MovingMarker(line.state));
      w.Put(after.glyph);
      w.Put(after.relative >= 1 && after.relative <= 5
                ? kRelativeNames[static_cast<std::size_t>(after.relative)]
                : std::string_view{});
      w.Put(after.najia);
    }
    w.Put("\r\n");
  }
  if (layout.blank_line_after) {
    w.Put("\r\n");
  }
  w.Flush();
}

}  // namespace orvane
