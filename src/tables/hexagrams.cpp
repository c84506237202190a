#include "tables/hexagrams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

// Trigrams in palace order 乾 兑 离 震 巽 坎 艮 坤; bit k-1 of `lines` is line k, bottom first.
struct Trigram {
  unsigned lines;
  int element;
  // Stem and branch indices of lines 1..3 when lower and of lines 4..6 when upper (纳甲).
  int lower_stem, upper_stem;
  int lower_branches[3], upper_branches[3];
};

constexpr Trigram kTrigrams[8] = {
    {0b111, kMetal, 1, 9, {1, 3, 5}, {7, 9, 11}},  // 乾: 甲子 甲寅 甲辰 / 壬午 壬申 壬戌
    {0b011, kMetal, 4, 4, {6, 4, 2}, {12, 10, 8}},  // 兑: 丁巳 丁卯 丁丑 / 丁亥 丁酉 丁未
    {0b101, kFire, 6, 6, {4, 2, 12}, {10, 8, 6}},  // 离: 己卯 己丑 己亥 / 己酉 己未 己巳
    {0b001, kWood, 7, 7, {1, 3, 5}, {7, 9, 11}},  // 震: 庚子 庚寅 庚辰 / 庚午 庚申 庚戌
    {0b110, kWood, 8, 8, {2, 12, 10}, {8, 6, 4}},  // 巽: 辛丑 辛亥 辛酉 / 辛未 辛巳 辛卯
    {0b010, kWater, 5, 5, {3, 5, 7}, {9, 11, 1}},  // 坎: 戊寅 戊辰 戊午 / 戊申 戊戌 戊子
    {0b100, kEarth, 3, 3, {5, 7, 9}, {11, 1, 3}},  // 艮: 丙辰 丙午 丙申 / 丙戌 丙子 丙寅
    {0b000, kEarth, 2, 10, {8, 6, 4}, {2, 12, 10}},  // 坤: 乙未 乙巳 乙卯 / 癸丑 癸亥 癸酉
};

constexpr int kBranchElement[13] = {0,     kWater, kEarth, kWood,  kWood,  kEarth, kFire,
                                    kFire, kEarth, kMetal, kMetal, kEarth, kWater};

// World and response lines by step: 本宫, 一世 .. 五世, 游魂, 归魂.
constexpr int kWorldLine[8] = {6, 1, 2, 3, 4, 5, 4, 3};
constexpr int kResponseLine[8] = {3, 4, 5, 6, 1, 2, 1, 6};

// Captions of the 64 rows in table order.
constexpr std::string_view kCaptions[kHexagramRows] = {
    "乾宫：乾为天（六冲）",   "乾宫：天风姤",           "乾宫：天山遁",
    "乾宫：天地否（六合）",   "乾宫：风地观",           "乾宫：山地剥",
    "乾宫：火地晋（游魂）",   "乾宫：火天大有（归魂）", "兑宫：兑为泽（六冲）",
    "兑宫：泽水困（六合）",   "兑宫：泽地萃",           "兑宫：泽山咸",
    "兑宫：水山蹇",           "兑宫：地山谦",           "兑宫：雷山小过（游魂）",
    "兑宫：雷泽归妹（归魂）", "离宫：离为火（六冲）",   "离宫：火山旅（六合）",
    "离宫：火风鼎",           "离宫：火水未济",         "离宫：山水蒙",
    "离宫：风水涣",           "离宫：天水讼（游魂）",   "离宫：天火同人（归魂）",
    "震宫：震为雷（六冲）",   "震宫：雷地豫（六合）",   "震宫：雷水解",
    "震宫：雷风恒",           "震宫：地风升",           "震宫：水风井",
    "震宫：泽风大过（游魂）", "震宫：泽雷随（归魂）",   "巽宫：巽为风（六冲）",
    "巽宫：风天小畜",         "巽宫：风火家人",         "巽宫：风雷益",
    "巽宫：天雷无妄（六冲）", "巽宫：火雷噬嗑",         "巽宫：山雷颐（游魂）",
    "巽宫：山风蛊（归魂）",   "坎宫：坎为水（六冲）",   "坎宫：水泽节（六合）",
    "坎宫：水雷屯",           "坎宫：水火既济",         "坎宫：泽火革",
    "坎宫：雷火丰",           "坎宫：地火明夷（游魂）", "坎宫：地水师（归魂）",
    "艮宫：艮为山（六冲）",   "艮宫：山火贲（六合）",   "艮宫：山天大畜",
    "艮宫：山泽损",           "艮宫：火泽睽",           "艮宫：天泽履",
    "艮宫：风泽中孚（游魂）", "艮宫：风山渐（归魂）",   "坤宫：坤为地（六冲）",
    "坤宫：地雷复（六合）",   "坤宫：地泽临",           "坤宫：地天泰（六合）",
    "坤宫：雷天大壮（六冲）", "坤宫：泽天夬",           "坤宫：水天需（游魂）",
    "坤宫：水地比（归魂）",
};

// The six lines of the hexagram at `step` (0..7) of the palace with trigram `p`.
constexpr unsigned PalaceStepLines(const Trigram& p, int step) {
  unsigned lines = p.lines | (p.lines << 3);
  const int flips = std::min(step, 5);
  for (int k = 1; k <= flips; ++k) {
    lines ^= 1u << (k - 1);
  }
  if (step >= 6) {
    lines ^= 1u << 3;  // 游魂: line 4 back
  }
  if (step == 7) {
    lines = (lines & ~7u) | p.lines;  // 归魂: the palace trigram below again
  }
  return lines;
}

constexpr const Trigram& TrigramOf(unsigned three_lines) {
  return *std::find_if(std::begin(kTrigrams), std::end(kTrigrams),
                       [&](const Trigram& t) { return t.lines == three_lines; });
}

struct LineFacts {
  int stem = 0;
  int branch = 0;
  int element = 0;
  int relative = 0;
};

// Stem, branch, element and relative of line k (1..6) of `lines` in a palace of `palace_element`.
constexpr LineFacts LineOf(unsigned lines, int k, int palace_element) {
  LineFacts f;
  if (k <= 3) {
    const Trigram& t = TrigramOf(lines & 7u);
    f.stem = t.lower_stem;
    f.branch = t.lower_branches[k - 1];
  } else {
    const Trigram& t = TrigramOf((lines >> 3) & 7u);
    f.stem = t.upper_stem;
    f.branch = t.upper_branches[k - 4];
  }
  f.element = kBranchElement[f.branch];
  f.relative = RelativeIndex(palace_element, f.element);
  return f;
}

constexpr std::string_view RelativeWithoutSpace(int relative) {
  return kRelativeNames[static_cast<std::size_t>(relative)].substr(std::string_view("　").size());
}

// A text as a place in the pool of all the table's texts.
struct Piece {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct LinePieces {
  Piece text, glyph, najia;
  LineFacts facts;
  bool yang = false;
  LineMark mark = LineMark::kNone;
};

struct HiddenPieces {
  int line = 0;
  LineFacts facts;
  Piece text;
};

struct RowPieces {
  int palace_element = 0;
  LinePieces columns[7] = {};
  HiddenPieces hidden[2] = {};
  Piece code_text;
  unsigned code = 0;
};

// Every line and hidden-spirit text back to back in `bytes`; with a capacity of 0 it only
// measures, so the second pass can size the pool exactly.
template <std::size_t Capacity>
struct TablePool {
  std::array<char, Capacity> bytes{};
  std::size_t size = 0;
  RowPieces rows[kHexagramRows] = {};

  constexpr void Append(std::string_view s) {
    for (const char c : s) {
      if (size < Capacity) {
        bytes[size] = c;
      }
      ++size;
    }
  }
  constexpr Piece Since(std::size_t start) const { return {start, size - start}; }
};

// Column `c` of a row of the palace's step `step` (lines `lines`): its glyph, relative, Na Jia
// and mark, appended to the pool; marks the line's relative in `has_relative`.
template <std::size_t Capacity>
constexpr void AppendColumn(TablePool<Capacity>& pool, RowPieces& r, int c, const Trigram& palace,
                            int step, bool (&has_relative)[6]) {
  const unsigned lines = r.code;
  const int k = LineOfColumn(c);
  const bool yang = ((lines >> (k - 1)) & 1u) != 0;
  const LineFacts f = LineOf(lines, k, palace.element);
  has_relative[f.relative] = true;
  LinePieces& line = r.columns[c];
  const std::size_t start = pool.size;
  pool.Append(yang ? kYangGlyph : kYinGlyph);
  line.glyph = pool.Since(start);
  pool.Append("  ");
  pool.Append(RelativeWithoutSpace(f.relative));
  const std::size_t najia = pool.size;
  pool.Append(kStemNames[static_cast<std::size_t>(f.stem)]);
  pool.Append(kBranchNames[static_cast<std::size_t>(f.branch)]);
  pool.Append(kElementNames[static_cast<std::size_t>(f.element)]);
  pool.Append(k == kWorldLine[step] ? "  世" : k == kResponseLine[step] ? "  应" : "    ");
  line.najia = pool.Since(najia);
  line.text = pool.Since(start);
  line.facts = f;
  line.yang = yang;
  line.mark = k == kWorldLine[step]      ? LineMark::kWorld
              : k == kResponseLine[step] ? LineMark::kResponse
                                         : LineMark::kNone;
}

// Hidden spirits: each relative no line bears, from every line of the pure hexagram bearing it,
// in line order; the chart shows the first two.
template <std::size_t Capacity>
constexpr void AppendHiddenSpirits(TablePool<Capacity>& pool, RowPieces& r, const Trigram& palace,
                                   const bool (&has_relative)[6]) {
  const unsigned pure = PalaceStepLines(palace, 0);
  int found = 0;
  for (int k = 1; k <= 6 && found < 2; ++k) {
    const LineFacts f = LineOf(pure, k, palace.element);
    if (has_relative[f.relative]) {
      continue;
    }
    const std::size_t start = pool.size;
    pool.Append(RelativeWithoutSpace(f.relative));
    pool.Append(kStemNames[static_cast<std::size_t>(f.stem)]);
    pool.Append(kBranchNames[static_cast<std::size_t>(f.branch)]);
    pool.Append(kElementNames[static_cast<std::size_t>(f.element)]);
    r.hidden[found] = {k, f, pool.Since(start)};
    ++found;
  }
}

template <std::size_t Capacity>
constexpr TablePool<Capacity> BuildPool() {
  TablePool<Capacity> pool;
  for (int row = 0; row < kHexagramRows; ++row) {
    const Trigram& palace = kTrigrams[row / 8];
    const int step = row % 8;
    const unsigned lines = PalaceStepLines(palace, step);
    RowPieces& r = pool.rows[row];
    r.palace_element = palace.element;
    r.code = lines;
    bool has_relative[6] = {};
    for (int c = 1; c <= 6; ++c) {
      AppendColumn(pool, r, c, palace, step, has_relative);
    }
    const std::size_t code_start = pool.size;
    for (int k = 6; k >= 1; --k) {
      pool.Append(((lines >> (k - 1)) & 1u) != 0 ? "1" : "0");
    }
    r.code_text = pool.Since(code_start);
    AppendHiddenSpirits(pool, r, palace, has_relative);
  }
  return pool;
}

constexpr auto kPool = BuildPool<BuildPool<0>().size>();

constexpr std::string_view ViewOf(Piece p) { return {kPool.bytes.data() + p.offset, p.size}; }

constexpr HexagramLine LineOfPieces(const LinePieces& p) {
  return {ViewOf(p.text), ViewOf(p.glyph), ViewOf(p.najia),  p.facts.element, p.yang,
          p.facts.stem,   p.facts.branch,  p.facts.relative, p.mark};
}

// "乾宫：乾为天（六冲）" as 乾宫, 乾为天 and 六冲.
constexpr void SplitCaption(HexagramRow& r) {
  constexpr std::string_view kColon = "：";
  constexpr std::string_view kOpen = "（";
  constexpr std::string_view kClose = "）";
  const std::size_t colon = r.caption.find(kColon);
  r.palace = r.caption.substr(0, colon);
  r.name = r.caption.substr(colon + kColon.size());
  if (const std::size_t open = r.name.find(kOpen); open != std::string_view::npos) {
    r.note = r.name.substr(open + kOpen.size());
    r.note.remove_suffix(kClose.size());
    r.name = r.name.substr(0, open);
  }
}

constexpr std::array<HexagramRow, kHexagramRows> kRows = [] {
  std::array<HexagramRow, kHexagramRows> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowPieces& p = kPool.rows[i];
    HexagramRow& r = rows[i];
    r.caption = kCaptions[i];
    r.caption_width = GbkWidth(kCaptions[i]);
    r.palace_element = p.palace_element;
    for (std::size_t c = 1; c <= 6; ++c) {
      r.columns[c] = LineOfPieces(p.columns[c]);
    }
    for (std::size_t h = 0; h < 2; ++h) {
      const HiddenPieces& hp = p.hidden[h];
      r.hidden[h] = {hp.line,         hp.facts.relative, hp.facts.stem,
                     hp.facts.branch, hp.facts.element,  ViewOf(hp.text)};
    }
    r.hidden_line1 = r.hidden[0].line;
    r.hidden_text1 = r.hidden[0].text;
    r.hidden_line2 = r.hidden[1].line;
    r.hidden_text2 = r.hidden[1].text;
    r.code = p.code;
    r.code_text = ViewOf(p.code_text);
    SplitCaption(r);
  }
  return rows;
}();

constexpr std::array<int8_t, kHexagramRows> kRowOfCode = [] {
  std::array<int8_t, kHexagramRows> index{};
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    index[kRows[i].code] = static_cast<int8_t>(i);
  }
  return index;
}();

// Every code names one row: the 64 rows are 64 different hexagrams.
static_assert([] {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (kRowOfCode[kRows[i].code] != static_cast<int>(i)) {
      return false;
    }
  }
  return true;
}());
static_assert(kRows[1].columns[6].text == "▅▅  ▅▅  父母辛丑土  世");
static_assert(kRows[2].hidden_line1 == 1 && kRows[2].hidden_text2 == "妻财甲寅木");
static_assert(kRows[0].palace == "乾宫" && kRows[0].name == "乾为天" && kRows[0].note == "六冲");
static_assert(kRows[1].note.empty() && kRows[1].code_text == "111110");

}  // namespace

const HexagramRow* HexagramRowAt(int row) noexcept {
  return row >= 0 && row < kHexagramRows ? &kRows[static_cast<std::size_t>(row)] : nullptr;
}

int HexagramRowOfCode(unsigned code) noexcept { return code <= 63u ? kRowOfCode[code] : -1; }

}  // namespace orvane
