#include "readings/readings.h"

#include <cstddef>

#include "readings/rules.h"

namespace orvane {
namespace {

// The basis every branch is read against.
struct Basis {
  int month_branch = 0;
  int day_branch = 0;
  std::array<int, 2> day_void{};
};

bool InVoid(int branch, const Basis& basis) noexcept {
  return branch == basis.day_void[0] || branch == basis.day_void[1];
}

// The month's and the day's relations of every branch pair, worked out once at compile time:
// a chart reads up to eighteen branches.
struct MonthCell {
  Strength strength = Strength::kCount;
  Flags<MonthRelation> month;
};
constexpr auto kMonthCells = [] {
  std::array<std::array<MonthCell, 13>, 13> cells{};
  for (int m = 1; m <= 12; ++m) {
    for (int b = 1; b <= 12; ++b) {
      cells[static_cast<std::size_t>(m)][static_cast<std::size_t>(b)] = {MonthStrength(m, b),
                                                                         MonthRelations(m, b)};
    }
  }
  return cells;
}();
constexpr auto kDayCells = [] {
  std::array<std::array<Flags<DayRelation>, 13>, 13> cells{};
  for (int d = 1; d <= 12; ++d) {
    for (int b = 1; b <= 12; ++b) {
      cells[static_cast<std::size_t>(d)][static_cast<std::size_t>(b)] = DayRelations(d, b);
    }
  }
  return cells;
}();

// Strength, month and day relations and 有气 of one branch; the basis and the branch are in
// range (the input was checked).
BranchReading ReadBranch(int branch, const Basis& basis) noexcept {
  BranchReading r;
  const auto b = static_cast<std::size_t>(branch);
  const MonthCell& month = kMonthCells[static_cast<std::size_t>(basis.month_branch)][b];
  r.branch = branch;
  r.element = BranchElement(branch);
  r.strength = month.strength;
  r.month = month.month;
  r.day = kDayCells[static_cast<std::size_t>(basis.day_branch)][b];
  r.has_qi = (r.strength == Strength::kWang || r.strength == Strength::kXiang) &&
             !r.month.Has(MonthRelation::kBreaks);
  return r;
}

DayClash ResolveDayClash(const BranchReading& r, bool moving, bool in_void) noexcept {
  if (!r.day.Has(DayRelation::kClash)) {
    return DayClash::kNone;
  }
  if (moving) {
    return DayClash::kMoving;  // 动不为散
  }
  if (in_void) {
    return DayClash::kClashedVoid;
  }
  return r.has_qi ? DayClash::kHiddenMove : DayClash::kBreak;
}

// The class of a branch in the void, first matching rule first. `overcome` is for a 伏神 the
// day or its flying line overcoming it, which makes its void true.
VoidClass ClassifyVoid(const BranchReading& r, bool moving, bool overcome) noexcept {
  if (r.day.Has(DayRelation::kClash)) {
    return VoidClass::kClashed;
  }
  if (moving) {
    return VoidClass::kMoving;
  }
  if (r.month.Has(MonthRelation::kBreaks)) {
    return VoidClass::kTrue;
  }
  if (r.strength == Strength::kWang || r.strength == Strength::kXiang ||
      r.day.Has(DayRelation::kGenerates) || r.day.Has(DayRelation::kAid)) {
    return VoidClass::kNotVoid;
  }
  if (overcome || r.strength == Strength::kSi) {
    return VoidClass::kTrue;
  }
  return VoidClass::kPlain;
}

BranchReading ReadPrimary(const LineInput& line, const Basis& basis) noexcept {
  BranchReading r = ReadBranch(line.branch, basis);
  const bool in_void = InVoid(line.branch, basis);
  r.day_clash = ResolveDayClash(r, line.moving, in_void);
  r.void_class = in_void ? ClassifyVoid(r, line.moving, false) : VoidClass::kNone;
  return r;
}

BranchReading ReadHidden(const LineInput& line, const Basis& basis) noexcept {
  BranchReading r = ReadBranch(line.hidden_branch, basis);
  const bool in_void = InVoid(line.hidden_branch, basis);
  r.day_clash = ResolveDayClash(r, false, in_void);
  // The flying line over it overcomes it: the same rule as 月克 seen from the flying branch.
  const bool flying_overcomes =
      MonthRelations(line.branch, line.hidden_branch).Has(MonthRelation::kOvercomes);
  const bool overcome = r.day.Has(DayRelation::kOvercomes) || flying_overcomes;
  r.void_class = in_void ? ClassifyVoid(r, false, overcome) : VoidClass::kNone;
  return r;
}

ChangeReading ReadChange(const LineInput& line, const Basis& basis) noexcept {
  ChangeReading c;
  c.line = ReadBranch(line.changed_branch, basis);
  if (c.line.day.Has(DayRelation::kClash)) {
    // A changed line's clash is only marked: it neither moves in secret nor breaks.
    Flags<DayRelation> day;
    ForEachFlag(c.line.day, [&](DayRelation d) {
      day.Set(d == DayRelation::kClash ? DayRelation::kChangedClashed : d);
    });
    c.line.day = day;
  }
  c.line.void_class = InVoid(line.changed_branch, basis) ? VoidClass::kFalse : VoidClass::kNone;
  c.flags = ChangeFlags(line.branch, line.changed_branch, basis.month_branch, basis.day_void);
  return c;
}

// Trigrams by their three line bits, bottom line lowest.
constexpr unsigned kQian = 0b111;
constexpr unsigned kDui = 0b011;
constexpr unsigned kLi = 0b101;
constexpr unsigned kZhen = 0b001;
constexpr unsigned kXun = 0b110;
constexpr unsigned kKan = 0b010;
constexpr unsigned kGen = 0b100;
constexpr unsigned kKun = 0b000;

constexpr bool IsPair(unsigned p, unsigned q, unsigned x, unsigned y) noexcept {
  return (p == x && q == y) || (p == y && q == x);
}

// 伏吟 (乾 and 震 carry the same branches) and 爻反吟 (坤 and 巽 carry clashing ones) of one
// moved trigram, and whether it is a 卦反吟 (the trigrams face each other in the 后天 order).
struct TrigramChange {
  bool fu_yin = false;
  bool line_fan_yin = false;
  bool fan_yin = false;
};
TrigramChange ReadTrigramChange(unsigned p, unsigned q, bool moved) noexcept {
  if (!moved) {
    return {};
  }
  return {IsPair(p, q, kQian, kZhen), IsPair(p, q, kKun, kXun),
          IsPair(p, q, kQian, kXun) || IsPair(p, q, kKun, kGen) || IsPair(p, q, kKan, kLi) ||
              IsPair(p, q, kZhen, kDui)};
}

template <class Relation>
bool AllThreePairs(const std::array<int, 6>& b, Relation relation) noexcept {
  return relation(b[0], b[3]) && relation(b[1], b[4]) && relation(b[2], b[5]);
}

Flags<HexagramLabel> ReadHexagram(const ReadingsInput& in) noexcept {
  std::array<int, 6> primary{};
  std::array<int, 6> changed{};
  unsigned moving = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    primary[i] = in.lines[i].branch;
    changed[i] = in.lines[i].changed_branch;
    moving |= in.lines[i].moving ? 1u << i : 0u;
  }
  const unsigned inner = in.primary_code & 7u;
  const unsigned outer = in.primary_code >> 3 & 7u;
  Flags<HexagramLabel> f;
  const bool clash = AllThreePairs(primary, BranchesClash);
  const bool combine = AllThreePairs(primary, BranchesCombine);
  f.Set(HexagramLabel::kSixClash, clash);
  f.Set(HexagramLabel::kSixCombine, combine);
  f.Set(HexagramLabel::kWandering, inner == (outer ^ 0b101u));
  f.Set(HexagramLabel::kReturning, inner == (outer ^ 0b010u));
  f.Set(HexagramLabel::kClashThenCombine,
        moving != 0 && clash && AllThreePairs(changed, BranchesCombine));
  f.Set(HexagramLabel::kCombineThenClash,
        moving != 0 && combine && AllThreePairs(changed, BranchesClash));
  const TrigramChange in_change =
      ReadTrigramChange(inner, in.changed_code & 7u, (moving & 7u) != 0);
  const TrigramChange out_change =
      ReadTrigramChange(outer, in.changed_code >> 3 & 7u, (moving >> 3) != 0);
  f.Set(HexagramLabel::kTrigramFanYin, in_change.fan_yin || out_change.fan_yin);
  f.Set(HexagramLabel::kInnerFuYin, in_change.fu_yin && !out_change.fu_yin);
  f.Set(HexagramLabel::kOuterFuYin, out_change.fu_yin && !in_change.fu_yin);
  f.Set(HexagramLabel::kBothFuYin, in_change.fu_yin && out_change.fu_yin);
  f.Set(HexagramLabel::kInnerLineFanYin, in_change.line_fan_yin);
  f.Set(HexagramLabel::kOuterLineFanYin, out_change.line_fan_yin);
  return f;
}

BodyReading ReadBody(const ReadingsInput& in) noexcept {
  BodyReading body;
  for (std::size_t i = 0; i < 6; ++i) {
    if (in.lines[i].mark == LineMark::kWorld) {
      body.branch = BodyBranch(static_cast<int>(i) + 1, (in.primary_code >> i & 1u) != 0);
    }
  }
  for (std::size_t i = 0; i < 6; ++i) {
    if (in.lines[i].branch == body.branch) {
      body.lines[static_cast<std::size_t>(body.count++)] = static_cast<int>(i) + 1;
    }
  }
  return body;
}

}  // namespace

std::optional<Readings> ComputeReadings(const ReadingsInput& in) noexcept {
  if (!IsValidReadingsInput(in)) {
    return std::nullopt;
  }
  Readings r;
  r.month_branch = in.month_branch;
  r.day_stem = in.day_stem;
  r.day_branch = in.day_branch;
  r.day_void = DayVoid(in.day_stem, in.day_branch);
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    r.shensha[s] =
        ShenShaBranch(static_cast<ShenSha>(s), in.day_stem, in.day_branch, in.month_branch);
  }
  const Basis basis{in.month_branch, in.day_branch, r.day_void};
  for (std::size_t i = 0; i < 6; ++i) {
    const LineInput& line = in.lines[i];
    LineReadings& out = r.lines[i];
    out.line = ReadPrimary(line, basis);
    out.mark = line.mark;
    for (std::size_t s = 0; s < r.shensha.size(); ++s) {
      out.line.shensha.Set(static_cast<ShenSha>(s), r.shensha[s] == line.branch);
    }
    if (line.moving) {
      out.change = ReadChange(line, basis);
    }
    if (line.hidden_branch != 0) {
      out.hidden = ReadHidden(line, basis);
    }
  }
  r.body = ReadBody(in);
  r.hexagram = ReadHexagram(in);
  return r;
}

}  // namespace orvane
