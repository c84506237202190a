// The readings block of the CLI text. Columns are laid out by GBK width like the chart's: each
// as wide as its widest cell, two spaces apart; flags within a cell are joined by 、.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "readings/writers.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

enum Column : std::size_t {
  kPlace,
  kRelative,
  kBranch,
  kMoving,
  kStrength,
  kQi,
  kMonth,
  kDay,
  kVoid,
  kClash,
  kShenSha,
  kChange,
  kColumns
};
using Row = std::array<std::string, kColumns>;

constexpr std::array<std::string_view, kColumns> kHeading = {
    "爻位", "六亲", "地支", "动静", "旺衰", "有气", "月令", "日辰", "旬空", "日冲", "神煞", "动变"};
// Entry 0 is a blank, so a line number 1..6 indexes the table without an offset.
constexpr std::array<std::string_view, 7> kPlaceNames = {"",     "初爻", "二爻", "三爻",
                                                         "四爻", "五爻", "上爻"};
constexpr std::array<std::string_view, 6> kElementNames = {"", "水", "火", "木", "金", "土"};
constexpr std::string_view kJoiner = "、";

// An index outside 1..12 gives an empty text, so a {0, 0} void pair prints nothing.
std::string_view Branch(int b) {
  return b >= 1 && b <= 12 ? kBranchNames[static_cast<std::size_t>(b)] : std::string_view{};
}

std::string BranchAndElement(const BranchReading& r) {
  std::string s(Branch(r.branch));
  if (r.element >= 1 && r.element <= 5) {
    s += kElementNames[static_cast<std::size_t>(r.element)];
  }
  return s;
}

// An empty set gives an empty string, which leaves the cell blank.
template <class E>
std::string Joined(Flags<E> flags) {
  std::string s;
  ForEachFlag(flags, [&](E e) {
    if (!s.empty()) {
      s += kJoiner;
    }
    s += NameOf(e);
  });
  return s;
}

// The month's flags, a moving line's 月破 annotated: it is not truly broken.
std::string MonthCell(const BranchReading& r, bool moving) {
  std::string s = Joined(r.month);
  if (moving && r.month.Has(MonthRelation::kBreaks)) {
    const std::string_view bare = NameOf(MonthRelation::kBreaks);
    s.replace(s.rfind(bare), bare.size(), kMovingBreakName);  // 月破 is the last of the set
  }
  return s;
}

enum class RowKind { kPrimary, kChanged, kHidden };

// A row of a primary line or a 伏神 (有气 and 旬空 and 日冲 as such a line reads them), or of a
// changed line (neither 有气 nor a day-clash result of its own).
Row BranchRow(std::string_view place, const BranchReading& r, RowKind kind) {
  Row row;
  row[kPlace] = place;
  row[kRelative] = RelativeNameOf(r.relative);
  row[kBranch] = BranchAndElement(r);
  row[kStrength] = NameOf(r.strength);
  row[kQi] = r.has_qi && kind != RowKind::kChanged ? kHasQiName : "";
  row[kMonth] = Joined(r.month);
  row[kDay] = Joined(r.day);
  // A clashed void is filled: one cell says so, the day's; a line's counts as 暗动, a 伏神,
  // which acts on nothing, is only filled.
  if (r.day_clash == DayClash::kClashedVoid) {
    row[kClash] = kind == RowKind::kPrimary ? kClashedVoidName : NameOf(r.day_clash);
  } else {
    row[kVoid] = NameOf(r.void_class);
    row[kClash] = NameOf(r.day_clash);
  }
  return row;
}

Row PrimaryRow(int k, const LineReadings& line) {
  const BranchReading& r = line.line;
  Row row = BranchRow(kPlaceNames[static_cast<std::size_t>(k)], r, RowKind::kPrimary);
  row[kBranch] += line.mark == LineMark::kWorld      ? "世"
                  : line.mark == LineMark::kResponse ? "应"
                                                     : "";
  const bool moving = line.change.has_value();
  row[kMoving] = !moving ? std::string_view{} : line.yang ? kOldYangMark : kOldYinMark;
  row[kMonth] = MonthCell(r, moving);
  row[kShenSha] = Joined(r.markers);
  if (!r.shensha.Empty()) {
    row[kShenSha] += r.markers.Empty() ? "" : kJoiner;
    row[kShenSha] += Joined(r.shensha);
  }
  return row;
}

// 驿马─申  桃花─卯  日禄─亥  贵人─巳,卯, as the chart's header prints its markers.
void PutMarkers(const DayMarkers& m, std::string& out) {
  const std::array<int, 3> single = {m.horse_branch, m.peach_blossom_branch, m.prosperity_branch};
  for (std::size_t i = 0; i < single.size(); ++i) {
    out += NameOf(static_cast<Marker>(i));
    out += "─";
    out += Branch(single[i]);
    out += "  ";
  }
  out += NameOf(Marker::kNoble);
  out += "─";
  out += Branch(m.noble_branch1);
  out += ',';
  out += Branch(m.noble_branch2);
}

// Appends the rows with every column but the last padded to its widest cell.
void PutRows(const std::vector<Row>& rows, std::string& out) {
  // Widths are measured over all rows, heading included, before any is written; that keeps the
  // unsigned subtraction in the padding below from wrapping.
  std::array<std::size_t, kColumns> width{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      width[c] = std::max(width[c], GbkWidth(row[c]));
    }
  }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      if (c + 1 < kColumns) {
        line.append(width[c] - GbkWidth(row[c]) + 2, ' ');
      }
    }
    // Drops the padding left by empty cells at the end of a row. On a row of spaces alone, npos +
    // 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += "\r\n";
  }
}

void PutBody(const BodyReading& body, std::string& out) {
  out += "卦    身:";
  out += Branch(body.branch);
  if (body.count == 0) {
    out += ' ';
    out += kBodyAbsentName;
  }
  // Only the first `count` entries of `lines` hold line numbers.
  for (int i = 0; i < body.count; ++i) {
    out += ' ';
    out += kPlaceNames[static_cast<std::size_t>(body.lines[static_cast<std::size_t>(i)])];
  }
  out += "\r\n";
}

}  // namespace

void AppendReadingsText(const Readings& r, std::string& out) {
  out += "分    析:月建";
  out += Branch(r.month_branch);
  out += "  日辰";
  out += r.day_stem >= 1 && r.day_stem <= 10 ? kStemNames[static_cast<std::size_t>(r.day_stem)]
                                             : std::string_view{};
  out += Branch(r.day_branch);
  out += "  旬空";
  out += Branch(r.day_void[0]);
  out += Branch(r.day_void[1]);
  out += "\r\n";

  std::vector<Row> rows;
  rows.reserve(19);
  Row& heading = rows.emplace_back();
  std::copy(kHeading.begin(), kHeading.end(), heading.begin());
  for (int k = 6; k >= 1; --k) {
    const LineReadings& line = r.lines[static_cast<std::size_t>(k - 1)];
    rows.push_back(PrimaryRow(k, line));
    if (line.change) {
      Row& row = rows.emplace_back(BranchRow("　变", line.change->line, RowKind::kChanged));
      row[kChange] = Joined(line.change->flags);
    }
    if (line.hidden) {
      rows.push_back(BranchRow("　伏", *line.hidden, RowKind::kHidden));
    }
  }
  PutRows(rows, out);

  PutBody(r.body, out);
  out += "卦    象:";
  out += r.hexagram.Empty() ? std::string("无") : Joined(r.hexagram);
  out += "\r\n神    煞:";
  PutMarkers(r.markers, out);
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    out += "  ";
    out += NameOf(static_cast<ShenSha>(s));
    out += "─";
    out += Branch(r.shensha[s]);
  }
  out += "\r\n";
}

}  // namespace orvane
