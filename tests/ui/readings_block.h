// What --readings prints after a chart, under `options`, with LF line ends: the text the 分析
// panel must show.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "chart/chart.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "ui/qt_text.h"

namespace orvane::ui {

inline QString ReadingsBlockOf(const Chart& chart, const AnalysisOptions& options = {}) {
  const ReadingsInput input = *ReadingsInputOf(chart);
  const Readings readings = *ComputeReadings(input);
  Analysis analysis;
  EXPECT_TRUE(ComputeAnalysis(input, readings, options, analysis));
  std::string text;
  AppendReadingsText(readings, text);
  AppendAnalysisSections(readings, analysis, text);
  return FromView(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace orvane::ui
