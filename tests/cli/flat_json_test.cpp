// The batch line reader against nlohmann-json: for flat objects they agree on every value,
// escapes and surrogate pairs included; what nlohmann refuses the reader refuses.
#include "cli/flat_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane::cli {
namespace {

// The members the reader gives, as a JSON object of the texts; empty for a refusal.
std::optional<nlohmann::json> Read(std::string_view line, FlatStep* last = nullptr) {
  FlatObjectReader reader(line);
  nlohmann::json object = nlohmann::json::object();
  for (JsonMember m;;) {
    const FlatStep step = reader.Next(m);
    if (last != nullptr) {
      *last = step;
    }
    if (step == FlatStep::kEnd) {
      return object;
    }
    if (step != FlatStep::kMember || m.kind == JsonKind::kNested) {
      return std::nullopt;
    }
    object[std::string(m.key)] = std::string(m.text);
  }
}

TEST(FlatJson, AgreesWithNlohmannOnFlatObjects) {
  const std::vector<std::string> lines = {
      R"({})",
      R"(  { "a" : "b" , "c":"d" }  )",
      R"({"a":"\"\\\/\b\f\n\r\t"})",
      R"({"a":"\u0041\u00e9\u516d\uD83D\uDE00"})",
      R"({"k\u0065y":"v"})",
      R"({"n":-0,"m":12,"x":7.5,"y":1e2,"z":-1.25E-3})",
      R"({"t":true,"f":false,"z":null})",
      "{\"a\":\"六爻\"}\r\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const auto got = Read(line);
    ASSERT_TRUE(got.has_value());
    const nlohmann::json want = nlohmann::json::parse(line);
    ASSERT_EQ(got->size(), want.size());
    for (const auto& [key, value] : want.items()) {
      const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
      EXPECT_EQ((*got)[key], text) << key;
    }
  }
}

TEST(FlatJson, RefusesWhatIsNotJson) {
  const std::vector<std::string> lines = {
      "",
      "{",
      "}",
      "{\"a\"}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{,\"a\":1}",
      R"({"a":1 "b":2})",
      "{\"a\":01}",
      "{\"a\":1.}",
      "{\"a\":.5}",
      "{\"a\":1e}",
      "{\"a\":+1}",
      "{\"a\":tru}",
      R"({"a":"\x"})",
      R"({"a":"\u12"})",
      R"({"a":"\uD800"})",
      R"({"a":"\uDC00"})",
      R"({"a":"\uD800\u0041"})",
      std::string("{\"a\":\"\0\"}", 8),
      "{\"a\":\"\t\"}",
      R"({"a":"x})",
      "{\"a\":1} x",

      "{'a':1}",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line));
    EXPECT_FALSE(Read(line).has_value());
    EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_discarded());
  }
  // nlohmann ends the text at a NUL byte and takes what came before; a NUL is not JSON.
  EXPECT_FALSE(Read(std::string("{\"a\":1}\0garbage", 15)).has_value());
}

TEST(FlatJson, TellsOtherValuesNestingAndRangeApart) {
  FlatStep step{};
  for (const char* line : {"[1]", "\"x\"", "5", "null"}) {
    Read(line, &step);
    EXPECT_EQ(step, FlatStep::kNotObject) << line;
  }
  FlatObjectReader nested(R"({"a":[[[[[[[[1]]]]]]]]})");
  JsonMember m;
  ASSERT_EQ(nested.Next(m), FlatStep::kMember);
  EXPECT_EQ(m.kind, JsonKind::kNested);
  EXPECT_EQ(m.key, "a");
  for (const char* line : {R"({"a":1e999})", R"({"a":-1e-999})", R"({"a":99999999999999999999})",
                           R"({"a":-9223372036854775809})"}) {
    Read(line, &step);
    EXPECT_EQ(step, FlatStep::kRange) << line;
  }
  Read(R"({"a":18446744073709551615,"b":-9223372036854775808})", &step);
  EXPECT_EQ(step, FlatStep::kEnd);
}

}  // namespace
}  // namespace orvane::cli
