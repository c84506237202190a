// The ways of casting over any bytes. Input layout: two bytes pick a day of the calendar's range
// and a byte its clock hour; the rest is the --lines text. Each accepted text is cast again by a
// reading of the rules written apart from the library's and must agree with it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calendar/lunar.h"
#include "chart/casting_ways.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "casting_ways_fuzz: %s for %zu bytes:", what, text.size());
  for (const char c : text) {
    std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  }
  std::fputc('\n', stderr);
  std::abort();
}

// In the 先天 order 乾 兑 离 震 巽 坎 艮 坤, the number less one counts in binary the broken lines,
// the bottom line its high bit: 乾 000, 兑 001 (top broken), 离 010, .. 坤 111.
bool LineIsYang(int t, int line) {  // line 1..3 from the bottom
  const auto broken = static_cast<unsigned>(t - 1);
  return ((broken >> (3 - line)) & 1U) == 0;
}

// Expected state of line k (1..6) for upper, lower and the moving line.
int ExpectedState(int upper, int lower, int moving, int k) {
  const bool yang = k <= 3 ? LineIsYang(lower, k) : LineIsYang(upper, k - 3);
  if (k == moving) {
    return yang ? orvane::kOldYang : orvane::kOldYin;
  }
  return yang ? orvane::kYoungYang : orvane::kYoungYin;
}

int Mod1(unsigned __int128 n, int m) {
  const auto r = static_cast<int>(n % static_cast<unsigned>(m));
  return r == 0 ? m : r;
}

void CheckLines(const orvane::CastingResult& r, int upper, int lower, int moving,
                std::string_view text) {
  if (r.upper != upper || r.lower != lower || r.moving_line != moving) {
    Fail("trigrams or moving line differ", text);
  }
  for (int k = 1; k <= 6; ++k) {
    if (r.line_states[static_cast<std::size_t>(k)] != ExpectedState(upper, lower, moving, k)) {
      Fail("a line differs", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) {
    return 0;
  }
  const int64_t first = orvane::DaysFromCivil(orvane::kLunarBoxFirstDate);
  const int64_t span = orvane::DaysFromCivil(orvane::kLunarBoxLastDate) - first + 1;
  const int64_t pick = int64_t{data[0]} << 8 | data[1];
  const orvane::CivilDate date = orvane::CivilFromDays(first + pick * 3 % span);
  const orvane::DateTime t{date, data[2] % 24, 0, 0};
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  const orvane::CastingParse parse = orvane::ParseCastingWay(text);
  if (parse.way.has_value() == !parse.error.empty()) {
    Fail("a parse gives both or neither of a way and an error", text);
  }
  if (parse.way && !orvane::IsCastingWayText(text)) {
    Fail("an accepted text is not claimed", text);
  }
  if (!parse.way) {
    return 0;
  }
  const orvane::CastingSpec& way_spec = *parse.way;
  const orvane::CastingParse again = orvane::ParseCastingWay(orvane::CastingWayText(way_spec));
  if (!again.way || orvane::CastingWayText(*again.way) != orvane::CastingWayText(way_spec)) {
    Fail("the written text does not parse back", text);
  }
  const orvane::CastingOutcome c = orvane::CastWay(way_spec, t.date, t);
  if (!c.result) {
    Fail("an accepted way did not cast on a covered date", text);
  }
  const int hour = (t.hour + 1) / 2 % 12 + 1;
  if (way_spec.way == orvane::CastingWay::kNumbers) {
    // strtoull reads the same digits; the sum cannot wrap in 128 bits.
    unsigned __int128 n[3] = {};
    std::size_t at = text.find(':') + 1;
    for (int i = 0; i < way_spec.number_count; ++i) {
      const std::size_t end = text.find(',', at);
      n[i] = std::strtoull(std::string(text.substr(at, end - at)).c_str(), nullptr, 10);
      at = end + 1;
    }
    const int moving = way_spec.number_count == 3 ? Mod1(n[2], 6) : Mod1(n[0] + n[1] + hour, 6);
    CheckLines(*c.result, Mod1(n[0], 8), Mod1(n[1], 8), moving, text);
  } else if (way_spec.way == orvane::CastingWay::kTime) {
    const auto lunar = orvane::LunarDateOf(t.date);
    // The year's branch, 子 1 .. 亥 12: by default the lunar year's (1984, a 甲子 year, is 子),
    // with lichun the printed year's, which turns at 立春.
    const std::string_view year = orvane::YearText(t.date);
    const std::string_view branches = "子丑寅卯辰巳午未申酉戌亥";
    const int y = way_spec.year_rule == orvane::MeihuaYear::kLichun
                      ? static_cast<int>(branches.find(year.substr(3)) / 3) + 1
                      : ((lunar->year - 1984) % 12 + 12) % 12 + 1;
    const int sum = y + lunar->month + lunar->day;
    CheckLines(*c.result, Mod1(static_cast<unsigned>(sum), 8),
               Mod1(static_cast<unsigned>(sum + hour), 8),
               Mod1(static_cast<unsigned>(sum + hour), 6), text);
  } else {
    for (int k = 1; k <= 6; ++k) {
      const int plain = text[5 + static_cast<std::size_t>(k)] - '0';
      const int state = c.result->line_states[static_cast<std::size_t>(k)];
      if (orvane::IsYang(state) != (plain % 2 == 1) ||
          orvane::IsMoving(state) != (plain % 3 == 0)) {
        Fail("a face gives another line", text);
      }
    }
  }
  return 0;
}
