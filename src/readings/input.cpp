/*
 * Flattens a chart into the plain numbers the readings are computed from, and refuses any set of
 * numbers that does not hang together. ReadingsInputOf copies the fields without checking them one
 * by one, then passes the whole result through IsValidReadingsInput, so a caller gets either a
 * consistent input or nullopt. ParsePillar is a separate path from text to indices. Throughout, 0
 * stands for no stem or branch, since real indices start at 1.
 */
#include "readings/input.h"

#include <algorithm>
#include <cstddef>

#include "readings/rules.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

// The first UTF-8 character of `text`, taken off its front.
std::string_view TakeCharacter(std::string_view& text) noexcept {
  std::size_t length = text.empty() ? 0 : 1;
  // Bytes of the form 10xxxxxx continue a character, so a three-byte character stops at length 3.
  // Empty text yields an empty view and stays empty.
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  const std::string_view first = text.substr(0, length);
  text.remove_prefix(length);
  return first;
}

// The search starts at index 1, which leaves 0 free to mean not found.
template <std::size_t N>
int PositionIn(const std::array<std::string_view, N>& names, std::string_view name) noexcept {
  if (name.empty()) {
    return 0;
  }
  const auto* at = std::find(names.begin() + 1, names.end(), name);
  return at == names.end() ? 0 : static_cast<int>(at - names.begin());
}

bool InRange(int value, int low, int high) noexcept { return value >= low && value <= high; }

bool IsElementOf(int element, int branch) noexcept {
  // The range test comes first, so BranchElement is only asked about branches 1 to 12.
  return InRange(branch, 1, 12) && BranchElement(branch) == element;
}

}  // namespace

bool IsValidReadingsInput(const ReadingsInput& in) noexcept {
  if (!InRange(in.month_branch, 1, 12) || !InRange(in.day_stem, 1, 10) ||
      !InRange(in.day_branch, 1, 12) || in.day_stem % 2 != in.day_branch % 2 ||
      !InRange(in.palace_element, 1, 5) || in.primary_code > 63 || in.changed_code > 63) {
    return false;
  }
  int worlds = 0;
  int responses = 0;
  unsigned moving = 0;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const LineInput& line = in.lines[i];
    if (!IsElementOf(line.element, line.branch) ||
        !IsElementOf(line.changed_element, line.changed_branch) ||
        (line.hidden_branch != 0 && !IsElementOf(line.hidden_element, line.hidden_branch)) ||
        (line.hidden_branch == 0 && line.hidden_element != 0)) {
      return false;
    }
    worlds += line.mark == LineMark::kWorld ? 1 : 0;
    responses += line.mark == LineMark::kResponse ? 1 : 0;
    moving |= line.moving ? 1u << i : 0u;
  }
  // The XOR leaves a bit for each line that differs: codes 0b000111 and 0b000110 give 0b000001, so
  // only lines[0] may be marked moving.
  return worlds == 1 && responses == 1 && (in.primary_code ^ in.changed_code) == moving;
}

std::optional<PillarIndices> ParsePillar(std::string_view text) noexcept {
  PillarIndices p;
  // The stem must be taken first, because each call shortens the text; whatever remains after two
  // characters rejects it.
  p.stem = PositionIn(kStemNames, TakeCharacter(text));
  p.branch = PositionIn(kBranchNames, TakeCharacter(text));
  if (p.stem == 0 || p.branch == 0 || !text.empty()) {
    return std::nullopt;
  }
  return p;
}

std::optional<ReadingsInput> ReadingsInputOf(const Chart& chart) noexcept {
  ReadingsInput in;
  in.month_branch = chart.pillars.month.branch;
  in.day_stem = chart.pillars.day.stem;
  in.day_branch = chart.pillars.day.branch;
  in.palace_element = chart.primary.palace_element;
  in.primary_code = chart.primary.code;
  // Without a changed hexagram the codes are equal, which passes the check only if no line moves.
  in.changed_code = chart.changed ? chart.changed->code : chart.primary.code;
  for (std::size_t k = 1; k <= 6; ++k) {
    const ChartLine& from = chart.lines[k];
    LineInput& line = in.lines[k - 1];
    line.branch = from.primary.branch;
    line.element = from.primary.element;
    line.mark = from.primary.mark;
    line.moving = from.moving;
    const LineCells& changed = from.changed ? *from.changed : from.primary;
    line.changed_branch = changed.branch;
    line.changed_element = changed.element;
    if (from.hidden) {
      line.hidden_branch = from.hidden->branch;
      line.hidden_element = from.hidden->element;
    }
  }
  // No pillars (a moment outside the calendar) leave the basis 0, which is out of range.
  if (!IsValidReadingsInput(in)) {
    return std::nullopt;
  }
  return in;
}

}  // namespace orvane
