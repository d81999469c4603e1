// The line commands a key runs: MOVE (Alt-Up, Alt-Down), JOIN BLOCK
// (Alt-G), COPYCHAR (Alt-Y, Ctrl-E), and SORT ITEMS and ALIGN on the
// command line. What each leaves (text, cursor, block), that UNDO takes
// each back in one step and REDO does it again, and MOVE and JOIN BLOCK
// at 10^5 lines against a plain model.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"
#include "tests/editor/workspace.hh"

namespace {

using Lines = std::vector<std::string>;

struct State {
  Lines lines;
  std::size_t line;
  std::size_t column;
  std::size_t blockFirst;
  std::size_t blockLast;
  bool changed;
  friend bool operator==(const State&, const State&) = default;
};

State stateOf(const Document& document) {
  return {document.lines().strings(), document.line(),      document.column(),
          document.blockFirst(),      document.blockLast(), document.changed()};
}

// An editor with one document holding `lines`, from a file of its own.
class LineCommands : public testing::Test {
protected:
  Document& open(const Lines& lines) {
    std::ofstream file("text.txt");
    for (const std::string& line : lines) file << line << '\n';
    file.close();
    EXPECT_EQ(editor_.openDocument(frame_, "text.txt"), 0);
    return *editor_.currentDocument(frame_);
  }
  int run(std::string_view command) { return editor_.runCommand(frame_, command); }
  std::string message() {
    auto messages = editor_.takeMessages();
    return messages.empty() ? std::string() : messages.back();
  }

  test_workspace::Workspace workspace_;
  Editor editor_{standardCommands()};
  Frame& frame_ = editor_.instance(1);
};

struct Case {
  const char* what;
  Lines start;
  const char* setUp;  // a MULT line: cursor and block
  const char* command;
  int result;
  Lines lines;
  std::size_t line;    // the cursor's line after it
  std::size_t column;  // and column
  std::size_t blockFirst;
  std::size_t blockLast;
};

const Case kCases[] = {
    {"a line up past the one above",
     {"a", "b", "c"},
     "MULT ;GOTO 3:2",
     "MOVE UP",
     result::ok,
     {"a", "c", "b"},
     2,
     2,
     0,
     0},
    {"a line up further than there is room: as far as it goes",
     {"a", "b", "c"},
     "MULT ;GOTO 2",
     "MOVE UP 5",
     result::ok,
     {"b", "a", "c"},
     1,
     1,
     0,
     0},
    {"the block the cursor is in, down by two; it stays marked on its lines",
     {"a", "b", "c", "d", "e"},
     "MULT ;GOTO 1;BLOCK MARK;GOTO 2;BLOCK MARK",
     "MOVE DOWN 2",
     result::ok,
     {"c", "d", "a", "b", "e"},
     4,
     1,
     3,
     4},
    {"the line below the block moves up past it: the block's ends keep their lines",
     {"a", "b", "c", "d"},
     "MULT ;GOTO 2;BLOCK MARK;GOTO 3;BLOCK MARK;GOTO 4",
     "MOVE UP",
     result::ok,
     {"a", "b", "d", "c"},
     3,
     1,
     2,
     4},
    {"at the last line nothing moves", {"a", "b"}, "MULT ;GOTO 2", "MOVE DOWN", result::ok, {"a", "b"}, 2, 1, 0, 0},
    {"MOVE takes a direction", {"a", "b"}, "TOP", "MOVE LEFT", result::malformed, {"a", "b"}, 1, 1, 0, 0},
    {"the block into one line, a blank between, leading blanks gone, none at an empty line",
     {"x", "a ", "  b", "", "c", "y"},
     "MULT ;GOTO 2;BLOCK MARK;GOTO 5;BLOCK MARK",
     "JOIN BLOCK",
     result::ok,
     {"x", "a  b c", "y"},
     2,
     6,
     2,
     2},
    {"another separator, between delimiters",
     {"a", "b", "c"},
     "MULT ;TOP;BLOCK MARK;BOTTOM;BLOCK MARK",
     "JOIN BLOCK SEPARATOR /, /",
     result::ok,
     {"a, b, c"},
     1,
     7,
     1,
     1},
    {"no separator",
     {"a", "b", "c"},
     "MULT ;TOP;BLOCK MARK;BOTTOM;BLOCK MARK",
     "JOIN BLOCK SEPARATOR //",
     result::ok,
     {"abc"},
     1,
     3,
     1,
     1},
    {"a character block's lines, and the block goes",
     {"ab", "cd", "ef"},
     "MULT ;GOTO 1:2;BLOCK MARK CHAR;GOTO 2:2;BLOCK MARK CHAR",
     "JOIN BLOCK SEPARATOR ;",
     result::ok,
     {"ab;cd", "ef"},
     1,
     4,
     0,
     0},
    {"no block", {"a", "b"}, "TOP", "JOIN BLOCK", result::gone, {"a", "b"}, 1, 1, 0, 0},
    {"the character above, typed at the cursor",
     {"héllo", "h"},
     "MULT ;GOTO 2:2",
     "COPYCHAR ABOVE",
     result::ok,
     {"héllo", "hé"},
     2,
     3,
     0,
     0},
    {"the character below", {"a", "xyz"}, "MULT ;GOTO 1:2", "COPYCHAR BELOW", result::ok, {"ay", "xyz"}, 1, 3, 0, 0},
    {"nothing above the cursor: 4, nothing typed",
     {"ab", "abcd"},
     "MULT ;GOTO 2:3",
     "COPYCHAR ABOVE",
     result::notFound,
     {"ab", "abcd"},
     2,
     3,
     0,
     0},
    {"the items of each line of the block, repeated ones dropped",
     {"c, b, a, b", "  2 ,1,", "z,y"},
     "MULT ;TOP;BLOCK MARK;GOTO 2;BLOCK MARK",
     "SORT ITEMS U",
     result::ok,
     {"a, b, c", "  1 ,2,", "z,y"},
     2,
     1,
     1,
     2},
    {"the items of the current line by value, descending, another separator",
     {"10;9;100;", "x"},
     "TOP",
     "SORT ITEMS SEPARATOR ; N D",
     result::ok,
     {"100;10;9;", "x"},
     1,
     1,
     0,
     0},
    {"ALL /pattern/ ALIGN lines the matching lines up together",
     {"x = 1  # a", "yy = 22 # b", "# alone", "z # c"},
     "TOP",
     "ALL /=/ ALIGN /#/ TIGHT",
     result::ok,
     {"x = 1   # a", "yy = 22 # b", "# alone", "z # c"},
     1,
     1,
     0,
     0},
};

TEST_F(LineCommands, EachLeavesItsTextCursorAndBlockAndUndoesInOneStep) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Document& document = open(c.start);
    ASSERT_EQ(run(c.setUp), result::ok);
    const State before = stateOf(document);
    EXPECT_EQ(run(c.command), c.result) << message();
    const State after = stateOf(document);
    EXPECT_EQ(after.lines, c.lines);
    EXPECT_EQ(after.line, c.line);
    EXPECT_EQ(after.column, c.column);
    EXPECT_EQ(after.blockFirst, c.blockFirst);
    EXPECT_EQ(after.blockLast, c.blockLast);
    if (c.lines != c.start) {
      EXPECT_EQ(run("UNDO"), result::ok);
      EXPECT_EQ(stateOf(document), before);
      EXPECT_EQ(run("REDO"), result::ok);
      EXPECT_EQ(stateOf(document), after);
    }
    EXPECT_EQ(run("QQUIT"), result::ok);
  }
}

// Items in order already and lines lined up already: nothing is edited,
// so the document stays unchanged and no undo step is made.
TEST_F(LineCommands, SortingOrAligningWhatIsInOrderChangesNothing) {
  Document& document = open({"a, b, c", "x  = 1", "yy = 2"});
  EXPECT_EQ(run("SORT ITEMS"), result::ok);
  EXPECT_EQ(message(), "SORT ITEMS: the items of 1 line were in order already");
  EXPECT_EQ(run("ALIGN /=/ ALL"), result::ok);
  EXPECT_FALSE(document.changed());
  EXPECT_NE(run("UNDO"), result::ok);
}

// REPEAT * MOVE DOWN carries the first line to the bottom, past 10^5
// lines, and stops there; one UNDO gives the file back, unchanged.
TEST_F(LineCommands, AMoveRepeatedTheLengthOfALargeFileIsOneStep) {
  constexpr std::size_t kLines = 100000;
  Lines start;
  for (std::size_t i = 1; i <= kLines; ++i) start.push_back("line " + std::to_string(i));
  Document& document = open(start);
  ASSERT_EQ(run("MULT ;TOP;BLOCK MARK;GOTO 2;BLOCK MARK"), result::ok);
  ASSERT_EQ(run("REPEAT * MOVE DOWN"), result::ok) << message();
  Lines moved = start;
  std::rotate(moved.begin(), moved.begin() + 2, moved.end());
  EXPECT_EQ(document.lines().strings(), moved);
  EXPECT_EQ(document.line(), kLines);
  EXPECT_EQ(document.blockFirst(), kLines - 1);
  EXPECT_EQ(document.blockLast(), kLines);
  EXPECT_TRUE(document.changed());
  ASSERT_EQ(run("UNDO"), result::ok);
  EXPECT_EQ(document.lines().strings(), start);
  EXPECT_EQ(document.line(), 2u);
  EXPECT_EQ(document.blockLast(), 2u);
  EXPECT_FALSE(document.changed());
  ASSERT_EQ(run("REDO"), result::ok);
  EXPECT_EQ(document.lines().strings(), moved);
}

TEST_F(LineCommands, JoiningABlockOfALargeFileIsOneLineAndOneStep) {
  constexpr std::size_t kLines = 100000;
  Lines start;
  std::string joined;
  for (std::size_t i = 1; i <= kLines; ++i) {
    start.push_back(std::to_string(i));
    joined += (i > 1 ? "," : "") + std::to_string(i);
  }
  Document& document = open(start);
  ASSERT_EQ(run("MULT ;TOP;BLOCK MARK;BOTTOM;BLOCK MARK"), result::ok);
  ASSERT_EQ(run("JOIN BLOCK SEPARATOR ,"), result::ok) << message();
  EXPECT_EQ(document.lines().strings(), Lines{joined});
  ASSERT_EQ(run("UNDO"), result::ok);
  EXPECT_EQ(document.lines().strings(), start);
  EXPECT_FALSE(document.changed());
}

}  // namespace

// DELETELINE, DUPLICATE and INSERT run on many lines (ALL, ALL NOT, REPEAT
// BLOCK) are made in one pass; MULT around the same command runs it line by
// line. Both must leave the same text, cursor, block, changed flag and
// message, and UNDO and REDO must take both back and make them again alike.
TEST_F(LineCommands, ARunOnManyLinesInOnePassLeavesWhatItsRunLineByLineLeaves) {
  struct Each {
    const char* what;
    Lines start;
    const char* setUp;
    const char* bulk;
    const char* lineByLine;
  };
  const Lines text = {"a1", "b", "a2", "b", "c", "a3"};
  const Each cases[] = {
      {"delete, the block across the deleted lines", text, "MULT GOTO 2;BLOCK MARK;GOTO 5;BLOCK MARK",
       "ALL /a/ DELETELINE", "ALL /a/ MULT DELETELINE"},
      {"delete the block's own lines", text, "MULT GOTO 2;BLOCK MARK;GOTO 2;BLOCK MARK", "ALL /b/ DELETELINE",
       "ALL /b/ MULT DELETELINE"},
      {"delete every line", text, "GOTO 3", "ALL /./ DELETELINE", "ALL /./ MULT DELETELINE"},
      {"delete those that do not match", text, "BOTTOM", "ALL NOT /a/ DELETELINE", "ALL NOT /a/ MULT DELETELINE"},
      {"insert after, the block across them", text, "MULT GOTO 1;BLOCK MARK;GOTO 3;BLOCK MARK", "ALL /a/ INSERT  x é ",
       "ALL /a/ MULT INSERT  x é "},
      {"insert an empty line", text, "TOP", "ALL /b/ INSERT", "ALL /b/ MULT INSERT"},
      {"duplicate those that do not match", text, "TOP", "ALL NOT /a/ DUPLICATE", "ALL NOT /a/ MULT DUPLICATE"},
      {"duplicate the block's lines", text, "MULT GOTO 2;BLOCK MARK;GOTO 4;BLOCK MARK", "REPEAT BLOCK DUPLICATE",
       "REPEAT BLOCK MULT DUPLICATE"},
      {"delete the block's lines", text, "MULT GOTO 2;BLOCK MARK;GOTO 4;BLOCK MARK", "REPEAT BLOCK DELETELINE",
       "REPEAT BLOCK MULT DELETELINE"},
      // A line being typed on, and lines added before, among those edited.
      {"duplicate, a line typed on", text, "MULT GOTO 3;PRIMITIVE insertchar z;INSERT new;GOTO 1", "ALL /a/ DUPLICATE",
       "ALL /a/ MULT DUPLICATE"},
      {"delete, a line typed on", text, "MULT GOTO 4;PRIMITIVE insertchar z;INSERT new;GOTO 1", "ALL /b/ DELETELINE",
       "ALL /b/ MULT DELETELINE"},
      // Lines added before it in the same action: one step for both.
      {"insert after an insert", text, "TOP", "MULT INSERT q;ALL /a/ INSERT x", "MULT INSERT q;ALL /a/ MULT INSERT x"},
      {"delete after an insert", text, "TOP", "MULT INSERT q;ALL /a/ DELETELINE",
       "MULT INSERT q;ALL /a/ MULT DELETELINE"},
      // The outer run follows its lines through the inner run's edits.
      {"a run in a run", text, "TOP", "ALL /a/ ALL /b/ DELETELINE", "ALL /a/ ALL /b/ MULT DELETELINE"},
      {"an argument DELETELINE refuses", text, "TOP", "ALL /a/ DELETELINE 2", "ALL /a/ MULT DELETELINE 2"},
  };
  for (const Each& c : cases) {
    SCOPED_TRACE(c.what);
    struct Outcome {
      int result;
      std::string message;
      State after, undone, redone, undoneAgain, redoneAgain;
    };
    auto outcome = [&](const char* command) {
      Document& document = open(c.start);
      EXPECT_EQ(run(c.setUp), result::ok);
      Outcome seen;
      seen.result = run(command);
      seen.message = message();
      seen.after = stateOf(document);
      run("UNDO");
      seen.undone = stateOf(document);
      run("REDO");
      seen.redone = stateOf(document);
      run("UNDO");
      seen.undoneAgain = stateOf(document);
      run("REDO");
      seen.redoneAgain = stateOf(document);
      EXPECT_EQ(run("QQUIT"), result::ok);
      return seen;
    };
    const Outcome bulk = outcome(c.bulk);
    const Outcome lineByLine = outcome(c.lineByLine);
    EXPECT_EQ(bulk.result, lineByLine.result);
    EXPECT_EQ(bulk.message, lineByLine.message);
    EXPECT_EQ(bulk.after, lineByLine.after);
    EXPECT_EQ(bulk.undone, lineByLine.undone);
    EXPECT_EQ(bulk.redone, lineByLine.redone);
    EXPECT_EQ(bulk.undoneAgain, lineByLine.undone);
    EXPECT_EQ(bulk.redoneAgain, lineByLine.redone);
  }
}

// A read-only document refuses the run's command as it did line by line.
TEST_F(LineCommands, ARunOnManyLinesOfAReadOnlyDocumentIsRefusedAtItsFirstLine) {
  Document& document = open({"a", "b", "a"});
  document.setReadOnly(true);
  EXPECT_NE(run("ALL /a/ DELETELINE"), result::ok);
  EXPECT_NE(message().find("the command failed on line 1 (0 lines done before it)"), std::string::npos);
  EXPECT_EQ(document.lines().strings(), (Lines{"a", "b", "a"}));
  EXPECT_FALSE(document.changed());
}

// CHANGE ... ALL edits the lines it changes and leaves those between; its
// step takes them back and makes them again, twice over. A match replaced
// by itself is counted but edits nothing: the text stays the file's.
TEST_F(LineCommands, ChangeAllIsOneStepOverTheLinesItChangedAndNoneWhereNothingDiffers) {
  const Lines start = {"a, 1", "b", "a, 2", "c, a"};
  const Lines changed = {"a = 1", "b", "a = 2", "c = a"};
  Document& document = open(start);
  ASSERT_EQ(run("GOTO 2:2"), result::ok);
  EXPECT_EQ(run("CHANGE /, / = / ALL"), result::ok);
  EXPECT_EQ(message(), "CHANGE: 3 occurrences changed in 3 lines");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(document.lines().strings(), changed);
    EXPECT_TRUE(document.changed());
    EXPECT_EQ(document.line(), 2u);
    EXPECT_EQ(document.column(), 2u);
    ASSERT_EQ(run("UNDO"), result::ok);
    EXPECT_EQ(document.lines().strings(), start);
    EXPECT_FALSE(document.changed());
    ASSERT_EQ(run("REDO"), result::ok);
  }
  EXPECT_EQ(run("CHANGE /a/a/ * ALL"), result::ok);
  EXPECT_EQ(message(), "CHANGE: 3 occurrences changed in 3 lines");
  EXPECT_EQ(document.lines().strings(), changed);
  ASSERT_EQ(run("UNDO"), result::ok);  // the first CHANGE: the second made no step
  EXPECT_EQ(document.lines().strings(), start);
  EXPECT_NE(run("UNDO"), result::ok);
  EXPECT_EQ(run("CHANGE /a/a/ ALL"), result::ok);
  EXPECT_FALSE(document.changed());
}
