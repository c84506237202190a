/*
 * Reads one flat JSON object from a line, handing out one member for each call of Next. Next
 * handles the braces, commas and colons, ReadString and ReadNumber take the tokens, and all of
 * them advance the shared position i_ over s_. Strings without escapes and integers are given as
 * views of the line, while decoded strings and reformatted numbers live in the reader's scratch
 * strings. A caller must therefore use or copy a member before the next call. Duplicate keys are
 * not detected; each is handed out in turn.
 */
#include "cli/flat_json.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace orvane::cli {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Surrogate values do not arrive here, because ReadEscape refuses lone ones and joins pairs first.
// U+8001 takes the three-byte branch: E8 from the top four bits, 80 from the middle six and 81
// from the low six.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Four hex digits at s[i], advanced past; -1 when they are not there.
int ReadHex4(std::string_view s, std::size_t& i) {
  // The subtraction is unsigned and relies on i never passing s.size(), which the callers keep.
  if (s.size() - i < 4) {
    return -1;
  }
  int value = 0;
  for (int k = 0; k < 4; ++k) {
    const int digit = HexValue(s[i++]);
    if (digit < 0) {
      return -1;
    }
    value = value * 16 + digit;
  }
  return value;
}

// The text of a number as `raw` writes it; false when it is out of range.
bool NumberText(std::string_view raw, bool integer, std::string& scratch, std::string_view& text) {
  const char* first = raw.data();
  const char* last = first + raw.size();
  if (integer) {
    // The signed type is tried first for negative values, and the unsigned one then extends the
    // range up to 18446744073709551615. An integer beyond both is out of range and is not rounded
    // to a double.
    int64_t signed_value = 0;
    uint64_t unsigned_value = 0;
    if (std::from_chars(first, last, signed_value).ec != std::errc() &&
        std::from_chars(first, last, unsigned_value).ec != std::errc()) {
      return false;
    }
    text = raw == "-0" ? std::string_view("0") : raw;  // as a JSON writer prints it
    return true;
  }
  double value = 0;
  if (std::from_chars(first, last, value).ec != std::errc()) {
    return false;
  }
  // As a JSON writer prints a double: the shortest form, with ".0" when it looks whole.
  char digits[32];
  // The shortest form of a double needs at most 24 characters, so the buffer is large enough.
  // "1.50" becomes "1.5", and "1e3" becomes "1000" and then "1000.0".
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  scratch.assign(digits, static_cast<std::size_t>(end - digits));
  if (scratch.find_first_of(".e") == std::string::npos) {
    scratch += ".0";
  }
  text = scratch;
  return true;
}

}  // namespace

void FlatObjectReader::SkipSpace() noexcept {
  while (i_ < s_.size() && IsSpace(s_[i_])) {
    ++i_;
  }
}

// The escape after a backslash at i_, decoded onto `scratch`.
bool FlatObjectReader::ReadEscape(std::string& scratch) {
  if (i_ >= s_.size()) {
    return false;
  }
  const char c = s_[i_++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      scratch += c;
      return true;
    case 'b':
      scratch += '\b';
      return true;
    case 'f':
      scratch += '\f';
      return true;
    case 'n':
      scratch += '\n';
      return true;
    case 'r':
      scratch += '\r';
      return true;
    case 't':
      scratch += '\t';
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  const int unit = ReadHex4(s_, i_);
  // A low surrogate with no high one before it names no character, so it is refused along with bad
  // hex digits.
  if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
    return false;
  }
  auto code = static_cast<char32_t>(unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {  // a high surrogate needs its low one
    if (s_.substr(i_, 2) != "\\u") {
      return false;
    }
    i_ += 2;
    const int low = ReadHex4(s_, i_);
    // ReadHex4's -1 is below 0xDC00, so this one test also catches missing or bad digits.
    if (low < 0xDC00 || low > 0xDFFF) {
      return false;
    }
    // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is
    // U+1F600.
    code = 0x10000 + ((code - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
  }
  AppendUtf8(code, scratch);
  return true;
}

// The string whose opening quote is at i_; `out` views the line unless it holds an escape.
bool FlatObjectReader::ReadString(std::string& scratch, std::string_view& out) {
  const std::size_t start = ++i_;
  bool escaped = false;
  while (i_ < s_.size()) {
    const char c = s_[i_];
    if (c == '"') {
      // Without an escape the result is a slice of the line and nothing is copied. After one it
      // views scratch, so it lasts only until that scratch is written again.
      out = escaped ? std::string_view(scratch) : s_.substr(start, i_ - start);
      ++i_;
      return true;
    }
    // The cast matters where char is signed: without it the bytes of non-ASCII UTF-8 text would be
    // negative and be refused here.
    if (static_cast<unsigned char>(c) < 0x20) {
      return false;  // a raw control character, NUL among them
    }
    if (c == '\\') {
      // The first escape copies what was read so far, and later characters are then added one by
      // one. For a\nb, scratch holds "a", then gains the line feed, then "b".
      if (!escaped) {
        scratch.assign(s_.substr(start, i_ - start));
        escaped = true;
      }
      ++i_;
      if (!ReadEscape(scratch)) {
        return false;
      }
      continue;
    }
    if (escaped) {
      scratch += c;
    }
    ++i_;
  }
  return false;
}

// Follows the JSON number grammar, so "01", "-" and "1." are refused. What comes after the number
// is left for the next call of Next: "12x" yields 12 now and kNotJson then.
FlatStep FlatObjectReader::ReadNumber(JsonMember& member) {
  const std::size_t start = i_;
  const auto digits = [this] {
    const std::size_t from = i_;
    while (i_ < s_.size() && IsDigit(s_[i_])) {
      ++i_;
    }
    return i_ - from;
  };
  if (i_ < s_.size() && s_[i_] == '-') {
    ++i_;
  }
  const std::size_t int_start = i_;
  const std::size_t int_digits = digits();
  if (int_digits == 0 || (int_digits > 1 && s_[int_start] == '0')) {
    return FlatStep::kNotJson;
  }
  bool integer = true;
  if (i_ < s_.size() && s_[i_] == '.') {
    ++i_;
    integer = false;
    if (digits() == 0) {
      return FlatStep::kNotJson;
    }
  }
  if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
    ++i_;
    // An exponent alone makes the number a double, even when its value is whole.
    integer = false;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
      ++i_;
    }
    if (digits() == 0) {
      return FlatStep::kNotJson;
    }
  }
  // Set before the range test, so a kRange result still carries the number as written, and i_
  // already stands past it.
  member.raw = s_.substr(start, i_ - start);
  member.kind = JsonKind::kNumber;
  return NumberText(member.raw, integer, number_text_, member.text) ? FlatStep::kMember
                                                                    : FlatStep::kRange;
}

FlatStep FlatObjectReader::ReadValue(JsonMember& member) {
  if (i_ >= s_.size()) {
    return FlatStep::kNotJson;
  }
  const char c = s_[i_];
  if (c == '"') {
    const std::size_t start = i_;
    if (!ReadString(value_scratch_, member.text)) {
      return FlatStep::kNotJson;
    }
    member.kind = JsonKind::kString;
    member.raw = s_.substr(start, i_ - start);
    return FlatStep::kMember;
  }
  if (c == '-' || IsDigit(c)) {
    return ReadNumber(member);
  }
  if (c == '{' || c == '[') {
    // The nested value is reported but not read, and i_ stays on its bracket. Another call of Next
    // would find no comma there and give kNotJson, so a caller has to stop at kNested.
    member.kind = JsonKind::kNested;
    member.text = member.raw = {};
    return FlatStep::kMember;
  }
  for (const auto& [word, kind] : {std::pair{std::string_view("true"), JsonKind::kTrue},
                                   std::pair{std::string_view("false"), JsonKind::kFalse},
                                   std::pair{std::string_view("null"), JsonKind::kNull}}) {
    // Only the word itself is compared; in "truex" the extra letter is caught by the next call,
    // which expects a comma or the closing brace.
    if (s_.substr(i_, word.size()) == word) {
      member.kind = kind;
      member.text = member.raw = s_.substr(i_, word.size());
      i_ += word.size();
      return FlatStep::kMember;
    }
  }
  return FlatStep::kNotJson;
}

// After the closing brace at i_: only white space may follow.
FlatStep FlatObjectReader::Close() {
  ++i_;
  SkipSpace();
  return i_ == s_.size() ? FlatStep::kEnd : FlatStep::kNotJson;
}

FlatStep FlatObjectReader::Next(JsonMember& member) {
  SkipSpace();
  if (!opened_) {
    if (i_ >= s_.size() || s_[i_] != '{') {
      // Judged by the first character alone: "[1" counts as another kind of JSON value though it
      // is incomplete, while an empty line is kNotJson.
      const bool value_like =
          i_ < s_.size() &&
          std::string_view("[\"-0123456789tfn").find(s_[i_]) != std::string_view::npos;
      return value_like ? FlatStep::kNotObject : FlatStep::kNotJson;
    }
    opened_ = true;
    ++i_;
    SkipSpace();
  }
  // Tested before the comma, so "{}" ends at once. In {"a":1,} the comma is taken first, and the
  // brace then fails the test for a key's opening quote.
  if (i_ < s_.size() && s_[i_] == '}') {
    return Close();
  }
  if (!first_) {
    if (i_ >= s_.size() || s_[i_] != ',') {
      return FlatStep::kNotJson;
    }
    ++i_;
    SkipSpace();
  }
  first_ = false;
  // The key has its own scratch, so decoding the value cannot overwrite a key that held an escape.
  if (i_ >= s_.size() || s_[i_] != '"' || !ReadString(key_scratch_, member.key)) {
    return FlatStep::kNotJson;
  }
  SkipSpace();
  if (i_ >= s_.size() || s_[i_] != ':') {
    return FlatStep::kNotJson;
  }
  ++i_;
  SkipSpace();
  return ReadValue(member);
}

}  // namespace orvane::cli
