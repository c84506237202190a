// The readings as text: the block `orvane-cli chart --readings` prints after the chart, and
// the `analysis` object of the chart's JSON (docs/analysis.schema.json).
//
//   std::string out;
//   orvane::AppendReadingsText(*readings, out);  // "分    析:月建辰  日辰甲子  旬空戌亥\r\n..."
//   orvane::AppendAnalysisJson(*readings, out);  // {"basis":{"month_branch":"辰",...},...}
#pragma once

#include <string>

#include "readings/readings.h"

namespace orvane {

// Appends the readings block, CR LF line ends like the chart. Its first line is the basis; then
// a heading and one row per line, top line first as the chart's rows run, each followed by a
// row for its changed line (变) and one for its 伏神 (伏) where it has them, in columns aligned
// by GBK width; then the 卦身, the hexagram's labels and the nine 神煞.
void AppendReadingsText(const Readings& readings, std::string& out);

// Appends the `analysis` object as compact JSON (UTF-8, no white space); lines bottom first.
void AppendAnalysisJson(const Readings& readings, std::string& out);

}  // namespace orvane
