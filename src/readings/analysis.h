// What the lines do to one another and to the 用神 the user chose: the 用神's line (or 伏神),
// its 原神/忌神/仇神/泄神 and their strength, the judgements they make, every active line's
// relations and results on the others, 三合局 and 半合, 墓 at another line and 随鬼入墓, the
// count of moving lines, 世应, 飞伏 and the 应期 hints. Every fact carries the id of the rule
// that made it ("p2-3.3-冲起"); docs/readings.md lists the rules and their variants.
//
//   orvane::AnalysisOptions options;
//   options.yongshen = orvane::ParseYongShen("妻财");
//   orvane::Analysis a;
//   orvane::ComputeAnalysis(input, *orvane::ComputeReadings(input), options, a);
//   a.yongshen->line                                     // the 妻财 line taken as 用神
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "readings/input.h"
#include "readings/readings.h"

namespace orvane {

// A list of at most N values kept in place, so that an Analysis reused for many charts
// allocates nothing. A push past N is dropped; no chart comes near any of the bounds below.
template <class T, std::size_t N>
class FixedList {
  static_assert(std::is_trivially_destructible_v<T>);

 public:
  // The places past size() are left unwritten: a list of a few dozen facts is set up per chart.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init,hicpp-member-init)
  FixedList() noexcept {}
  // Copies the values held, not the room.
  FixedList(const FixedList& other) : size_(other.size_) {
    std::uninitialized_copy(other.begin(), other.end(), items_.data());
  }
  FixedList& operator=(const FixedList& other) {
    if (this != &other) {
      size_ = other.size_;
      std::uninitialized_copy(other.begin(), other.end(), items_.data());
    }
    return *this;
  }
  ~FixedList() = default;
  FixedList(std::initializer_list<T> values) {
    for (const T& v : values) {
      push_back(v);
    }
  }
  void push_back(const T& v) {
    if (size_ < N) {
      std::construct_at(items_.data() + size_++, v);
    }
  }
  // A new value at the end, to be filled in place; nullptr when the list is full.
  T* emplace_back() { return size_ < N ? std::construct_at(items_.data() + size_++) : nullptr; }
  void clear() noexcept { size_ = 0; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* begin() noexcept { return items_.data(); }
  T* end() noexcept { return items_.data() + size_; }
  const T* begin() const noexcept { return items_.data(); }
  const T* end() const noexcept { return items_.data() + size_; }
  // i < size(); a larger i reads the last place.
  const T& operator[](std::size_t i) const noexcept { return items_[std::min(i, N - 1)]; }
  T& operator[](std::size_t i) noexcept { return items_[std::min(i, N - 1)]; }
  friend bool operator==(const FixedList& a, const FixedList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  union {
    std::array<T, N> items_;
  };
  std::size_t size_ = 0;
};
using LineList = FixedList<int, 6>;

// The five relatives by the step from the palace's element to the line's: r(P, e).
enum class Relative : uint8_t { kBrother, kChild, kWealth, kOfficer, kParent, kCount };

// How the user names the 用神.
enum class YongShenBy : uint8_t { kRelative, kLine, kWorld, kResponse };
struct YongShenChoice {
  YongShenBy by = YongShenBy::kRelative;
  Relative relative = Relative::kWealth;  // kRelative only
  int line = 0;                           // kLine only: 1..6
  friend bool operator==(const YongShenChoice&, const YongShenChoice&) = default;
};
// "父母" "兄弟" "子孙" "妻财" "官鬼", "1".."6", "世" or "应"; nullopt for anything else.
std::optional<YongShenChoice> ParseYongShen(std::string_view text) noexcept;
// The text ParseYongShen reads back to `choice`.
std::string YongShenText(const YongShenChoice& choice);

// The variants of both rule books that can be switched on; the set in force is the books'
// defaults plus these. Each has a stable name (NameOf, VariantNamed) listed in docs/readings.md.
enum class Variant : uint8_t {
  kYeheTwoPresent,    // yehe-liangxian: 两现 tied on moving, take the 空/破 one (吉凶/应期)
  kMonthDayYongShen,  // yongshen-month-day: the 月/日 of the element replaces the 伏神
  kChangedYongShen,   // yongshen-changed: an absent 用神 from a changed line, not the 伏神
  kJudgeHiddenMove,   // judge-hidden-move: 暗动 role lines act in the judgements too
  kHiddenMoveInert,   // hidden-move-inert: 暗动 lines act on nothing
  kStillInert,        // still-inert: no 静卦 rule, static lines never act
  kStrongScatters,    // strong-scatters: a 有气 actor's 冲 scatters a weaker moving line
  kMovingHeBan,       // moving-he-ban: a moving line 合 by a moving line is also 合绊
  kDayOnlyHiddenMove,  // day-only-hidden-move: a line's 冲 raises or scatters nothing
  kSanheMiddleMoving,  // sanhe-middle-moving: with 日/月 in a 局 the middle branch must move
  kSanheDuplicate,     // sanhe-duplicate: a duplicated member leaves the 局 pending
  kSanheTombClash,     // sanhe-tomb-clash: a day-clashed 辰戌丑未 member counts as 暗动
  kSanheAnyChanged,    // sanhe-any-changed: any changed line may fill a slot
  kXing,               // xing: report 三刑
  kHai,                // hai: report 六害
  kMovingTomb,         // moving-tomb: a moving line also enters a moving line's 墓
  kEarthNoTomb,        // earth-no-tomb: 土 lines enter no 墓 (日墓, 化墓, at another line)
  kFeifuStrict,    // feifu-strict: 飞空冲实 blocks, 伏绝于飞 blocks, 伏生静飞 不出
  kEveryFeifu,     // every-feifu: 飞伏 for every 伏神, not the 用神's alone
  kClashAwayHint,  // clash-away-hint: the 应期 hint 冲去克神 for a 回头克 line
  // The first book's variants (ApplyReadingsVariants):
  kHuoTu,          // huo-tu: 火土同宫, 土 takes 火's 长生 寅, 帝旺 午, 墓 戌, 绝 亥
  kYimaoDayClash,  // yimao-day-clash: 易冒's 日冲 (动爻遇冲谓之散; 墓冲, 绝冲)
  kZengshanFanYin,   // zengshan-fanyin: 增删's 反吟, a trigram to its opposite or 坤巽
  kYangRenYinBack,   // yangren-yin-back: a yin stem's 羊刃 is the branch before its 禄
  kYangRenYangOnly,  // yangren-yang-only: yin stems have no 羊刃
  kHaoAsXie,         // hao-as-xie: 化耗 is named 化泄
  kCount
};
using RuleSet = Flags<Variant>;
std::string_view NameOf(Variant v) noexcept;
std::optional<Variant> VariantNamed(std::string_view name) noexcept;
// A comma-separated list of names ("xing,hai"); nullopt, with the unknown name in `unknown`,
// when a name is none of them. An empty text is the empty set.
std::optional<RuleSet> ParseRules(std::string_view list, std::string* unknown = nullptr);

struct AnalysisOptions {
  std::optional<YongShenChoice> yongshen;
  RuleSet rules;
};

// A place a fact names: a primary line, a changed line, a 伏神, the month or the day.
enum class PlaceKind : uint8_t { kLine, kChanged, kHidden, kMonth, kDay };
struct Place {
  PlaceKind kind = PlaceKind::kLine;
  int line = 0;  // 1..6 for a line, a changed line and a 伏神; 0 for the month and the day
  friend bool operator==(const Place&, const Place&) = default;
};

// Where the 用神 was found.
enum class YongShenSource : uint8_t { kLine, kHidden, kMonth, kDay, kChanged };
struct YongShen {
  YongShenChoice choice;
  int element = 0;  // Element (tables/symbols.h)
  Relative relative = Relative::kCount;
  int line = 0;  // 1..6 (0 when the month or day replaces it)
  YongShenSource source = YongShenSource::kLine;
  LineList also;              // the other candidates, in the order of the keys
  bool also_month = false;    // the 月建 has the element (伏神 case)
  bool also_day = false;      // the 日辰 has it
  int hint_jixiong_line = 0;  // yehe-liangxian: the line read for 吉凶 ...
  int hint_yingqi_line = 0;   // ... and the one read for 应期
  std::string_view rule;
};

// By k = r(Y, e): 0 比神, 1 泄神, 2 仇神, 3 忌神, 4 原神.
enum class Role : uint8_t { kSame, kXie, kChou, kJi, kYuan, kCount };
struct RolePlaces {
  Role role = Role::kSame;
  int element = 0;
  LineList lines;             // primary lines of the element
  FixedList<bool, 6> moving;  // beside `lines`
  LineList changed;           // changed lines of the element
  LineList hidden;            // 伏神 of the element (their positions)
  bool month = false;
  bool day = false;
  std::string_view rule;
};

// A list of lines a rule picks out (yuan_effective, ji_ke_yong ...).
struct LineFact {
  std::string_view name;  // the JSON name: "yuan_effective", "ji_ke_yong" ...
  LineList lines;
  std::string_view rule;
};

struct LianSheng {
  int ji = 0;
  int yuan = 0;
  std::string_view rule;
};

enum class Relation : uint8_t { kSheng, kKe, kFu, kChong, kHe, kCount };
enum class HeSub : uint8_t { kNone, kShengHe, kKeHe };
enum class ActorKind : uint8_t { kMoving, kHiddenMove, kStillHexagram };
struct Act {
  int from = 0;  // 1..6
  int to = 0;
  Relation relation = Relation::kSheng;
  HeSub sub = HeSub::kNone;
  ActorKind actor = ActorKind::kMoving;
  std::string_view rule;
};

enum class Effect : uint8_t {
  kChongQi,     // 冲起
  kChongKong,   // 冲空
  kChongSan,    // 冲散
  kXiangChong,  // 相冲
  kHeQi,        // 合起
  kHeHao,       // 合好
  kHeBan,       // 合绊
  kBuWeiKong,   // 不为空
  kCount
};
struct LineEffect {
  int line = 0;
  Effect effect = Effect::kChongQi;
  FixedList<Place, 8> by;  // lines, or the month and the day for 合绊
  std::string_view rule;
};

struct SanheMember {
  int branch = 0;
  Place from;
  bool moving = false;
};
struct SanhePending {
  int branch = 0;
  std::string_view reason;  // "空" "月破" "冲散" "日破" "入墓" "重复"
};
struct Sanhe {
  int base = 0;  // the group's first branch: 申 寅 亥 巳
  int element = 0;
  FixedList<SanheMember, 16> members;
  bool formed = false;
  FixedList<SanhePending, 32> pending;
  FixedList<int, 3> missing;  // branches
  std::string_view rule;
};

struct Xing {
  FixedList<int, 3> branches;
  FixedList<Place, 2> places;
  std::string_view rule;
};
struct Hai {
  Place from;
  int to = 0;
  std::string_view rule;
};

struct TombAtLine {
  int line = 0;
  int tomb_line = 0;
  std::string_view rule;
};
enum class TombVia : uint8_t { kDay, kChanged, kMovingLine };
struct SuiGuiRuMu {
  int line = 0;
  TombVia via = TombVia::kDay;
  bool body = false;  // the 卦身 line, not the 世
  std::string_view rule;
};

struct Counts {
  int moving = 0;
  int dufa = 0;             // the one moving line; 0 for none
  int dujing = 0;           // the one static line of five moving; 0 for none
  bool all_moving = false;  // 六爻皆动
  bool luandong = false;
  bool neiwai_jingfa = false;
  bool jinggua = false;
  std::string_view rule;
};

// 世应: the step k = r(E_s, E_a): 0 比和, 1 世生应, 2 世克应, 3 应克世, 4 应生世.
struct ShiYing {
  int shi = 0;
  int ying = 0;
  int relation = 0;
  bool chong = false;
  bool he = false;
  HeSub he_sub = HeSub::kNone;
  VoidClass shi_void = VoidClass::kNone;
  VoidClass ying_void = VoidClass::kNone;
  bool shi_moving = false;
  bool ying_moving = false;
  FixedList<Act, 8> acts;  // from 世 to 应 and back, when the actor is active
  std::string_view rule;
};
struct YongShi {
  FixedList<Relation, 4> relations;  // of the active 用神 line on the 世
  bool yong_chi_shi = false;         // 用神持世
  std::string_view rule;
};

enum class FeifuVerdict : uint8_t { kOut, kNotOut, kWait };
struct Feifu {
  int line = 0;
  int fei = 0;  // branches
  int fu = 0;
  int relation = 0;  // k = r(V, F): 0 比和, 1 飞生伏, 2 飞克伏, 3 伏克飞, 4 伏生飞
  bool chong = false;
  bool he = false;
  FixedList<std::string_view, 4> help;   // "h1" .. "h4"
  FixedList<std::string_view, 4> open;   // "o1" .. "o3"
  FixedList<std::string_view, 8> block;  // "x1" .. "x5", and the feifu-strict ones
  FeifuVerdict verdict = FeifuVerdict::kWait;
  bool wait_void = false;  // 得出 at 出空
  std::string_view rule;
};

// An 应期 hint: only a hint, never a judgement.
struct YingqiHint {
  Place place;
  std::string_view kind;  // "出空" "冲空" "填实" "逢合" "出月" "冲墓" "值" "冲" "合" ...
  int branch = 0;         // 0 for 出月, which names the next month
  int next_day_offset = 0;  // 1..12
  int next_day_stem = 0;
  std::string_view rule;
};

struct Analysis {
  RuleSet rules;
  std::optional<YongShen> yongshen;    // with it, everything up to `lian_sheng`
  std::array<RolePlaces, 4> roles{};   // 原 忌 仇 泄
  Role shi_role = Role::kCount;        // kCount: 用 (the 世 is the 用神)
  FixedList<LineFact, 12> judgements;  // yuan_effective .. xie_ke_ji, in the JSON's order
  FixedList<LianSheng, 12> lian_sheng;
  FixedList<Act, 64> moving_acts_on;  // 明动 and 暗动 actors
  FixedList<Act, 64> static_acts_on;  // 静卦 actors
  FixedList<LineEffect, 48> line_effects;
  FixedList<Sanhe, 4> sanhe;
  FixedList<Sanhe, 4> banhe;
  FixedList<Xing, 64> xing;
  FixedList<Hai, 64> hai;
  FixedList<TombAtLine, 32> tomb_at_line;
  FixedList<SuiGuiRuMu, 4> sui_gui_ru_mu;
  Counts counts;
  ShiYing shi_ying;
  std::optional<YongShi> yong_shi;
  FixedList<Feifu, 6> feifu;
  FixedList<YingqiHint, 192> yingqi_hints;
};

// The readings of `input` under the first book's variants in `rules` (kHuoTu ..
// kHaoAsXie and kEarthNoTomb), changed in place from ComputeReadings(input).
void ApplyReadingsVariants(const ReadingsInput& input, RuleSet rules, Readings& readings) noexcept;

// The analysis of `input` with its readings (ComputeReadings(input), then
// ApplyReadingsVariants(input, options.rules, ...)) under `options`, into
// `out`, every field of which it writes. False, with `out` cleared, when the input is not valid
// or the readings are not its own month and day.
bool ComputeAnalysis(const ReadingsInput& input, const Readings& readings,
                     const AnalysisOptions& options, Analysis& out);

// Both parts at once: `readings` = ComputeReadings(input) under the first book's variants of
// options.rules (ApplyReadingsVariants), then the analysis into `out`. False, with neither
// written, when the input is not valid.
bool ComputeReadingsAndAnalysis(const ReadingsInput& input, const AnalysisOptions& options,
                                Readings& readings, Analysis& out);

// The suggested 用神 of a question's topic (用神分类): static data, never applied by itself.
struct YongShenTopic {
  std::string_view topic;
  std::optional<Relative> relative;  // nullopt: the 世 or the 应, as `choice` says
  YongShenChoice choice;
  std::string_view quote;
};
std::span<const YongShenTopic> YongShenTable() noexcept;

std::string_view NameOf(Relative r) noexcept;  // "兄弟" ...
std::string_view NameOf(Role r) noexcept;  // "比神" "泄神" "仇神" "忌神" "原神"; kCount "用"
std::string_view NameOf(Relation r) noexcept;      // "生" "克" "扶" "冲" "合"
std::string_view NameOf(HeSub s) noexcept;         // "" "生合" "克合"
std::string_view NameOf(ActorKind k) noexcept;     // "明动" "暗动" "静卦"
std::string_view NameOf(Effect e) noexcept;        // "冲起" ...
std::string_view NameOf(FeifuVerdict v) noexcept;  // "得出" "不出" "待"

}  // namespace orvane
