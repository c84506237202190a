// Reading a text as a number, as the hour and minute boxes and the spins do: leading spaces
// skipped, full-width digits and signs as ASCII ones, whatever follows the number ignored.
//
//   orvane::ReadNumber(" １２.5时")          // 12.5
//   orvane::ReadTruncatedNumber("-23.9")    // -23
//   orvane::SpinStep("59", 0, 59, /*up=*/true)  // 0, wrapped past the top
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

// The longest leading decimal number of a UTF-8 text (optional sign, digits, fraction,
// exponent) after leading spaces, or 0. Full-width spaces, digits, signs and points count
// as their ASCII forms. Decimal only: "0x10", "inf" and "nan" read as 0.
double ReadNumber(std::string_view text) noexcept;

// ReadNumber truncated toward zero, saturated at the int32 limits.
int32_t ReadTruncatedNumber(std::string_view text) noexcept;

// The whole number a spin steps from: after leading white space, an optional sign, then digits up
// to the first other character (a point, an exponent, anything); 0 when there are none.
// Spaces, signs and digits count in their full-width forms too, as in ReadNumber. Saturates
// at the int32 limits.
int32_t ReadSpinNumber(std::string_view text) noexcept;

// One spin step inside [low, high]: up wraps past the top to `low`, down past the bottom to
// `high`, from whatever number the text holds. With low > high it gives `low` up and `high`
// down.
int32_t SpinStep(std::string_view text, int32_t low, int32_t high, bool up) noexcept;

}  // namespace orvane
