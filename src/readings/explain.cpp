// Every fact with the rule that made it, one a line: the rule id, two spaces, the fact.
// Part-one facts carry "p1-" ids by their section, part-two facts their own.
#include <cstddef>
#include <initializer_list>
#include <string>

#include "readings/analysis_names.h"
#include "readings/analysis_writers.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

using analysis_names::Cat;
using analysis_names::kPlaceNames;

// Appends the facts to one string, a rule id and a short statement per line, in a fixed order: the
// six lines' readings, the 用神 and its roles, then the relations between lines. PartOne, Yong and
// Between run in that order and share one Lines object, which writes straight into the caller's
// string. Part-one ids are put together here from a prefix and a value's name, while part-two ids
// mostly come with the fact. LineName gives 缺位 for a number outside 1 to 6, so a fact tied to no
// line still reads as one.
std::string_view LineName(int k) {
  return k >= 1 && k <= 6 ? kPlaceNames[static_cast<std::size_t>(k)] : std::string_view("缺位");
}
std::string_view Branch(int b) {
  return b >= 1 && b <= 12 ? kBranchNames[static_cast<std::size_t>(b)] : std::string_view{};
}

// Holds a reference to the caller's string, so it must not outlive it. Put appends at once; there
// is nothing to flush.
class Lines {
 public:
  explicit Lines(std::string& out) : out_(out) {}
  void Put(std::string_view rule, std::string_view fact) {
    out_ += rule;
    out_ += "  ";
    out_ += fact;
    out_ += "\r\n";
  }

 private:
  std::string& out_;
};

// Writes one line per set flag and nothing for an empty set. The flag's name is used twice, as the
// end of the rule id and as the fact after who.
template <class E>
void PutFlags(Lines& lines, std::string_view rule, const std::string& who, Flags<E> flags) {
  ForEachFlag(flags, [&](E e) {
    lines.Put(std::string(rule) + "-" + std::string(NameOf(e)), who + " " + std::string(NameOf(e)));
  });
}

// Lines are numbered from 1 but stored from 0. The line's name and branch together form the label
// that starts its facts.
void PartOne(const Readings& r, Lines& out) {
  for (int k = 1; k <= 6; ++k) {
    const LineReadings& l = r.lines[static_cast<std::size_t>(k - 1)];
    const std::string who = std::string(LineName(k)) + std::string(Branch(l.line.branch));
    out.Put("p1-1-" + std::string(NameOf(l.line.strength)),
            who + " " + std::string(NameOf(l.line.strength)));
    if (l.line.has_qi) {
      out.Put("p1-1-有气", who + " 有气");
    }
    PutFlags(out, "p1-2", who, l.line.month);
    PutFlags(out, "p1-3", who, l.line.day);
    // The day clash is a value of its own beside the day flags, but its id takes the same p1-3
    // prefix.
    if (l.line.day_clash != DayClash::kNone) {
      out.Put("p1-3-" + std::string(NameOf(l.line.day_clash)),
              who + " " + std::string(NameOf(l.line.day_clash)));
    }
    if (l.line.void_class != VoidClass::kNone) {
      out.Put("p1-4-" + std::string(NameOf(l.line.void_class)),
              who + " " + std::string(NameOf(l.line.void_class)));
    }
    if (l.change) {
      // The label grows by an arrow and the changed branch, so these flags read as belonging to
      // the change and not to the line itself.
      PutFlags(out, "p1-5", who + "→" + std::string(Branch(l.change->line.branch)),
               l.change->flags);
    }
    PutFlags(out, "p1-9", who, l.line.shensha);
  }
  // These flags belong to the whole hexagram, so they are written once, after the loop, under the
  // label 卦.
  PutFlags(out, "p1-7", std::string("卦"), r.hexagram);
}

// Without a 用神 it returns at once, which also leaves out the roles, judgements, 世持 and 贪生忘克 lines.
void Yong(const Analysis& a, Lines& out) {
  if (!a.yongshen) {
    return;
  }
  const YongShen& y = *a.yongshen;
  std::string fact = "用神 " + std::string(NameOf(y.relative)) + " " +
                     std::string(kElementNames[static_cast<std::size_t>(y.element)]) + " " +
                     std::string(y.line != 0 ? LineName(y.line) : "");
  out.Put(y.rule, fact);
  constexpr std::array<std::string_view, 4> kRoles = {"原神", "忌神", "仇神", "泄神"};
  for (std::size_t i = 0; i < a.roles.size(); ++i) {
    std::string places;
    for (const int k : a.roles[i].lines) {
      places += Cat({" ", LineName(k)});
    }
    out.Put(a.roles[i].rule,
            std::string(kRoles[i]) + " " +
                std::string(kElementNames[static_cast<std::size_t>(a.roles[i].element)]) + places);
  }
  // A judgement naming three lines gives three output lines under one rule id; one that names no
  // line gives none.
  for (const LineFact& f : a.judgements) {
    for (const int k : f.lines) {
      out.Put(f.rule, std::string(f.name) + " " + std::string(LineName(k)));
    }
  }
  out.Put("p2-2.1-世持", Cat({"世持 ", NameOf(a.shi_role)}));
  // The relations and 用神持世 are separate facts that share one rule id, so one yong_shi can give
  // several lines.
  if (a.yong_shi) {
    for (const Relation r : a.yong_shi->relations) {
      out.Put(a.yong_shi->rule, Cat({"用神", NameOf(r), "世"}));
    }
    if (a.yong_shi->yong_chi_shi) {
      out.Put(a.yong_shi->rule, "用神持世");
    }
  }
  for (const LianSheng& l : a.lian_sheng) {
    out.Put(l.rule,
            "忌" + std::string(LineName(l.ji)) + "→原" + std::string(LineName(l.yuan)) + "→用");
  }
}

void Between(const Analysis& a, Lines& out) {
  // Both lists have the same type, so pointers let one loop serve them, moving acts first. Acts of
  // the same pair are not merged here as they are in the readings block.
  for (const FixedList<Act, 64>* acts : {&a.moving_acts_on, &a.static_acts_on}) {
    for (const Act& act : *acts) {
      out.Put(act.rule, std::string(LineName(act.from)) + "→" + std::string(LineName(act.to)) +
                            " " + std::string(NameOf(act.relation)) + std::string(NameOf(act.sub)) +
                            " " + std::string(NameOf(act.actor)));
    }
  }
  for (const LineEffect& e : a.line_effects) {
    out.Put(e.rule, std::string(LineName(e.line)) + " " + std::string(NameOf(e.effect)));
  }
  for (const Sanhe& s : a.sanhe) {
    std::string group;
    for (int n = 0; n < 3; ++n) {
      // Steps of four wrap within 1 to 12: base 12 gives 12, 4, 8.
      group += Branch((s.base + 4 * n - 1) % 12 + 1);
    }
    out.Put(s.rule, group + (s.formed ? " 成局" : " 待成"));
  }
  for (const Sanhe& s : a.banhe) {
    std::string pair;
    for (const SanheMember& m : s.members) {
      // Two members may share a branch, and the search keeps its name from appearing twice. An
      // empty name is always found, so it adds nothing.
      if (pair.find(Branch(m.branch)) == std::string::npos) {
        pair += Branch(m.branch);
      }
    }
    out.Put(s.rule, Cat({"半合 ", pair}));
  }
  for (const TombAtLine& t : a.tomb_at_line) {
    out.Put(t.rule,
            std::string(LineName(t.line)) + " 入" + std::string(LineName(t.tomb_line)) + "之墓");
  }
  for (const SuiGuiRuMu& s : a.sui_gui_ru_mu) {
    out.Put(s.rule, std::string(LineName(s.line)) + " 随鬼入墓");
  }
  for (const Xing& x : a.xing) {
    out.Put(x.rule, "刑");
  }
  for (const Hai& h : a.hai) {
    out.Put(h.rule, std::string(LineName(h.to)) + " 害");
  }
  out.Put(a.counts.rule, "动爻 " + std::to_string(a.counts.moving));
  out.Put(a.shi_ying.rule, "世" + std::string(LineName(a.shi_ying.shi)) + " 应" +
                               std::string(LineName(a.shi_ying.ying)));
  for (const Feifu& f : a.feifu) {
    out.Put(f.rule, std::string(LineName(f.line)) + " 飞伏 " + std::string(NameOf(f.verdict)));
  }
  for (const YingqiHint& h : a.yingqi_hints) {
    out.Put(h.rule, "应期提示 " + std::string(LineName(h.place.line)) + " " + std::string(h.kind) +
                        std::string(Branch(h.branch)));
  }
}

}  // namespace

// The order of these calls is the order of the output, and what the string already holds stays in
// front.
void AppendExplanation(const Readings& r, const Analysis& a, std::string& out) {
  Lines lines(out);
  PartOne(r, lines);
  Yong(a, lines);
  Between(a, lines);
}

}  // namespace orvane
