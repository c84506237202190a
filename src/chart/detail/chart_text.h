// The chart text's two writers as the chart room runs them: each says how much room its part
// of a chart can take, then writes it from a pointer and returns where it ended. Private to the
// chart room.
#pragma once

#include <cstddef>

#include "chart/chart.h"
#include "chart/detail/text_cursor.h"

namespace orvane::detail {

// The most bytes PutChartHeader writes for `chart`.
std::size_t ChartHeaderRoom(const Chart& chart) noexcept;
char* PutChartHeader(const Chart& chart, char* out) noexcept;

// The most bytes PutChartBody writes for `chart`.
std::size_t ChartBodyRoom(const Chart& chart) noexcept;
char* PutChartBody(const Chart& chart, char* out) noexcept;

}  // namespace orvane::detail
