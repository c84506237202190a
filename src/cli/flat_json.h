// A reader of one JSON object whose values are scalars, the shape of every --batch request.
// It reads the line in place (a string is copied only when it holds an escape), stops at the
// first nested value, so nesting costs nothing, and tells an out-of-range number from bad JSON.
//
//   FlatObjectReader in(R"({"lines":"411111","hour":10})");
//   for (JsonMember m; in.Next(m) == FlatStep::kMember;) ...  // "lines", then "hour"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::cli {

enum class JsonKind { kString, kNumber, kTrue, kFalse, kNull, kNested };

struct JsonMember {
  std::string_view key;  // decoded
  JsonKind kind = JsonKind::kNull;
  std::string_view text;  // a string decoded; a number as nlohmann's dump() writes it
  std::string_view raw;   // the value as the line has it (empty for kNested)
};

enum class FlatStep {
  kMember,     // `member` holds the next one; a kNested member ends the reading
  kEnd,        // the object closed, with nothing but white space after it
  kNotJson,    // at `at()`
  kNotObject,  // valid-looking JSON that is not an object
  kRange,      // the number of `member.key` does not fit a double (or an integer past 64 bits)
};

class FlatObjectReader {
 public:
  // `line` must outlive the reader; it should be valid UTF-8 (bytes are not checked here).
  explicit FlatObjectReader(std::string_view line) noexcept : s_(line) {}

  FlatStep Next(JsonMember& member);

  // The byte at which reading stopped.
  std::size_t at() const noexcept { return i_; }

 private:
  void SkipSpace() noexcept;
  bool ReadString(std::string& scratch, std::string_view& out);
  bool ReadEscape(std::string& scratch);
  FlatStep ReadNumber(JsonMember& member);
  FlatStep ReadValue(JsonMember& member);
  FlatStep Close();

  std::string_view s_;
  std::size_t i_ = 0;
  bool opened_ = false;
  bool first_ = true;
  std::string key_scratch_;
  std::string value_scratch_;
  std::string number_text_;
};

}  // namespace orvane::cli
