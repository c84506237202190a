#include "place/solar_time.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace orvane {
namespace {

#include "place/equation_of_time.inc"

constexpr int64_t kNodeSeconds = kEquationOfTimeStepDays * 86400;
constexpr int64_t kNodeCount = static_cast<int64_t>(std::size(kEquationOfTimeCentiseconds));
constexpr int64_t kFirstNodeUtc = kEquationOfTimeFirstDay * 86400;

// The cubic through the four nodes around every covered instant needs one node before it and
// two after.
static_assert(kFirstNodeUtc + kNodeSeconds <= kFirstSolarUtc);
static_assert(kFirstNodeUtc + (kNodeCount - 2) * kNodeSeconds >= kEndSolarUtc);

double Node(int64_t i) noexcept { return kEquationOfTimeCentiseconds[i] / 100.0; }

}  // namespace

std::optional<double> EquationOfTime(UtcSeconds utc) noexcept {
  if (utc < kFirstSolarUtc || utc >= kEndSolarUtc) {
    return std::nullopt;
  }
  const int64_t since = utc - kFirstNodeUtc;
  const int64_t i = since / kNodeSeconds;  // the node at or before `utc`, at least 1
  const double t = static_cast<double>(since - i * kNodeSeconds) / kNodeSeconds;  // [0, 1)
  // Lagrange's cubic through the nodes at -1, 0, 1, 2.
  const double p0 = Node(i - 1);
  const double p1 = Node(i);
  const double p2 = Node(i + 1);
  const double p3 = Node(i + 2);
  return -t * (t - 1) * (t - 2) / 6 * p0 + (t + 1) * (t - 1) * (t - 2) / 2 * p1 -
         (t + 1) * t * (t - 2) / 2 * p2 + (t + 1) * t * (t - 1) / 6 * p3;
}

std::optional<SolarTime> ApparentSolarTime(UtcSeconds utc, double longitude) noexcept {
  // The negated test also refuses NaN.
  if (!(longitude >= -180.0 && longitude <= 180.0)) {
    return std::nullopt;
  }
  const std::optional<double> eot = EquationOfTime(utc);
  if (!eot) {
    return std::nullopt;
  }
  const double offset = longitude * 240.0 + *eot;
  const auto whole = static_cast<int64_t>(std::floor(offset));
  return SolarTime{DateTimeFromSeconds(utc + whole), offset, *eot};
}

}  // namespace orvane
