#include <array>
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

namespace {

// A text as a place in BodyTexts' pool, so that the pool may grow while it is built.
struct Span {
  std::size_t at = 0, size = 0;
};

// Every part of a body that does not depend on the day, made once from the rows: per primary
// row the caption lines and, per line, the hidden-spirit column with the line text; per palace
// element and changed row, each changed line's cells. Only the spirits and the moving markers
// are put one by one.
struct BodyTexts {
  struct Row {
    std::string_view static_head;                 // blank line, caption, heading
    std::string_view moving_head;                 // blank line, caption, the gap before the next
    std::array<std::string_view, 7> static_tail;  // [1..6] by column: hidden column, text, CR LF
    std::array<std::string_view, 7> moving_tail;  // the same without CR LF
  };
  std::string pool;
  std::array<Row, kHexagramRows> rows;
  std::string_view moving_heading;  // CR LF, the heading, CR LF, after the changed caption
  std::string_view moving_hidden_heading;
  // [palace element 1..5][changed row][column 1..6]: glyph, relative, 纳甲, CR LF.
  std::array<std::array<std::array<std::string_view, 7>, kHexagramRows>, 6> changed;
};

class PoolBuilder {
 public:
  explicit PoolBuilder(std::string& pool) : pool_(pool) {}
  std::size_t Mark() const { return pool_.size(); }
  void Add(std::string_view s) { pool_ += s; }
  Span Since(std::size_t at) const { return {at, pool_.size() - at}; }

 private:
  std::string& pool_;
};

void AddTail(const BodyLayout& layout, const HexagramRow& row, std::size_t col, PoolBuilder& b) {
  const std::string_view hidden = layout.shows_hidden_spirits
                                      ? HiddenTextOf(row, LineOfColumn(static_cast<int>(col)))
                                      : std::string_view{};
  if (hidden.empty()) {
    b.Add(kSpaces.substr(0, layout.hidden_column_width));
  } else {
    b.Add(kSpaces.substr(0, layout.hidden_column_width - kHiddenTextWidth));
    b.Add(hidden);
  }
  b.Add(row.columns[col].text);
}

// The spans of one row: heads first, then the tails column by column.
struct RowSpans {
  Span static_head, moving_head;
  std::array<Span, 7> static_tail, moving_tail;
};

RowSpans AddRow(const HexagramRow& row, PoolBuilder& b) {
  const bool hidden = row.hidden_line1 != 0;
  const BodyLayout& fixed =
      kLayouts[static_cast<int>(hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic)];
  const BodyLayout& moving =
      kLayouts[static_cast<int>(hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving)];
  RowSpans spans;
  std::size_t at = b.Mark();
  b.Add("\r\n");
  b.Add(fixed.caption_indent);
  b.Add(row.caption);
  b.Add("\r\n");
  b.Add(fixed.heading);
  b.Add("\r\n");
  spans.static_head = b.Since(at);
  at = b.Mark();
  b.Add("\r\n");
  b.Add(moving.caption_indent);
  b.Add(row.caption);
  const std::size_t width = moving.caption_indent_width + row.caption_width;
  b.Add(width < moving.narrow_caption_limit ? kWideGap : kNarrowGap);
  spans.moving_head = b.Since(at);
  for (std::size_t col = 1; col <= 6; ++col) {
    at = b.Mark();
    AddTail(fixed, row, col, b);
    b.Add("\r\n");
    if (col == 6 && fixed.blank_line_after) {
      b.Add("\r\n");
    }
    spans.static_tail[col] = b.Since(at);
    at = b.Mark();
    AddTail(moving, row, col, b);
    spans.moving_tail[col] = b.Since(at);
  }
  return spans;
}

BodyTexts MakeBodyTexts() {
  BodyTexts t;
  PoolBuilder b(t.pool);
  std::array<RowSpans, kHexagramRows> rows{};
  for (int r = 0; r < kHexagramRows; ++r) {
    rows[static_cast<std::size_t>(r)] = AddRow(*HexagramRowAt(r), b);
  }
  std::array<Span, 2> headings{};
  for (std::size_t h = 0; h < 2; ++h) {
    const std::size_t at = b.Mark();
    b.Add("\r\n");
    b.Add(kLayouts[static_cast<int>(h == 0 ? ChartLayout::kMoving : ChartLayout::kMovingHidden)]
              .heading);
    b.Add("\r\n");
    headings[h] = b.Since(at);
  }
  std::array<std::array<std::array<Span, 7>, kHexagramRows>, 6> changed{};
  for (std::size_t element = 1; element <= 5; ++element) {
    for (std::size_t r = 0; r < kHexagramRows; ++r) {
      const HexagramRow& row = *HexagramRowAt(static_cast<int>(r));
      for (std::size_t col = 1; col <= 6; ++col) {
        const HexagramLine& line = row.columns[col];
        const std::size_t at = b.Mark();
        b.Add(line.glyph);
        b.Add(kRelativeNames[static_cast<std::size_t>(
            RelativeIndex(static_cast<int>(element), line.element))]);
        b.Add(line.najia);
        b.Add("\r\n");
        changed[element][r][col] = b.Since(at);
      }
    }
  }
  // The pool is complete: only now do views into it stay valid.
  const auto view = [&t](Span s) { return std::string_view(t.pool).substr(s.at, s.size); };
  for (std::size_t r = 0; r < kHexagramRows; ++r) {
    BodyTexts::Row& row = t.rows[r];
    row.static_head = view(rows[r].static_head);
    row.moving_head = view(rows[r].moving_head);
    for (std::size_t col = 1; col <= 6; ++col) {
      row.static_tail[col] = view(rows[r].static_tail[col]);
      row.moving_tail[col] = view(rows[r].moving_tail[col]);
    }
  }
  t.moving_heading = view(headings[0]);
  t.moving_hidden_heading = view(headings[1]);
  for (std::size_t element = 1; element <= 5; ++element) {
    for (std::size_t r = 0; r < kHexagramRows; ++r) {
      for (std::size_t col = 1; col <= 6; ++col) {
        t.changed[element][r][col] = view(changed[element][r][col]);
      }
    }
  }
  return t;
}

// Made on first use; the initialisation of a function's static is thread-safe.
const BodyTexts& GetBodyTexts() {
  static const BodyTexts texts = MakeBodyTexts();
  return texts;
}

}  // namespace

void WriteChartBody(const Chart& chart, std::string& out) {
  const HexagramRow* primary = HexagramRowAt(chart.primary.row);
  const HexagramRow* changed = chart.changed ? HexagramRowAt(chart.changed->row) : nullptr;
  const int element = chart.primary.palace_element;
  if (primary == nullptr || static_cast<std::size_t>(chart.layout) >= std::size(kLayouts) ||
      element < 1 || element > 5) {
    return;
  }
  const BodyTexts& texts = GetBodyTexts();
  const BodyTexts::Row& row = texts.rows[static_cast<std::size_t>(chart.primary.row)];
  PieceWriter w(out);
  if (changed == nullptr) {
    w.Put(row.static_head);
    for (std::size_t col = 1; col <= 6; ++col) {
      w.Put(chart.lines[static_cast<std::size_t>(LineOfColumn(static_cast<int>(col)))].spirit);
      w.Put(row.static_tail[col]);
    }
  } else {
    const auto& cells = texts.changed[static_cast<std::size_t>(element)]
                                     [static_cast<std::size_t>(chart.changed->row)];
    w.Put(row.moving_head);
    w.Put(changed->caption);
    w.Put(primary->hidden_line1 != 0 ? texts.moving_hidden_heading : texts.moving_heading);
    for (std::size_t col = 1; col <= 6; ++col) {
      const ChartLine& line =
          chart.lines[static_cast<std::size_t>(LineOfColumn(static_cast<int>(col)))];
      w.Put(line.spirit);
      w.Put(row.moving_tail[col]);
      w.Put(MovingMarker(line.state));
      w.Put(cells[col]);
    }
  }
  w.Flush();
}

}  // namespace orvane
