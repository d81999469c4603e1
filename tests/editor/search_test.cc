// Search over lines: literal and pattern matches, both directions, wrapping,
// and replacement with group references, on text that is not always valid UTF-8.
#include "editor/text/search.hh"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

Search compiled(std::string_view text, SearchOptions options = {}) {
  std::string error;
  auto search = Search::compile(text, options, error);
  EXPECT_TRUE(search) << error;
  return *search;
}

struct ReplaceCase {
  const char* from;
  SearchOptions options;
  const char* line;
  const char* to;
  std::optional<std::size_t> limit;
  const char* expected;
  std::size_t count;
};

TEST(Search, ReplacesLiteralsAndPatternsWithGroups) {
  const ReplaceCase cases[] = {
      {"a", {}, "banana", "o", std::nullopt, "bonono", 3},
      {"a", {}, "banana", "o", 2, "bonona", 2},
      {"an", {false, true}, "BANana", "-", std::nullopt, "B--a", 2},
      {"$1", {}, "cost $1", "\\1", std::nullopt, "cost \\1", 1},  // a literal's replacement is taken as it stands
      {"^(\\w+), (\\w+)$", {true, false}, "name, value", "$2 = $1;", std::nullopt, "value = name;", 1},
      {"(?<k>\\d+)", {true, false}, "a1b22", "<${k}>$$", std::nullopt, "a<1>$b<22>$", 2},
      {"x*", {true, false}, "xab", "-", std::nullopt, "--a-b-", 4},  // empty matches step over one character
      {"é", {true, true}, "CAFÉ café", "e", std::nullopt, "CAFe cafe", 2},
      {".",
       {true, false},
       "é\xff"
       "a",
       "_",
       std::nullopt,
       "_\xff_",
       2},  // a bad byte matches nothing, breaks nothing
      // A pattern of plain characters is found as a literal, replaced as a pattern.
      {", ", {true, false}, "a, b, c", "[$0]\\t", 1, "a[, ]\tb, c", 1},
      {"aa", {true, false}, "aaa\xff aa", "-$0", std::nullopt, "-aaa\xff -aa", 2},
      {", ", {true, false}, "a, b, , c", " = ", std::nullopt, "a = b =  = c", 3},
      {"[ab]", {true, false}, "cab", "-", std::nullopt, "c--", 2},
  };
  for (const ReplaceCase& c : cases) {
    std::size_t count = 0;
    std::string error;
    auto replaced = compiled(c.from, c.options).replaceIn(c.line, c.to, c.limit, count, error);
    ASSERT_TRUE(replaced) << c.from << ": " << error;
    EXPECT_EQ(*replaced, c.expected) << c.from << " in " << c.line;
    EXPECT_EQ(count, c.count) << c.from << " in " << c.line;
  }
}

TEST(Search, RefusesEmptyTextsBadPatternsAndBadGroupReferences) {
  std::string error;
  EXPECT_FALSE(Search::compile("", {}, error));
  EXPECT_FALSE(Search::compile("(", {true, false}, error));
  EXPECT_NE(error.find("character 2"), std::string::npos) << error;
  std::size_t count = 0;
  EXPECT_FALSE(compiled("(a)", {true, false}).replaceIn("a", "$7", std::nullopt, count, error));
  // A plain pattern has no group 1; what went into the shared text before stays, and no more.
  std::string out = "kept";
  EXPECT_FALSE(compiled("a", {true, false}).appendReplaced(out, "bab", "$1", std::nullopt, count, error));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(compiled("a", {true, false}).appendReplaced(out, "bbb", "$1", std::nullopt, count, error));
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(count, 0u);
}

TEST(Search, FindsForwardAndBackAcrossLinesAndWrapsOnlyWhenAsked) {
  const LineStore lines(std::vector<std::string>{"one two", "three", "two one two"});
  for (SearchOptions options : {SearchOptions{}, SearchOptions{true, false}, SearchOptions{false, true}}) {
    Search two = compiled("two", options);
    auto next = two.next(lines, 0, 5, false);  // after the first "two"
    ASSERT_TRUE(next);
    EXPECT_EQ(next->line, 2u);
    EXPECT_EQ(next->match.offset, 0u);
    EXPECT_FALSE(two.next(lines, 2, 9, false));
    auto round = two.next(lines, 2, 9, true);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->wrapped);
    EXPECT_EQ(round->line, 0u);
    EXPECT_EQ(round->match.offset, 4u);
    auto back = two.previous(lines, 2, 8, false);  // before the last "two": the first of that line
    ASSERT_TRUE(back);
    EXPECT_EQ(back->line, 2u);
    EXPECT_EQ(back->match.offset, 0u);
    EXPECT_FALSE(two.previous(lines, 0, 4, false));
    auto backRound = two.previous(lines, 0, 4, true);
    ASSERT_TRUE(backRound);
    EXPECT_TRUE(backRound->wrapped);
    EXPECT_EQ(backRound->line, 2u);
    EXPECT_EQ(backRound->match.offset, 8u);
  }
}

}  // namespace

// A line the matcher gives up on is not a line without a match: the
// pattern below does match at the "x", after backtracking past the limit.
TEST(Search, AMatchThatHitsTheLimitThrowsInsteadOfFindingNothing) {
  Search search = compiled("(a+)+$|x", {true, false});
  const std::string hard = std::string(40, 'a') + "b x";
  EXPECT_THROW(search.firstIn(hard), SearchLimitReached);
  std::size_t count = 0;
  std::string error;
  EXPECT_THROW(search.replaceIn(hard, "y", std::nullopt, count, error), SearchLimitReached);
  EXPECT_THROW(search.next(LineStore({"easy", hard}), 0, 0, false), SearchLimitReached);
  auto easy = search.firstIn("aab x");
  ASSERT_TRUE(easy);
  EXPECT_EQ(easy->offset, 4u);
}

// A pattern of plain characters finds what the engine finds for it, from any byte and past bad bytes.
TEST(Search, APatternOfPlainCharactersFindsWhatTheEngineFinds) {
  const Search plain = compiled("5 ", {true, false});
  const Search engine = compiled("5[ ]", {true, false});
  for (std::string_view line : {"5 5 ",
                                "x\xff"
                                "5 y",
                                "55", "", "a5 b5 c"})
    for (std::size_t from = 0; from <= line.size() + 1; ++from) {
      auto found = plain.firstIn(line, from);
      auto expected = engine.firstIn(line, from);
      ASSERT_EQ(found.has_value(), expected.has_value()) << line << " from " << from;
      if (found) {
        EXPECT_EQ(found->offset, expected->offset) << line << " from " << from;
      }
    }
}
