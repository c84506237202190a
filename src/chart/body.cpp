#include <string>

#include "chart/chart.h"
#include "tables/hexagrams.h"
#include "tables/symbols.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

constexpr std::string_view kIdeographicSpace = "　";

void AppendRepeated(std::string& out, std::string_view piece, int count) {
  for (int i = 0; i < count; ++i) {
    out += piece;
  }
}

std::string_view MovingMarker(int state) {
  return state == kOldYang ? "O-> " : state == kOldYin ? "X-> " : "    ";
}

}  // namespace

ChartLayout ChooseLayout(int primary_row, bool has_moving_lines) {
  const bool hidden =
      GetHexagramTables().hexagram[static_cast<std::size_t>(primary_row)][kHiddenText1] != "0";
  if (has_moving_lines) {
    return hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving;
  }
  return hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic;
}

void WriteChartBody(const BodyInputs& in, std::string& out) {
  const HexagramTables& t = GetHexagramTables();
  const auto primary = static_cast<std::size_t>(in.primary_row);
  const auto changed = static_cast<std::size_t>(in.changed_row);
  const auto& hex = t.hexagram[primary];
  const ChartLayout layout = ChooseLayout(in.primary_row, in.has_moving_lines);
  const bool hidden_layout =
      layout == ChartLayout::kStaticHidden || layout == ChartLayout::kMovingHidden;
  const bool moving = in.has_moving_lines;

  out += "\r\n";
  switch (layout) {
    case ChartLayout::kStatic:
      out += hex[kPalaceCaption];
      out += "\r\n六神 【本    卦】\r\n";
      break;
    case ChartLayout::kStaticHidden:
      out.append(18, ' ');
      out += hex[kPalaceCaption];
      out += "\r\n六神   伏    神  【本    卦】\r\n";
      break;
    case ChartLayout::kMoving:
    case ChartLayout::kMovingHidden: {
      std::string caption;
      std::size_t limit = 0;
      if (layout == ChartLayout::kMoving) {
        caption.assign(5, ' ');
        limit = 21;
      } else {
        AppendRepeated(caption, kIdeographicSpace, 7);
        limit = 30;
      }
      caption += hex[kPalaceCaption];
      AppendRepeated(caption, kIdeographicSpace, GbkWidth(caption) < limit ? 9 : 5);
      caption += t.hexagram[changed][kPalaceCaption];
      out += caption;
      out += layout == ChartLayout::kMoving
                 ? "\r\n六神 【本    卦】                  【变    卦】\r\n"
                 : "\r\n六神  伏    神【本    卦】                  【变    卦】\r\n";
      break;
    }
  }

  // Hidden rows: lines h1 and h2 of the primary row ("0" matches no line).
  const std::string& h1 = hex[kHiddenLine1];
  const std::string& h2 = hex[kHiddenLine2];
  for (int i = 1; i <= 6; ++i) {
    const auto col = static_cast<std::size_t>(i);
    const int line = LineOfColumn(i);  // rows run top line first, as the columns do
    const int state = in.line_states[static_cast<std::size_t>(line)];
    out += in.spirits[col - 1];
    if (hidden_layout) {
      const std::string line_digit = std::to_string(line);
      const std::string* hidden_text = line_digit == h1   ? &hex[kHiddenText1]
                                       : line_digit == h2 ? &hex[kHiddenText2]
                                                          : nullptr;
      const bool moving_hidden = layout == ChartLayout::kMovingHidden;
      if (hidden_text != nullptr) {
        out.append(moving_hidden ? 1 : 2, ' ');
        out += *hidden_text;
      } else {
        out.append(moving_hidden ? 11 : 12, ' ');
      }
    } else {
      out += "  ";
    }
    out += hex[col];
    if (moving) {
      out += MovingMarker(state);
      out += t.glyph[changed][col];
      out += kRelativeNames[static_cast<std::size_t>(
          RelativeIndex(t.glyph[primary][kPalaceCaption], t.element[changed][col]))];
      out += t.najia[changed][col];
    }
    out += "\r\n";
  }
  if (layout == ChartLayout::kStatic) {
    out += "\r\n";
  }
}

}  // namespace orvane
