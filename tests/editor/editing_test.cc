// Words, lines, tabs and blocks in the text model: where the cursor ends
// and what the text becomes.
#include <gtest/gtest.h>

#include "editor/model/document.hh"
#include "editor/text/tab_stops.hh"
#include "editor/text/word_boundaries.hh"

namespace {

Document withLines(std::vector<std::string> lines, std::size_t line, std::size_t column) {
  Document document(1, "");
  for (const std::string& text : lines) document.insertLineAfter(text);
  document.setCursor(line, column);
  return document;
}

TEST(WordBoundaries, StopAtTheStartsOfWordsAndPunctuationRuns) {
  struct Case {
    const char* line;
    std::size_t from;
    std::size_t previous;
    std::size_t next;
  };
  const Case kCases[] = {
      {"name, value", 1, 1, 5},    // from the first word to the comma
      {"name, value", 5, 1, 7},    // from the comma over the blank
      {"name, value", 9, 7, 12},   // inside the last word: its start; the line's end
      {"name, value", 20, 7, 12},  // past the end: back to the last word
      {"  x_1 = y", 1, 1, 3},      // leading blanks are skipped
      {"grüße welt", 3, 1, 7},     // non-ASCII letters belong to the word
      {"a\tb", 2, 1, 3},           // a tab separates words
      {"", 1, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.from));
    EXPECT_EQ(words::previousStart(c.line, c.from), c.previous);
    EXPECT_EQ(words::nextStart(c.line, c.from), c.next);
  }
}

TEST(Document, AClickFarOffLandsJustAfterTheLastLinesEnd) {
  Document document = withLines({"one", "two"}, 9, 4000000000);
  EXPECT_EQ(document.line(), 2u);
  EXPECT_EQ(document.column(), 4u);
  document.insertText("!");
  EXPECT_EQ(document.content(), "two!");
}

TEST(Document, WordMotionCrossesLineEnds) {
  Document document = withLines({"one two", "three"}, 1, 5);
  document.wordRight();
  EXPECT_EQ(document.column(), 8u);
  document.wordRight();
  EXPECT_EQ(document.line(), 2u);
  EXPECT_EQ(document.column(), 1u);
  document.wordLeft();
  EXPECT_EQ(document.line(), 1u);
  EXPECT_EQ(document.column(), 8u);
}

TEST(Document, WordDeletionTakesTheWordOrJoinsAtTheEdges) {
  Document document = withLines({"name, value", "next"}, 1, 12);
  document.deleteWordLeft();
  EXPECT_EQ(document.content(), "name, ");
  EXPECT_EQ(document.column(), 7u);
  document.setCursor(1, 1);
  document.deleteWordRight();
  EXPECT_EQ(document.content(), ", ");
  document.endLine();
  document.deleteWordRight();  // at the end: joins the next line
  EXPECT_EQ(document.lines(), (std::vector<std::string>{", next"}));
  document.setCursor(1, 1);
  document.deleteWordLeft();  // at column 1 of the first line: nothing to take
  EXPECT_EQ(document.content(), ", next");
}

TEST(Document, LineEdits) {
  Document document = withLines({"a", " \tb", "c"}, 1, 1);
  document.joinLines();
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(document.column(), 3u);
  document.duplicateLine();
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"a b", "a b", "c"}));
  EXPECT_EQ(document.line(), 2u);
  document.goLine(3);
  document.deleteLine();  // the last line: the cursor goes to the one before
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"a b", "a b"}));
  EXPECT_EQ(document.line(), 2u);
  document.joinLines();  // nothing after the last line
  EXPECT_EQ(document.lineCount(), 2u);
  document.deleteLine();
  document.deleteLine();
  EXPECT_EQ(document.lineCount(), 0u);
  EXPECT_EQ(document.line(), 0u);
  document.deleteLine();  // an empty document stays empty
  document.duplicateLine();
  EXPECT_EQ(document.lineCount(), 0u);
}

TEST(Document, TabsReachTheNextStop) {
  EXPECT_EQ(tabs::cellOf("a\tb", 3), 8u);
  EXPECT_EQ(tabs::cellOf("a\tb", 10), 15u);  // past the end one cell a column
  Document document = withLines({"ab"}, 1, 3);
  document.insertTab(false);
  EXPECT_EQ(document.content(), "ab\t");
  document.insertTab(true);  // blanks from cell 8 to 16
  EXPECT_EQ(document.content(), "ab\t        ");
  EXPECT_EQ(document.column(), 12u);
}

TEST(Document, CharacterBlockCopiesAndPastesAcrossLines) {
  Document document = withLines({"name, value", "second line"}, 1, 7);
  document.markCharacters();
  document.setCursor(2, 7);
  document.markCharacters();
  EXPECT_EQ(document.blockStart(), (Document::Place{1, 7}));
  EXPECT_EQ(document.blockEnd(), (Document::Place{2, 7}));
  Clipboard copied = document.copyBlock();
  ASSERT_EQ(copied.kind(), Clipboard::Kind::characters);
  EXPECT_EQ(copied.pieces(), (std::vector<std::string>{"value", "second"}));
  document.deleteBlock();
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"name,  line"}));
  EXPECT_FALSE(document.hasBlock());
  EXPECT_EQ(document.column(), 7u);
  document.paste(copied);
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"name, value", "second line"}));
  EXPECT_EQ(document.line(), 2u);
  EXPECT_EQ(document.column(), 7u);
}

TEST(Document, LineBlockPastesWholeLinesAfterTheCurrentOne) {
  Document document = withLines({"a", "b", "c"}, 1, 1);
  document.markBlock();
  document.cursorDown();
  document.markBlock();
  Clipboard copied = document.copyBlock();
  EXPECT_EQ(copied.kind(), Clipboard::Kind::lines);
  document.goLine(3);
  document.paste(copied);
  EXPECT_EQ(document.lines(), (std::vector<std::string>{"a", "b", "c", "a", "b"}));
  EXPECT_EQ(document.line(), 4u);
  document.markCharacters();  // a character mark starts afresh over a line block
  EXPECT_TRUE(document.characterBlock());
  EXPECT_EQ(document.blockStart(), document.blockEnd());
}

TEST(Document, UndoRestoresACharacterBlock) {
  StepTag first;
  first.group = first.action = 1;
  StepTag second;
  second.group = second.action = 2;
  Document document = withLines({"abc"}, 1, 1);
  document.closeStep(first);
  document.markCharacters();
  document.cursorRight();
  document.markCharacters();
  document.markStepStart();
  document.deleteBlock();
  ASSERT_TRUE(document.closeStep(second));
  EXPECT_EQ(document.content(), "bc");
  ASSERT_TRUE(document.undo());
  EXPECT_EQ(document.content(), "abc");
  ASSERT_TRUE(document.characterBlock());
  EXPECT_EQ(document.blockEnd(), (Document::Place{1, 2}));
}

}  // namespace
