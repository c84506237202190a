// The batch reads every chart into one reused Readings and writes its JSON from precomputed
// pieces; both must give what the plain path gives, whatever the Readings held before and
// whatever set of flags a reading carries.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "support/chart_of.h"

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;

std::string JsonOf(const Readings& r) {
  std::string out;
  AppendAnalysisJson(r, out);
  return out;
}

std::string TextOf(const Readings& r) {
  std::string out;
  AppendReadingsText(r, out);
  return out;
}

using testing::ChartOf;

// Every line combination in turn, so a chart with moving lines and hidden spirits follows one
// without: anything the reused Readings kept from the chart before would show.
TEST(ReadChartInto, RefillsAReusedReadingsWhole) {
  Readings reused;
  ASSERT_TRUE(ReadChartInto(ChartOf(4095, {2021, 7, 23}, 10), reused));  // all six moving
  for (unsigned code = 0; code < 4096; ++code) {
    const Chart chart =
        ChartOf(code, CivilFromDays(DaysFromCivil({1990, 3, 1}) + static_cast<int64_t>(code) * 5),
                static_cast<int>(code % 24));
    const std::optional<ReadingsInput> input = ReadingsInputOf(chart);
    ASSERT_TRUE(input.has_value()) << "lines " << code;
    const std::optional<Readings> plain = ComputeReadings(*input);
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(ReadChartInto(chart, reused));
    ASSERT_EQ(JsonOf(reused), JsonOf(*plain)) << "lines " << code;
    ASSERT_EQ(TextOf(reused), TextOf(*plain)) << "lines " << code;
    ASSERT_EQ(JsonOf(*ReadingsOf(chart)), JsonOf(*plain)) << "lines " << code;
  }
}

TEST(ReadChartInto, LeavesTheReadingsAsTheyWereOutsideTheCalendar) {
  Readings reused;
  ASSERT_TRUE(ReadChartInto(ChartOf(1234, {2021, 7, 23}, 10), reused));
  const std::string before = JsonOf(reused);
  ChartRequest request;
  request.line_states = testing::StatesOf("311142");
  request.date = {1850, 6, 1};
  request.lunar_box_date = {2000, 1, 1};
  request.hour_text = "10";
  Chart outside;
  ASSERT_TRUE(MakeChartFromRequest(outside, request).made);
  EXPECT_FALSE(ReadChartInto(outside, reused));
  EXPECT_FALSE(ReadingsOf(outside).has_value());
  EXPECT_EQ(JsonOf(reused), before);
}

// The names NameOf gives for the flags of `bits`, in the enum's order.
template <class E>
Json NamesOfBits(uint32_t bits) {
  Json names = Json::array();
  for (int i = 0; i < static_cast<int>(E::kCount); ++i) {
    if ((bits >> i & 1u) != 0) {
      names.push_back(std::string(NameOf(static_cast<E>(i))));
    }
  }
  return names;
}

template <class E>
Flags<E> FlagsOf(uint32_t bits) {
  Flags<E> f;
  for (int i = 0; i < static_cast<int>(E::kCount); ++i) {
    f.Set(static_cast<E>(i), (bits >> i & 1u) != 0);
  }
  return f;
}

// Every subset of the month's, the day's and the 神煞's flags (and a spread of the changes'),
// whether or not a chart can give it, comes out as the names of its flags in order: the sets
// are written in two pieces each, split at a bit no name list knows of.
TEST(AnalysisJson, WritesEverySetAsItsNamesInOrder) {
  Readings r = *ReadingsOf(ChartOf(4095, {2021, 7, 23}, 10));
  ASSERT_TRUE(r.lines[0].change.has_value());
  for (uint32_t bits = 0; bits < (1u << static_cast<int>(DayRelation::kCount)); ++bits) {
    r.lines[0].line.day = FlagsOf<DayRelation>(bits);
    r.lines[0].line.month = FlagsOf<MonthRelation>(bits % 64);
    r.lines[0].line.shensha = FlagsOf<ShenSha>(bits % 512);
    r.lines[0].change->flags = FlagsOf<Change>(bits * 40503u % 65536);
    r.hexagram = FlagsOf<HexagramLabel>(bits * 3u % 4096);
    const Json a = Json::parse(JsonOf(r));
    const Json& line = a["lines"][0];
    ASSERT_EQ(line["day"], NamesOfBits<DayRelation>(bits)) << bits;
    ASSERT_EQ(line["month"], NamesOfBits<MonthRelation>(bits % 64)) << bits;
    ASSERT_EQ(line["shensha"], NamesOfBits<ShenSha>(bits % 512)) << bits;
    ASSERT_EQ(line["change"]["flags"], NamesOfBits<Change>(bits * 40503u % 65536)) << bits;
    ASSERT_EQ(a["hexagram"], NamesOfBits<HexagramLabel>(bits * 3u % 4096)) << bits;
  }
}

// Values no reading takes (kCount, or a value cast from past the enum) are written as null, and
// branches out of range as empty strings: still one JSON object, never bytes past a table.
TEST(AnalysisJson, WritesValuesPastTheirNamesAsNull) {
  Readings r = *ReadingsOf(ChartOf(4095, {2021, 7, 23}, 10));
  BranchReading& line = r.lines[2].line;
  line.strength = Strength::kCount;
  line.day_clash = static_cast<DayClash>(200);
  line.void_class = VoidClass::kCount;
  r.lines[2].change->line.void_class = static_cast<VoidClass>(255);
  r.body.branch = 13;
  r.body.count = 9;
  r.shensha[0] = -1;
  const Json a = Json::parse(JsonOf(r));
  const Json& written = a["lines"][2];
  EXPECT_TRUE(written["strength"].is_null());
  EXPECT_TRUE(written["day_clash"].is_null());
  EXPECT_TRUE(written["void"].is_null());
  EXPECT_TRUE(written["change"]["void"].is_null());
  EXPECT_EQ(a["body"]["branch"], "");
  EXPECT_EQ(a["body"]["lines"].size(), r.body.lines.size());
  EXPECT_EQ(a["shensha"][std::string(NameOf(ShenSha::kYangRen))], "");
}

}  // namespace
}  // namespace orvane
