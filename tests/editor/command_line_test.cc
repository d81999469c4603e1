/*
 * Checks how command text is taken apart: a name is split from its argument, quotes come off an
 * operand, a chained line is cut into pieces and a number is read within bounds. The tests share
 * no state; one literal text goes in and the exact result is compared, trailing blanks included.
 */
#include "editor/commands/command_line.hh"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SplitsNameFromArgumentKeepingTheArgumentAsItStands) {
  struct Case {
    const char* line;
    const char* name;
    const char* argument;
  };
  // Exactly one blank after the name is dropped, so the second of two already belongs to the
  // argument.
  const Case cases[] = {
      {"INSERT text  ", "INSERT", "text  "},
      {"INSERT  two blanks", "INSERT", " two blanks"},
      {"   top", "top", ""},
      {"PRIMITIVE  INSERTCHAR 'ab '", "PRIMITIVE", " INSERTCHAR 'ab '"},
      {"insert \"PRIMITIVE  INSERTCHAR 'a ", "insert", "\"PRIMITIVE  INSERTCHAR 'a "},
      {"MSG", "MSG", ""},
      {"MSG ", "MSG", ""},
      {"", "", ""},
      {"    ", "", ""},
  };
  for (const Case& c : cases) {
    CommandLine parsed = CommandLine::parse(c.line);
    EXPECT_EQ(parsed.name, c.name) << c.line;
    EXPECT_EQ(parsed.argument, c.argument) << c.line;
  }
}

TEST(CommandLine, OperandsInQuotesAreTakenLiterally) {
  // Quotes come off only as a pair around the operand: ''' gives ', while a lone ' stays.
  const std::pair<const char*, const char*> cases[] = {
      {"' '", " "}, {"'ab '", "ab "}, {"'''", "'"}, {"''", ""},       {"'", "'"}, {"\"", "\""},
      {"b", "b"},   {"'a", "'a"},     {"a'", "a'"}, {"'x'y'", "x'y"}, {"", ""},
  };
  for (const auto& [operand, expected] : cases) EXPECT_EQ(text::operandText(operand), expected) << operand;
}

TEST(CommandLine, MultPiecesKeepTheirTextAndDropBlankOnes) {
  // The quote before a is left open, yet the next ; still ends the piece.
  auto pieces = text::multPieces(";insert \"PRIMITIVE  INSERTCHAR 'a ;PRIMITIVE ENDLINE ;PRIMITIVE RUBOUT");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "insert \"PRIMITIVE  INSERTCHAR 'a ");
  EXPECT_EQ(pieces[1], "PRIMITIVE ENDLINE ");
  EXPECT_EQ(pieces[2], "PRIMITIVE RUBOUT");
  EXPECT_TRUE(text::multPieces(";; ;").empty());
  auto closing = text::multPieces(";primitive insertchar ';primitive insertchar \"");
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_EQ(closing[0], "primitive insertchar '");
  EXPECT_EQ(closing[1], "primitive insertchar \"");
}

TEST(CommandLine, IntegersMustBeWholeWords) {
  EXPECT_EQ(text::parseNumber("42", 1, 42), 42);
  EXPECT_EQ(text::parseNumber("-3", -3, 0), -3);
  // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as 1.
  for (const char* bad : {"", "4 2", "x", "12a", " 1", "43", "0", "4294967297", "99999999999999999999"})
    EXPECT_FALSE(text::parseNumber(bad, 1, 42)) << bad;
}

}  // namespace
