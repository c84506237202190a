// The 用神: its line (§1.2 keys among several, the 伏神 when absent), its 原神, 忌神, 仇神 and
// 泄神 with their places and strength, and the judgements they make.
#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

bool VoidOrBroken(const BranchReading& r) noexcept {
  return r.void_class == VoidClass::kPlain || r.void_class == VoidClass::kTrue ||
         r.month.Has(MonthRelation::kBreaks);
}

// The candidates' sort keys, smaller first: moving, 世 then 应, not 月破, not void, 有气, not
// overcome, the 世's trigram, nearer the 世, lower.
std::array<int, 9> KeysOf(const Context& c, const Analysis& a, int k) {
  const BranchReading& r = c.Read(k).line;
  const bool overcome = r.day.Has(DayRelation::kOvercomes) ||
                        r.month.Has(MonthRelation::kOvercomes) || IsOvercomeByActive(a, k);
  const bool voided = r.void_class == VoidClass::kPlain || r.void_class == VoidClass::kTrue;
  return {c.moving[At(k)] ? 0 : 1,
          k == c.shi    ? 0
          : k == c.ying ? 1
                        : 2,
          r.month.Has(MonthRelation::kBreaks) ? 1 : 0,
          voided ? 1 : 0,
          r.has_qi ? 0 : 1,
          overcome ? 1 : 0,
          (k <= 3) == (c.shi <= 3) ? 0 : 1,
          std::abs(k - c.shi),
          k};
}

void OrderCandidates(const Context& c, const Analysis& a, LineList& lines) {
  // At most six: an insertion sort, stable, on the keys.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int k = lines[i];
    const auto keys = KeysOf(c, a, k);
    std::size_t j = i;
    for (; j > 0 && keys < KeysOf(c, a, lines[j - 1]); --j) {
      lines[j] = lines[j - 1];
    }
    lines[j] = k;
  }
}

// yehe-liangxian: among the candidates tied with the first on moving, the first void or broken
// one is read for 应期, the first other for 吉凶, and the void or broken one is taken.
void ReadBoth(const Context& c, LineList& lines, YongShen& y) {
  const bool first_moving = c.moving[At(lines[0])];
  int broken = 0;
  int whole = 0;
  for (const int k : lines) {
    if (c.moving[At(k)] != first_moving) {
      continue;
    }
    int& slot = VoidOrBroken(c.Read(k).line) ? broken : whole;
    slot = slot == 0 ? k : slot;
  }
  if (broken == 0 || whole == 0) {
    return;
  }
  y.hint_yingqi_line = broken;
  y.hint_jixiong_line = whole;
  // The broken one first, the others in their order.
  int* at = std::find(lines.begin(), lines.end(), broken);
  std::rotate(lines.begin(), at, at + 1);
  y.rule = "p2-1.2-V1-两现";
}

// The 六亲 is on no primary line: its 伏神, or by the variants the month, the day or a
// changed line.
void LocateAbsent(const Context& c, YongShen& y) {
  y.also_month = BranchElement(c.in.month_branch) == y.element;
  y.also_day = BranchElement(c.in.day_branch) == y.element;
  if (c.On(Variant::kChangedYongShen)) {
    for (int k = 1; k <= 6; ++k) {
      if (c.moving[At(k)] && c.Line(k).changed_element == y.element) {
        y.line == 0 ? void(y.line = k) : y.also.push_back(k);
      }
    }
    if (y.line != 0) {
      y.source = YongShenSource::kChanged;
      y.rule = "p2-1.3-V2-变出";
      return;
    }
  }
  if (c.On(Variant::kMonthDayYongShen) && (y.also_month || y.also_day)) {
    y.source = y.also_month ? YongShenSource::kMonth : YongShenSource::kDay;
    y.rule = "p2-1.3-V1-月日";
    return;
  }
  for (int k = 1; k <= 6; ++k) {
    if (c.Line(k).hidden_element == y.element && y.line == 0) {
      y.line = k;
    }
  }
  y.source = YongShenSource::kHidden;
  y.rule = "p2-1.3-伏神";
}

}  // namespace

bool LocateYongShen(const Context& c, const YongShenChoice& choice, Analysis& a) {
  YongShen y;
  y.choice = choice;
  int line = choice.line;
  if (choice.by == YongShenBy::kWorld || choice.by == YongShenBy::kResponse) {
    line = choice.by == YongShenBy::kWorld ? c.shi : c.ying;
  }
  if (choice.by != YongShenBy::kRelative) {
    if (line < 1 || line > 6) {
      return false;
    }
    y.line = line;
    y.element = c.Line(line).element;
    y.relative = c.relative[At(line)];
    y.rule = "p2-1.1-用神";
    a.yongshen = y;
    return true;
  }
  y.relative = choice.relative;
  // The element whose relative this is: r(P, e) = relative.
  for (int e = 1; e <= 5; ++e) {
    y.element = Step(c.in.palace_element, e) == static_cast<int>(choice.relative) ? e : y.element;
  }
  LineList lines;
  for (int k = 1; k <= 6; ++k) {
    if (c.relative[At(k)] == choice.relative) {
      lines.push_back(k);
    }
  }
  if (lines.empty()) {
    LocateAbsent(c, y);
  } else {
    y.rule = lines.size() > 1 ? "p2-1.2-两现" : "p2-1.1-用神";
    OrderCandidates(c, a, lines);
    if (lines.size() > 1 && c.On(Variant::kYeheTwoPresent)) {
      ReadBoth(c, lines, y);
    }
    y.line = lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
      y.also.push_back(lines[i]);
    }
  }
  a.yongshen = y;
  return true;
}

}  // namespace orvane::analysis_detail
