// Fixed symbol lists shared by the hexagram tables and the chart text (void pairs, relatives,
// spirits, branches, stems, line items) and the lookups on them. Positions are 1-based.
//
//   orvane::kVoidPairs[orvane::VoidPairPosition(1, 1)]     // "戌亥": 甲子's void pair
//   orvane::RelativeIndex(orvane::kMetal, orvane::kWood)    // 4: kRelativeNames[4] 妻财
#pragma once

#include <array>
#include <string_view>

namespace orvane {

// Element digits as the tables hold them: "1" 水, "2" 火, "3" 木, "4" 金, "5" 土.
enum Element : int { kWater = 1, kFire = 2, kWood = 3, kMetal = 4, kEarth = 5 };

// Index 0 is unused so that positions read as in the tables; even positions are empty and
// position 13 repeats position 1 (a month stem of 0 with branch 亥 reaches it).
inline constexpr std::array<std::string_view, 14> kVoidPairs = {
    "", "戌亥", "", "子丑", "", "寅卯", "", "辰巳", "", "午未", "", "申酉", "", "戌亥"};

inline constexpr std::array<std::string_view, 6> kRelativeNames = {"",       "　父母", "　兄弟",
                                                                   "　官鬼", "　妻财", "　子孙"};

inline constexpr std::array<std::string_view, 7> kSpiritNames = {"",     "玄武", "白虎", "螣蛇",
                                                                 "勾陈", "朱雀", "青龙"};

inline constexpr std::array<std::string_view, 13> kBranchNames = {
    "", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};

inline constexpr std::array<std::string_view, 6> kElementNames = {"", "水", "火", "木", "金", "土"};

inline constexpr std::array<std::string_view, 11> kStemNames = {"",   "甲", "乙", "丙", "丁", "戊",
                                                                "己", "庚", "辛", "壬", "癸"};

// The items of the six line boxes and of 爻临; item index + 1 is the line state.
inline constexpr std::array<std::string_view, 4> kLineItems = {"少阳 ───", "少阴 ─　─",
                                                               "老阳 ─── ○", "老阴 ─　─ Ｘ"};

// Position in kRelativeNames of the relative a line of element `line` bears in a palace of
// element `palace`; 0 when either is outside 1..5.
// [palace - 1][line - 1]; at namespace scope, so that a lookup does not build it anew.
inline constexpr int kRelativeTable[5][5] = {
    {2, 4, 5, 1, 3}, {3, 2, 1, 4, 5}, {1, 5, 2, 3, 4}, {5, 3, 4, 2, 1}, {4, 1, 3, 5, 2}};
constexpr int RelativeIndex(int palace, int line) noexcept {
  if (palace < 1 || palace > 5 || line < 1 || line > 5) {
    return 0;
  }
  return kRelativeTable[palace - 1][line - 1];
}

// The same lookup on element digits as the tables store them ("4", "5"); each text is read
// as a number the way every number in the program is read.
int RelativeIndex(std::string_view palace_digit, std::string_view line_digit) noexcept;

// Position in kVoidPairs of the void pair of the pillar with stem s (0..10) and branch b
// (1..12); 0, whose entry is empty, when either is outside its range.
constexpr int VoidPairPosition(int s, int b) noexcept {
  if (s < 0 || s > 10 || b < 1 || b > 12) {
    return 0;
  }
  return s > b ? b + 12 - s + 1 : b - s + 1;
}

}  // namespace orvane
