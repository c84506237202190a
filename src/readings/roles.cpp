// 原神, 忌神, 仇神 and 泄神 of the 用神: where each stands, the strength of 原神 and 忌神, and the
// judgements their moving lines make.
#include <algorithm>
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

// The order is relied on by position: Strengths and Judgements read a.roles[0] as 原神, [1] as 忌神,
// [2] as 仇神 and [3] as 泄神, and kRoleRules runs parallel to it.
constexpr std::array<Role, 4> kRoles = {Role::kYuan, Role::kJi, Role::kChou, Role::kXie};
constexpr std::array<std::string_view, 4> kRoleRules = {"p2-2.1-原神", "p2-2.1-忌神", "p2-2.1-仇神",
                                                        "p2-2.1-泄神"};

// Finds the element whose Step from the 用神's element `y` gives role `i`, then collects where that
// element stands: primary lines, changed lines, 伏神, month and day.
RolePlaces PlacesOf(const Context& c, int y, std::size_t i) {
  RolePlaces p;
  p.role = kRoles[i];
  p.rule = kRoleRules[i];
  for (int e = 1; e <= 5; ++e) {
    p.element = Step(y, e) == static_cast<int>(p.role) ? e : p.element;
  }
  for (int k = 1; k <= 6; ++k) {
    const LineInput& line = c.Line(k);
    if (line.element == p.element) {
      // `lines` and `moving` grow together, so moving[n] belongs to lines[n].
      p.lines.push_back(k);
      p.moving.push_back(line.moving);
    }
    // Tested apart from the primary element, so a moving line that keeps its element is listed in
    // both `lines` and `changed`.
    if (line.moving && line.changed_element == p.element) {
      p.changed.push_back(k);
    }
    if (line.hidden_branch != 0 && line.hidden_element == p.element) {
      p.hidden.push_back(k);
    }
  }
  p.month = BranchElement(c.in.month_branch) == p.element;
  p.day = BranchElement(c.in.day_branch) == p.element;
  return p;
}

// False for a role with no primary line, so a role present only as a changed line or a 伏神 never
// counts as moving here.
bool AnyJudgeActive(const Context& c, const RolePlaces& p) {
  return std::any_of(p.lines.begin(), p.lines.end(), [&](int k) { return c.JudgeActive(k); });
}

// Any one of three graves is enough: the day's, a moving line's, or the line's own change.
bool Buried(const Analysis& a, const LineReadings& l, int k) {
  return l.line.day.Has(DayRelation::kGrave) || InMovingTomb(a, k) ||
         (l.change && l.change->flags.Has(Change::kGrave));
}

bool HasChange(const LineReadings& l, Change ch) { return l.change && l.change->flags.Has(ch); }

// 有力: the role line R is active and has one of the strengths; `partner_moving` is the other
// role of the pair (忌神 for 原神, 仇神 for 忌神) moving too.
bool Effective(const Context& c, const Analysis& a, int k, bool partner_moving) {
  const LineReadings& l = c.Read(k);
  const BranchReading& r = l.line;
  if (!c.active[At(k)]) {
    return false;
  }
  // Reads a.moving_acts_on, which must therefore be filled before the roles are computed.
  const bool generated =
      std::any_of(a.moving_acts_on.begin(), a.moving_acts_on.end(),
                  [&](const Act& act) { return act.to == k && act.relation == Relation::kSheng; });
  const Flags<MonthRelation> m = r.month;
  const Flags<DayRelation> d = r.day;
  return r.has_qi || m.Has(MonthRelation::kBuild) || d.Has(DayRelation::kBuild) ||
         m.Has(MonthRelation::kGenerates) || d.Has(DayRelation::kGenerates) ||
         m.Has(MonthRelation::kAid) || d.Has(DayRelation::kAid) || generated ||
         HasChange(l, Change::kBackGenerates) || HasChange(l, Change::kAdvance) ||
         d.Has(DayRelation::kBirth) || d.Has(DayRelation::kPeak) || partner_moving ||
         r.void_class == VoidClass::kMoving;
}

// Most grounds need a line without 有气, but a grave counts even for a strong one. The test is
// independent of Effective: an active line without 有气 whose void class is kMoving passes both,
// Effective by that class and this one by `voided`.
bool Useless(const Context& c, const Analysis& a, int k) {
  const LineReadings& l = c.Read(k);
  const BranchReading& r = l.line;
  const bool weak = !r.has_qi;
  const bool voided = r.void_class != VoidClass::kNone && r.void_class != VoidClass::kNotVoid;
  return (!c.active[At(k)] && weak) || (weak && (voided || r.month.Has(MonthRelation::kBreaks))) ||
         (weak && HasChange(l, Change::kRetreat)) || (weak && r.day.Has(DayRelation::kCutOff)) ||
         Buried(a, l, k) ||
         (weak && (HasChange(l, Change::kCutOff) || HasChange(l, Change::kBackOvercomes) ||
                   HasChange(l, Change::kBreak)));
}

// Stricter on changes than Useless: 化绝, 化破 and 回头克 count here even with 有气, while 化退神 still needs
// a weak line. A void or 月破 counts only for a still line, and `yuan_moving` alone makes every 忌神
// line harmless.
bool Harmless(const Context& c, const Analysis& a, int k, bool yuan_moving) {
  const LineReadings& l = c.Read(k);
  const BranchReading& r = l.line;
  const bool weak = !r.has_qi;
  const bool still = !c.active[At(k)];
  const bool voided = r.void_class != VoidClass::kNone && r.void_class != VoidClass::kNotVoid;
  return (weak && still) || (still && (voided || r.month.Has(MonthRelation::kBreaks))) ||
         Buried(a, l, k) || (weak && HasChange(l, Change::kRetreat)) ||
         (weak && r.day.Has(DayRelation::kCutOff)) || HasChange(l, Change::kCutOff) ||
         HasChange(l, Change::kBreak) || HasChange(l, Change::kBackOvercomes) || yuan_moving;
}

// An empty `lines` is recorded too, so the presence of a judgement does not mean that it holds.
void PushFact(Analysis& a, std::string_view name, const LineList& lines, std::string_view rule) {
  a.judgements.push_back({name, lines, rule});
}

void Strengths(const Context& c, Analysis& a) {
  const RolePlaces& yuan = a.roles[0];
  const RolePlaces& ji = a.roles[1];
  const bool yuan_moving = AnyJudgeActive(c, yuan);
  const bool ji_moving = AnyJudgeActive(c, ji);
  const bool chou_moving = AnyJudgeActive(c, a.roles[2]);
  LineList ye, yu, yc, je, jh, jc;
  for (const int k : yuan.lines) {
    const bool e = Effective(c, a, k, ji_moving);
    const bool u = Useless(c, a, k);
    if (e) {
      ye.push_back(k);
    }
    if (u) {
      yu.push_back(k);
    }
    // A line that passes both tests stays in both lists and is repeated here, so the conflict is
    // reported and not resolved.
    if (e && u) {
      yc.push_back(k);
    }
  }
  for (const int k : ji.lines) {
    const bool e = Effective(c, a, k, chou_moving);
    const bool h = Harmless(c, a, k, yuan_moving);
    if (e) {
      je.push_back(k);
    }
    if (h) {
      jh.push_back(k);
    }
    if (e && h) {
      jc.push_back(k);
    }
  }
  PushFact(a, "yuan_effective", ye, "p2-2.2-有力之元神");
  PushFact(a, "yuan_useless", yu, "p2-2.2-无用之元神");
  PushFact(a, "yuan_conflict", yc, "p2-2.2-元神两可");
  PushFact(a, "ji_effective", je, "p2-2.2-有力之忌神");
  PushFact(a, "ji_harmless", jh, "p2-2.2-忌神动不克用神");
  PushFact(a, "ji_conflict", jc, "p2-2.2-忌神两可");
}

// Lines are numbered from 1, so an `except` of 0 leaves none out.
LineList ActiveOf(const Context& c, const RolePlaces& p, int except) {
  LineList out;
  for (const int k : p.lines) {
    if (c.JudgeActive(k) && k != except) {
      out.push_back(k);
    }
  }
  return out;
}

void Judgements(const Context& c, Analysis& a) {
  const YongShen& y = *a.yongshen;
  const int u = y.source == YongShenSource::kLine ? y.line : 0;
  const std::string_view v1 = c.On(Variant::kJudgeHiddenMove) ? "-V1" : "";
  // Picks between two whole literals; `v1` serves only as the switch and is never joined to an id.
  const auto rule = [&](std::string_view d, std::string_view with_v1) {
    return v1.empty() ? d : with_v1;
  };
  const LineList yuan = ActiveOf(c, a.roles[0], u);
  const LineList ji = ActiveOf(c, a.roles[1], u);
  const LineList chou = ActiveOf(c, a.roles[2], u);
  const LineList xie = ActiveOf(c, a.roles[3], u);
  PushFact(a, "yuan_sheng_yong", yuan, rule("p2-2.3-原神生用", "p2-2.3-V1-原神生用"));
  PushFact(a, "ji_ke_yong", ji, rule("p2-2.3-忌神克用", "p2-2.3-V1-忌神克用"));
  // 仇神 needs a primary 忌神 line to help; without one the list is emptied even when 仇神 lines are
  // active. The 仇神克原 entry treats 原神 the same way.
  PushFact(a, "chou_sheng_ji", a.roles[1].lines.empty() ? LineList{} : chou,
           rule("p2-2.3-仇神助忌", "p2-2.3-V1-仇神助忌"));
  PushFact(a, "chou_ke_yuan", a.roles[0].lines.empty() ? LineList{} : chou,
           rule("p2-2.3-仇神克原", "p2-2.3-V1-仇神克原"));
  PushFact(a, "xie_ke_ji", xie, rule("p2-2.3-忌神受制", "p2-2.3-V1-忌神受制"));
  for (const int j : ji) {
    for (const int r : yuan) {
      a.lian_sheng.push_back({j, r, rule("p2-2.3-贪生忘克", "p2-2.3-V1-贪生忘克")});
    }
  }
}

}  // namespace

// Needs a.yongshen to be set, as it is dereferenced unchecked. All four roles are placed first
// because Strengths and Judgements compare them with one another.
void ComputeRoles(const Context& c, Analysis& a) {
  const YongShen& y = *a.yongshen;
  for (std::size_t i = 0; i < 4; ++i) {
    a.roles[i] = PlacesOf(c, y.element, i);
  }
  // When the 用神 is the c.shi line itself, that line plays no role towards it, which Role::kCount
  // marks.
  const bool holds = y.source == YongShenSource::kLine && y.line == c.shi;
  a.shi_role = holds ? Role::kCount : static_cast<Role>(Step(y.element, c.Line(c.shi).element));
  Strengths(c, a);
  Judgements(c, a);
}

}  // namespace orvane::analysis_detail
