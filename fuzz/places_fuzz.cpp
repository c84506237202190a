// Place queries and longitude texts over any bytes: the first byte picks the limit of the list
// (1..64), the rest is the text, read as a query, a --place value and a --longitude value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/place_options.h"
#include "place/place_fold.h"
#include "place/places.h"

namespace {

// Prints the input as hex, since it may hold control bytes or malformed UTF-8, then aborts so that
// the fuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "places_fuzz: %s for %zu bytes:", what, text.size());
  for (const char c : text) {
    // Without the cast a byte such as 0xE5 could be sign-extended and print as ffffffe5.
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  }
  std::fputc('\n', stderr);
  std::abort();
}

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they
// pass through whole.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// Compares position by position, so the same cities in another order count as different.
bool SameCities(const std::vector<orvane::City>& a, const std::vector<orvane::City>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].zone != b[i].zone || a[i].latitude != b[i].latitude ||
        a[i].match != b[i].match) {
      return false;
    }
  }
  return true;
}

void CheckQuery(std::string_view text, std::size_t limit) {
  const std::string folded = orvane::FoldPlaceName(text);
  if (orvane::FoldPlaceName(folded) != folded) {
    Fail("folding twice differs from folding once", text);
  }
  const std::vector<orvane::City> found = orvane::FindCities(text, limit);
  if (found.size() > limit) {
    Fail("more cities than the limit", text);
  }
  if (!SameCities(found, orvane::FindCities(AsciiUpper(text), limit))) {
    Fail("case changed what was found", text);
  }
  const orvane::PlaceMatch match = orvane::FindPlace(text);
  if (match.city && !match.suggestions.empty()) {
    Fail("a chosen city came with suggestions", text);
  }
  if (!match.others.empty() && !match.suggestions.empty()) {
    Fail("equal names came with suggestions", text);
  }
  if (match.city && (match.city->match == orvane::MatchRule::kBeginning ||
                     match.city->match == orvane::MatchRule::kSimilar)) {
    Fail("a place was taken on a name that only begins or resembles the query", text);
  }
  // The caller's limit is at least 1, so an empty list means nothing was found, not that it was
  // cut short. The empty test must stay ahead of found[0].
  if (match.city && (found.empty() || found[0].match == orvane::MatchRule::kBeginning ||
                     found[0].match == orvane::MatchRule::kSimilar)) {
    Fail("a place the list does not give first among equal names", text);
  }
  const bool noted = !orvane::ChoiceNote(text, match).empty();
  // A note is due exactly when a city was chosen and others share its name; others without a
  // chosen city must give none.
  if (noted != (match.city && !match.others.empty())) {
    Fail("a note without a choice of several, or a choice without one", text);
  }
}

void CheckLongitude(std::string_view text) {
  const std::optional<double> lon = orvane::ParseLongitude(text);
  if (lon && !(std::isfinite(*lon) && *lon >= -180 && *lon <= 180)) {
    Fail("a longitude out of range", text);
  }
  // Two empty optionals compare equal, so a refused text must stay refused with spaces around it.
  if (orvane::ParseLongitude(" " + std::string(text) + "\t") != lon) {
    Fail("spaces around changed the longitude", text);
  }
  const orvane::cli::PlaceSettingsResult r =
      orvane::cli::ResolvePlaceOptions({{}, std::string(text), std::string(text), false});
  // The two sides are equal exactly when both or neither are present.
  if (r.settings.has_value() == !r.error.empty()) {
    Fail("settings and an error together, or neither", text);
  }
  // The tests for place and lon come before either is dereferenced. Settings for a text that
  // ParseLongitude refused also fail here.
  if (r.settings && (!r.settings->place || !lon || r.settings->place->longitude != *lon)) {
    Fail("--longitude was not the longitude read", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // Byte 0 gives 1, 63 gives 64, and 64 wraps to 1.
  const std::size_t limit = 1 + data[0] % 64;
  // A one-byte input leaves an empty text, which is still checked.
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckQuery(text, limit);
  CheckLongitude(text);
  return 0;
}
