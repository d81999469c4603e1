// The text tools behind SORT, CASE, NUMBER, ALIGN and PAD: what a line or a
// list of lines becomes.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/text/case_mapping.hh"
#include "editor/text/column_layout.hh"
#include "editor/text/line_sort.hh"
#include "editor/text/number_step.hh"
#include "editor/text/strings.hh"
#include "editor/text/word_boundaries.hh"

namespace {

using Lines = std::vector<std::string>;

// Builds a row's sort order from the defaults: set changes just the fields it names and the rest
// keep their default values. The parameter is a plain function pointer, so the lambdas passed in
// may not capture anything.
text::SortOrder order(void (*set)(text::SortOrder&)) {
  text::SortOrder made;
  set(made);
  return made;
}

TEST(SortLines, OrdersByTheKeyAskedFor) {
  struct Case {
    const char* what;
    Lines lines;
    text::SortOrder order;
    Lines sorted;
  };
  // Rows compare the whole result, so the order of equal keys is checked along with the keys. In
  // the separator row "z,c" has only two fields, so its field 3 is empty and sorts first. In the
  // column row é takes two bytes: character 3 of "éé2x" is '2', while byte 3 would still be inside
  // the second é. The thirty-digit number does not fit in 64 bits and must still come last.
  const Case kCases[] = {
      {"bytes: upper case first, é (U+00E9) after z", {"b", "é", "B", "a", "z"}, {}, {"B", "a", "b", "z", "é"}},
      {"stable: equal keys keep their order, descending too",
       {"b 1", "a 2", "b 3", "a 4"},
       order([](auto& o) { o.descending = true, o.field = 1; }),
       {"b 1", "b 3", "a 2", "a 4"}},
      {"any case: B and b are equal and keep their order",
       {"b2", "B1", "a"},
       order([](auto& o) { o.anyCase = true, o.lastColumn = 1; }),
       {"a", "b2", "B1"}},
      {"numeric by value: sign, fraction, leading zeros; no number first",
       {"10", "9.5", "-3", "007", "x", "-0.5", "123456789012345678901234567890", "+2"},
       order([](auto& o) { o.numeric = true; }),
       {"x", "-3", "-0.5", "+2", "007", "9.5", "10", "123456789012345678901234567890"}},
      {"a field among runs of blanks and tabs",
       {"  c 3", "a\t\t1", "b  2"},
       order([](auto& o) { o.field = 2, o.numeric = true; }),
       {"a\t\t1", "b  2", "  c 3"}},
      {"a field between separators, empty fields counted",
       {"x,,b", "y,,a", "z,c"},
       order([](auto& o) { o.field = 3, o.separator = ','; }),
       {"z,c", "y,,a", "x,,b"}},
      {"a column range counts characters, not bytes",
       {"éé2x", "aa1y", "éé3z"},
       order([](auto& o) { o.firstColumn = 3, o.lastColumn = 3; }),
       {"aa1y", "éé2x", "éé3z"}},
      {"unique keeps the first of each run of equal keys",
       {"b", "A", "a", "B", "a"},
       order([](auto& o) { o.unique = true, o.anyCase = true; }),
       {"A", "b"}},
      {"unique by value: 1, 01 and 1.0 are one number",
       {"01", "2", "1.0", "1"},
       order([](auto& o) { o.unique = true, o.numeric = true; }),
       {"01", "2"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::sortLines(c.lines, c.order), c.sorted);
  }
}

// Large enough to be sorted in parts on several threads: equal keys must
// still keep their order across the parts, descending too.
TEST(SortLines, ALargeListSortsStablyAsAWhole) {
  Lines lines;
  std::uint32_t seed = 7;
  for (int i = 0; i < 400000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same list on every run.
    seed = seed * 1664525u + 1013904223u;
    // The shift binds tighter than the mask: bits 8 to 17 of the seed give a key from k0 to k1023.
    // With 400000 lines many share a key, and the running index makes each line distinct, so two
    // equal keys that changed places would show.
    lines.push_back(text::concat({"k", std::to_string(seed >> 8 & 1023), " ", std::to_string(i)}));
  }
  // The key is the text before the first blank, compared as text like field 1 below: k10 comes
  // before k2.
  auto field = [](const std::string& line) { return line.substr(0, line.find(' ')); };
  for (bool descending : {false, true}) {
    Lines expected = lines;
    // The reference result. Descending swaps the comparison instead of reversing the sorted list,
    // because a reversal would also turn round the lines with equal keys.
    std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
      return descending ? field(a) > field(b) : field(a) < field(b);
    });
    text::SortOrder order;
    order.field = 1;
    order.descending = descending;
    // Comparing inside EXPECT_TRUE keeps a failure to the name of the direction, without the
    // contents of the two long lists.
    EXPECT_TRUE(text::sortLines(lines, order) == expected) << (descending ? "descending" : "ascending");
  }
}

TEST(CaseMapping, MapsLettersOfAnyScriptAndKeepsMalformedBytes) {
  EXPECT_EQ(text::toUpper("grüße, ЖУК 1"), "GRÜßE, ЖУК 1");  // ß has no one-letter upper case
  EXPECT_EQ(text::toLower("ÉCOLE Ωmega"), "école ωmega");
  // An apostrophe and an underscore do not start a new word, a hyphen does: DON'T-stop gives
  // Don't-Stop, but x_y gives X_y.
  EXPECT_EQ(text::toTitle("the DON'T-stop x_y élan"), "The Don't-Stop X_y Élan");
  // 0xff never occurs in UTF-8 and the closing 0xc3 lacks its second byte; both pass through while
  // the letters around them change. The literals are split because b is a hex digit and would
  // otherwise be read as part of the escape.
  EXPECT_EQ(text::toUpper("a\xff"
                          "b\xc3"),
            "A\xff"
            "B\xc3");
}

TEST(StepNumber, StepsTheNumberAtOrAfterTheCursor) {
  struct Case {
    const char* line;
    // Counted from 1, in characters.
    std::size_t column;
    long long by;
    const char* stepped;
    // The column of the last digit after the step: in "item 42 of 99" the 2 stands in column 7.
    std::size_t lastColumn;
  };
  // The width of leading zeros counts digits without the sign: -003 by -2 is -5, written -005. 009
  // by 1 is 10, padded to 010, while 099 by 1000 needs four digits and grows to 1099. The last row
  // lands exactly on the lowest 64-bit value, which is still in range.
  const Case kCases[] = {
      {"item 41 of 99", 1, 1, "item 42 of 99", 7},    // the first number after the cursor
      {"item 41 of 99", 7, 1, "item 42 of 99", 7},    // on its last digit
      {"item 41 of 99", 8, 1, "item 41 of 100", 14},  // past it: the next one
      {"x = -1", 1, 1, "x = 0", 5},                   // a '-' before the digits is the sign
      {"x = -1", 5, 2, "x = 1", 5},                   // the cursor on the sign
      {"x = 0", 1, -1, "x = -1", 6},
      {"file007.txt", 1, 1, "file008.txt", 7},  // leading zeros keep the width
      {"file009.txt", 1, 1, "file010.txt", 7},
      {"file099.txt", 1, 1000, "file1099.txt", 8},  // a wider number is not cut
      {"v-003", 1, -2, "v-005", 5},
      {"é1", 1, 9, "é10", 3},  // columns in characters
      {"-9223372036854775807", 1, -1, "-9223372036854775808", 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.column) + " by " + std::to_string(c.by));
    text::StepProblem problem{};
    auto stepped = text::stepNumber(c.line, c.column, c.by, problem);
    // The result is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(stepped);
    EXPECT_EQ(stepped->line, c.stepped);
    EXPECT_EQ(stepped->lastColumn, c.lastColumn);
  }
  text::StepProblem problem{};
  // The cursor is past the only digit, and the search does not turn back to it.
  EXPECT_FALSE(text::stepNumber("1 then no digits", 2, 1, problem));
  EXPECT_EQ(problem, text::StepProblem::noNumber);
  // The variable still holds noNumber from the call before, so outOfRange must come from this one.
  EXPECT_FALSE(text::stepNumber("9223372036854775807", 1, 1, problem));
  EXPECT_EQ(problem, text::StepProblem::outOfRange);
  // Stepping down does not help, since the number read is itself too large for 64 bits.
  EXPECT_FALSE(text::stepNumber("99999999999999999999", 1, -1, problem));
  EXPECT_EQ(problem, text::StepProblem::outOfRange);
}

TEST(ColumnLayout, AlignsOnTheFirstMatchAndPadsToAWidth) {
  std::string error;
  auto equals = Search::compile("=", {}, error);
  ASSERT_TRUE(equals);
  // The furthest first match is in column 11, after long_name and a blank, so "a" gets nine blanks
  // before its '='. The second '=' of that line plays no part, and a line without a match stays as
  // it is.
  EXPECT_EQ(text::alignOn({"a = 1", "long_name = 2 = 3", "none", "é=4"}, *equals),
            (Lines{"a         = 1", "long_name = 2 = 3", "none", "é         =4"}));
  EXPECT_EQ(text::padTo("ab", 4, false), "ab  ");
  // Trailing blanks are dropped before the text moves right: "ab" with three blanks before it
  // fills the five columns.
  EXPECT_EQ(text::padTo("ab  ", 5, true), "   ab");
  EXPECT_EQ(text::padTo("é", 3, true), "  é");
  EXPECT_EQ(text::padTo("toolong", 3, true), "toolong");
}

TEST(ColumnLayout, AlignsAtAColumnAndTightensTheBlanksBeforeTheMatchFirst) {
  std::string error;
  auto hash = Search::compile("#", {}, error);
  ASSERT_TRUE(hash);
  const Lines lines{"x = 1;\t   # a", "longer = 2; # b", "    # indented", "é#c", "none"};
  struct Case {
    const char* what;
    text::AlignOptions options;
    Lines aligned;
  };
  // The options give the column, where 0 means the furthest match, and whether to tighten.
  // Tightened, "longer = 2;" ends in column 11 and its '#' stands in 13, so the others go to 13.
  // At column 9 the same line cannot get below 13 and stays, while "x = 1;" gets two blanks.
  const Case kCases[] = {
      {"tight: one blank after the text, the furthest then",
       {0, true},
       {"x = 1;      # a", "longer = 2; # b", "            # indented", "é           #c", "none"}},
      {"at column 8: a match past it stays",
       {8, false},
       {"x = 1;\t   # a", "longer = 2; # b", "       # indented", "é      #c", "none"}},
      {"tight at column 9", {9, true}, {"x = 1;  # a", "longer = 2; # b", "        # indented", "é       #c", "none"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::alignOn(lines, *hash, c.options), c.aligned);
  }
}

TEST(SortItems, SortsTheItemsOfALineAndKeepsHowTheyAreJoined) {
  struct Case {
    const char* what;
    const char* line;
    const char* separator;
    text::SortOrder order;
    const char* sorted;
  };
  // The first join found is used for all: "  b ,a,  c" has the joins " ," and ",  ", and the
  // result has " ," twice. Likewise the tab between fig and apple becomes the two blanks that
  // followed pear.
  const Case kCases[] = {
      {"repeated items dropped, the first join kept", "b, a, c, a", ",", order([](auto& o) { o.unique = true; }),
       "a, b, c"},
      {"blanks around items are not part of them; leading blanks stay", "  b ,a,  c", ",", {}, "  a ,b ,c"},
      {"a separator the line ends with stays at its end", "c;b;a;", ";", {}, "a;b;c;"},
      {"by value, descending", "10 | 9 | 100", "|", order([](auto& o) { o.numeric = true, o.descending = true; }),
       "100 | 10 | 9"},
      {"any case keeps the first of equal items", "B,a,b,A", ",",
       order([](auto& o) { o.anyCase = true, o.unique = true; }), "a,B"},
      {"blanks: items between runs of blanks and tabs, joined as the first",
       "pear  fig\tapple ",
       " ",
       {},
       "apple  fig  pear "},
      {"a separator of several characters", "b::a", "::", {}, "a::b"},
      {"no separator in the line: it stays", "just one", ",", {}, "just one"},
      {"one item before a closing separator: it stays", "a, ", ",", {}, "a, "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::sortItems(c.line, c.separator, c.order), c.sorted);
  }
}

TEST(WordBoundaries, TheWordAtTheCursorOrTheNextOne) {
  // Columns count from 1 and end is one past the last letter: "one" is 1 up to 4.
  EXPECT_EQ(words::wordAt("one two", 2).first, 1u);
  EXPECT_EQ(words::wordAt("one two", 2).end, 4u);
  EXPECT_EQ(words::wordAt("one, two", 4).first, 6u);  // on punctuation: the next word
  // With no word at or after the cursor the range is empty, first equal to end.
  EXPECT_EQ(words::wordAt("one ", 4).first, words::wordAt("one ", 4).end);
}

}  // namespace

// What reaches a terminal from a name or a macro: control characters
// escaped, everything else (UTF-8 included, malformed bytes past 0x9F)
// as it was.
TEST(VisibleText, ShowsControlCharactersEscapedAndKeepsTheRest) {
  // The row with a zero byte gives its length, as the string would otherwise stop at that byte.
  // The bytes c2 9b are the UTF-8 form of the control character U+009B, so both are escaped. A
  // lone 9b is escaped too, while a lone e9 lies past 0x9F and stays.
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"\x1b]52;c;eA==\x07", "\\e]52;c;eA==\\x07"},
      {"a\tb\nc\rd\x7f", "a\\tb\\nc\\rd\\x7f"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\xc2\\x9b2J"},
      {"stray \x9b and \xe9!", "stray \\x9b and \xe9!"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(text::visible(given), shown) << given;
  // With the flag set a tab stays a tab, while the escape character is still shown escaped.
  EXPECT_EQ(text::visible("a\tb\x1b", true), "a\tb\\e");
}
