#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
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

// Every part of a body that does not depend on the day, made once from the rows into one pool
// small enough to stay in the cache: per row its caption lines and, per column, the
// hidden-spirit column with the line text. A changed line is put from two of these: a head
// (moving marker, glyph and relative) and the tail of its row's line text (纳甲 and mark).
// Only the spirits are put one by one.
struct BodyTexts {
  struct Piece {  // a text in the pool
    uint16_t at = 0, size = 0;
  };
  struct Row {
    Piece static_head;  // blank line, caption, heading
    Piece moving_head;  // blank line, caption, the gap before the changed caption
    Piece caption;      // the caption and CR LF, as a changed caption
    // [1..6] by column: hidden column, text, CR LF (a second one after the last static row
    // where the layout has it); the same without CR LF; 纳甲 and CR LF, as a changed line ends.
    std::array<Piece, 7> static_tail, moving_tail, najia;
    // [1..6] by column: the line's element 1..5, plus 8 when it is yang.
    std::array<uint8_t, 7> element_yang;
    // The bytes of the row's static body and of its moving one up to the changed caption, and
    // the most its lines take as changed lines with the caption; all without the spirits.
    uint16_t static_bytes, moving_bytes, changed_bytes;
    bool hidden;  // the row shows hidden spirits
  };
  std::string pool;
  std::array<Row, kHexagramRows> rows;
  std::array<Piece, 2> moving_headings;  // [primary shows hidden spirits]: heading, CR LF
  // [marker: static, 老阳, 老阴][yang][relative 1..5]: marker, glyph and relative name.
  std::array<std::array<std::array<Piece, 6>, 2>, 3> cell_heads;

  std::string_view View(Piece p) const noexcept { return {pool.data() + p.at, p.size}; }
};

constexpr uint8_t kYangBit = 8;

class PoolBuilder {
 public:
  explicit PoolBuilder(std::string& pool) : pool_(pool) {}
  std::size_t Mark() const { return pool_.size(); }
  void Add(std::string_view s) { pool_ += s; }
  BodyTexts::Piece Since(std::size_t at) const { return PieceOf(at, pool_.size() - at); }
  static BodyTexts::Piece PieceOf(std::size_t at, std::size_t size) {
    assert(at + size <= UINT16_MAX);  // the pool is about 35 KiB
    return {static_cast<uint16_t>(at), static_cast<uint16_t>(size)};
  }

 private:
  std::string& pool_;
};

// A static layout's hidden column is its moving twin's with spaces in front, so one text
// serves both.
static_assert(kLayouts[static_cast<int>(ChartLayout::kStatic)].hidden_column_width >=
                  kLayouts[static_cast<int>(ChartLayout::kMoving)].hidden_column_width &&
              kLayouts[static_cast<int>(ChartLayout::kStaticHidden)].hidden_column_width >=
                  kLayouts[static_cast<int>(ChartLayout::kMovingHidden)].hidden_column_width);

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

void AddHeads(const HexagramRow& row, const BodyLayout& fixed, const BodyLayout& moving,
              PoolBuilder& b, BodyTexts::Row& out) {
  std::size_t at = b.Mark();
  b.Add("\r\n");
  b.Add(fixed.caption_indent);
  const std::size_t caption_at = b.Mark();
  b.Add(row.caption);
  b.Add("\r\n");
  out.caption = b.Since(caption_at);
  b.Add(fixed.heading);
  b.Add("\r\n");
  out.static_head = b.Since(at);
  at = b.Mark();
  b.Add("\r\n");
  b.Add(moving.caption_indent);
  b.Add(row.caption);
  const std::size_t width = moving.caption_indent_width + row.caption_width;
  b.Add(width < moving.narrow_caption_limit ? kWideGap : kNarrowGap);
  out.moving_head = b.Since(at);
}

BodyTexts::Row AddRow(const HexagramRow& row, PoolBuilder& b) {
  const bool hidden = row.hidden_line1 != 0;
  const BodyLayout& fixed =
      kLayouts[static_cast<int>(hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic)];
  const BodyLayout& moving =
      kLayouts[static_cast<int>(hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving)];
  BodyTexts::Row out{};
  out.hidden = hidden;
  AddHeads(row, fixed, moving, b, out);
  for (std::size_t col = 1; col <= 6; ++col) {
    const HexagramLine& line = row.columns[col];
    const std::size_t at = b.Mark();
    b.Add(kSpaces.substr(0, fixed.hidden_column_width - moving.hidden_column_width));
    const std::size_t moving_at = b.Mark();
    AddTail(moving, row, col, b);
    out.moving_tail[col] = b.Since(moving_at);
    out.najia[col] = PoolBuilder::PieceOf(b.Mark() - line.najia.size(), line.najia.size() + 2);
    b.Add("\r\n");
    if (col == 6 && fixed.blank_line_after) {
      b.Add("\r\n");
    }
    out.static_tail[col] = b.Since(at);
    out.element_yang[col] = static_cast<uint8_t>(line.element | (line.yang ? kYangBit : 0));
  }
  return out;
}

constexpr std::array<std::string_view, 3> kMarkers = {"    ", "O-> ", "X-> "};

// The heads of the changed cells: each marker, glyph and relative, in the pool.
void AddCellHeads(BodyTexts& t, PoolBuilder& b) {
  for (std::size_t marker = 0; marker < kMarkers.size(); ++marker) {
    for (std::size_t yang = 0; yang < 2; ++yang) {
      for (std::size_t relative = 1; relative <= 5; ++relative) {
        const std::size_t at = b.Mark();
        b.Add(kMarkers[marker]);
        b.Add(yang != 0 ? kYangGlyph : kYinGlyph);
        b.Add(kRelativeNames[relative]);
        t.cell_heads[marker][yang][relative] = b.Since(at);
      }
    }
  }
}

// The longest changed cell's head of a glyph (yang 1 or yin 0).
std::size_t LongestCellHead(const BodyTexts& t, std::size_t yang) noexcept {
  std::size_t head = 0;
  for (const auto& by_yang : t.cell_heads) {
    for (const BodyTexts::Piece& p : by_yang[yang]) {
      head = std::max<std::size_t>(head, p.size);
    }
  }
  return head;
}

// The most bytes each of a row's three forms can take, so a writer reckons its budget at once.
void CountRowBytes(const BodyTexts& t, BodyTexts::Row& row) noexcept {
  row.static_bytes = row.static_head.size;
  row.moving_bytes = row.moving_head.size;
  row.changed_bytes = row.caption.size;
  for (std::size_t col = 1; col <= 6; ++col) {
    const std::size_t yang = (row.element_yang[col] & kYangBit) != 0 ? 1 : 0;
    row.static_bytes = static_cast<uint16_t>(row.static_bytes + row.static_tail[col].size);
    row.moving_bytes = static_cast<uint16_t>(row.moving_bytes + row.moving_tail[col].size);
    row.changed_bytes =
        static_cast<uint16_t>(row.changed_bytes + LongestCellHead(t, yang) + row.najia[col].size);
  }
}

BodyTexts MakeBodyTexts() {
  BodyTexts t;
  PoolBuilder b(t.pool);
  for (int r = 0; r < kHexagramRows; ++r) {
    t.rows[static_cast<std::size_t>(r)] = AddRow(*HexagramRowAt(r), b);
  }
  for (std::size_t h = 0; h < 2; ++h) {
    const std::size_t at = b.Mark();
    b.Add(kLayouts[static_cast<int>(h == 0 ? ChartLayout::kMoving : ChartLayout::kMovingHidden)]
              .heading);
    b.Add("\r\n");
    t.moving_headings[h] = b.Since(at);
  }
  AddCellHeads(t, b);
  for (BodyTexts::Row& row : t.rows) {
    CountRowBytes(t, row);
  }
  // Every piece is readable kSlack bytes past its end.
  b.Add(std::string(TextCursor::kSlack, '\0'));
  return t;
}

// Made on first use; the initialisation of a function's static is thread-safe.
const BodyTexts& GetBodyTexts() {
  static const BodyTexts texts = MakeBodyTexts();
  return texts;
}

// The texts a chart's body is put from; no row (and nothing is put) when the chart's row,
// layout or palace element is out of range, no changed row when it has none.
struct BodyPieces {
  const BodyTexts* texts = nullptr;
  const BodyTexts::Row* row = nullptr;
  const BodyTexts::Row* changed = nullptr;
  int palace_element = 0;
  std::size_t heading = 0;  // index of moving_headings
};

constexpr bool IsRow(int row) noexcept { return row >= 0 && row < kHexagramRows; }

BodyPieces PiecesOf(const Chart& chart) noexcept {
  const int element = chart.primary.palace_element;
  if (!IsRow(chart.primary.row) || static_cast<std::size_t>(chart.layout) >= std::size(kLayouts) ||
      element < 1 || element > 5) {
    return {};
  }
  const BodyTexts& texts = GetBodyTexts();
  const BodyTexts::Row& row = texts.rows[static_cast<std::size_t>(chart.primary.row)];
  BodyPieces p{&texts, &row, nullptr, element, row.hidden ? std::size_t{1} : std::size_t{0}};
  if (chart.changed && IsRow(chart.changed->row)) {
    p.changed = &texts.rows[static_cast<std::size_t>(chart.changed->row)];
  }
  return p;
}

const ChartLine& LineInColumn(const Chart& chart, std::size_t col) noexcept {
  return chart.lines[static_cast<std::size_t>(LineOfColumn(static_cast<int>(col)))];
}

// The head of a changed line's cells: the moving marker of the primary line's state, then the
// changed line's glyph and the relative the primary palace sees in it.
BodyTexts::Piece CellHead(const BodyPieces& p, std::size_t col, int state) noexcept {
  const uint8_t element_yang = p.changed->element_yang[col];
  // By a table rather than by comparisons, which would branch on a random state per line.
  static constexpr std::array<uint8_t, 5> kMarkerOfState = {0, 0, 0, 1, 2};
  static_assert(kMarkerOfState[kOldYang] == 1 && kMarkerOfState[kOldYin] == 2);
  const std::size_t marker =
      static_cast<unsigned>(state) < kMarkerOfState.size() ? kMarkerOfState[state] : 0;
  const auto relative = static_cast<std::size_t>(RelativeIndex(p.palace_element, element_yang & 7));
  return p.texts->cell_heads[marker][(element_yang & kYangBit) != 0 ? 1 : 0][relative];
}

}  // namespace

std::size_t detail::ChartBodyBudget(const Chart& chart) noexcept {
  const BodyPieces p = PiecesOf(chart);
  if (p.row == nullptr) {
    return 0;
  }
  std::size_t budget = 0;
  for (std::size_t col = 1; col <= 6; ++col) {
    budget += LineInColumn(chart, col).spirit.size();
  }
  if (p.changed == nullptr) {
    return budget + p.row->static_bytes;
  }
  return budget + p.row->moving_bytes + p.texts->moving_headings[p.heading].size +
         p.changed->changed_bytes;
}

char* detail::PutChartBody(const Chart& chart, char* out) noexcept {
  const BodyPieces p = PiecesOf(chart);
  TextCursor c(out);
  if (p.row == nullptr) {
    return c.At();
  }
  const BodyTexts& t = *p.texts;
  if (p.changed == nullptr) {
    c.PutPadded(t.View(p.row->static_head));
    for (std::size_t col = 1; col <= 6; ++col) {
      c.PutMostly<6>(LineInColumn(chart, col).spirit);
      c.PutUpTo<64>(t.View(p.row->static_tail[col]));
    }
    return c.At();
  }
  c.PutPadded(t.View(p.row->moving_head));
  c.PutUpTo<48>(t.View(p.changed->caption));
  c.PutPadded(t.View(t.moving_headings[p.heading]));
  for (std::size_t col = 1; col <= 6; ++col) {
    const ChartLine& line = LineInColumn(chart, col);
    c.PutMostly<6>(line.spirit);
    c.PutUpTo<64>(t.View(p.row->moving_tail[col]));
    c.PutUpTo<32>(t.View(CellHead(p, col, line.state)));
    c.PutUpTo<16>(t.View(p.changed->najia[col]));
  }
  return c.At();
}

void WriteChartBody(const Chart& chart, std::string& out) {
  detail::AppendWithin(out, detail::ChartBodyBudget(chart),
                       [&chart](char* at) { return detail::PutChartBody(chart, at); });
}

}  // namespace orvane
