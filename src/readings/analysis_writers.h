// The analysis as text: the 用神 and 爻间 sections of `orvane-cli chart --readings`, the
// members it adds to the `analysis` JSON object (docs/analysis.schema.json), and the facts one
// a line with their rules for `--explain`.
//
//   std::string out;
//   orvane::AppendAnalysisSections(readings, analysis, out);  // "用    神:..." "爻    间:..."
//   orvane::AppendAnalysisMembers(analysis, out);             // ,"rules":[...],"yongshen":...
#pragma once

#include <string>

#include "readings/analysis.h"

namespace orvane {

// Appends the 用神 section (when one is chosen) and the 爻间 section, CR LF line ends, columns
// aligned by GBK width.
void AppendAnalysisSections(const Readings& readings, const Analysis& analysis, std::string& out);

// Appends the part-two members of the `analysis` object, each after a comma.
void AppendAnalysisMembers(const Analysis& analysis, std::string& out);

// Appends the whole `analysis` object of `chart` (the readings, then the members above) under
// `options`; false, with nothing appended, when the chart has no readings (no pillars).
bool AppendChartAnalysisJson(const Chart& chart, const AnalysisOptions& options, std::string& out);

// Appends every fact with its rule id, one a line ("p2-3.3-冲起  二爻 冲起 by 五爻"), CR LF.
void AppendExplanation(const Readings& readings, const Analysis& analysis, std::string& out);

}  // namespace orvane
