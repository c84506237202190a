/*
 * Turns the text of a casting way into a spec, and a spec into trigrams and six line states.
 * ParseCastingWay splits the text at its first colon and hands the rest to a reader that either
 * fills the spec or returns the reason for refusal. CastWay checks the spec's ranges first,
 * because the later steps index tables with its values. Faces map straight to line states, from
 * which the trigrams are read back; time and numbers go the other way, reducing sums to two
 * trigrams and one moving line that LinesOf expands into states.
 */
#include "chart/casting_ways.h"

#include <algorithm>
#include <cstddef>

#include "calendar/lunar.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

constexpr std::string_view kFacesName = "faces";
constexpr std::string_view kNumbersName = "numbers";
constexpr std::string_view kTimeText = "time";

// Slot 0 is a filler so that a trigram number indexes the table directly; kTrigramLines is laid
// out the same way.
constexpr std::array<std::string_view, 9> kTrigramNames = {"",   "乾", "兑", "离", "震",
                                                           "巽", "坎", "艮", "坤"};
// The three lines, bottom line in bit 0, set for yang: 兑 has only its top line yin (0b011), 艮
// only its top line yang (0b100).
constexpr std::array<unsigned, 9> kTrigramLines = {0,     0b111, 0b011, 0b101, 0b001,
                                                   0b110, 0b010, 0b100, 0b000};

// One toss's line state by its plain sides: 0 老阴, 1 少阳, 2 少阴, 3 老阳.
constexpr std::array<int, 4> kStateOfFaces = {kOldYin, kYoungYang, kYoungYin, kOldYang};

// n mod 8 with 0 counting as 8.
constexpr int TrigramOfNumber(uint64_t n) noexcept {
  // The remainder is taken in 64 bits before narrowing to int, so a fifteen-digit number loses
  // nothing. 16 gives 8 and 11 gives 3.
  const auto r = static_cast<int>(n % 8);
  return r == 0 ? 8 : r;
}
// n mod 6 with 0 counting as 6.
constexpr int LineOfNumber(uint64_t n) noexcept {
  const auto r = static_cast<int>(n % 6);
  return r == 0 ? 6 : r;
}

// Indexed by how many numbers were already read, so it names the one that failed.
constexpr std::string_view kOrdinals[] = {"first", "second", "third"};

constexpr bool IsContinuationByte(char c) noexcept {
  return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The texts of the characters of UTF-8 text, each a lead byte and the continuation bytes after
// it; stray continuation bytes at the start make a character of their own, so no byte is lost.
template <typename Visit>
std::size_t ForEachCharacter(std::string_view text, Visit visit) {
  std::size_t count = 0;
  // Each pass takes at least one byte, so malformed input still ends the loop, and the slices
  // together cover the whole text.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && IsContinuationByte(text[end])) {
      ++end;
    }
    visit(count++, text.substr(at, end - at));
    at = end;
  }
  return count;
}

// The faces after "faces:"; empty error when they are six digits 0..3.
std::string ReadFaces(std::string_view digits, CastingSpec& way_spec) {
  const std::string rule =
      "faces: takes six digits 0 to 3, the plain sides (背) of each toss from the bottom line up";
  // Counting comes first because the second pass stores into faces[k]; exactly six characters keep
  // k within 0..5. Counting characters rather than bytes means a full-width digit is reported as a
  // bad toss, not as a wrong number of tosses.
  const std::size_t characters = ForEachCharacter(digits, [](std::size_t, std::string_view) {});
  if (characters != 6) {
    return rule + "; " + std::to_string(characters) + " given";
  }
  std::size_t bad = 0;  // 1 + the first toss that is not a digit 0..3
  ForEachCharacter(digits, [&](std::size_t k, std::string_view c) {
    // The size test turns away multi-byte characters before the single byte is compared as a
    // digit.
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '3') {
      way_spec.faces[k] = c[0] - '0';
    } else if (bad == 0) {
      // Only the first bad toss is kept, counted from 1 so that 0 can mean none was found.
      bad = k + 1;
    }
  });
  if (bad != 0) {
    return rule + "; toss " + std::to_string(bad) + " is not one of them";
  }
  return {};
}

// One number of "numbers:", at most kMaxCastNumber; nullopt for anything else.
std::optional<uint64_t> ReadNumber(std::string_view digits) noexcept {
  if (digits.empty()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    // The bound is checked before each step, so the product never exceeds 10^16 + 9.
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Testing after every digit stops an overlong number long before 64 bits could wrap. Leading
    // zeros leave the value at 0, so they add length without being refused.
    if (value > kMaxCastNumber) {
      return std::nullopt;
    }
  }
  return value;
}

// The numbers after "numbers:"; empty error when they are two or three accepted numbers.
std::string ReadNumbers(std::string_view list, CastingSpec& way_spec) {
  const std::string rule = "numbers: takes two or three whole numbers 0 to " +
                           std::to_string(kMaxCastNumber) + " parted by commas (numbers:3,5)";
  std::size_t count = 0;
  // Ends only at an item with no comma after it, so a trailing comma leads to one more, empty
  // item: "3," fails on the second number.
  for (std::string_view rest = list;;) {
    const std::size_t comma = rest.find(',');
    // Must come before the read, since count indexes both kOrdinals and way_spec.numbers, which
    // have three entries. "1,2,3," is refused here, whatever follows the last comma.
    if (count == 3) {
      return rule + "; more than three given";
    }
    // Without a comma the length is npos, and substr then takes all that remains.
    const auto value = ReadNumber(rest.substr(0, comma));
    if (!value) {
      return rule + "; the " + std::string(kOrdinals[count]) + " is not one of them";
    }
    way_spec.numbers[count++] = *value;
    if (comma == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  if (count < 2) {
    return rule + "; only one given";
  }
  way_spec.number_count = static_cast<int>(count);
  return {};
}

// The six lines of `upper` over `lower`, the moving line old.
LineStates LinesOf(int upper, int lower, int moving_line) noexcept {
  const unsigned code = TrigramLines(upper) << 3 | TrigramLines(lower);
  LineStates states{};
  for (int k = 1; k <= 6; ++k) {
    const bool yang = (code >> (k - 1) & 1U) != 0;
    const bool moving = k == moving_line;
    states[static_cast<std::size_t>(k)] =
        yang ? (moving ? kOldYang : kYoungYang) : (moving ? kOldYin : kYoungYin);
  }
  return states;
}

// The trigram whose lines are `lines` (bottom in bit 0).
int TrigramOfLines(unsigned lines) noexcept {
  for (int t = 1; t <= 8; ++t) {
    if (kTrigramLines[static_cast<std::size_t>(t)] == lines) {
      return t;
    }
  }
  return 0;  // not reached for three bits
}

CastingResult CastFaces(const CastingSpec& way_spec) noexcept {
  CastingResult r;
  r.way_spec = way_spec;
  unsigned code = 0;
  for (int k = 1; k <= 6; ++k) {
    const int state =
        kStateOfFaces[static_cast<std::size_t>(way_spec.faces[static_cast<std::size_t>(k - 1)])];
    // Line states are indexed from 1 while faces start at 0 and code bits at 0, hence the k - 1 on
    // both. Faces 1,2,3,0,1,2 set bits 0, 2 and 4, so lower is 0b101 (3) and upper 0b010 (6).
    r.line_states[static_cast<std::size_t>(k)] = state;
    code |= (IsYang(state) ? 1U : 0U) << (k - 1);
  }
  r.lower = TrigramOfLines(code & 7U);
  r.upper = TrigramOfLines(code >> 3);
  return r;
}

// "1901-02-19".
std::string DateText(CivilDate d) {
  std::string text = std::to_string(d.year) + '-';
  // Month and day get exactly two digits each; every part adds a dash, and the last one is dropped
  // after the loop.
  for (const int part : {d.month, d.day}) {
    text += static_cast<char>('0' + part / 10);
    text += static_cast<char>('0' + part % 10);
    text += '-';
  }
  text.pop_back();
  return text;
}

bool IsValidSpec(const CastingSpec& way_spec) noexcept {
  switch (way_spec.way) {
    case CastingWay::kFaces:
      return std::all_of(way_spec.faces.begin(), way_spec.faces.end(),
                         [](int f) { return f >= 0 && f <= 3; });
    case CastingWay::kTime:
      return way_spec.year_rule == MeihuaYear::kLunarNewYear ||
             way_spec.year_rule == MeihuaYear::kLichun;
    case CastingWay::kNumbers:
      // All three numbers are checked even when only two are used, so an unused third one out of
      // range also refuses the spec.
      return (way_spec.number_count == 2 || way_spec.number_count == 3) &&
             std::all_of(way_spec.numbers.begin(), way_spec.numbers.end(),
                         [](uint64_t n) { return n <= kMaxCastNumber; });
  }
  // Reached when the enum holds a value that is none of the three ways.
  return false;
}

}  // namespace

std::string_view CastingWayName(CastingWay way) noexcept {
  switch (way) {
    case CastingWay::kFaces:
      return "faces";
    case CastingWay::kTime:
      return "time";
    case CastingWay::kNumbers:
      return "numbers";
  }
  return {};
}

std::string_view TrigramName(int trigram) noexcept {
  return trigram >= 1 && trigram <= 8 ? kTrigramNames[static_cast<std::size_t>(trigram)]
                                      : std::string_view{};
}

unsigned TrigramLines(int trigram) noexcept {
  return trigram >= 1 && trigram <= 8 ? kTrigramLines[static_cast<std::size_t>(trigram)] : 0;
}

bool IsCastingWayText(std::string_view text) noexcept {
  // The name must match whole up to the colon: "faces" and "faces:9" both pass, "faces1" does not.
  // What follows the colon is left for ParseCastingWay to judge.
  const std::string_view name = text.substr(0, text.find(':'));
  return name == kFacesName || name == kTimeText || name == kNumbersName;
}

CastingParse ParseCastingWay(std::string_view text) {
  CastingParse out;
  CastingSpec way_spec;
  const std::size_t colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  const std::string_view rest =
      colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  if (name == kTimeText) {
    way_spec.way = CastingWay::kTime;
    // Tests the colon itself rather than rest, because "time:" also leaves rest empty yet is
    // refused.
    if (colon != std::string_view::npos) {
      out.error = "time takes nothing after it";
    }
  } else if (name == kFacesName) {
    way_spec.way = CastingWay::kFaces;
    out.error = ReadFaces(rest, way_spec);
  } else if (name == kNumbersName) {
    way_spec.way = CastingWay::kNumbers;
    out.error = ReadNumbers(rest, way_spec);
  } else {
    out.error = "the ways of casting are faces:DDDDDD, time and numbers:N1,N2[,N3]";
  }
  // A reader may have stored some values before it failed, so the spec is handed out only when
  // there is no error.
  if (out.error.empty()) {
    out.way = way_spec;
  }
  return out;
}

std::string CastingWayText(const CastingSpec& way_spec) {
  std::string text(CastingWayName(way_spec.way));
  if (way_spec.way == CastingWay::kFaces) {
    text += ':';
    for (const int f : way_spec.faces) {
      // The clamp keeps the output to one digit character per toss, even for a face out of range.
      text += static_cast<char>('0' + std::clamp(f, 0, 9));
    }
  } else if (way_spec.way == CastingWay::kNumbers) {
    // The clamp keeps the index inside the three-element array whatever number_count holds.
    for (int i = 0; i < std::clamp(way_spec.number_count, 0, 3); ++i) {
      text += i == 0 ? ':' : ',';
      text += std::to_string(way_spec.numbers[static_cast<std::size_t>(i)]);
    }
  }
  return text;
}

int HourBranchNumber(int hour) noexcept {
  // The chart's hour pillar: branch index (hour + 1) / 2 mod 12 from 子 = 0.
  return (std::clamp(hour, 0, 23) + 1) / 2 % 12 + 1;
}

std::string_view MeihuaYearName(MeihuaYear rule) noexcept {
  return rule == MeihuaYear::kLichun ? "lichun" : "lunar";
}

std::optional<MeihuaYear> ParseMeihuaYear(std::string_view name) noexcept {
  if (name == "lunar") {
    return MeihuaYear::kLunarNewYear;
  }
  if (name == "lichun") {
    return MeihuaYear::kLichun;
  }
  return std::nullopt;
}

std::optional<TimeNumbers> TimeNumbersOf(CivilDate lunar_box_date, const DateTime& divination_time,
                                         MeihuaYear year_rule) noexcept {
  const std::optional<LunarDate> lunar = LunarDateOf(lunar_box_date);
  // The null test comes first; past this line lunar can be dereferenced.
  if (!lunar || !LunarBoxAccepts(lunar_box_date)) {
    return std::nullopt;
  }
  int year_branch = 0;
  if (year_rule == MeihuaYear::kLunarNewYear) {
    // 1984, a 甲子 year, counts 子 1.
    year_branch = static_cast<int>(FloorMod(lunar->year - 1984, 12)) + 1;
  } else {
    // The text is expected to be two characters of three UTF-8 bytes each, so the branch starts at
    // byte 3. The search begins at index 1, which makes the index found the branch number itself;
    // other text gives nullopt.
    const std::string_view year = YearText(lunar_box_date);
    const auto* at = year.size() == 6
                         ? std::find(kBranchNames.begin() + 1, kBranchNames.end(), year.substr(3))
                         : kBranchNames.end();
    if (at == kBranchNames.end()) {
      return std::nullopt;
    }
    year_branch = static_cast<int>(at - kBranchNames.begin());
  }
  return TimeNumbers{year_branch, lunar->month, lunar->leap, lunar->day,
                     HourBranchNumber(divination_time.hour)};
}

CastingOutcome CastWay(const CastingSpec& way_spec, CivilDate lunar_box_date,
                       const DateTime& divination_time) {
  CastingOutcome out;
  if (!IsValidSpec(way_spec)) {
    out.error = "the way of casting holds a value out of its range";
    return out;
  }
  // Faces return before any date or hour is looked at, so they succeed even with a date the lunar
  // box refuses.
  if (way_spec.way == CastingWay::kFaces) {
    out.result = CastFaces(way_spec);
    return out;
  }
  CastingResult r;
  r.way_spec = way_spec;
  if (way_spec.way == CastingWay::kTime) {
    const std::optional<TimeNumbers> time =
        TimeNumbersOf(lunar_box_date, divination_time, way_spec.year_rule);
    if (!time) {
      out.error = "time casting needs a lunar date from " + DateText(kLunarBoxFirstDate) + " to " +
                  DateText(kLunarBoxLastDate);
      return out;
    }
    r.time = *time;
    // At most 12 + 12 + 30 + 12.
    const int sum = time->year_branch + time->month + time->day;
    const int with_hour = sum + time->hour_branch;
    r.upper = TrigramOfNumber(static_cast<uint64_t>(sum));
    r.lower = TrigramOfNumber(static_cast<uint64_t>(with_hour));
    r.moving_line = LineOfNumber(static_cast<uint64_t>(with_hour));
  } else {
    r.upper = TrigramOfNumber(way_spec.numbers[0]);
    r.lower = TrigramOfNumber(way_spec.numbers[1]);
    if (way_spec.number_count == 3) {
      r.moving_line = LineOfNumber(way_spec.numbers[2]);
    } else {
      r.time.hour_branch = HourBranchNumber(divination_time.hour);
      // Each term is at most kMaxCastNumber, so the sum cannot wrap.
      r.moving_line = LineOfNumber(way_spec.numbers[0] + way_spec.numbers[1] +
                                   static_cast<uint64_t>(r.time.hour_branch));
    }
  }
  r.line_states = LinesOf(r.upper, r.lower, r.moving_line);
  out.result = r;
  return out;
}

CastingOutcome CastWay(const CastingSpec& way_spec, const ChartRequest& request) {
  return CastWay(way_spec, request.lunar_box_date,
                 MakeDivinationTime(request.date, request.hour_text, request.minute_text));
}

}  // namespace orvane
