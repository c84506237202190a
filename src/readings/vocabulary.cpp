// The names of the readings and their one-line explanations.
#include <algorithm>
#include <array>
#include <cstddef>

#include "readings/quoted_names.inc"
#include "readings/readings.h"

namespace orvane {
namespace {

// E is deduced from the argument and N from the array, so each NameOf overload below supplies just
// its table and its value. The result is an empty view when the value has no entry.
template <class E, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& quoted, E e) noexcept {
  // Ties the table's length to the enum: an enumerator added before kCount without a matching name
  // stops the build. Only the count is checked, so names in the wrong order would still compile.
  static_assert(N == static_cast<std::size_t>(E::kCount));
  const auto i = static_cast<std::size_t>(e);
  // The cast to an unsigned type lets one comparison cover both ends: a negative value wraps to a
  // huge index, and kCount itself equals N, so both give the empty view instead of reading past
  // the array.
  return i < N ? names::Bare(quoted[i]) : std::string_view{};
}

struct Explanation {
  std::string_view name;
  std::string_view text;
};

constexpr Explanation kExplanations[] = {
    {"旺", "与月建五行相同，当令而旺。"},
    {"相", "月建生之，得令次旺。"},
    {"休", "爻生月建，泄气而休。"},
    {"囚", "爻克月建，力受拘而囚。"},
    {"死", "月建克之，失令最衰。"},
    {"有气", "旺或相而不逢月破，爻有力量。"},
    {"月建", "爻临月建，与月支相同，最旺。"},
    {"月扶", "与月建五行相同而非同支、不相冲，得月扶助。"},
    {"月生", "月建五行生爻。"},
    {"月克", "月建五行克爻。"},
    {"月合", "爻与月建六合。"},
    {"月破", "月建冲爻，本月之内无力；动爻不为真破。"},
    {"日建", "爻临日辰，与日支相同。"},
    {"日扶", "与日辰五行相同而非同支、不相冲，得日扶助。"},
    {"日生", "日辰五行生爻。"},
    {"日克", "日辰五行克爻。"},
    {"日合", "爻与日辰六合。"},
    {"日冲", "日辰与爻相冲：旺静则暗动，衰静则日破，空则冲实，动则不散。"},
    {"日墓", "爻之五行入墓于日辰（水土同宫）。"},
    {"日长生", "日辰为爻之五行的长生之地。"},
    {"日帝旺", "日辰为爻之五行的帝旺之地。"},
    {"日绝", "日辰为爻之五行的绝地。"},
    {"变逢日冲", "变爻被日辰所冲，只作标记，不论暗动与日破。"},
    {"暗动", "有气之静爻逢日冲，暗中发动，愈得其力。"},
    {"日破", "无气之静爻逢日冲，冲散为破，愈加无用。"},
    {"冲空", "旬空之爻逢日冲，冲空则实，不作空论。"},
    {"动", "动爻逢日冲，动不为散。"},
    {"动不为空", "发动之爻虽临旬空，不作空论。"},
    {"真空", "月破、死于月令或伏而被克之空，空而无用。"},
    {"不为空", "旺相或得日生、日扶，虽临旬空不为空（假空）。"},
    {"空", "静而休囚，临日辰旬空。"},
    {"假空", "动而化空，变爻虽空不为真空。"},
    {"伏吟", "动爻变出同一地支，呻吟不前。"},
    {"化进神", "动爻化出同五行而前进之支，势渐进。"},
    {"化退神", "动爻化出同五行而后退之支，势渐退。"},
    {"化冲", "动爻与变爻相冲（爻反吟、回头冲）。"},
    {"化合", "动爻与变爻六合（回头合）。"},
    {"回头生", "变爻五行回生动爻。"},
    {"回头克", "变爻五行回克动爻。"},
    {"化泄", "动爻生变爻，泄其气。"},
    {"化耗", "动爻克变爻，耗其力。"},
    {"化比", "动爻化出同五行之支（化扶）。"},
    {"化长生", "变爻为动爻五行的长生之地。"},
    {"化帝旺", "变爻为动爻五行的帝旺之地。"},
    {"化墓", "变爻为动爻五行的墓库。"},
    {"化绝", "变爻为动爻五行的绝地。"},
    {"化空", "变爻临日辰旬空。"},
    {"化破", "变爻被月建所冲。"},
    {"羊刃", "日干禄前一位，主刚猛、刑伤。"},
    {"文昌", "日干禄后三位，主文书、学业、聪明。"},
    {"将星", "日支三合局之中神，主权柄、统领。"},
    {"华盖", "日支三合局之墓库，主孤高、艺术、宗教。"},
    {"谋星", "与华盖相冲之支，主谋划、计策。"},
    {"劫煞", "日支三合局五行之绝地，主劫夺、意外。"},
    {"灾煞", "冲将星之支，主灾病、血光。"},
    {"天医", "月建前一位，主医药、病愈。"},
    {"天喜", "按月令四季所取（春戌夏丑秋辰冬未），主喜庆、婚姻。"},
    {"六冲卦", "本卦初四、二五、三六爻两两相冲，主散、主速。"},
    {"六合卦", "本卦初四、二五、三六爻两两相合，主聚、主缓。"},
    {"游魂", "内卦为外卦变初、三爻所得，主心神不定、游移在外。"},
    {"归魂", "内卦为外卦变中爻所得，主回归、收敛。"},
    {"冲中逢合", "六冲卦变六合卦，散而复聚，先败后成。"},
    {"合处逢冲", "六合卦变六冲卦，聚而复散，先成后败。"},
    {"卦反吟", "动卦变为后天方位相对之卦（乾巽、坤艮、坎离、震兑），主反复。"},
    {"内卦伏吟", "内卦乾震互变，动爻变出原支，主呻吟不前。"},
    {"外卦伏吟", "外卦乾震互变，动爻变出原支，主呻吟不前。"},
    {"内外伏吟", "内外卦皆乾震互变，动爻皆变出原支，主呻吟不前。"},
    {"内卦爻反吟", "内卦坤巽互变，动爻皆与变爻相冲，主反复。"},
    {"外卦爻反吟", "外卦坤巽互变，动爻皆与变爻相冲，主反复。"},
    {"驿马", "日支三合局长生之冲，主奔波、出行、变动。"},
    {"桃花", "日支三合局之沐浴，主人缘、情感。"},
    {"日禄", "日干临官之地，主俸禄、衣食。"},
    {"贵人", "日干之天乙贵人，主得人扶助、逢凶化吉。"},
    {"月破（动）", "动爻逢月建相冲，仍记月破，然动不为真破。"},
    {"冲空（暗动）", "旬空之静爻逢日冲，冲空则实，不作空论，且作暗动。"},
    {"O", "老阳，动爻，阳变阴。"},
    {"X", "老阴，动爻，阴变阳。"},
    {"父母", "六亲之一：生我者，主长辈、文书、房屋、车船。"},
    {"兄弟", "六亲之一：同我者，主同辈、朋友、竞争、破财。"},
    {"子孙", "六亲之一：我生者，主子女、晚辈、医药、解忧。"},
    {"妻财", "六亲之一：我克者，主钱财、货物、妻子。"},
    {"官鬼", "六亲之一：克我者，主功名、官府、丈夫、疾病、忧疑。"},
    {"卦身", "阳世从子、阴世从午，自初爻逐爻数至世爻所得之支，代表所占之事体。"},
    {"不上卦", "卦身之支不在本卦六爻之中（卦身不现）。"},
};

}  // namespace

std::string_view NameOf(Strength s) noexcept { return NameIn(names::kStrength, s); }
std::string_view NameOf(MonthRelation r) noexcept { return NameIn(names::kMonth, r); }
std::string_view NameOf(DayRelation r) noexcept { return NameIn(names::kDay, r); }
std::string_view NameOf(DayClash c) noexcept { return NameIn(names::kClash, c); }
std::string_view NameOf(VoidClass v) noexcept { return NameIn(names::kVoid, v); }
std::string_view NameOf(Change c) noexcept { return NameIn(names::kChange, c); }
std::string_view NameOf(ShenSha s) noexcept { return NameIn(names::kShenSha, s); }
std::string_view NameOf(HexagramLabel l) noexcept { return NameIn(names::kHexagram, l); }
std::string_view NameOf(Marker m) noexcept { return NameIn(names::kMarker, m); }

// Scans the table from the top; the view returned points into a string literal, so it stays valid
// for the whole run. An unknown name gives a default view whose data() is null, so test empty()
// before handing it to C string functions.
std::string_view ExplainFlag(std::string_view name) noexcept {
  const auto* at = std::find_if(std::begin(kExplanations), std::end(kExplanations),
                                [&](const Explanation& e) { return e.name == name; });
  // The whole || expression is the condition, so `at` is dereferenced only when a row was found.
  // An empty name, as NameOf gives for a value out of range, yields an empty explanation too.
  return at == std::end(kExplanations) || name.empty() ? std::string_view{} : at->text;
}

}  // namespace orvane
