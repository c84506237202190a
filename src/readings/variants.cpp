// The first book's variants, applied to readings made by the defaults: each recomputes only
// the flags its rule changes.
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane {
namespace {

using analysis_detail::Wrap;

// 火土同宫: earth follows fire.
constexpr Stages kFireStages = StagesOf(kFire);

// By default earth shares water's stages, 申 子 辰 巳 (9, 1, 5, 6); under kHuoTu it takes fire's, 寅 午
// 戌 亥 (3, 7, 11, 12).
Stages StagesIn(int element, RuleSet rules) noexcept {
  return element == kEarth && rules.Has(Variant::kHuoTu) ? kFireStages : StagesOf(element);
}

// Redoes the four stage flags of an earth branch against the day. Other elements return at once
// because neither variant moves their stages; the remaining day flags stay as DayRelations set
// them.
void RestageDay(BranchReading& r, int day_branch, RuleSet rules) noexcept {
  if (r.element != kEarth) {
    return;
  }
  const Stages s = StagesIn(kEarth, rules);
  const bool clash = BranchesClash(day_branch, r.branch);
  r.day.Clear(DayRelation::kGrave);
  r.day.Clear(DayRelation::kBirth);
  r.day.Clear(DayRelation::kPeak);
  r.day.Clear(DayRelation::kCutOff);
  // Same exclusions as in DayRelations: under kHuoTu a 丑 line on a 戌 day is in its grave, but a 辰
  // line is clashed and a 戌 line is the day itself.
  r.day.Set(DayRelation::kGrave, day_branch == s.grave && r.branch != day_branch && !clash &&
                                     !rules.Has(Variant::kEarthNoTomb));
  r.day.Set(DayRelation::kBirth, day_branch == s.birth);
  r.day.Set(DayRelation::kPeak, day_branch == s.peak);
  r.day.Set(DayRelation::kCutOff, day_branch == s.cut_off);
}

// The stages belong to the moving line's element; the changed branch is only looked up among them.
void RestageChange(const LineInput& line, ChangeReading& c, RuleSet rules) noexcept {
  if (line.element == kEarth) {
    const Stages s = StagesIn(kEarth, rules);
    const int a = line.branch;
    const int to = line.changed_branch;
    c.flags.Clear(Change::kBirth);
    c.flags.Clear(Change::kPeak);
    c.flags.Clear(Change::kGrave);
    c.flags.Clear(Change::kCutOff);
    c.flags.Set(Change::kBirth, to == s.birth);
    c.flags.Set(Change::kPeak, to == s.peak && to != a);
    // Both graves, 辰 and 戌, are earth branches, so an earth line can change into its own branch
    // there; that is no grave.
    c.flags.Set(Change::kGrave, to == s.grave && to != a && !rules.Has(Variant::kEarthNoTomb));
    c.flags.Set(Change::kCutOff, to == s.cut_off);
  }
  // Applies to a line of any element, so it stands outside the earth block.
  if (rules.Has(Variant::kHaoAsXie) && c.flags.Has(Change::kSpends)) {
    c.flags.Clear(Change::kSpends);
    c.flags.Set(Change::kDrains);
  }
}

// 易冒 日冲章: a clashed moving line scatters unless it is the 月建; a still 辰戌丑未 line moves
// in secret (墓冲), a 子午卯酉 one when 旺 and scatters otherwise, a 寅申巳亥 one never moves.
void YimaoClash(BranchReading& r, bool moving, int month_branch) noexcept {
  if (r.day_clash == DayClash::kNone || r.day_clash == DayClash::kClashedVoid) {
    return;
  }
  if (moving) {
    r.day_clash = r.branch == month_branch ? DayClash::kMoving : DayClash::kBreak;
    return;
  }
  // Branches three apart share a remainder: 2, 5, 8, 11 leave 2; 1, 4, 7, 10 leave 1; 3, 6, 9, 12
  // leave 0.
  switch (r.branch % 3) {
    case 2:  // 丑 辰 未 戌
      r.day_clash = DayClash::kHiddenMove;
      break;
    case 1:  // 子 卯 午 酉
      r.day_clash = r.strength == Strength::kWang ? DayClash::kHiddenMove : DayClash::kBreak;
      break;
    default:  // 寅 巳 申 亥
      r.day_clash = DayClash::kBreak;
      break;
  }
}

bool FacesInZengshan(unsigned p, unsigned q) noexcept {
  constexpr unsigned kKun = 0b000;
  constexpr unsigned kXun = 0b110;
  // An XOR of 7 means all three lines differ. 000 and 110 differ in only two, so that pair is
  // named in both orders.
  return (p ^ q) == 7u || (p == kKun && q == kXun) || (p == kXun && q == kKun);
}

void ZengshanFanYin(const ReadingsInput& in, Readings& r) noexcept {
  bool fan_yin = false;
  for (const unsigned shift : {0u, 3u}) {
    // Each code packs two trigrams of three bits: shift 0 reads the low one, shift 3 the high one.
    const unsigned p = in.primary_code >> shift & 7u;
    const unsigned q = in.changed_code >> shift & 7u;
    fan_yin = fan_yin || (p != q && FacesInZengshan(p, q));
  }
  r.hexagram.Clear(HexagramLabel::kTrigramFanYin);
  r.hexagram.Set(HexagramLabel::kTrigramFanYin, fan_yin);
}

void YangRen(const ReadingsInput& in, RuleSet rules, Readings& r) noexcept {
  const bool yin = in.day_stem % 2 == 0;
  if (!yin || !(rules.Has(Variant::kYangRenYinBack) || rules.Has(Variant::kYangRenYangOnly))) {
    return;
  }
  // Must still hold the default branch, since the shift is relative to it: for 癸, 禄 is 子 (1), the
  // default 丑 (2), and Wrap(0) gives 亥 (12). A second run would shift it again.
  auto& branch = r.shensha[static_cast<std::size_t>(ShenSha::kYangRen)];
  // Before the 禄: the default's branch after it, two back.
  branch = rules.Has(Variant::kYangRenYangOnly) ? 0 : Wrap(branch - 2);
  for (LineReadings& l : r.lines) {
    l.line.shensha.Clear(ShenSha::kYangRen);
    // The line flags repeat the table entry, so both change together; a branch of 0 flags no line.
    l.line.shensha.Set(ShenSha::kYangRen, branch != 0 && l.line.branch == branch);
  }
}

}  // namespace

// Expects readings already filled by the default rules, and changes them in place.
void ApplyReadingsVariants(const ReadingsInput& in, RuleSet rules, Readings& r) noexcept {
  const bool restage = rules.Has(Variant::kHuoTu) || rules.Has(Variant::kEarthNoTomb);
  for (std::size_t i = 0; i < 6; ++i) {
    const LineInput& line = in.lines[i];
    LineReadings& l = r.lines[i];
    if (restage) {
      RestageDay(l.line, in.day_branch, rules);
      if (l.hidden) {
        RestageDay(*l.hidden, in.day_branch, rules);
      }
    }
    if (l.change) {
      if (restage) {
        RestageDay(l.change->line, in.day_branch, rules);
      }
      // Called without the restage test because kHaoAsXie may be on alone; the earth block then
      // arrives at the default stages again.
      RestageChange(line, *l.change, rules);
    }
    if (rules.Has(Variant::kYimaoDayClash)) {
      YimaoClash(l.line, line.moving, in.month_branch);
      if (l.hidden) {
        // A hidden branch is judged by the still-line rule, whatever the line above it does.
        YimaoClash(*l.hidden, false, in.month_branch);
      }
    }
  }
  if (rules.Has(Variant::kZengshanFanYin)) {
    ZengshanFanYin(in, r);
  }
  YangRen(in, rules, r);
}

}  // namespace orvane
