// 三合局 and 半合 among the lines, the month and the day; 三刑 and 六害 when asked for.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "readings/analysis_detail.h"

namespace orvane::analysis_detail {
namespace {

std::size_t At(int k) noexcept { return static_cast<std::size_t>(k); }

// The groups in the order they are listed: 申子辰 寅午戌 亥卯未 巳酉丑.
constexpr std::array<int, 4> kBases = {9, 3, 12, 6};

int SlotOf(int base, int branch) noexcept {
  for (int j = 0; j < 3; ++j) {
    if (Wrap(base + 4 * j) == branch) {
      return j;
    }
  }
  return -1;
}

// A changed line may fill a slot when the two outer lines of its trigram both move and both
// belong to the group (or with sanhe-any-changed always).
bool ChangedMayFill(const Context& c, int base, int k) noexcept {
  if (c.On(Variant::kSanheAnyChanged)) {
    return true;
  }
  const int low = k <= 3 ? 1 : 4;
  const int high = low + 2;
  return c.moving[At(low)] && c.moving[At(high)] && SlotOf(base, c.Line(low).branch) >= 0 &&
         SlotOf(base, c.Line(high).branch) >= 0;
}

// Why a still member leaves its 局 pending, each reason once.
void PendingOf(const Context& c, const Analysis& a, int k, Sanhe& s) {
  const BranchReading& r = c.Read(k).line;
  const auto add = [&](std::string_view why) { s.pending.push_back({r.branch, why}); };
  if (c.On(Variant::kSanheTombClash) && r.day.Has(DayRelation::kClash) && r.element == kEarth) {
    return;  // a day-clashed 辰戌丑未 line moves in secret
  }
  if (InVoid(r.void_class)) {
    add("空");
  }
  if (r.month.Has(MonthRelation::kBreaks)) {
    add("月破");
  }
  if (HasEffect(a, k, Effect::kChongSan)) {
    add("冲散");
  }
  if (r.day_clash == DayClash::kBreak) {
    add("日破");
  }
  if (r.day.Has(DayRelation::kGrave) || InMovingTomb(a, k)) {
    add("入墓");
  }
}

// The members of the group of `base` and how many primary lines fill each slot.
void GatherMembers(const Context& c, int base, Sanhe& s, std::array<int, 3>& lines_in_slot,
                   bool& any_moving) {
  for (int k = 1; k <= 6; ++k) {
    const LineInput& line = c.Line(k);
    if (const int j = SlotOf(base, line.branch); j >= 0) {
      s.members.push_back({line.branch, {PlaceKind::kLine, k}, line.moving});
      ++lines_in_slot[At(j)];
      any_moving = any_moving || line.moving;
    }
  }
  for (int k = 1; k <= 6; ++k) {
    const LineInput& line = c.Line(k);
    if (line.moving && SlotOf(base, line.changed_branch) >= 0 && ChangedMayFill(c, base, k)) {
      s.members.push_back({line.changed_branch, {PlaceKind::kChanged, k}, false});
    }
  }
  if (SlotOf(base, c.in.month_branch) >= 0) {
    s.members.push_back({c.in.month_branch, {PlaceKind::kMonth, 0}, false});
  }
  if (SlotOf(base, c.in.day_branch) >= 0) {
    s.members.push_back({c.in.day_branch, {PlaceKind::kDay, 0}, false});
  }
}

void ComputeGroup(const Context& c, int base, Analysis& a) {
  Sanhe s;
  s.base = base;
  s.element = BranchElement(Wrap(base + 4));
  std::array<int, 3> lines_in_slot{};
  bool any_moving = false;
  GatherMembers(c, base, s, lines_in_slot, any_moving);
  std::array<bool, 3> filled{};
  bool by_month_or_day = false;
  for (const SanheMember& m : s.members) {
    filled[At(SlotOf(base, m.branch))] = true;
    by_month_or_day =
        by_month_or_day || m.from.kind == PlaceKind::kMonth || m.from.kind == PlaceKind::kDay;
  }
  const auto slots = std::count(filled.begin(), filled.end(), true);
  if (!any_moving || slots < 2) {
    return;
  }
  for (int j = 0; j < 3; ++j) {
    if (!filled[At(j)]) {
      s.missing.push_back(Wrap(base + 4 * j));
    }
  }
  for (const SanheMember& m : s.members) {
    if (m.from.kind == PlaceKind::kLine && !m.moving) {
      PendingOf(c, a, m.from.line, s);
    }
  }
  if (c.On(Variant::kSanheMiddleMoving) && by_month_or_day) {
    const int middle = Wrap(base + 4);
    const bool moves = std::any_of(s.members.begin(), s.members.end(), [&](const SanheMember& m) {
      return m.branch == middle && m.moving;
    });
    if (!moves) {
      s.pending.push_back({middle, "中神不动"});
    }
  }
  if (c.On(Variant::kSanheDuplicate)) {
    for (int j = 0; j < 3; ++j) {
      if (lines_in_slot[At(j)] > 1) {
        s.pending.push_back({Wrap(base + 4 * j), "重复"});
      }
    }
  }
  s.formed = s.missing.empty() && s.pending.empty();
  s.rule = "p2-3.4-三合";
  if (slots == 2 && filled[1]) {
    Sanhe half = s;
    half.rule = "p2-3.4-半合";
    a.banhe.push_back(half);
  }
  a.sanhe.push_back(s);
}

// What may punish or harm a line: the active lines, the month and the day, with their branches.
using Actors = FixedList<std::pair<Place, int>, 8>;

Actors XingHaiActors(const Context& c) {
  Actors actors = {{{PlaceKind::kMonth, 0}, c.in.month_branch},
                   {{PlaceKind::kDay, 0}, c.in.day_branch}};
  for (int k = 1; k <= 6; ++k) {
    if (c.active[At(k)]) {
      actors.push_back({{PlaceKind::kLine, k}, c.Line(k).branch});
    }
  }
  return actors;
}

bool IsLine(const Place& place, int y) noexcept {
  return place.kind == PlaceKind::kLine && place.line == y;
}

// 寅巳申 and 丑戌未 on line y: its branch in the trio, the other two held by actors besides y.
void AddTrioXing(const Context& c, const Actors& actors, int y, Analysis& a) {
  const int b = c.Line(y).branch;
  const auto present = [&](int x) {
    return x == b || std::any_of(actors.begin(), actors.end(), [&](const auto& p) {
             return p.second == x && !IsLine(p.first, y);
           });
  };
  for (const std::array<int, 3>& trio : {std::array<int, 3>{3, 6, 9}, {2, 11, 8}}) {
    if (std::find(trio.begin(), trio.end(), b) != trio.end() &&
        std::all_of(trio.begin(), trio.end(), present)) {
      a.xing.push_back({{trio[0], trio[1], trio[2]}, {{PlaceKind::kLine, y}}, "p2-3.5-三刑"});
    }
  }
}

// 子卯刑 and the 自刑 of 辰午酉亥 on line y, by any actor but y itself.
void AddPairXing(const Context& c, const Actors& actors, int y, Analysis& a) {
  const int b = c.Line(y).branch;
  for (const auto& [place, x] : actors) {
    const bool zi_mao = (x == 1 && b == 4) || (x == 4 && b == 1);
    const bool own = x == b && (b == 5 || b == 7 || b == 10 || b == 12);
    if (!IsLine(place, y) && (zi_mao || own)) {
      a.xing.push_back(
          {{x, b}, {place, {PlaceKind::kLine, y}}, zi_mao ? "p2-3.5-子卯刑" : "p2-3.5-自刑"});
    }
  }
}

void AddHai(const Context& c, const Actors& actors, int y, Analysis& a) {
  for (const auto& [place, x] : actors) {
    if (!IsLine(place, y) && (x + c.Line(y).branch) % 12 == 9) {
      a.hai.push_back({place, y, "p2-3.5-六害"});
    }
  }
}

}  // namespace

void ComputeSanhe(const Context& c, Analysis& a) {
  for (const int base : kBases) {
    ComputeGroup(c, base, a);
  }
}

void ComputeXingHai(const Context& c, Analysis& a) {
  if (!c.On(Variant::kXing) && !c.On(Variant::kHai)) {
    return;
  }
  const Actors actors = XingHaiActors(c);
  for (int y = 1; y <= 6 && c.On(Variant::kXing); ++y) {
    AddTrioXing(c, actors, y, a);
    AddPairXing(c, actors, y, a);
  }
  for (int y = 1; y <= 6 && c.On(Variant::kHai); ++y) {
    AddHai(c, actors, y, a);
  }
}

}  // namespace orvane::analysis_detail
