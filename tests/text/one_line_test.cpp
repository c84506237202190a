#include "text/one_line.h"

#include <gtest/gtest.h>

#include "text/control.h"
#include "text/utf8.h"

namespace orvane {
namespace {

TEST(OneLineText, LineBreaksAndTabsBecomeOneSpaceOtherControlsGo) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"求财\r\n第二行", "求财 第二行"},  // CR LF is one break
      {"a\r\rb", "a  b"},
      {"a\n\nb", "a  b"},
      {"a\n\r\nb", "a  b"},
      {"a\tb", "a b"},
      {"a\xC2\x85z", "a z"},      // NEL
      {"a\xE2\x80\xA8z", "a z"},  // LINE SEPARATOR
      {"a\xE2\x80\xA9z", "a z"},  // PARAGRAPH SEPARATOR
      {"a\x1B[31mz", "a[31mz"},   // escape
      {std::string_view("a\0z", 3), "az"},
      {"a\x7Fz\xC2\x80\xC2\x9F", "az"},
      {"\r", " "},
      {"\r\n", " "},
      {"", ""},
      // Not controls: NBSP, ideographic space, a bidi mark, the replacement character.
      {"a\xC2\xA0\xE3\x80\x80\xE2\x80\x8F\xEF\xBF\xBDz",
       "a\xC2\xA0\xE3\x80\x80\xE2\x80\x8F\xEF\xBF\xBDz"},
      // Neighbours of the separators and of the bidi controls stay.
      {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      // The bidi embeddings, overrides and isolates go: U+202A, U+202E, U+2066, U+2069.
      {"a\xE2\x80\xAA"
       "b\xE2\x80\xAE"
       "c\xE2\x81\xA6"
       "d\xE2\x81\xA9"
       "e",
       "abcde"},
      // Invalid or cut-off UTF-8 passes through unchanged.
      {"\xC2", "\xC2"},
      {"\xE2\x80", "\xE2\x80"},
      {"\xFF\xC2\x41", "\xFF\xC2\x41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(OneLineText(c.in), c.out);
    EXPECT_EQ(NeedsOneLine(c.in), c.in != c.out);
  }
}

TEST(OneLineText, IsIdempotent) {
  const std::string once = OneLineText("x\r\n\x01y\xE2\x80\xA8\tz\r");
  EXPECT_EQ(once, "x y  z ");
  EXPECT_FALSE(NeedsOneLine(once));
  EXPECT_EQ(OneLineText(once), once);
}

TEST(Utf8, DecodesWellFormedCharactersAndNothingElse) {
  struct Case {
    std::string_view text;
    char32_t code;
    std::size_t length;  // 0: not well formed
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC2\x85", 0x85, 2},
      {"六", U'六', 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xC0\xAF", 0, 0},          // overlong '/'
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xE5\x85", 0, 0},          // cut off
      {"\x80", 0, 0},              // a lone continuation byte
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const Utf8Char got = DecodeUtf8(c.text, 0);
    EXPECT_EQ(got.length, c.length);
    if (c.length != 0) {
      EXPECT_EQ(got.code, c.code);
    }
    EXPECT_EQ(IsValidUtf8(c.text), c.length == c.text.size());
  }
  EXPECT_EQ(DecodeUtf8("ab", 7).length, 0u);  // past the end
}

TEST(Utf8, FrontNeverCutsACharacter) {
  const std::string text = "a六爻b";  // 1 + 3 + 3 + 1 bytes
  const std::size_t expected[] = {0, 1, 1, 1, 4, 4, 4, 7, 8, 8};
  for (std::size_t max = 0; max < std::size(expected); ++max) {
    EXPECT_EQ(Utf8Front(text, max).size(), expected[max]) << max;
  }
}

// The one set both front ends use: which characters are breaks, which other controls.
TEST(ControlRule, BreaksOtherControlsAndTheRest) {
  for (const char32_t c :
       {U'\n', U'\r', U'\t', char32_t{0x85}, char32_t{0x2028}, char32_t{0x2029}}) {
    EXPECT_EQ(ControlKindOf(c), ControlKind::kBreak) << static_cast<unsigned>(c);
  }
  for (const char32_t c :
       {char32_t{0}, char32_t{0x1B}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x9F},
        char32_t{0x202A}, char32_t{0x202E}, char32_t{0x2066}, char32_t{0x2069}}) {
    EXPECT_EQ(ControlKindOf(c), ControlKind::kOther) << static_cast<unsigned>(c);
  }
  for (const char32_t c :
       {U' ', U'~', char32_t{0xA0}, char32_t{0x200E}, char32_t{0x200F}, char32_t{0x2027},
        char32_t{0x202F}, char32_t{0x2065}, char32_t{0x206A}, U'六', char32_t{0x1F600}}) {
    EXPECT_EQ(ControlKindOf(c), ControlKind::kNone) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(FindControl("求财\xE2\x80\xAEx").at, 6u);
  EXPECT_EQ(FindControl("求财\xE2\x80\xAEx").kind, ControlKind::kOther);
  EXPECT_EQ(FindControl("\xFF\r\n").kind, ControlKind::kBreak);  // past an invalid byte
  EXPECT_EQ(FindControl("求财").kind, ControlKind::kNone);
}

}  // namespace
}  // namespace orvane
