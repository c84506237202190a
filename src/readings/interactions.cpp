// Who acts on whom and what it does to the target; 墓 at another line; the count of moving
// lines; 世应.
#include <algorithm>
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

constexpr std::string_view kActRule[] = {"p2-3.2-生", "p2-3.2-克", "p2-3.2-扶", "p2-3.2-冲",
                                         "p2-3.2-合"};

// The relations of a branch x on a branch y, each once, in the order 生 克 扶 冲 合.
template <class Fn>
void ForEachRelation(int bx, int by, Fn fn) {
  const int ex = BranchElement(bx);
  const int ey = BranchElement(by);
  const int k = Step(ex, ey);
  const bool clash = BranchesClash(bx, by);
  if (k == 1) {
    fn(Relation::kSheng, HeSub::kNone);
  }
  if (k == 2) {
    fn(Relation::kKe, HeSub::kNone);
  }
  if (ex == ey && !clash) {
    fn(Relation::kFu, HeSub::kNone);
  }
  if (clash) {
    fn(Relation::kChong, HeSub::kNone);
  }
  if (BranchesCombine(bx, by)) {
    fn(Relation::kHe, k == 1 || k == 4 ? HeSub::kShengHe : HeSub::kKeHe);
  }
}

void AddActs(const Context& c, int x, int y, ActorKind kind, FixedList<Act, 64>& out) {
  ForEachRelation(c.Line(x).branch, c.Line(y).branch, [&](Relation rel, HeSub sub) {
    out.push_back({x, y, rel, sub, kind, kActRule[static_cast<std::size_t>(rel)]});
  });
}

void AddEffect(Analysis& a, int line, Effect e, Place by, std::string_view rule) {
  for (LineEffect& f : a.line_effects) {
    if (f.line == line && f.effect == e) {
      f.by.push_back(by);
      return;
    }
  }
  a.line_effects.push_back({line, e, {by}, rule});
}

// A 冲 on its target: on a still line it raises, scatters or fills a void; on a moving one the
// two clash, unless a stronger actor scatters it.
void ChongEffect(const Context& c, const Act& act, Analysis& a) {
  const BranchReading& t = c.Read(act.to).line;
  const Place by{PlaceKind::kLine, act.from};
  if (c.moving[At(act.to)]) {
    if (c.On(Variant::kStrongScatters) && c.Read(act.from).line.has_qi && !t.has_qi) {
      AddEffect(a, act.to, Effect::kChongSan, by, "p2-3.3-V1-冲散");
    } else {
      AddEffect(a, act.to, Effect::kXiangChong, by, "p2-3.3-相冲");
    }
    return;
  }
  if (c.On(Variant::kDayOnlyHiddenMove)) {
    return;  // only the day makes 暗动: the 冲 stays a bare 冲
  }
  if (InVoid(t.void_class) && !t.month.Has(MonthRelation::kBreaks)) {
    AddEffect(a, act.to, Effect::kChongKong, by, "p2-3.3-冲空");
  } else {
    AddEffect(a, act.to, t.has_qi ? Effect::kChongQi : Effect::kChongSan, by,
              t.has_qi ? "p2-3.3-冲起" : "p2-3.3-冲散");
  }
}

void HeEffect(const Context& c, const Act& act, Analysis& a) {
  const Place by{PlaceKind::kLine, act.from};
  if (!c.moving[At(act.to)]) {
    AddEffect(a, act.to, Effect::kHeQi, by, "p2-3.3-合起");
    return;
  }
  AddEffect(a, act.to, Effect::kHeHao, by, "p2-3.3-合好");
  if (c.On(Variant::kMovingHeBan)) {
    AddEffect(a, act.to, Effect::kHeBan, by, "p2-3.3-V2-合绊");
  }
}

// The result of one act of 冲 or 合 (or 生/扶 on a void line) on its target, first row first.
void EffectOf(const Context& c, const Act& act, Analysis& a) {
  if (act.relation == Relation::kChong) {
    ChongEffect(c, act, a);
    return;
  }
  if (act.relation == Relation::kHe) {
    HeEffect(c, act, a);
    return;
  }
  if ((act.relation == Relation::kSheng || act.relation == Relation::kFu) &&
      !c.moving[At(act.to)] && InVoid(c.Read(act.to).line.void_class) &&
      act.actor == ActorKind::kMoving) {
    AddEffect(a, act.to, Effect::kBuWeiKong, Place{PlaceKind::kLine, act.from}, "p2-3.3-不为空");
  }
}

// Line y into the tomb of each active line x holding y's grave branch (not y's own branch, not
// one clashing with it); a moving y enters only a moving x's tomb, and only with the variant.
void AddMovingTombs(const Context& c, int y, Analysis& a) {
  const LineInput& target = c.Line(y);
  const int grave = c.StagesFor(target.element).grave;
  for (int x = 1; x <= 6; ++x) {
    const bool may_enter = !c.moving[At(y)] || (c.On(Variant::kMovingTomb) && c.moving[At(x)]);
    const int bx = c.Line(x).branch;
    if (x != y && c.active[At(x)] && may_enter && bx == grave && bx != target.branch &&
        !BranchesClash(bx, target.branch)) {
      a.tomb_at_line.push_back(
          {y, x, c.On(Variant::kMovingTomb) ? "p2-3.6-V1-入动墓" : "p2-3.6-入动墓"});
    }
  }
}

// Whether line k is in a tomb (by the day, its change or a moving line; the first found goes
// into s.via) and is the 官鬼 too. Needs a.tomb_at_line complete.
bool BuriedWithOfficer(const Context& c, const Analysis& a, int k, SuiGuiRuMu& s) {
  const LineReadings& l = c.Read(k);
  s.line = k;
  if (l.line.day.Has(DayRelation::kGrave)) {
    s.via = TombVia::kDay;
  } else if (l.change && l.change->flags.Has(Change::kGrave)) {
    s.via = TombVia::kChanged;
  } else if (InMovingTomb(a, k)) {
    s.via = TombVia::kMovingLine;
  } else {
    return false;
  }
  return c.relative[At(k)] == Relative::kOfficer;
}

bool ComesFirst(const Place& x, const Place& y) noexcept {
  return x.kind != y.kind ? x.kind < y.kind : x.line < y.line;
}

}  // namespace

Context MakeContext(const ReadingsInput& in, const Readings& r, RuleSet rules) noexcept {
  Context c{in, r, rules};
  bool any_hidden_move = false;
  for (int k = 1; k <= 6; ++k) {
    const LineInput& line = c.Line(k);
    const DayClash clash = c.Read(k).line.day_clash;
    c.moving[At(k)] = line.moving;
    c.hidden_move[At(k)] =
        !line.moving && (clash == DayClash::kHiddenMove || clash == DayClash::kClashedVoid);
    c.active[At(k)] =
        line.moving || (c.hidden_move[At(k)] && !rules.Has(Variant::kHiddenMoveInert));
    c.relative[At(k)] = static_cast<Relative>(Step(in.palace_element, line.element));
    c.moving_count += line.moving ? 1 : 0;
    any_hidden_move = any_hidden_move || c.hidden_move[At(k)];
    c.shi = line.mark == LineMark::kWorld ? k : c.shi;
    c.ying = line.mark == LineMark::kResponse ? k : c.ying;
  }
  c.still_hexagram = c.moving_count == 0 && !any_hidden_move && !rules.Has(Variant::kStillInert);
  return c;
}

void ComputeActs(const Context& c, Analysis& a) {
  for (int x = 1; x <= 6; ++x) {
    for (int y = 1; y <= 6; ++y) {
      if (x == y) {
        continue;
      }
      if (c.moving[At(x)]) {
        AddActs(c, x, y, ActorKind::kMoving, a.moving_acts_on);
      } else if (c.active[At(x)] && !c.moving[At(y)]) {
        AddActs(c, x, y, ActorKind::kHiddenMove, a.moving_acts_on);
      } else if (c.still_hexagram && c.Read(x).line.has_qi && !c.Read(y).line.has_qi) {
        AddActs(c, x, y, ActorKind::kStillHexagram, a.static_acts_on);
      }
    }
  }
}

void ComputeEffects(const Context& c, Analysis& a) {
  for (const FixedList<Act, 64>* acts : {&a.moving_acts_on, &a.static_acts_on}) {
    for (const Act& act : *acts) {
      EffectOf(c, act, a);
    }
  }
  // 日合 and 月合 bind a moving line.
  for (int k = 1; k <= 6; ++k) {
    if (!c.moving[At(k)]) {
      continue;
    }
    const BranchReading& t = c.Read(k).line;
    if (t.month.Has(MonthRelation::kCombines)) {
      AddEffect(a, k, Effect::kHeBan, {PlaceKind::kMonth, 0}, "p2-3.3-合绊");
    }
    if (t.day.Has(DayRelation::kCombines)) {
      AddEffect(a, k, Effect::kHeBan, {PlaceKind::kDay, 0}, "p2-3.3-合绊");
    }
  }
  for (LineEffect& e : a.line_effects) {
    std::sort(e.by.begin(), e.by.end(), ComesFirst);
  }
  // (line, effect) is unique: no two entries tie.
  std::sort(a.line_effects.begin(), a.line_effects.end(),
            [](const LineEffect& x, const LineEffect& y) {
              return x.line != y.line ? x.line < y.line : x.effect < y.effect;
            });
}

void ComputeTombs(const Context& c, Analysis& a) {
  for (int y = 1; y <= 6; ++y) {
    if (!c.On(Variant::kEarthNoTomb) || c.Line(y).element != kEarth) {
      AddMovingTombs(c, y, a);
    }
  }
  SuiGuiRuMu s{0, TombVia::kDay, false, "p2-3.6-随鬼入墓"};
  if (BuriedWithOfficer(c, a, c.shi, s)) {
    a.sui_gui_ru_mu.push_back(s);
  }
  for (int i = 0; i < c.r.body.count && i < 6; ++i) {
    SuiGuiRuMu b{0, TombVia::kDay, true, "p2-3.6-随鬼入墓-卦身"};
    if (BuriedWithOfficer(c, a, c.r.body.lines[static_cast<std::size_t>(i)], b)) {
      a.sui_gui_ru_mu.push_back(b);
    }
  }
}

void ComputeCounts(const Context& c, Analysis& a) {
  Counts& n = a.counts;
  n.moving = c.moving_count;
  bool inner = false;
  bool outer = false;
  for (int k = 1; k <= 6; ++k) {
    if (c.moving[At(k)]) {
      n.dufa = k;
      (k <= 3 ? inner : outer) = true;
    } else {
      n.dujing = k;
    }
  }
  n.dufa = n.moving == 1 ? n.dufa : 0;
  n.dujing = n.moving == 5 ? n.dujing : 0;
  n.all_moving = n.moving == 6;
  n.luandong = n.moving >= 4;
  n.neiwai_jingfa = inner && outer;
  n.jinggua = n.moving == 0;
  n.rule = "p2-3.7-动爻数";
}

void ComputeShiYing(const Context& c, Analysis& a) {
  ShiYing& s = a.shi_ying;
  const LineInput& shi = c.Line(c.shi);
  const LineInput& ying = c.Line(c.ying);
  s.shi = c.shi;
  s.ying = c.ying;
  s.relation = Step(shi.element, ying.element);
  s.chong = BranchesClash(shi.branch, ying.branch);
  s.he = BranchesCombine(shi.branch, ying.branch);
  const int k = s.relation;
  s.he_sub = !s.he ? HeSub::kNone : k == 1 || k == 4 ? HeSub::kShengHe : HeSub::kKeHe;
  s.shi_void = c.Read(c.shi).line.void_class;
  s.ying_void = c.Read(c.ying).line.void_class;
  s.shi_moving = shi.moving;
  s.ying_moving = ying.moving;
  for (const Act& act : a.moving_acts_on) {
    if ((act.from == c.shi && act.to == c.ying) || (act.from == c.ying && act.to == c.shi)) {
      s.acts.push_back(act);
    }
  }
  s.rule = "p2-4-世应";
}

bool HasEffect(const Analysis& a, int line, Effect e) noexcept {
  return std::any_of(a.line_effects.begin(), a.line_effects.end(),
                     [&](const LineEffect& f) { return f.line == line && f.effect == e; });
}

bool InMovingTomb(const Analysis& a, int line) noexcept {
  return std::any_of(a.tomb_at_line.begin(), a.tomb_at_line.end(),
                     [&](const TombAtLine& t) { return t.line == line; });
}

bool IsOvercomeByActive(const Analysis& a, int line) noexcept {
  return std::any_of(a.moving_acts_on.begin(), a.moving_acts_on.end(), [&](const Act& act) {
    return act.to == line && act.relation == Relation::kKe;
  });
}

}  // namespace orvane::analysis_detail
