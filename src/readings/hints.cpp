// The 应期 hints: for each line's state the branch it waits for, and the next day of that
// branch from the chart's day. Hints only: the reading of them is the user's.
#include <algorithm>
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

// Collects, for each line and for some states of the whole chart, the branches that are waited
// for. ComputeHints walks the six lines through Primary, which adds hints for the line's own state
// and calls Partners for its combinations, then adds those for hidden branches, unfinished 三合
// groups, 独静 and 静卦. They all pass through Add, which drops repeats and works out the next day.
// Effects, tombs, 三合 groups, counts and the 用神 must be in the analysis beforehand.
std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

// The opposite branch is six places on, wrapped into 1 to 12: 9 + 6 = 15 gives 3.
int ClashOf(int b) noexcept { return Wrap(b + 6); }
// Branch 1 gives 14, which wraps to 2, and 2 gives 13, which wraps back to 1.
int CombineOf(int b) noexcept { return Wrap(15 - b); }  // (b + h) mod 12 = 3

// Keeps references to the context and the analysis, so both must outlive it; hints go straight
// into a.yingqi_hints.
class Hints {
 public:
  Hints(const Context& c, Analysis& a) : c_(c), a_(a) {}

  void Add(Place place, std::string_view kind, int branch, std::string_view rule) {
    // A place's hints are added together: only they can repeat this one.
    for (std::size_t i = a_.yingqi_hints.size(); i-- > 0;) {
      const YingqiHint& h = a_.yingqi_hints[i];
      if (!(h.place == place)) {
        break;
      }
      // The rule is not compared, so when two rules lead to the same kind and branch, the hint
      // keeps the rule that came first.
      if (h.branch == branch && h.kind == kind) {
        return;
      }
    }
    YingqiHint h{place, kind, branch, 0, 0, rule};
    // 出月 points to a month, not a day, so its offset and stem stay 0, and HintText then prints no
    // day.
    if (kind != "出月") {
      // next(X, d): 1..12 days on, and that day's stem.
      const int k = ((branch - c_.in.day_branch) % 12 + 12) % 12;
      // The day's own branch gives 0, which is turned into 12: the hint means the next such day,
      // not today.
      h.next_day_offset = k == 0 ? 12 : k;
      // Stems cycle through 1 to 10: stem 9 with an offset of 3 gives (9 + 3 - 1) % 10 + 1 = 2.
      h.next_day_stem = (c_.in.day_stem + h.next_day_offset - 1) % 10 + 1;
    }
    a_.yingqi_hints.push_back(h);
  }

  void Primary(int k);
  void Partners(int k, Place at, int b);

 private:
  const Context& c_;
  Analysis& a_;
};

// Gathers the branches combined with line k, from its 合 effects and from its own change, and adds
// the clash that opens each one. The line's own branch b comes first, and only if there is some
// partner.
void Hints::Partners(int k, Place at, int b) {
  const LineReadings& l = c_.Read(k);
  FixedList<int, 8> partners;
  for (const LineEffect& e : a_.line_effects) {
    if (e.line != k || (e.effect != Effect::kHeQi && e.effect != Effect::kHeBan)) {
      continue;
    }
    for (const Place& p : e.by) {
      partners.push_back(p.kind == PlaceKind::kMonth ? c_.in.month_branch
                         : p.kind == PlaceKind::kDay ? c_.in.day_branch
                                                     : c_.Line(p.line).branch);
    }
  }
  if (l.change && l.change->flags.Has(Change::kCombine)) {
    partners.push_back(c_.Line(k).changed_branch);
  }
  if (!partners.empty()) {
    Add(at, "冲开", ClashOf(b), "p2-6-合待冲");
  }
  for (const int p : partners) {
    Add(at, "冲开", ClashOf(p), "p2-6-合待冲");
  }
}

// Hints for the line itself are added in one unbroken run under the same place, because Add stops
// looking for repeats at the first different place. Those of the changed line therefore come last.
void Hints::Primary(int k) {
  const LineReadings& l = c_.Read(k);
  const BranchReading& r = l.line;
  const int b = r.branch;
  const Place at{PlaceKind::kLine, k};
  const bool moving = c_.moving[At(k)];
  if (InVoid(r.void_class)) {
    Add(at, "出空", b, "p2-6-出空");
    Add(at, "冲空", ClashOf(b), "p2-6-出空");
  }
  if (r.month.Has(MonthRelation::kBreaks)) {
    Add(at, "填实", b, "p2-6-出破");
    Add(at, "逢合", CombineOf(b), "p2-6-出破");
    // The month after the chart's: month branch 12 gives 13, which wraps to 1.
    Add(at, "出月", Wrap(c_.in.month_branch + 1), "p2-6-出破");
  }
  if (r.day.Has(DayRelation::kGrave)) {
    Add(at, "冲墓", ClashOf(c_.in.day_branch), "p2-6-冲墓");
  }
  if (l.change && l.change->flags.Has(Change::kGrave)) {
    Add(at, "冲墓", ClashOf(c_.Line(k).changed_branch), "p2-6-冲墓");
  }
  for (const TombAtLine& t : a_.tomb_at_line) {
    if (t.line == k) {
      Add(at, "冲墓", ClashOf(c_.Line(t.tomb_line).branch), "p2-6-冲墓");
    }
  }
  // A still line in void is left out here, having had its 出空 and 冲空 hints above.
  if (!moving && !InVoid(r.void_class)) {
    Add(at, "值", b, "p2-6-静待冲");
    Add(at, "冲", ClashOf(b), "p2-6-静待冲");
  }
  if (moving) {
    Add(at, "值", b, "p2-6-动待合");
    Add(at, "合", CombineOf(b), "p2-6-动待合");
  }
  Partners(k, at, b);
  // A line broken by the month already has this 逢合 hint with the same branch, and Add then drops
  // the second one.
  if (HasEffect(a_, k, Effect::kChongSan) || r.day_clash == DayClash::kBreak ||
      HasEffect(a_, k, Effect::kXiangChong)) {
    Add(at, "逢合", CombineOf(b), "p2-6-冲待合");
  }
  // Being cut off, by the day or by its own change, waits for the birth branch of the line's
  // element.
  if (r.day.Has(DayRelation::kCutOff) || (l.change && l.change->flags.Has(Change::kCutOff))) {
    Add(at, "绝待生", c_.StagesFor(r.element).birth, "p2-6-绝待生");
  }
  if (c_.On(Variant::kClashAwayHint) && l.change && l.change->flags.Has(Change::kBackOvercomes)) {
    Add(at, "冲去克神", ClashOf(c_.Line(k).changed_branch), "p2-6-V-冲去克神");
  }
  if (l.change && l.change->flags.Has(Change::kVoid)) {
    const Place changed{PlaceKind::kChanged, k};
    Add(changed, "出空", c_.Line(k).changed_branch, "p2-6-出空");
    Add(changed, "冲空", ClashOf(c_.Line(k).changed_branch), "p2-6-出空");
  }
}

}  // namespace

void ComputeHints(const Context& c, Analysis& a) {
  Hints hints(c, a);
  for (int k = 1; k <= 6; ++k) {
    hints.Primary(k);
    const int f = c.Line(k).hidden_branch;
    const bool of_yongshen =
        a.yongshen && a.yongshen->source == YongShenSource::kHidden && a.yongshen->line == k;
    // The same choice of lines as in ComputeFeifu: the hidden 用神's, or every hidden branch under
    // the variant.
    if (f != 0 && (of_yongshen || c.On(Variant::kEveryFeifu))) {
      hints.Add({PlaceKind::kHidden, k}, "出伏", f, "p2-6-出伏");
      hints.Add({PlaceKind::kHidden, k}, "冲飞", ClashOf(c.Line(k).branch), "p2-6-出伏");
    }
  }
  for (const Sanhe& s : a.sanhe) {
    for (const int b : s.missing) {
      hints.Add({PlaceKind::kLine, 0}, "成局", b, "p2-6-成局");
    }
  }
  if (a.counts.dujing != 0) {
    hints.Add({PlaceKind::kLine, a.counts.dujing}, "独静", c.Line(a.counts.dujing).branch,
              "p2-6-独静");
  }
  // 静卦 hints need a 用神 on a line or hidden under one; a month, day or changed source gets none.
  // The branch to clash is then the visible or the hidden one to match.
  if (a.counts.jinggua && a.yongshen && a.yongshen->line != 0 &&
      (a.yongshen->source == YongShenSource::kLine ||
       a.yongshen->source == YongShenSource::kHidden)) {
    const int k = a.yongshen->line;
    const bool hidden = a.yongshen->source == YongShenSource::kHidden;
    const int b = hidden ? c.Line(k).hidden_branch : c.Line(k).branch;
    hints.Add({hidden ? PlaceKind::kHidden : PlaceKind::kLine, k}, "静卦冲", ClashOf(b),
              "p2-6-静卦");
  }
}

}  // namespace orvane::analysis_detail
