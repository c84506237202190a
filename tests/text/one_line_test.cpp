#include "text/one_line.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane
