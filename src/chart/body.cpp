#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "chart/detail/chart_text.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using detail::TextCursor;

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
  // [primary shows hidden spirits][changed row]: the changed caption, CR LF, the heading, CR LF.
  std::array<std::array<std::string_view, kHexagramRows>, 2> changed_captions;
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
  std::array<std::array<Span, kHexagramRows>, 2> captions{};
  for (std::size_t h = 0; h < 2; ++h) {
    const std::string_view heading =
        kLayouts[static_cast<int>(h == 0 ? ChartLayout::kMoving : ChartLayout::kMovingHidden)]
            .heading;
    for (std::size_t r = 0; r < kHexagramRows; ++r) {
      const std::size_t at = b.Mark();
      b.Add(HexagramRowAt(static_cast<int>(r))->caption);
      b.Add("\r\n");
      b.Add(heading);
      b.Add("\r\n");
      captions[h][r] = b.Since(at);
    }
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
  // The pool is complete: only now do views into it stay valid. Every view is readable kSlack
  // bytes past its end.
  t.pool.append(TextCursor::kSlack, '\0');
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
  for (std::size_t h = 0; h < 2; ++h) {
    for (std::size_t r = 0; r < kHexagramRows; ++r) {
      t.changed_captions[h][r] = view(captions[h][r]);
    }
  }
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

// The texts a chart's body is put from; empty (and nothing is put) when the chart's row,
// layout or palace element is out of range.
struct BodyPieces {
  const BodyTexts::Row* row = nullptr;
  std::string_view changed_caption;                        // with the heading after it
  const std::array<std::string_view, 7>* cells = nullptr;  // of the changed lines, by column
};

BodyPieces PiecesOf(const Chart& chart) noexcept {
  const int element = chart.primary.palace_element;
  const HexagramRow* primary = HexagramRowAt(chart.primary.row);
  if (primary == nullptr || static_cast<std::size_t>(chart.layout) >= std::size(kLayouts) ||
      element < 1 || element > 5) {
    return {};
  }
  const BodyTexts& texts = GetBodyTexts();
  BodyPieces p{&texts.rows[static_cast<std::size_t>(chart.primary.row)], {}, nullptr};
  if (chart.changed && HexagramRowAt(chart.changed->row) != nullptr) {
    const auto changed_row = static_cast<std::size_t>(chart.changed->row);
    p.changed_caption = texts.changed_captions[primary->hidden_line1 != 0 ? 1 : 0][changed_row];
    p.cells = &texts.changed[static_cast<std::size_t>(element)][changed_row];
  }
  return p;
}

constexpr std::size_t kMarkerBytes = 4;
// The moving marker by line state, readable kSlack bytes past each.
constexpr std::array<char, 5 * kMarkerBytes + TextCursor::kSlack> kMarkers = [] {
  std::array<char, 5 * kMarkerBytes + TextCursor::kSlack> bytes{};
  for (std::size_t state = 0; state <= 4; ++state) {
    const std::string_view marker = MovingMarker(static_cast<int>(state));
    for (std::size_t k = 0; k < kMarkerBytes; ++k) {
      bytes[state * kMarkerBytes + k] = marker[k];
    }
  }
  return bytes;
}();
static_assert(MovingMarker(kOldYang).size() == kMarkerBytes &&
              MovingMarker(0).size() == kMarkerBytes);

std::string_view MarkerOf(int state) noexcept {
  const auto i = static_cast<std::size_t>(state == kOldYang || state == kOldYin ? state : 0);
  return {kMarkers.data() + i * kMarkerBytes, kMarkerBytes};
}

const ChartLine& LineInColumn(const Chart& chart, std::size_t col) noexcept {
  return chart.lines[static_cast<std::size_t>(LineOfColumn(static_cast<int>(col)))];
}

}  // namespace

std::size_t detail::ChartBodyRoom(const Chart& chart) noexcept {
  const BodyPieces p = PiecesOf(chart);
  if (p.row == nullptr) {
    return 0;
  }
  std::size_t room = 0;
  for (std::size_t col = 1; col <= 6; ++col) {
    room += LineInColumn(chart, col).spirit.size();
  }
  if (p.cells == nullptr) {
    room += p.row->static_head.size();
    for (std::size_t col = 1; col <= 6; ++col) {
      room += p.row->static_tail[col].size();
    }
    return room;
  }
  room += p.row->moving_head.size() + p.changed_caption.size();
  for (std::size_t col = 1; col <= 6; ++col) {
    room += p.row->moving_tail[col].size() + kMarkerBytes + (*p.cells)[col].size();
  }
  return room;
}

char* detail::PutChartBody(const Chart& chart, char* out) noexcept {
  const BodyPieces p = PiecesOf(chart);
  TextCursor c(out);
  if (p.row == nullptr) {
    return c.At();
  }
  if (p.cells == nullptr) {
    c.PutPadded(p.row->static_head);
    for (std::size_t col = 1; col <= 6; ++col) {
      c.PutMostly<6>(LineInColumn(chart, col).spirit);
      c.PutPadded(p.row->static_tail[col]);
    }
    return c.At();
  }
  c.PutPadded(p.row->moving_head);
  c.PutPadded(p.changed_caption);
  for (std::size_t col = 1; col <= 6; ++col) {
    const ChartLine& line = LineInColumn(chart, col);
    c.PutMostly<6>(line.spirit);
    c.PutPadded(p.row->moving_tail[col]);
    c.PutPadded(MarkerOf(line.state));
    c.PutPadded((*p.cells)[col]);
  }
  return c.At();
}

void WriteChartBody(const Chart& chart, std::string& out) {
  detail::AppendWithin(out, detail::ChartBodyRoom(chart),
                       [&chart](char* at) { return detail::PutChartBody(chart, at); });
}

}  // namespace orvane
