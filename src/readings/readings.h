// The readings a practitioner takes from a chart: what the month and the day do to every line
// (旺衰, 月破, 日破, 暗动, 旬空), what each moving line turns into (进退, 回头生克, 化空 ...),
// the 卦身, the hexagram's labels (六冲卦, 反吟, 伏吟 ...) and nine 神煞. Every reading is a pure
// function of a ReadingsInput (readings/input.h); docs/readings.md says what each one means.
//
//   const std::optional<orvane::Readings> r = orvane::ComputeReadings(input);
//   orvane::NameOf(r->lines[5].line.strength)           // "旺": the top line's state
//   r->lines[3].line.day.Has(orvane::DayRelation::kClash)  // line 4 is clashed by the day
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "readings/input.h"

namespace orvane {

// A set of the values of one of the flag enums below, each of which ends in kCount.
template <class E>
class Flags {
 public:
  constexpr bool Has(E e) const noexcept { return (bits_ >> static_cast<unsigned>(e) & 1u) != 0; }
  constexpr void Set(E e, bool on = true) noexcept {
    if (on) {
      bits_ |= 1u << static_cast<unsigned>(e);
    }
  }
  constexpr void Clear(E e) noexcept { bits_ &= ~(1u << static_cast<unsigned>(e)); }
  constexpr bool Empty() const noexcept { return bits_ == 0; }
  constexpr uint32_t Bits() const noexcept { return bits_; }
  friend constexpr bool operator==(Flags, Flags) = default;

 private:
  uint32_t bits_ = 0;
};

// Calls fn(e) for every e in `flags`, in the enum's order (the order the names are printed in).
template <class E, class Fn>
constexpr void ForEachFlag(Flags<E> flags, Fn fn) {
  for (int i = 0; i < static_cast<int>(E::kCount); ++i) {
    if (flags.Has(static_cast<E>(i))) {
      fn(static_cast<E>(i));
    }
  }
}

// 旺相休囚死: the line's element against the month branch's element.
enum class Strength : uint8_t { kWang, kXiang, kXiu, kQiu, kSi, kCount };

enum class MonthRelation : uint8_t {
  kBuild,      // 月建: the line's branch is the month branch
  kAid,        // 月扶: the same element, another branch, no clash
  kGenerates,  // 月生
  kOvercomes,  // 月克
  kCombines,   // 月合
  kBreaks,     // 月破: the month clashes the line
  kCount
};

enum class DayRelation : uint8_t {
  kBuild,           // 日建
  kAid,             // 日扶
  kGenerates,       // 日生
  kOvercomes,       // 日克
  kCombines,        // 日合
  kClash,           // 日冲 (a primary line or a 伏神; resolved in DayClash)
  kGrave,           // 日墓
  kBirth,           // 日长生
  kPeak,            // 日帝旺
  kCutOff,          // 日绝
  kChangedClashed,  // 变逢日冲: a changed line's 日冲, which carries no further reading
  kCount
};

// What the day's clash does to a line: nothing without a clash; 暗动 and 日破 for a still
// line with and without 有气, 冲空 for a still line in the void, 动 for a moving line.
enum class DayClash : uint8_t { kNone, kHiddenMove, kBreak, kClashedVoid, kMoving, kCount };

// The class of a line in the day's void; kNone for a line outside it.
enum class VoidClass : uint8_t {
  kNone,
  kClashed,  // 冲空: the day clashes it, so it is filled
  kMoving,   // 动不为空
  kTrue,     // 真空: broken by the month, dead, or a 伏神 overcome
  kNotVoid,  // 不为空: 旺 or 相, or the day generates or aids it
  kPlain,    // 空: still and weak
  kFalse,    // 假空: a changed line in the void (化空)
  kCount
};

// What a moving line turns into. Branch group (at most one): 伏吟 .. 化合; element group (at
// most one): 回头生 .. 化比; stages and dates independent.
enum class Change : uint8_t {
  kFuYin,          // 伏吟
  kAdvance,        // 化进神
  kRetreat,        // 化退神
  kClash,          // 化冲
  kCombine,        // 化合
  kBackGenerates,  // 回头生
  kBackOvercomes,  // 回头克
  kDrains,         // 化泄
  kSpends,         // 化耗
  kSame,           // 化比
  kBirth,          // 化长生
  kPeak,           // 化帝旺
  kGrave,          // 化墓
  kCutOff,         // 化绝
  kVoid,           // 化空
  kBreak,          // 化破
  kCount
};

enum class ShenSha : uint8_t {
  kYangRen,    // 羊刃 (day stem)
  kWenChang,   // 文昌 (day stem)
  kJiangXing,  // 将星 (day branch)
  kHuaGai,     // 华盖
  kMouXing,    // 谋星
  kJieSha,     // 劫煞
  kZaiSha,     // 灾煞
  kTianYi,     // 天医 (month branch)
  kTianXi,     // 天喜 (the month's season)
  kCount
};

// The chart's four markers (chart/gregorian_reckoning.h), here taken from the day pillar as
// printed: 驿马 and 桃花 by the day branch, 日禄 and 贵人 (two branches) by the day stem.
enum class Marker : uint8_t { kHorse, kPeachBlossom, kProsperity, kNoble, kCount };

enum class HexagramLabel : uint8_t {
  kSixClash,          // 六冲卦
  kSixCombine,        // 六合卦
  kWandering,         // 游魂
  kReturning,         // 归魂
  kClashThenCombine,  // 冲中逢合: a 六冲卦 changes into a 六合卦
  kCombineThenClash,  // 合处逢冲: the reverse
  kTrigramFanYin,  // 卦反吟: a moved trigram turns into the one facing it (乾巽 坤艮 坎离 震兑)
  kInnerFuYin,       // 内卦伏吟: the inner trigram changes between 乾 and 震
  kOuterFuYin,       // 外卦伏吟
  kBothFuYin,        // 内外伏吟: both do (in place of the two above)
  kInnerLineFanYin,  // 内卦爻反吟: the inner trigram changes between 坤 and 巽
  kOuterLineFanYin,  // 外卦爻反吟
  kCount
};

// One branch read against the month and the day: a primary line, a changed line or a 伏神.
struct BranchReading {
  int branch = 0;   // 1 子 .. 12 亥
  int element = 0;  // Element (tables/symbols.h)
  Strength strength = Strength::kWang;
  Flags<MonthRelation> month;
  Flags<DayRelation> day;
  DayClash day_clash = DayClash::kNone;  // always kNone for a changed line
  VoidClass void_class = VoidClass::kNone;
  bool has_qi = false;     // 有气: 旺 or 相, and not 月破
  Flags<ShenSha> shensha;  // primary lines only
  Flags<Marker> markers;   // primary lines only
  int relative = 0;        // 六亲 as the primary palace sees it: kRelativeNames' position
};

struct ChangeReading {
  BranchReading line;  // the changed line's own month and day state
  Flags<Change> flags;
};

struct LineReadings {
  BranchReading line;
  LineMark mark = LineMark::kNone;      // 世 or 应, as the input gives it
  bool yang = false;                    // in the primary hexagram: a moving yang line is O, yin X
  std::optional<ChangeReading> change;  // moving lines only
  std::optional<BranchReading> hidden;  // the 伏神 under the line, when it has one
};

struct BodyReading {
  int branch = 0;              // the 卦身 branch
  std::array<int, 6> lines{};  // the lines (1..6) carrying it, bottom first; `count` of them
  int count = 0;               // 0: 卦身不上卦
};

struct Readings {
  int month_branch = 0;  // 月建
  int day_stem = 0;      // 日辰, as the day pillar prints it
  int day_branch = 0;
  std::array<int, 2> day_void{};        // 旬空 of the day pillar
  std::array<LineReadings, 6> lines{};  // [0] is line 1, the bottom line
  BodyReading body;
  Flags<HexagramLabel> hexagram;
  std::array<int, static_cast<std::size_t>(ShenSha::kCount)> shensha{};  // branch of each
  DayMarkers markers;  // of the day pillar as printed, which the header's need not be
};

// The readings of `input`, or nullopt when IsValidReadingsInput(input) is false.
std::optional<Readings> ComputeReadings(const ReadingsInput& input) noexcept;

// The readings of `chart`: ComputeReadings(*ReadingsInputOf(chart)), with the input checked
// once; nullopt when ReadingsInputOf gives none.
std::optional<Readings> ReadingsOf(const Chart& chart) noexcept;
// The same into `readings`, every field of which it writes, for a caller that reads many charts
// into one Readings; false, with `readings` as it was, when ReadingsOf gives nullopt.
bool ReadChartInto(const Chart& chart, Readings& readings) noexcept;

// The chart's names, byte for byte: "旺", "月破", "暗动", "真空", "化进神", "羊刃", "六冲卦".
// kNone and kCount give an empty text.
std::string_view NameOf(Strength s) noexcept;
std::string_view NameOf(MonthRelation r) noexcept;
std::string_view NameOf(DayRelation r) noexcept;
std::string_view NameOf(DayClash c) noexcept;
std::string_view NameOf(VoidClass v) noexcept;
std::string_view NameOf(Change c) noexcept;
std::string_view NameOf(ShenSha s) noexcept;
std::string_view NameOf(HexagramLabel l) noexcept;
std::string_view NameOf(Marker m) noexcept;

inline constexpr std::string_view kHasQiName = "有气";
inline constexpr std::string_view kBodyName = "卦身";
inline constexpr std::string_view kBodyAbsentName = "不上卦";
// The block's annotated names: a moving line broken by the month is not truly broken (动不为破),
// and a still line whose void the day clashes is filled and counts as moving unseen.
inline constexpr std::string_view kMovingBreakName = "月破（动）";
inline constexpr std::string_view kClashedVoidName = "冲空（暗动）";
// The moving marks of the block's 动静 column, as the chart's own O-> and X->.
inline constexpr std::string_view kOldYangMark = "O";
inline constexpr std::string_view kOldYinMark = "X";

// A one-line explanation in Chinese of any name above (or 有气, 卦身, 不上卦, the annotated names,
// the moving marks and the five 六亲), for a tooltip;
// empty for a text that is none of them.
std::string_view ExplainFlag(std::string_view name) noexcept;

// The source a rule id ("p2-3.3-冲起", "p1-3-暗动") stands on, in one line: the book and its
// words, from the id's own row or else its section's; empty for an id of no known section.
std::string_view RuleSource(std::string_view rule) noexcept;

}  // namespace orvane
