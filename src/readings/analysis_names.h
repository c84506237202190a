// The names the analysis's writers share (the text block, --explain and the JSON): the lines'
// places, the 世应 and 飞伏 relations, the three ways into a tomb, and joining parts into one
// text. Private to the readings room.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvane::analysis_names {

// The parts joined, without the temporaries of operator+.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (const std::string_view p : parts) {
    s += p;
  }
  return s;
}

// Line k (1 bottom .. 6 top) at index k.
inline constexpr std::array<std::string_view, 7> kPlaceNames = {"",     "初爻", "二爻", "三爻",
                                                                "四爻", "五爻", "上爻"};
inline constexpr std::array<std::string_view, 5> kShiYing = {"比和", "世生应", "世克应", "应克世",
                                                             "应生世"};
inline constexpr std::array<std::string_view, 5> kFeifu = {"飞伏比和", "飞生伏", "飞克伏", "伏克飞",
                                                           "伏生飞"};
inline constexpr std::array<std::string_view, 3> kVia = {"日墓", "化墓", "动墓"};

}  // namespace orvane::analysis_names
