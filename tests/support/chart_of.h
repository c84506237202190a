// A chart for the readings tests: line states from the base-4 digits of `code` (line 1 the
// lowest digit), cast at `hour`:30 of `date`, the lunar box following the date.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "chart/chart.h"

namespace orvane::testing {

inline Chart ChartOf(unsigned code, CivilDate date, int hour) {
  ChartRequest request;
  for (std::size_t k = 1; k <= 6; ++k) {
    request.line_states[k] = static_cast<int>(code % 4) + 1;
    code /= 4;
  }
  request.date = request.lunar_box_date = date;
  request.hour_text = std::to_string(hour);
  request.minute_text = "30";
  Chart chart;
  EXPECT_TRUE(MakeChartFromRequest(chart, request).made);
  return chart;
}

}  // namespace orvane::testing
