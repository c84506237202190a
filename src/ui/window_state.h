// What the window itself keeps between events: the casting's progress, the line states the
// casting and the selector work on, what the boxes' change handlers keep, and whether the
// lunar box is hidden. The last chart is a Chart value beside it (chart/chart.h).
#pragma once

#include <cstdint>
#include <string>

#include "calendar/civil.h"
#include "chart/line_states.h"

namespace orvane::ui {

struct WindowState {
  LineStates line_states{};  // as cast or chosen, [1..6] from the bottom
  int cast_count = 1;        // the cast 摇卦 makes next, 1..6
  DateTime opened_at{};      // the clock the boxes were first set from
  int32_t hour_number = 0;   // the hour box's text read as a number, kept by its handler
  std::string matter_text;   // the matter box's text, kept by its handler
  bool lunar_box_hidden = false;
};

}  // namespace orvane::ui
