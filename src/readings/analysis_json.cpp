// The part-two members of the `analysis` object: the names of docs/analysis.schema.json, each
// fact with the id of its rule. Every text is a fixed name, so nothing needs escaping.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>

#include "readings/analysis_names.h"
#include "readings/analysis_writers.h"
#include "readings/writers.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

using analysis_names::kFeifu;
using analysis_names::kShiYing;
using analysis_names::kVia;

// Indexed by the value of Relation, so the order must stay 生 克 扶 冲 合; kSource and kBy follow
// YongShenSource and YongShenBy in the same way. A value added to one of those enums needs its
// name at the same place here.
constexpr std::array<std::string_view, 5> kYongShi = {"用生世", "用克世", "用扶世", "用冲世",
                                                      "用合世"};
// Follows the places of Analysis::roles (原 忌 仇 泄), not the values of Role, which run in another
// order; index it with the loop's position, never with a Role.
constexpr std::array<std::string_view, 4> kRoleKeys = {"yuan", "ji", "chou", "xie"};
constexpr std::array<std::string_view, 5> kSource = {"line", "fushen", "month", "day", "changed"};
constexpr std::array<std::string_view, 4> kBy = {"liuqin", "line", "shi", "ying"};

// An index past the table gives an empty text, so an enum value without a name comes out as ""
// instead of reading outside the array.
template <std::size_t N>
std::string_view At(const std::array<std::string_view, N>& names, std::size_t i) {
  return i < N ? names[i] : std::string_view{};
}

// "L4", "L4c" (its changed line), "L4f" (its 伏神).
std::string LineName(int line, char suffix) {
  std::string s = "L";
  s += static_cast<char>('0' + (line >= 1 && line <= 6 ? line : 0));
  if (suffix != 0) {
    s += suffix;
  }
  return s;
}

// Writes into room made ahead in `out`, through a pointer: a fact is a few dozen short pieces,
// and a string's append checks its room and its length for every one.
class Json {
 public:
  // Writing starts after the text already in `out`. Since first_ starts false, the first key gets
  // a comma before it: the caller must have an object open with at least one member in it.
  explicit Json(std::string& out) : out_(out), used_(out.size()) { Grow(4096); }
  Json(const Json&) = delete;
  Json& operator=(const Json&) = delete;
  // While a Json lives, `out` is longer than its text, the rest being filler. This cuts it back to
  // what was written, so nobody else may read or append to `out` before the Json is gone.
  ~Json() { out_.resize(used_); }

  Json& Key(std::string_view k) {
    // The 4 is the comma, two quotes and the colon. Each writer asks for its longest possible
    // output first, counting the comma even when none is due, because Byte and Bytes check
    // nothing.
    Room(k.size() + 4);
    Comma();
    Byte('"');
    Bytes(k);
    Bytes("\":");
    // The value comes straight after the colon, so the comma that Comma would put before it is
    // held back once.
    first_ = true;
    return *this;
  }
  Json& Str(std::string_view s) {
    Room(s.size() + 3);
    Comma();
    Byte('"');
    Bytes(s);
    Byte('"');
    return *this;
  }
  Json& Num(int n) {
    // One comma and up to 11 characters, the length of -2147483648, so to_chars has room for every
    // int and its result needs no check. The pointer is taken after Room, which may move the
    // buffer.
    Room(12);
    Comma();
    char* at = out_.data() + used_;
    used_ = static_cast<std::size_t>(std::to_chars(at, at + 11, n).ptr - out_.data());
    return *this;
  }
  Json& Bool(bool b) { return Word(b ? std::string_view("true") : std::string_view("false")); }
  Json& Null() { return Word("null"); }
  Json& Open(char c) {
    Room(2);
    Comma();
    Byte(c);
    // The first item inside the bracket takes no comma; whatever is written next clears the flag.
    first_ = true;
    return *this;
  }
  Json& Close(char c) {
    Room(1);
    Byte(c);
    // Needed for an empty list too: after Open and Close with nothing between, first_ would still
    // be true and the next key would lose its comma.
    first_ = false;
    return *this;
  }
  // Branches count from 1 to 12; any other number, such as the 0 of a field left unset, becomes ""
  // and never indexes the name table.
  Json& Branch(int b) {
    return Str(b >= 1 && b <= 12 ? kBranchNames[static_cast<std::size_t>(b)] : "");
  }
  Json& Element(int e) {
    return Str(e >= 1 && e <= 5 ? kElementNames[static_cast<std::size_t>(e)] : "");
  }
  Json& LineOrNull(int k) { return k >= 1 && k <= 6 ? Num(k) : Null(); }
  template <class List>
  Json& Lines(const List& lines) {
    Open('[');
    for (const int k : lines) {
      Num(k);
    }
    return Close(']');
  }
  // A primary line is a bare number (4), while its changed line and 伏神 are texts ("L4c", "L4f"),
  // so a reader of the JSON must expect both types, or null for a line outside 1..6.
  Json& Place(const orvane::Place& p) {
    switch (p.kind) {
      case PlaceKind::kMonth:
        return Str("month");
      case PlaceKind::kDay:
        return Str("day");
      case PlaceKind::kLine:
        return LineOrNull(p.line);
      case PlaceKind::kChanged:
        return Str(LineName(p.line, 'c'));
      case PlaceKind::kHidden:
        return Str(LineName(p.line, 'f'));
    }
    return Null();
  }
  Json& Rule(std::string_view rule) { return Key("rule").Str(rule); }

 private:
  Json& Word(std::string_view w) {
    Room(w.size() + 1);
    Comma();
    Bytes(w);
    return *this;
  }
  // At least doubling the length keeps the number of reallocations small over a long batch. It may
  // move the buffer, so no pointer into it may be kept across a call to Room.
  void Grow(std::size_t n) { out_.resize(std::max(out_.size() * 2, used_ + n)); }
  void Room(std::size_t n) {
    if (used_ + n > out_.size()) [[unlikely]] {
      Grow(n + 4096);
    }
  }
  void Byte(char c) { out_[used_++] = c; }
  // The caller must have called Room for these bytes: this copies with no check, and a count too
  // small there would write past the string's end.
  void Bytes(std::string_view s) {
    std::memcpy(out_.data() + used_, s.data(), s.size());
    used_ += s.size();
  }
  void Comma() {
    if (!first_) {
      Byte(',');
    }
    first_ = false;
  }
  std::string& out_;
  std::size_t used_;
  bool first_ = false;
};

// With no 用神 chosen the member is null and the table of suggestions by topic follows it; with one,
// that table is left out.
void PutYongShen(const Analysis& a, Json& j) {
  j.Key("yongshen");
  if (!a.yongshen) {
    j.Null();
    j.Key("yongshen_table").Open('[');
    for (const YongShenTopic& t : YongShenTable()) {
      j.Open('{').Key("topic").Str(t.topic).Key("liuqin");
      // Null marks a topic whose 用神 is the 世 or the 应 and not one of the five relatives; the
      // "yongshen" text below still names it, in the form ParseYongShen accepts.
      t.relative ? j.Str(NameOf(*t.relative)) : j.Null();
      j.Key("yongshen").Str(YongShenText(t.choice)).Close('}');
    }
    j.Close(']');
    return;
  }
  const YongShen& y = *a.yongshen;
  j.Open('{').Key("by").Str(At(kBy, static_cast<std::size_t>(y.choice.by)));
  j.Key("liuqin").Str(NameOf(y.relative)).Key("element").Element(y.element);
  j.Key("line").LineOrNull(y.line);
  j.Key("source").Str(At(kSource, static_cast<std::size_t>(y.source)));
  j.Key("also").Lines(y.also).Key("also_at").Open('[');
  if (y.also_month) {
    j.Str("month");
  }
  if (y.also_day) {
    j.Str("day");
  }
  j.Close(']');
  // Both hint lines go out together, and the 吉凶 one alone decides whether the member is there, so
  // the two must be set as a pair.
  if (y.hint_jixiong_line != 0) {
    j.Key("role_hint").Open('{').Key("吉凶").Num(y.hint_jixiong_line);
    j.Key("应期").Num(y.hint_yingqi_line).Close('}');
  }
  j.Rule(y.rule).Close('}');
}

void PutRoles(const Analysis& a, Json& j) {
  j.Key("roles");
  if (!a.yongshen) {
    j.Null().Key("shi_role").Null();
    // Without a 用神 these members are still present, as null. The names must match the LineFact
    // names and the keys written further down, or a fact would change its key between the two
    // cases.
    for (const std::string_view name :
         {"yuan_effective", "yuan_useless", "yuan_conflict", "ji_effective", "ji_harmless",
          "ji_conflict", "yuan_sheng_yong", "ji_ke_yong", "chou_sheng_ji", "chou_ke_yuan",
          "xie_ke_ji", "lian_sheng", "yong_shi"}) {
      j.Key(name).Null();
    }
    return;
  }
  j.Open('{');
  for (std::size_t i = 0; i < a.roles.size(); ++i) {
    const RolePlaces& p = a.roles[i];
    j.Key(kRoleKeys[i]).Open('{').Key("element").Element(p.element).Key("lines").Open('[');
    for (std::size_t n = 0; n < p.lines.size(); ++n) {
      // `moving` runs beside `lines`, one flag for each entry, so both lists must be filled in
      // step.
      j.Open('{').Key("line").Num(p.lines[n]).Key("moving").Bool(p.moving[n]).Close('}');
    }
    j.Close(']').Key("changed").Lines(p.changed).Key("fushen").Lines(p.hidden);
    j.Key("month").Bool(p.month).Key("day").Bool(p.day).Rule(p.rule).Close('}');
  }
  j.Close('}').Key("shi_role").Str(NameOf(a.shi_role));
  for (const LineFact& f : a.judgements) {
    j.Key(f.name).Open('{').Key("lines").Lines(f.lines).Rule(f.rule).Close('}');
  }
  j.Key("lian_sheng").Open('[');
  for (const LianSheng& l : a.lian_sheng) {
    j.Open('{').Key("ji").Num(l.ji).Key("yuan").Num(l.yuan).Rule(l.rule).Close('}');
  }
  j.Close(']').Key("yong_shi");
  // This can be missing even when a 用神 was found, so it has its own null.
  if (!a.yong_shi) {
    j.Null();
    return;
  }
  j.Open('{').Key("relation").Open('[');
  for (const Relation r : a.yong_shi->relations) {
    j.Str(At(kYongShi, static_cast<std::size_t>(r)));
  }
  j.Close(']').Key("yong_chi_shi").Bool(a.yong_shi->yong_chi_shi).Rule(a.yong_shi->rule);
  j.Close('}');
}

// A template because the lists differ in capacity, and so in type: the chart's acts hold 64, those
// between 世 and 应 hold 8.
template <class List>
void PutActs(std::string_view key, const List& acts, Json& j) {
  j.Key(key).Open('[');
  for (const Act& act : acts) {
    j.Open('{').Key("from").Num(act.from).Key("to").Num(act.to);
    j.Key("relation").Str(NameOf(act.relation)).Key("sub");
    act.sub == HeSub::kNone ? j.Null() : j.Str(NameOf(act.sub));
    j.Key("actor_kind").Str(NameOf(act.actor)).Rule(act.rule).Close('}');
  }
  j.Close(']');
}

template <class List>
void PutSanhe(std::string_view key, const List& groups, Json& j) {
  j.Key(key).Open('[');
  for (const Sanhe& s : groups) {
    std::string group;
    for (int n = 0; n < 3; ++n) {
      // Steps of four branches round the twelve, with the -1 and +1 keeping the result in 1..12: a
      // base of 9 gives 9, 1 and 5. The base itself must already be in 1..12.
      group += kBranchNames[static_cast<std::size_t>((s.base + 4 * n - 1) % 12 + 1)];
    }
    j.Open('{').Key("group").Str(group).Key("element").Element(s.element).Key("members");
    j.Open('[');
    for (const SanheMember& m : s.members) {
      j.Open('{').Key("branch").Branch(m.branch).Key("from");
      // Here a primary line is written as a text such as "L4", so that "from" is a string for
      // every valid member; Place would give the bare number 4.
      m.from.kind == PlaceKind::kLine ? j.Str(LineName(m.from.line, 0)) : j.Place(m.from);
      j.Key("moving").Bool(m.moving).Close('}');
    }
    j.Close(']').Key("status").Str(s.formed ? "formed" : "pending").Key("pending").Open('[');
    for (const SanhePending& p : s.pending) {
      j.Open('{').Key("branch").Branch(p.branch).Key("reason").Str(p.reason).Close('}');
    }
    j.Close(']').Key("missing").Open('[');
    for (const int b : s.missing) {
      j.Branch(b);
    }
    j.Close(']').Rule(s.rule).Close('}');
  }
  j.Close(']');
}

void PutXingHai(const Analysis& a, Json& j) {
  j.Key("xing");
  // Null says the rule was switched off, an empty list that it was on and found nothing. The same
  // holds for "hai" below, so the two must not be merged.
  if (!a.rules.Has(Variant::kXing)) {
    j.Null();
  } else {
    j.Open('[');
    for (const Xing& x : a.xing) {
      j.Open('{').Key("branches").Open('[');
      for (const int b : x.branches) {
        j.Branch(b);
      }
      j.Close(']').Key("lines").Open('[');
      for (const orvane::Place& p : x.places) {
        j.Place(p);
      }
      j.Close(']').Rule(x.rule).Close('}');
    }
    j.Close(']');
  }
  j.Key("hai");
  if (!a.rules.Has(Variant::kHai)) {
    j.Null();
    return;
  }
  j.Open('[');
  for (const Hai& h : a.hai) {
    j.Open('{').Key("from").Place(h.from).Key("to").Num(h.to).Rule(h.rule).Close('}');
  }
  j.Close(']');
}

void PutLineFacts(const Analysis& a, Json& j) {
  j.Key("line_effects").Open('[');
  for (const LineEffect& e : a.line_effects) {
    j.Open('{').Key("line").Num(e.line).Key("effect").Str(NameOf(e.effect)).Key("by").Open('[');
    for (const orvane::Place& p : e.by) {
      j.Place(p);
    }
    j.Close(']').Rule(e.rule).Close('}');
  }
  j.Close(']');
  PutSanhe("sanhe", a.sanhe, j);
  PutSanhe("banhe", a.banhe, j);
  PutXingHai(a, j);
  j.Key("tomb_at_line").Open('[');
  for (const TombAtLine& t : a.tomb_at_line) {
    j.Open('{').Key("line").Num(t.line).Key("tomb_line").Num(t.tomb_line).Rule(t.rule);
    j.Close('}');
  }
  j.Close(']').Key("sui_gui_ru_mu").Open('[');
  for (const SuiGuiRuMu& s : a.sui_gui_ru_mu) {
    j.Open('{').Key("line").Num(s.line).Key("via").Str(At(kVia, static_cast<std::size_t>(s.via)));
    j.Key("of").Str(s.body ? "卦身" : "世").Rule(s.rule).Close('}');
  }
  j.Close(']');
  const Counts& n = a.counts;
  // Dufa and dujing use 0 for no such line, which LineOrNull turns into null.
  j.Key("counts").Open('{').Key("moving_count").Num(n.moving).Key("dufa").LineOrNull(n.dufa);
  j.Key("dujing").LineOrNull(n.dujing).Key("liuyao_jiedong").Bool(n.all_moving);
  j.Key("luandong").Bool(n.luandong).Key("neiwai_jingfa").Bool(n.neiwai_jingfa);
  j.Key("jinggua").Bool(n.jinggua).Rule(n.rule).Close('}');
}

void PutShiYing(const Analysis& a, Json& j) {
  const ShiYing& s = a.shi_ying;
  j.Key("shi_ying").Open('{').Key("shi").Num(s.shi).Key("ying").Num(s.ying);
  j.Key("relation").Str(At(kShiYing, static_cast<std::size_t>(s.relation)));
  j.Key("chong").Bool(s.chong).Key("he").Bool(s.he).Key("he_sub");
  // HeSub, like the two void classes below, has a value for "none", and that value is written as
  // null instead of as a name.
  s.he_sub == HeSub::kNone ? j.Null() : j.Str(NameOf(s.he_sub));
  j.Key("shi_void");
  s.shi_void == VoidClass::kNone ? j.Null() : j.Str(NameOf(s.shi_void));
  j.Key("ying_void");
  s.ying_void == VoidClass::kNone ? j.Null() : j.Str(NameOf(s.ying_void));
  j.Key("shi_moving").Bool(s.shi_moving).Key("ying_moving").Bool(s.ying_moving);
  PutActs("acts", s.acts, j);
  j.Rule(s.rule).Close('}');
}

void PutFeifu(const Analysis& a, Json& j) {
  j.Key("feifu").Open('[');
  for (const Feifu& f : a.feifu) {
    j.Open('{').Key("line").Num(f.line).Key("fei").Branch(f.fei).Key("fu").Branch(f.fu);
    j.Key("relation").Str(At(kFeifu, static_cast<std::size_t>(f.relation)));
    j.Key("chong").Bool(f.chong).Key("he").Bool(f.he);
    // Takes any list of names, since `block` has a larger capacity than `help` and `open` and is
    // therefore another type.
    const auto names = [&](std::string_view key, const auto& list) {
      j.Key(key).Open('[');
      for (const std::string_view s : list) {
        j.Str(s);
      }
      j.Close(']');
    };
    names("help", f.help);
    names("open", f.open);
    names("block", f.block);
    // "fu_out" is true for 得出 alone; 不出 and 待 both give false, and only "verdict" tells them
    // apart.
    j.Key("verdict").Str(NameOf(f.verdict)).Key("fu_out").Bool(f.verdict == FeifuVerdict::kOut);
    j.Key("wait");
    f.wait_void ? j.Str("出空") : j.Null();
    j.Rule(f.rule).Close('}');
  }
  j.Close(']').Key("yingqi_hints").Open('[');
  for (const YingqiHint& h : a.yingqi_hints) {
    j.Open('{').Key("line").LineOrNull(h.place.line).Key("place");
    j.Str(h.place.kind == PlaceKind::kChanged  ? "changed"
          : h.place.kind == PlaceKind::kHidden ? "fushen"
                                               : "line");
    j.Key("kind").Str(h.kind).Key("branch").Branch(h.branch).Key("next_day_offset");
    // Real offsets run from 1 to 12, so 0 is free to mean that the hint names no day; then both
    // the offset and the pillar are null.
    if (h.next_day_offset == 0) {
      j.Null().Key("next_day_pillar").Null();
    } else {
      j.Num(h.next_day_offset).Key("next_day_pillar");
      // The day's pillar joins its stem to the hint's own branch. Neither index is checked here,
      // unlike in Branch, so a nonzero offset must come with a valid stem and branch.
      j.Str(std::string(kStemNames[static_cast<std::size_t>(h.next_day_stem)]) +
            std::string(kBranchNames[static_cast<std::size_t>(h.branch)]));
    }
    j.Rule(h.rule).Close('}');
  }
  j.Close(']');
}

}  // namespace

// Appends members only, with no braces: `out` must end inside an open object that already has a
// member. The text has its true length again once this returns and `j` is destroyed.
void AppendAnalysisMembers(const Analysis& a, std::string& out) {
  Json j(out);
  j.Key("rules").Open('[');
  ForEachFlag(a.rules, [&](Variant v) { j.Str(NameOf(v)); });
  j.Close(']');
  PutYongShen(a, j);
  PutRoles(a, j);
  PutActs("moving_acts_on", a.moving_acts_on, j);
  PutActs("static_acts_on", a.static_acts_on, j);
  PutLineFacts(a, j);
  PutShiYing(a, j);
  PutFeifu(a, j);
}

// Every step that can fail runs before the first append, so on false `out` is just as the caller
// passed it.
bool AppendChartAnalysisJson(const Chart& chart, const AnalysisOptions& options, std::string& out) {
  // One of each for the run, filled whole for each chart: a batch keeps their room.
  static thread_local Readings readings;
  // Each thread has its own pair, so calls on different threads need no lock; the next call on the
  // same thread overwrites both, so no reference to them may be kept.
  static thread_local Analysis analysis;
  const std::optional<ReadingsInput> input = ReadingsInputOf(chart);
  if (!input || !ReadChartInto(chart, readings)) {
    return false;
  }
  // Changes the readings in place, so it must follow a fresh ReadChartInto for each chart and come
  // before ComputeAnalysis, which expects readings with the variants already applied.
  ApplyReadingsVariants(*input, options.rules, readings);
  if (!ComputeAnalysis(*input, readings, options, analysis)) {
    return false;
  }
  AppendAnalysisJson(readings, out);
  out.pop_back();  // the object's closing brace: the members go inside
  AppendAnalysisMembers(analysis, out);
  out += '}';
  return true;
}

}  // namespace orvane
