#include "readings/readings.h"

#include <cstddef>
#include <cstdint>

#include "chart/gregorian_reckoning.h"
#include "readings/rules.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

// The basis every branch is read against.
struct Basis {
  int month_branch = 0;
  int day_branch = 0;
  std::array<int, 2> day_void{};
  int palace_element = 0;  // the relatives of every line, changed line and 伏神 are its
};

bool InVoid(int branch, const Basis& basis) noexcept {
  return branch == basis.day_void[0] || branch == basis.day_void[1];
}

constexpr DayClash ResolveDayClash(const BranchReading& r, bool moving, bool in_void) noexcept {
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
constexpr VoidClass ClassifyVoid(const BranchReading& r, bool moving, bool overcome) noexcept {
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

// What the day's clash and the void come to depends on a few facts of a branch, which vary
// from line to line with no pattern a branch predictor could follow: both are looked up by
// those facts, worked out once from the rules above.
enum Fact : unsigned {
  kClashed = 1u << 0,    // 日冲
  kMoving = 1u << 1,     // a moving line
  kInVoid = 1u << 2,     // in the day's void
  kHasQi = 1u << 3,      // 有气
  kBroken = 1u << 4,     // 月破
  kStrong = 1u << 5,     // 旺 or 相
  kDead = 1u << 6,       // 死
  kSupported = 1u << 7,  // the day generates or aids it
  kOvercome = 1u << 8,   // a 伏神 the day or its flying line overcomes
  kFactSets = 1u << 9,
};
struct ClashAndVoid {
  DayClash day_clash = DayClash::kNone;
  VoidClass void_class = VoidClass::kNone;
};
constexpr auto kClashAndVoid = [] {
  std::array<ClashAndVoid, kFactSets> cells{};
  for (unsigned f = 0; f < kFactSets; ++f) {
    BranchReading r;
    r.day.Set(DayRelation::kClash, (f & kClashed) != 0);
    r.day.Set(DayRelation::kGenerates, (f & kSupported) != 0);
    r.month.Set(MonthRelation::kBreaks, (f & kBroken) != 0);
    r.strength = (f & kStrong) != 0 ? Strength::kWang
                 : (f & kDead) != 0 ? Strength::kSi
                                    : Strength::kXiu;
    r.has_qi = (f & kHasQi) != 0;
    const bool moving = (f & kMoving) != 0;
    const bool in_void = (f & kInVoid) != 0;
    cells[f] = {ResolveDayClash(r, moving, in_void),
                in_void ? ClassifyVoid(r, moving, (f & kOvercome) != 0) : VoidClass::kNone};
  }
  return cells;
}();

// The month's and the day's relations of every branch pair, with the facts they give, worked
// out once at compile time: a chart reads up to eighteen branches.
struct MonthCell {
  Strength strength = Strength::kCount;
  Flags<MonthRelation> month;
  bool has_qi = false;
  unsigned facts = 0;
};
struct DayCell {
  Flags<DayRelation> day;
  unsigned facts = 0;
};
constexpr auto kMonthCells = [] {
  std::array<std::array<MonthCell, 13>, 13> cells{};
  for (int m = 1; m <= 12; ++m) {
    for (int b = 1; b <= 12; ++b) {
      MonthCell& c = cells[static_cast<std::size_t>(m)][static_cast<std::size_t>(b)];
      c.strength = MonthStrength(m, b);
      c.month = MonthRelations(m, b);
      const bool strong = c.strength == Strength::kWang || c.strength == Strength::kXiang;
      const bool broken = c.month.Has(MonthRelation::kBreaks);
      c.has_qi = strong && !broken;
      c.facts = (c.has_qi ? kHasQi : 0u) | (broken ? kBroken : 0u) | (strong ? kStrong : 0u) |
                (c.strength == Strength::kSi ? kDead : 0u);
    }
  }
  return cells;
}();
constexpr auto kDayCells = [] {
  std::array<std::array<DayCell, 13>, 13> cells{};
  for (int d = 1; d <= 12; ++d) {
    for (int b = 1; b <= 12; ++b) {
      DayCell& c = cells[static_cast<std::size_t>(d)][static_cast<std::size_t>(b)];
      c.day = DayRelations(d, b);
      c.facts =
          (c.day.Has(DayRelation::kClash) ? kClashed : 0u) |
          (c.day.Has(DayRelation::kGenerates) || c.day.Has(DayRelation::kAid) ? kSupported : 0u);
    }
  }
  return cells;
}();

// A moving line's changes from its branch to the changed one, but 化空 and 化破, which depend
// on the day and the month.
constexpr auto kChangeCells = [] {
  std::array<std::array<Flags<Change>, 13>, 13> cells{};
  for (int from = 1; from <= 12; ++from) {
    for (int to = 1; to <= 12; ++to) {
      // No month branch and no void: neither 化破 nor 化空.
      cells[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] =
          ChangeFlags(from, to, 0, {});
    }
  }
  return cells;
}();

// Strength, month and day relations and 有气 of one branch into `r`, and its facts but kMoving
// and kOvercome; the basis and the branch are in range (the input was checked). The readings
// are written in place: a reading put together on the stack and then copied is read back in
// wider pieces than it was written in, which stalls.
unsigned ReadBranch(int branch, const Basis& basis, BranchReading& r) noexcept {
  const auto b = static_cast<std::size_t>(branch);
  const MonthCell& month = kMonthCells[static_cast<std::size_t>(basis.month_branch)][b];
  const DayCell& day = kDayCells[static_cast<std::size_t>(basis.day_branch)][b];
  r.branch = branch;
  r.element = BranchElement(branch);
  r.strength = month.strength;
  r.month = month.month;
  r.day = day.day;
  r.has_qi = month.has_qi;
  r.shensha = {};
  r.markers = {};
  r.relative = RelativeIndex(basis.palace_element, r.element);
  return month.facts | day.facts | (InVoid(branch, basis) ? kInVoid : 0u);
}

void ReadPrimary(const LineInput& line, const Basis& basis, BranchReading& r) noexcept {
  const unsigned facts = ReadBranch(line.branch, basis, r);
  const ClashAndVoid& c = kClashAndVoid[facts | (line.moving ? kMoving : 0u)];
  r.day_clash = c.day_clash;
  r.void_class = c.void_class;
}

void ReadHidden(const LineInput& line, const Basis& basis, BranchReading& r) noexcept {
  const unsigned facts = ReadBranch(line.hidden_branch, basis, r);
  // The flying line over it overcomes it: the same rule as 月克 seen from the flying branch.
  const bool flying_overcomes = kMonthCells[static_cast<std::size_t>(line.branch)]
                                           [static_cast<std::size_t>(line.hidden_branch)]
                                               .month.Has(MonthRelation::kOvercomes);
  const bool overcome = r.day.Has(DayRelation::kOvercomes) || flying_overcomes;
  const ClashAndVoid& c = kClashAndVoid[facts | (overcome ? kOvercome : 0u)];
  r.day_clash = c.day_clash;
  r.void_class = c.void_class;
}

void ReadChange(const LineInput& line, const Basis& basis, ChangeReading& c) noexcept {
  const unsigned facts = ReadBranch(line.changed_branch, basis, c.line);
  if (c.line.day.Has(DayRelation::kClash)) {
    // A changed line's clash is only marked: it neither moves in secret nor breaks.
    c.line.day.Clear(DayRelation::kClash);
    c.line.day.Set(DayRelation::kChangedClashed);
  }
  const bool in_void = (facts & kInVoid) != 0;
  c.line.void_class = in_void ? VoidClass::kFalse : VoidClass::kNone;
  c.flags = kChangeCells[static_cast<std::size_t>(line.branch)]
                        [static_cast<std::size_t>(line.changed_branch)];
  c.flags.Set(Change::kVoid, in_void);
  c.flags.Set(Change::kBreak, BranchesClash(line.changed_branch, basis.month_branch));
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
constexpr TrigramChange TrigramChangeOf(unsigned p, unsigned q) noexcept {
  return {IsPair(p, q, kQian, kZhen), IsPair(p, q, kKun, kXun),
          IsPair(p, q, kQian, kXun) || IsPair(p, q, kKun, kGen) || IsPair(p, q, kKan, kLi) ||
              IsPair(p, q, kZhen, kDui)};
}
constexpr auto kTrigramChanges = [] {
  std::array<std::array<TrigramChange, 8>, 8> cells{};
  for (unsigned p = 0; p < 8; ++p) {
    for (unsigned q = 0; q < 8; ++q) {
      cells[p][q] = TrigramChangeOf(p, q);
    }
  }
  return cells;
}();
TrigramChange ReadTrigramChange(unsigned p, unsigned q, bool moved) noexcept {
  return moved ? kTrigramChanges[p & 7u][q & 7u] : TrigramChange{};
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
  const auto clashes = [](int a, int b) { return BranchesClash(a, b); };
  const auto combines = [](int a, int b) { return BranchesCombine(a, b); };
  const bool clash = AllThreePairs(primary, clashes);
  const bool combine = AllThreePairs(primary, combines);
  f.Set(HexagramLabel::kSixClash, clash);
  f.Set(HexagramLabel::kSixCombine, combine);
  f.Set(HexagramLabel::kWandering, inner == (outer ^ 0b101u));
  f.Set(HexagramLabel::kReturning, inner == (outer ^ 0b010u));
  f.Set(HexagramLabel::kClashThenCombine, moving != 0 && clash && AllThreePairs(changed, combines));
  f.Set(HexagramLabel::kCombineThenClash,
        moving != 0 && combine && AllThreePairs(changed, clashes));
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

// The markers each branch carries; a branch outside 1..12 carries none.
std::array<Flags<Marker>, 13> MarkersByBranch(const DayMarkers& m) noexcept {
  std::array<Flags<Marker>, 13> on{};
  const auto set = [&on](int branch, Marker marker) {
    if (branch >= 1 && branch <= 12) {
      on[static_cast<std::size_t>(branch)].Set(marker);
    }
  };
  set(m.horse_branch, Marker::kHorse);
  set(m.peach_blossom_branch, Marker::kPeachBlossom);
  set(m.prosperity_branch, Marker::kProsperity);
  set(m.noble_branch1, Marker::kNoble);
  set(m.noble_branch2, Marker::kNoble);
  return on;
}

// The readings of an input that IsValidReadingsInput accepts. Every field of `r` is written,
// so a Readings can be reused without being cleared.
void ReadValid(const ReadingsInput& in, Readings& r) noexcept {
  r.month_branch = in.month_branch;
  r.day_stem = in.day_stem;
  r.day_branch = in.day_branch;
  r.day_void = DayVoid(in.day_stem, in.day_branch);
  std::array<Flags<ShenSha>, 13> shensha_on{};  // by branch
  for (std::size_t s = 0; s < r.shensha.size(); ++s) {
    r.shensha[s] =
        ShenShaBranch(static_cast<ShenSha>(s), in.day_stem, in.day_branch, in.month_branch);
    shensha_on[static_cast<std::size_t>(r.shensha[s])].Set(static_cast<ShenSha>(s));
  }
  r.markers = ComputeDayMarkers(in.day_stem, in.day_branch);
  const std::array<Flags<Marker>, 13> markers_on = MarkersByBranch(r.markers);
  const Basis basis{in.month_branch, in.day_branch, r.day_void, in.palace_element};
  for (std::size_t i = 0; i < 6; ++i) {
    const LineInput& line = in.lines[i];
    LineReadings& out = r.lines[i];
    ReadPrimary(line, basis, out.line);
    out.mark = line.mark;
    out.yang = (in.primary_code >> i & 1u) != 0;
    out.line.shensha = shensha_on[static_cast<std::size_t>(line.branch)];
    out.line.markers = markers_on[static_cast<std::size_t>(line.branch)];
    if (line.moving) {
      ReadChange(line, basis, out.change.emplace());
    } else {
      out.change.reset();
    }
    if (line.hidden_branch != 0) {
      ReadHidden(line, basis, out.hidden.emplace());
    } else {
      out.hidden.reset();
    }
  }
  r.body = ReadBody(in);
  r.hexagram = ReadHexagram(in);
}

}  // namespace

// Each fills the one optional it returns, which spares a copy of the readings.
std::optional<Readings> ComputeReadings(const ReadingsInput& in) noexcept {
  std::optional<Readings> readings;
  if (IsValidReadingsInput(in)) {
    ReadValid(in, readings.emplace());
  }
  return readings;
}

std::optional<Readings> ReadingsOf(const Chart& chart) noexcept {
  std::optional<Readings> readings;
  if (const std::optional<ReadingsInput> in = ReadingsInputOf(chart)) {  // checked
    ReadValid(*in, readings.emplace());
  }
  return readings;
}

bool ReadChartInto(const Chart& chart, Readings& readings) noexcept {
  const std::optional<ReadingsInput> in = ReadingsInputOf(chart);
  if (in) {
    ReadValid(*in, readings);
  }
  return in.has_value();
}

}  // namespace orvane
