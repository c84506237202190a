/*
 * Checks the rule for text a user enters: which characters are refused, how the refusal is
 * reported, and how refused text is escaped for display. The shape passed in decides part of the
 * rule, since a note may hold tabs and line feeds and a line may not. CheckUserText describes the
 * fault, RefusedUserText gives the bare verdict, and EscapeUserText must produce text that the
 * same rule accepts.
 */
#include "text/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using Kind = TextFault::Kind;

// The position is a byte offset: 求财 takes 6 bytes, so the escape after it is at 6, and it is
// reported ahead of the later \a. The code is the character's code point, or the raw byte where
// the UTF-8 is invalid. A line reports break characters and tabs as kBreak; a note reports breaks
// other than LF as kControl.
TEST(UserText, RefusesEachKindOfCharacterAndSaysWhereAndWhat) {
  struct Case {
    std::string_view text;
    TextShape shape;
    Kind kind;
    std::size_t at;
    char32_t code;
  };
  const Case cases[] = {
      {"求财\x1B]0;x\a", TextShape::kLine, Kind::kControl, 6, 0x1B},
      {"a\x7F", TextShape::kNote, Kind::kControl, 1, 0x7F},
      {"a\xC2\x9B", TextShape::kNote, Kind::kControl, 1, 0x9B},        // C1 CSI
      {"a\xE2\x80\xAE", TextShape::kNote, Kind::kControl, 1, 0x202E},  // RLO
      {"a\xE2\x81\xA6", TextShape::kNote, Kind::kControl, 1, 0x2066},  // LRI
      {"a\xE2\x80\xA8", TextShape::kNote, Kind::kControl, 1, 0x2028},  // LINE SEPARATOR
      {"a\xE2\x80\xA9", TextShape::kLine, Kind::kBreak, 1, 0x2029},    // PARAGRAPH SEPARATOR
      {"a\r\nb", TextShape::kNote, Kind::kControl, 1, '\r'},           // only LF in a note
      {"a\nb", TextShape::kLine, Kind::kBreak, 1, '\n'},
      {"a\tb", TextShape::kLine, Kind::kBreak, 1, '\t'},
      {std::string_view("a\0b", 3), TextShape::kNote, Kind::kControl, 1, 0},
      {"ab\xFF", TextShape::kNote, Kind::kInvalidUtf8, 2, 0xFF},
      {"\xC0\x80", TextShape::kLine, Kind::kInvalidUtf8, 0, 0xC0},      // overlong NUL
      {"\xED\xA0\x80", TextShape::kLine, Kind::kInvalidUtf8, 0, 0xED},  // a surrogate
      {"\xE5\x85", TextShape::kLine, Kind::kInvalidUtf8, 0, 0xE5},      // cut short
  };
  for (const Case& c : cases) {
    const std::optional<TextFault> fault = CheckUserText("--note", c.text, c.shape);
    // The assertion ends the test on a missing fault, before the lines below dereference it.
    ASSERT_TRUE(fault) << c.text;
    EXPECT_EQ(fault->kind, c.kind) << c.text;
    EXPECT_EQ(fault->at, c.at) << c.text;
    EXPECT_EQ(fault->code, c.code) << c.text;
    // Searching backwards from position 0 can match at the start alone, so this means the message
    // begins with the field name.
    EXPECT_EQ(fault->message.rfind("--note ", 0), 0u) << fault->message;
    EXPECT_TRUE(RefusedUserText(c.text, c.shape));
  }
}

TEST(UserText, TakesPlainTextAndInANoteTabsAndLineFeeds) {
  // NBSP, ideographic space, a bidi mark (it only hints), the replacement character, an emoji.
  const std::string_view plain =
      "求财 a\xC2\xA0\xE3\x80\x80\xE2\x80\x8F\xEF\xBF\xBD\xF0\x9F\x98\x80~";
  EXPECT_FALSE(CheckUserText("x", plain, TextShape::kLine));
  EXPECT_FALSE(CheckUserText("x", "", TextShape::kLine));
  EXPECT_FALSE(CheckUserText("x", "第一行\n\t第二行\n", TextShape::kNote));
  EXPECT_FALSE(RefusedUserText(plain, TextShape::kLine));
}

TEST(UserText, MessagesNameTheFieldAndWhatWasFound) {
  EXPECT_EQ(CheckUserText("--matter", "a\x1B", TextShape::kLine)->message,
            "--matter holds a control character (such as an escape or a bidi override)");
  EXPECT_EQ(CheckUserText("--matter", "a\nb", TextShape::kLine)->message,
            "--matter holds a line break or a tab; it takes one line");
  EXPECT_EQ(CheckUserText("the note", "a\xFF", TextShape::kNote)->message,
            "the note is not valid UTF-8");
  // A CR in a note has the kind kControl, as in the table above, yet its message differs from the
  // one for an escape character.
  EXPECT_EQ(CheckUserText("the note", "a\rb", TextShape::kNote)->message,
            "the note holds a line break other than LF (such as a CR)");
}

TEST(UserText, EscapingLeavesNothingTheRuleRefusesAndTouchesNothingElse) {
  struct Case {
    std::string_view in;
    TextShape shape;
    std::string_view out;
  };
  // The literal with U+202E is split before b because b is a hex digit and would otherwise be read
  // as part of the \xAE escape.
  const Case cases[] = {
      {"\x1B]0;pwned\a\x1B[2J", TextShape::kLine, R"(\u001B]0;pwned\u0007\u001B[2J)"},
      {"a\xE2\x80\xAE"
       "b",
       TextShape::kLine, "a\\u202Eb"},
      {"a\nb\tc", TextShape::kNote, "a\nb\tc"},
      {"a\nb", TextShape::kLine, "a\\u000Ab"},
      {"\xFF\xFE求", TextShape::kNote, "\\xFF\\xFE求"},
      {"a\xC2\x85", TextShape::kNote, "a\\u0085"},
      {"求财", TextShape::kLine, "求财"},
  };
  for (const Case& c : cases) {
    const std::string escaped = EscapeUserText(c.in, c.shape);
    EXPECT_EQ(escaped, c.out);
    EXPECT_FALSE(RefusedUserText(escaped, c.shape)) << escaped;
  }
}

}  // namespace
}  // namespace orvane
