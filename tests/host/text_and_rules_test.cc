// IString's 1-based operations, ASCII case and the fault-rule language.
#include <gtest/gtest.h>

#include "host/ascii_case.hh"
#include "host/instrumentation.hh"
#include "host/istring.hh"

TEST(IString, WordsPositionsAndComparisons) {
  IString text = "  12 7  9 ";
  EXPECT_EQ(text.firstWord(), "12");
  // Leading blanks, the word and the blanks after it go, while later spacing stays. Repeating it
  // gives "7  9 ", then "9 ", then the empty string.
  EXPECT_EQ(text.removeFirstWord(), "7  9 ");
  EXPECT_EQ(text.removeFirstWord().removeFirstWord().removeFirstWord(), "");
  EXPECT_TRUE(IString("  \t").isWhiteSpace());
  EXPECT_TRUE(IString().isWhiteSpace());
  EXPECT_EQ(IString("a/record").indexOf("/record"), 2u);
  // Positions count from 1, which leaves 0 free to mean "not found"; charAt past the end gives a
  // NUL character.
  EXPECT_EQ(IString("abc").indexOf('z'), 0u);
  EXPECT_EQ(IString("abc").charAt(1), 'a');
  EXPECT_EQ(IString("abc").charAt(4), '\0');
  EXPECT_TRUE(IString("Record /s").leftChars(7).isEqualIgnoreCase("RECORD "));
  // Asking for 7 characters of a 6-character text must not supply the missing blank, so a bare
  // "RECORD" stays different from "RECORD ".
  EXPECT_FALSE(IString("RECORD").leftChars(7).isEqualIgnoreCase("RECORD "));
  EXPECT_EQ(IString(-42), "-42");
  EXPECT_EQ("DOCNUM " + IString(12), "DOCNUM 12");
}

// Only A-Z and a-z fold: the pairs a bit trick (c | 0x20) or a locale
// would also take for one letter stay apart, and so do the bytes of UTF-8.
TEST(AsciiCase, FoldsLettersOnly) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // The punctuation pairs differ only in bit 0x20, such as '@' at 0x40 and '`' at 0x60. The RING
  // and RINGS pairs run both ways, so a match on the shorter length would show whichever text
  // comes first.
  const Case kCases[] = {
      {"RING", "ring", true},
      {"MenuActive.", "MENUACTIVE.", true},
      {"", "", true},
      {"RING", "RINGS", false},
      {"RINGS", "RING", false},
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      {"\xC9", "\xE9", false},
      {"é", "É", false},
      {"tk_recstart", "TK_RECSTART", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(ascii::equalIgnoreCase(c.a, c.b), c.equal) << c.a << " " << c.b;
  EXPECT_TRUE(ascii::startsWithIgnoreCase("Record /s", "RECORD "));
  EXPECT_FALSE(ascii::startsWithIgnoreCase("RECORD", "RECORD "));
  // Checked while compiling, so these functions must stay usable in constant expressions.
  static_assert(ascii::upper('q') == 'Q' && ascii::lower('Q') == 'q' && ascii::upper('\xE9') == '\xE9');
}

// The second field picks which matching calls are answered: a number means that one match, a star
// every match and "2+" the second and all later ones. "QUIT" does not match "tq" and so does not
// advance the count: "TQ first" is match 1 and "tq second" is match 2, which gets -3.
TEST(FaultRules, AnswerTheChosenCallsOnly) {
  host::FaultInjector faults;
  ASSERT_TRUE(faults.addRule("command 2 -3 tq"));
  ASSERT_TRUE(faults.addRule("call * 5 GODOC DOCNUM"));
  ASSERT_TRUE(faults.addRule("point 2+ throw sequence-add"));
  EXPECT_EQ(faults.answer("command", "TQ first"), std::nullopt);
  EXPECT_EQ(faults.answer("command", "QUIT"), std::nullopt);
  EXPECT_EQ(faults.answer("command", "tq second"), -3);
  EXPECT_EQ(faults.answer("command", "tq third"), std::nullopt);
  EXPECT_EQ(faults.answer("call", "GODOC DOCNUM 4"), 5);
  EXPECT_EQ(faults.answer("call", "GODOC DOCNUM 4"), 5);
  EXPECT_EQ(faults.point("sequence-add"), host::PointAction::none);
  EXPECT_EQ(faults.point("sequence-add"), host::PointAction::raise);
  EXPECT_EQ(faults.point("sequence-add"), host::PointAction::raise);
}

TEST(FaultRules, MalformedRulesAreRefusedWithAReason) {
  host::FaultInjector faults;
  // Besides an empty rule and an unknown kind, these cover a count that is no number, a count of 0
  // (matches count from 1), an answer that is no number and an unknown point action.
  for (const char* rule : {"", "frobnicate 1 2 x", "command x 2 QUIT", "command 0 2 QUIT", "command 1 two QUIT",
                           "point 1 maybe sequence-add"}) {
    std::string error;
    EXPECT_FALSE(faults.addRule(rule, &error)) << rule;
    EXPECT_FALSE(error.empty()) << rule;
  }
  // A refused rule must leave nothing behind, not even a half-read entry.
  EXPECT_FALSE(faults.active());
}
