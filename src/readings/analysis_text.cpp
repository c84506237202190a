// The 用神 and 爻间 sections of the readings block, and the facts one a line with their rules
// (--explain). Columns are laid out by GBK width, two spaces apart.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "readings/analysis_names.h"
#include "readings/analysis_writers.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using analysis_names::Cat;
using analysis_names::kFeifu;
using analysis_names::kPlaceNames;
using analysis_names::kShiYing;
using analysis_names::kVia;

// Turns a computed Analysis into two headed blocks of aligned label and text columns. The row
// builders collect label and text pairs into a Rows list, calling small helpers that each turn one
// fact into a string, and PutSection then measures the labels and appends the block to the
// caller's string. The analysis is read and not changed. Number-to-name helpers yield an empty
// view outside their range, but the tables indexed straight by a relation or a via need a valid
// index from the analysis.
constexpr std::array<std::string_view, 4> kRoleNames = {"原神", "忌神", "仇神", "泄神"};

// Branches run from 1 to 12; 0 or any other number gives an empty view, so a missing branch prints
// nothing instead of reading outside the table.
std::string_view Branch(int b) {
  return b >= 1 && b <= 12 ? kBranchNames[static_cast<std::size_t>(b)] : std::string_view{};
}
std::string_view Element(int e) {
  return e >= 1 && e <= 5 ? kElementNames[static_cast<std::size_t>(e)] : std::string_view{};
}
// The guard is for numbers below 0 or above 6, which would index outside the table; entry 0 of the
// table is empty as well.
std::string_view LineName(int k) {
  return k >= 1 && k <= 6 ? kPlaceNames[static_cast<std::size_t>(k)] : std::string_view{};
}

std::string PlaceText(const Place& p) {
  switch (p.kind) {
    case PlaceKind::kMonth:
      return "月建";
    case PlaceKind::kDay:
      return "日辰";
    case PlaceKind::kChanged:
      return std::string(LineName(p.line)) + "变";
    case PlaceKind::kHidden:
      return std::string(LineName(p.line)) + "伏";
    case PlaceKind::kLine:
      return p.line == 0 ? std::string("缺位") : std::string(LineName(p.line));
  }
  // The cases above return, so this is reached only for a kind that has no case.
  return {};
}

template <class List>
std::string LinesText(const List& lines) {
  std::string s;
  for (const int k : lines) {
    s += s.empty() ? "" : "、";
    s += LineName(k);
  }
  return s;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

// The rows under a heading such as "爻    间:", their first cells padded to the widest.
void PutSection(std::string_view heading, const Rows& rows, std::string& out) {
  // The width has to be known before the first row is written, because a later label may be the
  // widest. With no rows the heading stands alone.
  std::size_t width = 0;
  for (const auto& row : rows) {
    width = std::max(width, GbkWidth(row.first));
  }
  out += heading;
  out += "\r\n";
  for (const auto& [label, text] : rows) {
    std::string line = "  " + label;
    // The subtraction cannot wrap below zero, since width is the maximum over these same labels. A
    // label 4 columns wide beside one of 8 gets 8 - 4 + 2 = 6 spaces.
    line.append(width - GbkWidth(label) + 2, ' ');
    line += text;
    // A row with empty text would otherwise end in its padding. If nothing but spaces were found,
    // npos + 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += "\r\n";
  }
}

// Joins the run of neighbouring acts that share the from and to of acts[i], and leaves i just past
// that run. The index must be valid on entry. The actor is taken from the first act of the run and
// printed once at the end.
template <class List>
std::string ActsText(const List& acts, std::size_t& i) {
  std::string s;
  const Act& first = acts[i];
  for (; i < acts.size() && acts[i].from == first.from && acts[i].to == first.to; ++i) {
    s += s.empty() ? "" : "、";
    s += NameOf(acts[i].relation);
    if (acts[i].sub != HeSub::kNone) {
      s += Cat({"(", NameOf(acts[i].sub), ")"});
    }
  }
  return s + "  " + std::string(NameOf(first.actor));
}

// The loop has no step of its own: ActsText moves i on by at least one, because the first act
// matches itself. Acts of one pair that are not neighbours in the list come out as separate rows.
template <class List>
void ActRows(const List& acts, Rows& rows) {
  for (std::size_t i = 0; i < acts.size();) {
    // The label is built in its own statement because ActsText changes i; as arguments of one call
    // the two could be evaluated in either order.
    const std::string label =
        std::string(LineName(acts[i].from)) + "→" + std::string(LineName(acts[i].to));
    rows.emplace_back(label, ActsText(acts, i));
  }
}

std::string HintText(const YingqiHint& h) {
  std::string s(h.kind);
  s += Branch(h.branch);
  // Offset 0 marks a hint with no day worked out, as Add in hints.cpp leaves it for 出月; then just
  // the kind and branch are shown.
  if (h.next_day_offset != 0) {
    s += " +" + std::to_string(h.next_day_offset) + "日";
    s += kStemNames[static_cast<std::size_t>(h.next_day_stem)];
    s += Branch(h.branch);
  }
  return s;
}

// The three branches of the group lie four apart, starting at the base and wrapping within 1 to
// 12: base 9 gives 9, 1, 5. After the element and the state come the pending branches with their
// reasons, then the missing ones.
std::string SanheText(const Sanhe& s) {
  std::string t;
  for (int n = 0; n < 3; ++n) {
    t += Branch((s.base + 4 * n - 1) % 12 + 1);
  }
  t += Cat({" ", Element(s.element), "局 ", s.formed ? "成局" : "待成"});
  for (const SanhePending& p : s.pending) {
    t += Cat({" ", Branch(p.branch), p.reason});
  }
  for (const int b : s.missing) {
    t += Cat({" 缺", Branch(b)});
  }
  return t;
}

// Where the 用神 stands: 月建, 日辰, or its line (伏神 or 变爻) with branch and element.
std::string YongShenPlace(const Readings& r, const YongShen& y) {
  // The month and the day are not lines, so they return before any line is looked up, with no
  // branch or element added.
  if (y.source == YongShenSource::kMonth || y.source == YongShenSource::kDay) {
    return y.source == YongShenSource::kMonth ? "月建" : "日辰";
  }
  const LineReadings& l = r.lines[static_cast<std::size_t>(std::clamp(y.line, 1, 6) - 1)];
  // The hidden or changed branch is read only when it is present; otherwise the line's own branch
  // is the fallback.
  const int b = y.source == YongShenSource::kHidden && l.hidden    ? l.hidden->branch
                : y.source == YongShenSource::kChanged && l.change ? l.change->line.branch
                                                                   : l.line.branch;
  const std::string_view kind = y.source == YongShenSource::kHidden    ? "伏神"
                                : y.source == YongShenSource::kChanged ? "变爻"
                                                                       : "";
  return Cat({LineName(y.line), kind, Branch(b), Element(y.element)});
}

// The 用神 row: its place and the other places of its element.
std::string YongShenRowText(const Readings& r, const YongShen& y) {
  const std::string place = YongShenPlace(r, y);
  std::string text = std::string(NameOf(y.relative)) + "  " + place;
  if (!y.also.empty()) {
    text += "  又见" + LinesText(y.also);
  }
  text += y.also_month ? "  月建同五行" : "";
  text += y.also_day ? "  日辰同五行" : "";
  return text;
}

// An element on no visible line is said outright with 不上卦, while empty hidden and changed lists
// are left out.
std::string RoleText(const RolePlaces& p) {
  std::string t(Element(p.element));
  t += "  " + (p.lines.empty() ? std::string("不上卦") : LinesText(p.lines));
  t += p.hidden.empty() ? "" : "  伏" + LinesText(p.hidden);
  t += p.changed.empty() ? "" : "  变" + LinesText(p.changed);
  t += p.month ? "  月建" : "";
  t += p.day ? "  日辰" : "";
  return t;
}

// The judgements that name lines, then the 贪生忘克 chains; empty when there is none.
std::string JudgedText(const Analysis& a) {
  std::string judged;
  for (const LineFact& f : a.judgements) {
    if (!f.lines.empty()) {
      judged += judged.empty() ? "" : "  ";
      // The short name is the rule id after its last hyphen, so p2-3.3-冲起 shows 冲起. An id without
      // a hyphen is shown whole, as npos + 1 wraps to 0.
      judged += std::string(f.rule.substr(f.rule.rfind('-') + 1)) + " " + LinesText(f.lines);
    }
  }
  for (const LianSheng& l : a.lian_sheng) {
    judged += (judged.empty() ? "" : "  ") + std::string("贪生忘克 ") +
              std::string(LineName(l.ji)) + "→" + std::string(LineName(l.yuan));
  }
  return judged;
}

// The relation is counted from the flying element to the hidden one and indexes kFeifu: 0 same, 1
// and 2 flying generates or overcomes hidden, 3 and 4 hidden overcomes or generates flying.
std::string FeifuText(const Feifu& f) {
  return std::string(Branch(f.fei)) + "飞" + std::string(Branch(f.fu)) + "伏  " +
         std::string(kFeifu[static_cast<std::size_t>(f.relation)]) + "  " +
         std::string(NameOf(f.verdict)) + (f.wait_void ? "(出空)" : "");
}

// The hints of the 用神's own place: its line (and its changed line), or its 伏神.
std::string OwnHintsText(const Analysis& a, const YongShen& y) {
  std::string hints;
  const bool hidden = y.source == YongShenSource::kHidden;
  for (const YingqiHint& h : a.yingqi_hints) {
    if (h.place.line == y.line && h.place.line != 0 &&
        (h.place.kind == PlaceKind::kHidden) == hidden) {
      hints += (hints.empty() ? "" : "  ") + HintText(h);
    }
  }
  return hints;
}

// Needs a chosen 用神, which it dereferences untested; the caller checks. Role names are matched to
// a.roles by position, so that list may not be longer than kRoleNames.
void YongShenRows(const Readings& r, const Analysis& a, Rows& rows) {
  const YongShen& y = *a.yongshen;
  rows.emplace_back("用神", YongShenRowText(r, y));
  for (std::size_t i = 0; i < a.roles.size(); ++i) {
    rows.emplace_back(std::string(kRoleNames[i]), RoleText(a.roles[i]));
  }
  rows.emplace_back("世持", std::string(NameOf(a.shi_role)));
  const std::string judged = JudgedText(a);
  rows.emplace_back("判断", judged.empty() ? std::string("无") : judged);
  for (const Feifu& f : a.feifu) {
    rows.emplace_back("飞伏", FeifuText(f));
  }
  const std::string hints = OwnHintsText(a, y);
  rows.emplace_back("应期提示", hints.empty() ? std::string("无") : hints);
}

// The 结果, 动爻 and 世应 rows are written whatever the analysis holds; the others appear once per fact
// found.
void BetweenRows(const Analysis& a, Rows& rows) {
  ActRows(a.moving_acts_on, rows);
  ActRows(a.static_acts_on, rows);
  std::string effects;
  for (const LineEffect& e : a.line_effects) {
    effects += (effects.empty() ? "" : "  ") + std::string(LineName(e.line)) +
               std::string(NameOf(e.effect)) + "(";
    for (std::size_t i = 0; i < e.by.size(); ++i) {
      effects += (i == 0 ? "" : "、") + PlaceText(e.by[i]);
    }
    effects += ")";
  }
  rows.emplace_back("结果", effects.empty() ? std::string("无") : effects);
  for (const Sanhe& s : a.sanhe) {
    rows.emplace_back("三合", SanheText(s));
  }
  for (const TombAtLine& t : a.tomb_at_line) {
    rows.emplace_back(
        "入墓", std::string(LineName(t.line)) + "入" + std::string(LineName(t.tomb_line)) + "之墓");
  }
  for (const SuiGuiRuMu& s : a.sui_gui_ru_mu) {
    rows.emplace_back("随鬼入墓", std::string(LineName(s.line)) + (s.body ? "卦身" : "世") +
                                      std::string(kVia[static_cast<std::size_t>(s.via)]));
  }
  const Counts& n = a.counts;
  std::string count = "动" + std::to_string(n.moving);
  count += n.jinggua ? "  静卦" : "";
  // dufa and dujing hold a line number, with 0 for none, so they serve as both the test and the
  // name.
  count += n.dufa != 0 ? "  独发" + std::string(LineName(n.dufa)) : "";
  count += n.dujing != 0 ? "  独静" + std::string(LineName(n.dujing)) : "";
  count += n.all_moving ? "  六爻皆动" : "";
  count += n.luandong ? "  乱动" : "";
  count += n.neiwai_jingfa ? "  内外竞发" : "";
  rows.emplace_back("动爻", count);
  const ShiYing& s = a.shi_ying;
  std::string sy = std::string(kShiYing[static_cast<std::size_t>(s.relation)]);
  sy += s.chong ? "  相冲" : "";
  sy += s.he ? "  相合(" + std::string(NameOf(s.he_sub)) + ")" : "";
  rows.emplace_back("世应", sy);
}

}  // namespace

// The test for a chosen 用神 is what lets YongShenRows dereference it. Each section has its own
// Rows, so a wide label in one does not widen the other.
void AppendAnalysisSections(const Readings& r, const Analysis& a, std::string& out) {
  if (a.yongshen) {
    Rows rows;
    YongShenRows(r, a, rows);
    PutSection("用    神:", rows, out);
  }
  Rows rows;
  BetweenRows(a, rows);
  PutSection("爻    间:", rows, out);
}

}  // namespace orvane
