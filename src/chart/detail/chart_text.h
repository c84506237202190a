// The chart text's two writers as the chart room runs them: each says the most bytes (its
// budget) its part of a chart can take, then writes it from a pointer and returns where it
// ended. Private to the chart room.
#pragma once

#include <cstddef>

#include "chart/chart.h"
#include "chart/detail/text_cursor.h"

namespace orvane::detail {

// The most bytes PutChartHeader writes for `chart`.
std::size_t ChartHeaderBudget(const Chart& chart) noexcept;
char* PutChartHeader(const Chart& chart, char* out) noexcept;

// The most bytes PutChartBody writes for `chart`.
std::size_t ChartBodyBudget(const Chart& chart) noexcept;
char* PutChartBody(const Chart& chart, char* out) noexcept;

}  // namespace orvane::detail
