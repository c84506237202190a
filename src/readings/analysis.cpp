// The analysis in the order its parts depend on each other, and its names.
#include "readings/analysis.h"

#include <array>
#include <cstddef>

#include "readings/analysis_detail.h"

namespace orvane {
namespace {

// Indexed by the value of Relative, and ParseYongShen casts the index back, so the order must
// follow the enumerators.
constexpr std::array<std::string_view, 5> kRelativeWords = {"兄弟", "子孙", "妻财", "官鬼", "父母"};

struct VariantName {
  Variant variant;
  std::string_view name;
};
// NameOf(Variant) indexes this table by position while VariantNamed returns the variant stored in
// the row, so rows must stay in enumerator order for the two to agree. The size comes from
// Variant::kCount: a surplus row fails to compile, but a missing one compiles and leaves an empty
// name at the end.
constexpr std::array<VariantName, static_cast<std::size_t>(Variant::kCount)> kVariantNames = {{
    {Variant::kYeheTwoPresent, "yehe-liangxian"},
    {Variant::kMonthDayYongShen, "yongshen-month-day"},
    {Variant::kChangedYongShen, "yongshen-changed"},
    {Variant::kJudgeHiddenMove, "judge-hidden-move"},
    {Variant::kHiddenMoveInert, "hidden-move-inert"},
    {Variant::kStillInert, "still-inert"},
    {Variant::kStrongScatters, "strong-scatters"},
    {Variant::kMovingHeBan, "moving-he-ban"},
    {Variant::kDayOnlyHiddenMove, "day-only-hidden-move"},
    {Variant::kSanheMiddleMoving, "sanhe-middle-moving"},
    {Variant::kSanheDuplicate, "sanhe-duplicate"},
    {Variant::kSanheTombClash, "sanhe-tomb-clash"},
    {Variant::kSanheAnyChanged, "sanhe-any-changed"},
    {Variant::kXing, "xing"},
    {Variant::kHai, "hai"},
    {Variant::kMovingTomb, "moving-tomb"},
    {Variant::kEarthNoTomb, "earth-no-tomb"},
    {Variant::kFeifuStrict, "feifu-strict"},
    {Variant::kEveryFeifu, "every-feifu"},
    {Variant::kClashAwayHint, "clash-away-hint"},
    {Variant::kHuoTu, "huo-tu"},
    {Variant::kYimaoDayClash, "yimao-day-clash"},
    {Variant::kZengshanFanYin, "zengshan-fanyin"},
    {Variant::kYangRenYinBack, "yangren-yin-back"},
    {Variant::kYangRenYangOnly, "yangren-yang-only"},
    {Variant::kHaoAsXie, "hao-as-xie"},
}};

// The line number is 0 because it has no meaning unless the choice is made by line.
constexpr YongShenChoice Of(Relative r) { return {YongShenBy::kRelative, r, 0}; }

// Rows whose choice is the world or response line carry nullopt in place of a relative; the others
// name the same relative twice, once alone and once inside the choice.
constexpr std::array<YongShenTopic, 8> kTopics = {{
    {"父母、长辈、师长；房屋、宅舍、车船、衣服、文书、契约、考试文章", Relative::kParent,
     Of(Relative::kParent), "一切庇护我身者是也"},
    {"功名、工作、官职、官府、官司、丈夫（女占）、盗贼、病症、忧疑", Relative::kOfficer,
     Of(Relative::kOfficer), "一切拘束我身者是也"},
    {"兄弟姐妹、朋友、同辈", Relative::kBrother, Of(Relative::kBrother),
     "知交朋友，俱以兄弟爻为用神"},
    {"财运、钱财、货物、妻妾（男占）、仆役", Relative::kWealth, Of(Relative::kWealth),
     "货财、珠宝、仓库一切使用之财物"},
    {"子女、晚辈、学生、医药、医生、六畜、解忧避祸", Relative::kChild, Of(Relative::kChild),
     "医药、僧、道、兵卒…六畜"},
    {"自己：己身疾病、寿元、出行、自身之事",
     std::nullopt,
     {YongShenBy::kWorld, {}, 0},
     "凡占自己疾病…诸凡损益自身者，以世爻为用也"},
    {"对方：生人、对手、他处",
     std::nullopt,
     {YongShenBy::kResponse, {}, 0},
     "未曾深交之朋友…仇人、敌国…俱以应爻为用神"},
    {"官司（彼此相争）：世应相较，子孙为解神",
     std::nullopt,
     {YongShenBy::kWorld, {}, 0},
     "彼此相争寻世应"},
}};

// Every field back to its start, the lists keeping their room: an Analysis is some tens of
// kilobytes, which a caller reading many charts reuses.
void Reset(Analysis& a) noexcept {
  // Each field of Analysis needs its reset here: one left out would carry the previous chart's
  // value into the next when the object is reused.
  a.rules = {};
  a.yongshen.reset();
  a.roles = {};
  a.shi_role = Role::kCount;
  a.judgements.clear();
  a.lian_sheng.clear();
  a.moving_acts_on.clear();
  a.static_acts_on.clear();
  a.line_effects.clear();
  a.sanhe.clear();
  a.banhe.clear();
  a.xing.clear();
  a.hai.clear();
  a.tomb_at_line.clear();
  a.sui_gui_ru_mu.clear();
  a.counts = {};
  a.shi_ying = {};
  // ComputeAnalysis assigns this only when the yongshen stands on a line, so an old value would
  // otherwise survive.
  a.yong_shi.reset();
  a.feifu.clear();
  a.yingqi_hints.clear();
}

}  // namespace

// Matches whole words without trimming. The position in kRelativeWords becomes the Relative, so
// "兄弟" gives value 0 and "父母" value 4. YongShenText turns each accepted choice back into the same
// text.
std::optional<YongShenChoice> ParseYongShen(std::string_view text) noexcept {
  for (std::size_t i = 0; i < kRelativeWords.size(); ++i) {
    if (text == kRelativeWords[i]) {
      return YongShenChoice{YongShenBy::kRelative, static_cast<Relative>(i), 0};
    }
  }
  if (text == "世" || text == "应") {
    return YongShenChoice{text == "世" ? YongShenBy::kWorld : YongShenBy::kResponse, {}, 0};
  }
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '6') {
    return YongShenChoice{YongShenBy::kLine, {}, text[0] - '0'};
  }
  return std::nullopt;
}

std::string YongShenText(const YongShenChoice& choice) {
  switch (choice.by) {
    case YongShenBy::kRelative:
      return std::string(NameOf(choice.relative));
    case YongShenBy::kLine:
      return std::to_string(choice.line);
    case YongShenBy::kWorld:
      return "世";
    case YongShenBy::kResponse:
      return "应";
  }
  // Reached only by a value that is none of the enumerators above.
  return {};
}

// The cast makes a negative value huge, so the single bound check covers both ends.
std::string_view NameOf(Variant v) noexcept {
  const auto i = static_cast<std::size_t>(v);
  return i < kVariantNames.size() ? kVariantNames[i].name : std::string_view{};
}

std::optional<Variant> VariantNamed(std::string_view name) noexcept {
  for (const VariantName& v : kVariantNames) {
    if (v.name == name) {
      return v.variant;
    }
  }
  return std::nullopt;
}

// Reads a comma-separated list of variant names; an empty list gives a set with nothing added.
// Names are matched exactly, so "xing, hai" fails with " hai" in *unknown. The first bad name ends
// the parse and discards the set; on success *unknown is left untouched.
std::optional<RuleSet> ParseRules(std::string_view list, std::string* unknown) {
  RuleSet set;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const std::optional<Variant> v = VariantNamed(name);
    if (!v) {
      if (unknown != nullptr) {
        *unknown = std::string(name);
      }
      return std::nullopt;
    }
    set.Set(*v);
    // The last name needs its own case: npos + 1 wraps to 0, so substr would return the whole list
    // again and the loop would never end.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    // Without this test "xing," would leave an empty list, end the loop and pass as valid.
    if (comma != std::string_view::npos && list.empty()) {
      if (unknown != nullptr) {
        unknown->clear();  // a trailing comma names nothing
      }
      return std::nullopt;
    }
  }
  return set;
}

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const YongShenTopic> YongShenTable() noexcept { return kTopics; }

std::string_view NameOf(Relative r) noexcept {
  const auto i = static_cast<std::size_t>(r);
  return i < kRelativeWords.size() ? kRelativeWords[i] : std::string_view{};
}

std::string_view NameOf(Role r) noexcept {
  // The array is local, but the views point to string literals, so a returned name outlives the
  // call. The order must follow the enumerators of Role.
  constexpr std::array<std::string_view, 6> kNames = {"比神", "泄神", "仇神", "忌神", "原神", "用"};
  const auto i = static_cast<std::size_t>(r);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(Relation r) noexcept {
  constexpr std::array<std::string_view, 5> kNames = {"生", "克", "扶", "冲", "合"};
  const auto i = static_cast<std::size_t>(r);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(HeSub s) noexcept {
  // The first value has an empty name of its own, so an empty result does not by itself mean a
  // value out of range.
  constexpr std::array<std::string_view, 3> kNames = {"", "生合", "克合"};
  const auto i = static_cast<std::size_t>(s);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(ActorKind k) noexcept {
  constexpr std::array<std::string_view, 3> kNames = {"明动", "暗动", "静卦"};
  const auto i = static_cast<std::size_t>(k);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(Effect e) noexcept {
  constexpr std::array<std::string_view, 8> kNames = {"冲起", "冲空", "冲散", "相冲",
                                                      "合起", "合好", "合绊", "不为空"};
  const auto i = static_cast<std::size_t>(e);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::string_view NameOf(FeifuVerdict v) noexcept {
  constexpr std::array<std::string_view, 3> kNames = {"得出", "不出", "待"};
  const auto i = static_cast<std::size_t>(v);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

// Runs the passes in a fixed order over one shared Context, each adding to `out`. The yongshen is
// optional: when none is asked for or none is located, the roles step and yong_shi are skipped,
// but the feifu and hints passes still run.
bool ComputeAnalysis(const ReadingsInput& input, const Readings& readings,
                     const AnalysisOptions& options, Analysis& out) {
  // Comes before the checks, so a refused input leaves `out` empty and not holding the last chart.
  Reset(out);
  // Guards against readings made for another date. Only the month branch, day branch and day stem
  // are compared here, so the caller must still pair the readings with their own input.
  if (!IsValidReadingsInput(input) || readings.month_branch != input.month_branch ||
      readings.day_branch != input.day_branch || readings.day_stem != input.day_stem) {
    return false;
  }
  using namespace analysis_detail;
  const Context c = MakeContext(input, readings, options.rules);
  out.rules = options.rules;
  ComputeActs(c, out);
  ComputeEffects(c, out);
  ComputeTombs(c, out);
  ComputeCounts(c, out);
  ComputeSanhe(c, out);
  ComputeXingHai(c, out);
  ComputeShiYing(c, out);
  // A true result from LocateYongShen must mean that out.yongshen is set, since it is dereferenced
  // below without a test.
  if (options.yongshen && LocateYongShen(c, *options.yongshen, out)) {
    ComputeRoles(c, out);
    const YongShen& y = *out.yongshen;
    if (y.source == YongShenSource::kLine) {
      YongShi ys;
      ys.yong_chi_shi = y.line == c.shi;
      for (const Act& act : out.moving_acts_on) {
        // Keeps only acts from the yongshen's line to the shi line: with the yongshen on 2 and shi
        // on 5, an act from 2 to 5 counts and one from 5 to 2 does not. Several acts may match,
        // and with none the list stays empty.
        if (act.from == y.line && act.to == c.shi) {
          ys.relations.push_back(act.relation);
        }
      }
      ys.rule = "p2-4-用世";
      out.yong_shi = ys;
    }
  }
  ComputeFeifu(c, out);
  ComputeHints(c, out);
  return true;
}

// When ComputeReadings fails, both outputs keep what they held before the call. A failure inside
// ComputeAnalysis instead leaves `readings` overwritten and `out` reset.
bool ComputeReadingsAndAnalysis(const ReadingsInput& input, const AnalysisOptions& options,
                                Readings& readings, Analysis& out) {
  std::optional<Readings> made = ComputeReadings(input);
  if (!made) {
    return false;
  }
  // The variants must be applied before the analysis reads the readings, so that both follow the
  // same rules. ComputeAnalysis does not do this itself, which matters to anyone calling it
  // directly.
  ApplyReadingsVariants(input, options.rules, *made);
  readings = *made;
  return ComputeAnalysis(input, readings, options, out);
}

}  // namespace orvane
