/*
 * Parses two element digits and passes them to the integer lookup.
 */
#include "tables/symbols.h"

#include "text/number_text.h"

namespace orvane {

// Text holding no number reads as 0, giving 0; "4" and "3" give 4.
int RelativeIndex(std::string_view palace_digit, std::string_view line_digit) noexcept {
  return RelativeIndex(ReadTruncatedNumber(palace_digit), ReadTruncatedNumber(line_digit));
}

}  // namespace orvane
