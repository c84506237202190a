// 飞伏: whether a 伏神 comes out from under its flying line; and the 应期 hints, the next days
// whose branch is the one each line waits for. The hints are hints only, never judgements.
#include <algorithm>
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

// Judges whether the branch hidden under a line comes out. ComputeFeifu picks the lines; for each,
// FeifuOf sets the two branches and their relation, HelpAndOpen and Blocks append a short code for
// every condition that holds, and FeifuOf weighs the codes into a verdict. The codes are looked up
// by prefix, so changing one can change verdicts. The chosen 用神, the moving acts, the line effects
// and the tombs must be in the analysis before this runs.
std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

bool ByDayOrMonth(const BranchReading& r) noexcept {
  return r.day.Has(DayRelation::kGenerates) || r.day.Has(DayRelation::kBuild) ||
         r.day.Has(DayRelation::kAid) || r.month.Has(MonthRelation::kGenerates) ||
         r.month.Has(MonthRelation::kBuild) || r.month.Has(MonthRelation::kAid);
}

// Expects f.fei, f.fu and f.relation to be set, and line k to have a hidden reading, since that is
// dereferenced untested.
void HelpAndOpen(const Context& c, const Analysis& a, int k, Feifu& f) {
  const BranchReading& fu = *c.Read(k).hidden;
  const BranchReading& fei = c.Read(k).line;
  const int fu_element = BranchElement(f.fu);
  const int fei_element = BranchElement(f.fei);
  if (ByDayOrMonth(fu)) {
    f.help.push_back("h1");
  }
  if (fu.has_qi) {
    f.help.push_back("h2");
  }
  // h3 is the flying line's own support: it generates the hidden element (1) or shares it (0).
  if (f.relation == 1 || f.relation == 0) {
    f.help.push_back("h3");
  }
  bool helped = false;
  for (int x = 1; x <= 6; ++x) {
    const int bx = c.Line(x).branch;
    const int k_x = Step(BranchElement(bx), fu_element);
    // The flying line's own part is h3.
    helped = helped ||
             (x != k && c.moving[At(x)] && (k_x == 1 || (k_x == 0 && !BranchesClash(bx, f.fu))));
  }
  if (helped) {
    f.help.push_back("h4");
  }
  // A branch hits the flying line when it clashes with it or its element overcomes the flying
  // element (step 2).
  const auto hits = [&](int b) {
    return BranchesClash(b, f.fei) || Step(BranchElement(b), fei_element) == 2;
  };
  const bool by_line =
      std::any_of(a.moving_acts_on.begin(), a.moving_acts_on.end(), [&](const Act& act) {
        return act.to == k && (act.relation == Relation::kChong || act.relation == Relation::kKe);
      });
  if (hits(c.in.day_branch) || hits(c.in.month_branch) || by_line) {
    f.open.push_back("o1");
  }
  // o2 gathers the states that weaken the flying line; one of them is enough.
  if (InVoid(fei.void_class) || fei.month.Has(MonthRelation::kBreaks) ||
      fei.day_clash == DayClash::kBreak || HasEffect(a, k, Effect::kChongSan) ||
      fei.day.Has(DayRelation::kGrave) || InMovingTomb(a, k)) {
    f.open.push_back("o2");
  }
  // Relation 3 means the hidden element overcomes the flying one.
  if (f.relation == 3) {
    f.open.push_back("o3");
  }
}

// The order of the codes here does not affect the verdict, as FeifuOf asks just whether a code is
// present. It has the same preconditions as HelpAndOpen.
void Blocks(const Context& c, int k, Feifu& f) {
  const BranchReading& fu = *c.Read(k).hidden;
  const BranchReading& fei = c.Read(k).line;
  if (fu.month.Has(MonthRelation::kOvercomes) || fu.day.Has(DayRelation::kOvercomes) ||
      fu.month.Has(MonthRelation::kBreaks) || fu.day.Has(DayRelation::kClash)) {
    f.block.push_back("x2");
  }
  // A flying line that overcomes the hidden one blocks it only while it has qi itself.
  if (f.relation == 2 && fei.has_qi) {
    f.block.push_back("x3");
  }
  // The stages are those of the hidden element; x4 holds when the day, the month or the flying
  // branch is its grave or cut-off branch.
  const Stages s = c.StagesFor(BranchElement(f.fu));
  const auto grave_or_cut = [&](int b) { return b == s.grave || b == s.cut_off; };
  if (grave_or_cut(c.in.day_branch) || grave_or_cut(c.in.month_branch) || grave_or_cut(f.fei)) {
    f.block.push_back("x4");
  }
  if (!fu.has_qi) {
    f.block.push_back("x1");
  }
  // x5 cannot occur without x1, since both need the hidden branch to lack qi. A void branch with
  // qi gets neither.
  if (!fu.has_qi && InVoid(fu.void_class)) {
    f.block.push_back("x5");
  }
  // Codes from the strict variant start with v1, and a single one settles the verdict as not out.
  if (c.On(Variant::kFeifuStrict)) {
    if (fei.void_class == VoidClass::kClashed) {
      f.block.push_back("v1-飞空冲实");
    }
    if (f.fei == s.cut_off) {
      f.block.push_back("v1-伏绝于飞");
    }
    if (f.relation == 4 && !c.moving[At(k)]) {
      f.block.push_back("v1-伏生静飞");
    }
  }
}

// Matches by prefix, so "v1" finds each of the longer strict codes.
template <class List>
bool Holds(const List& v, std::string_view first) {
  return std::any_of(v.begin(), v.end(), [&](std::string_view s) { return s.starts_with(first); });
}

Feifu FeifuOf(const Context& c, const Analysis& a, int k) {
  Feifu f;
  f.line = k;
  f.fei = c.Line(k).branch;
  f.fu = c.Line(k).hidden_branch;
  // The relation must be set before HelpAndOpen and Blocks, which read it. Step counts from flying
  // to hidden.
  f.relation = Step(BranchElement(f.fei), BranchElement(f.fu));
  f.chong = BranchesClash(f.fei, f.fu);
  f.he = BranchesCombine(f.fei, f.fu);
  HelpAndOpen(c, a, k, f);
  Blocks(c, k, f);
  const bool hard = Holds(f.block, "x2") || Holds(f.block, "x3") || Holds(f.block, "x4");
  const bool soft = Holds(f.block, "x1") || Holds(f.block, "x5");
  const bool strict = Holds(f.block, "v1");
  const bool help = !f.help.empty();
  const bool open = !f.open.empty();
  f.rule = strict ? "p2-5.3-V1-飞伏" : "p2-5.3-飞伏";
  // A strict code outweighs everything, while a hard block (x2, x3, x4) holds only if nothing
  // opens the flying line.
  if (strict || (hard && !open)) {
    f.verdict = FeifuVerdict::kNotOut;
  } else if (open) {
    // An open code lifts hard and soft blocks alike: x2 with o1 comes out. If the hidden branch is
    // void, the result is marked as waiting for the void to end.
    f.verdict = FeifuVerdict::kOut;
    f.wait_void = InVoid(c.Read(k).hidden->void_class);
  } else {
    // Help without a soft block comes out, a soft block without help does not; else 待.
    f.verdict = help && !soft   ? FeifuVerdict::kOut
                : soft && !help ? FeifuVerdict::kNotOut
                                : FeifuVerdict::kWait;
  }
  return f;
}

}  // namespace

// Hidden branch 0 means there is none, and skipping it keeps FeifuOf from reading an absent one.
// By default only the line of a hidden 用神 is judged; kEveryFeifu takes every line that has a
// hidden branch.
void ComputeFeifu(const Context& c, Analysis& a) {
  const bool of_yongshen = a.yongshen && a.yongshen->source == YongShenSource::kHidden;
  for (int k = 1; k <= 6; ++k) {
    if (c.Line(k).hidden_branch == 0) {
      continue;
    }
    if (c.On(Variant::kEveryFeifu) || (of_yongshen && a.yongshen->line == k)) {
      a.feifu.push_back(FeifuOf(c, a, k));
    }
  }
}

}  // namespace orvane::analysis_detail
