// Line states and their helpers. Lines count 1..6 from the bottom; the window's boxes from the
// top. Every helper takes any int: a value outside the states is no line.
//
//   orvane::BoxOfLine(1)                  // 5: the bottom line shows in box 爻六
//   orvane::IsMoving(orvane::kOldYin)     // true; it changes to ChangedIsYang(kOldYin), yang
#pragma once

#include <array>

namespace orvane {

// Line states: 0 none, 1 少阳, 2 少阴, 3 老阳, 4 老阴; a line box's item index + 1.
enum LineState : int { kNoLine = 0, kYoungYang = 1, kYoungYin = 2, kOldYang = 3, kOldYin = 4 };

// Six line states, element k (1..6) for line k counted from the bottom; element 0 unused.
using LineStates = std::array<int, 7>;

// The six line boxes stand top line highest: box 0 (爻一) shows line 6, box 5 (爻六) line 1.
constexpr int BoxOfLine(int k) noexcept { return 6 - k; }
constexpr int LineOfBox(int box) noexcept { return 6 - box; }

constexpr bool IsLineState(int state) noexcept { return state >= kYoungYang && state <= kOldYin; }
constexpr bool IsYang(int state) noexcept { return state == kYoungYang || state == kOldYang; }
constexpr bool IsMoving(int state) noexcept { return state == kOldYang || state == kOldYin; }
// A moving line turns into its opposite; a static one stays.
constexpr bool ChangedIsYang(int state) noexcept { return state == kYoungYang || state == kOldYin; }

}  // namespace orvane
