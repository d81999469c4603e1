// Command lines read by the forms the registry rows declare: which form
// takes an argument, the values it reads, where a wrong one went astray,
// and what Tab is offered at each place.
#include "editor/commands/arguments.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/commands/command_registry.hh"
#include "editor/commands/parameters.hh"
#include "editor/text/strings.hh"

namespace {

const arguments::Syntax& syntaxOf(std::string_view name) { return findCommand(name)->syntax; }

std::string joined(const std::vector<std::string_view>& texts) {
  std::string all;
  for (std::string_view text : texts) all += "[" + std::string(text) + "]";
  return all;
}

}  // namespace

// A case reads one argument and checks one value of it.
TEST(Arguments, EachFormReadsItsValues) {
  struct Case {
    const char* command;
    const char* argument;
    std::size_t form;
    const char* key;
    std::string value;  // "yes" for a keyword given; numbers and texts as written
  };
  const Case cases[] = {
      {"LOCATE", "/a b/ back r", 0, "/text/", "[a b]"},
      {"LOCATE", "/a b/ back r", 0, "REGEX", "yes"},  // the short form counts as the keyword
      {"LOCATE", "/a b/ back r", 0, "BACK", "yes"},
      {"LOCATE", "/open", 0, "/text/", "[open]"},    // the last text may run to the end
      {"LOCATE", "/x/wrap wrap", 0, "WRAP", "yes"},  // given twice, and without a blank after the text
      {"CHANGE", "/a/b/ * b", 0, "/old/new/", "[a][b]"},
      {"CHANGE", "/a/b/ 3 i", 0, "N", "3"},
      {"CHANGE", "|a/b|c|", 0, "/old/new/", "[a/b][c]"},  // any punctuation delimits
      {"CASE", "lower", 0, "LOWER", "yes"},
      {"CASE", "TITLE line", 0, "LINE", "yes"},
      {"GODOC", "NOACT DOCNUM -3", 0, "n", "-3"},
      {"GODOC", "docnum 7", 0, "NOACT", "no"},
      {"BLOCK", "paste before", 4, "ABOVE", "yes"},  // an unlisted spelling
      {"BLOCK", "fill  ", 5, "c", " "},              // the blank after FILL's is the text
      {"BLOCK", "insert   two  ", 6, "text", "  two  "},
      {"COUNTER", "", 0, "SET", "no"},
      {"COUNTER", "set 5 2 down", 2, "step", "2"},
      {"COUNTER", "set 5 2 3", 2, "width", "3"},
      {"COUNTER", "format {:03}", 5, "text", "{:03}"},
      {"SAVE", " /FORCE ", 1, "/force", "yes"},
      {"SORT", "items d separator /, / u", 1, "/text/|word", ", "},
      {"SORT", "field 2 separator ; u", 0, "c", ";"},
      {"SORT", "field 2 u field 3", 0, "n", "3"},              // the last of an option given twice
      {"SORT", "separator tab", 0, "c", "tab"},                // an unlisted option
      {"SORT", "items separator /a", 1, "/text/|word", "/a"},  // not closed: a word
      {"SORT", "items separator tab", 1, "/text/|word", "\t"},
      {"JOIN", "block separator |, |", 1, "/text/|word", ", "},
  };
  for (const Case& c : cases) {
    auto parsed = arguments::parseArguments(syntaxOf(c.command), c.argument);
    std::string where = std::string(c.command) + " " + c.argument + ": " + c.key;
    ASSERT_TRUE(parsed) << where;
    EXPECT_EQ(parsed.form(), c.form) << where;
    bool given = parsed.has(c.key);
    std::string value = c.value == "yes" || c.value == "no" ? (given ? "yes" : "no")
                        : !parsed.texts(c.key).empty()      ? joined(parsed.texts(c.key))
                                                            : std::string(parsed.word(c.key));
    EXPECT_EQ(value, c.value) << where;
  }
}

// No form takes these; `began` names the form that read furthest (a
// handler's message says what that form expected), -1 for none.
TEST(Arguments, AWrongArgumentIsTakenByNoFormAndSaysWhereItWentAstray) {
  struct Case {
    const char* command;
    const char* argument;
    int began;
  };
  const Case cases[] = {
      {"LOCATE", "text", -1},
      {"LOCATE", "/a/ sideways", 0},
      {"CHANGE", "/a", -1},
      {"CHANGE", "/a/b/ 0", 0},
      {"CASE", "sideways", -1},
      {"CASE", "upper word line", 0},
      {"GODOC", "DOCNUM", 0},
      {"GODOC", "DOCNUM 99999999999999999999", 0},
      {"BLOCK", "mark sideways", 0},
      {"BLOCK", "extend", 1},
      {"BLOCK", "copy all", 2},
      {"BLOCK", "", -1},
      {"COUNTER", "set 1 2 65", 2},
      {"COUNTER", "set down 1", 2},
      {"COUNTER", "start", 3},
      {"COUNTER", "show now", 1},
      {"HELP", "me", -1},
      {"SAVE", "/force now", 1},
      {"SORT", "separator xx", 0},  // a separator is one character
  };
  for (const Case& c : cases) {
    auto parsed = arguments::parseArguments(syntaxOf(c.command), c.argument);
    std::string where = std::string(c.command) + " " + c.argument;
    EXPECT_FALSE(parsed) << where;
    EXPECT_EQ(parsed.began() ? static_cast<int>(*parsed.began()) : -1, c.began) << where;
  }
}

// Options are read in a loop: a line of a million of them (a macro can
// build one) is read, or refused, without a call for each.
TEST(Arguments, AMillionOptionsAreReadAsTwoAre) {
  std::string many = "/a/";
  for (int i = 0; i < 1'000'000; ++i) many += i % 2 ? " back" : " R";
  auto parsed = arguments::parseArguments(syntaxOf("LOCATE"), many);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed.has("BACK"));
  EXPECT_FALSE(arguments::parseArguments(syntaxOf("LOCATE"), many + " sideways"));
  ExpectedWords expected = arguments::expectedWords("LOCATE " + many + " ");
  EXPECT_EQ(expected.words, (std::vector<std::string>{"ANYCASE", "BACK", "REGEX", "WRAP"}));
}

// What Tab is offered after the words typed so far.
TEST(Arguments, TabIsOfferedWhatTheFormsAllowAtThatPlace) {
  struct Case {
    const char* head;
    std::vector<std::string> words;
    bool macro = false;
    bool file = false;
  };
  const Case cases[] = {
      {"CASE ", {"LOWER", "TITLE", "UPPER"}},
      {"CASE UPPER ", {"BLOCK", "LINE", "WORD"}},
      {"CASE UPPER WORD ", {}},
      {"LOCATE ", {}},  // the text comes first
      {"LOCATE /x/ R ", {"ANYCASE", "BACK", "REGEX", "WRAP"}},
      {"CHANGE /a/b/ ", {"*", "ALL", "ANYCASE", "BLOCK", "REGEX"}},
      {"GODOC ", {"DOCNUM", "NOACT"}},
      {"GODOC NOACT ", {"DOCNUM"}},
      {"RECORD /s ", {}, true},
      {"MACROS ", {"BIND", "DELETE", "LIST", "RENAME", "RUN"}},
      {"MACROS RENAME ", {}, true},
      {"MACROS RENAME old ", {}},
      {"TQ ", {}, false, true},
      {"TQ notes.txt ", {"/asis"}},
      {"SORT ITEMS SEPARATOR ", {}},
      {"SORT FIELD 2 ", {"ANYCASE", "COLUMNS", "DESCENDING", "FIELD", "NUMERIC", "SEPARATOR", "UNIQUE"}},
      {"REPEAT BLOCK CASE ", {"LOWER", "TITLE", "UPPER"}},
      {"ALL NOT /x/ MACRO ", {}, true},
      {"TQI MACROS RUN ", {}, true},
      {"NOSUCH ", {}},
  };
  for (const Case& c : cases) {
    ExpectedWords expected = arguments::expectedWords(c.head);
    EXPECT_EQ(expected.words, c.words) << c.head;
    EXPECT_EQ(expected.macroName, c.macro) << c.head;
    EXPECT_EQ(expected.fileName, c.file) << c.head;
  }
  ExpectedWords first = arguments::expectedWords("");
  EXPECT_EQ(first.words.size(), commandRows().size());
  // Where a flag and ASCENDING are both given, the later counts.
  EXPECT_TRUE(arguments::parseArguments(syntaxOf("SORT"), "a d").later("DESCENDING", "ASCENDING"));
  EXPECT_FALSE(arguments::parseArguments(syntaxOf("SORT"), "d u a").later("DESCENDING", "ASCENDING"));
  // Each place is looked at once, however many ways reach it.
  std::string nested = "REPEAT 2 ";
  for (int i = 0; i < 100'000; ++i) nested += "REPEAT BLOCK ";
  EXPECT_EQ(arguments::expectedWords(nested + "CASE ").words, (std::vector<std::string>{"LOWER", "TITLE", "UPPER"}));
  ExpectedWords set = arguments::expectedWords("SET ");
  EXPECT_NE(std::find(set.words.begin(), set.words.end(), "RING"), set.words.end());
  EXPECT_NE(std::find(set.words.begin(), set.words.end(), "ACTION."), set.words.end());
  for (const ParameterRow& row : parameterRows())  // only those SET can change
    EXPECT_EQ(std::find(set.words.begin(), set.words.end(), row.name) != set.words.end(), row.set.has_value())
        << row.name;
  EXPECT_EQ(arguments::expectedWords("SET ring ").words, (std::vector<std::string>{"OFF", "ON"}));
  EXPECT_EQ(arguments::expectedWords("SET ring on ").words, std::vector<std::string>{});
}
