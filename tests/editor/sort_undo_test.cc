// SORT's undo step: undoing and redoing a sort gives back the text, the
// cursor, the block and the changed flag exactly, with other edits before
// and after it in the history.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"

namespace {

namespace fs = std::filesystem;

struct State {
  std::vector<std::string> lines;
  TextPosition position;
  bool changed;
  friend bool operator==(const State&, const State&) = default;
};

State stateOf(const Document& document) {
  return {document.lines().strings(),
          {document.line(), document.column(), document.blockFirst(), document.blockLast(), document.blockLeft(),
           document.blockRight(), document.columnBlock()},
          document.changed()};
}

struct Case {
  const char* name;
  std::vector<const char*> mark;  // commands that mark the block, if any
  const char* sort;
  std::vector<std::string> sorted;
};

// The file's lines with "x" inserted after line 3 before the sort.
const Case kCases[] = {
    {"plain", {}, "SORT", {"Apple 10", "apple 10", "fig 2", "kiwi 7", "pear 3", "pear 3", "x"}},
    {"descending", {}, "SORT DESCENDING", {"x", "pear 3", "pear 3", "kiwi 7", "fig 2", "apple 10", "Apple 10"}},
    {"unique, a line dropped", {}, "SORT UNIQUE", {"Apple 10", "apple 10", "fig 2", "kiwi 7", "pear 3", "x"}},
    {"unique any case in a block, a line dropped",
     {"GOTO 2", "BLOCK MARK", "GOTO 5", "BLOCK MARK"},
     "SORT UNIQUE ANYCASE",
     {"pear 3", "Apple 10", "fig 2", "x", "pear 3", "kiwi 7"}},
    {"a block by a field's value",
     {"GOTO 3", "BLOCK MARK", "GOTO 7", "BLOCK MARK"},
     "SORT FIELD 2 NUMERIC DESCENDING",
     {"pear 3", "Apple 10", "apple 10", "kiwi 7", "pear 3", "fig 2", "x"}},
    {"a column block",
     {"GOTO 2:2", "BLOCK MARK COLUMN", "GOTO 6:3", "BLOCK MARK COLUMN"},
     "SORT",
     {"pear 3", "x", "pear 3", "fig 2", "Apple 10", "apple 10", "kiwi 7"}},
};

class SortUndo : public ::testing::Test {
protected:
  SortUndo() : folder_(fs::temp_directory_path() / ("sort-undo-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "fruit.txt") << "pear 3\nApple 10\nfig 2\napple 10\npear 3\nkiwi 7\n";
  }
  ~SortUndo() override { fs::remove_all(folder_); }
  fs::path folder_;
};

}  // namespace

TEST_F(SortUndo, UndoAndRedoOfASortGiveBackEveryStateAroundIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Editor editor(standardCommands());
    Frame& frame = editor.instance(1);
    auto run = [&](std::string_view command) { EXPECT_EQ(editor.runCommand(frame, command), result::ok) << command; };
    ASSERT_EQ(editor.openDocument(frame, (folder_ / "fruit.txt").string()), 0);
    const Document& document = *editor.currentDocument(frame);
    // A step before the sort and two after it that change the count of
    // lines inside the sorted range; each action starts with its moves, so
    // undoing it puts the cursor back where the action began.
    run("GOTO 3");
    std::vector<State> states{stateOf(document)};
    run("INSERT x");
    states.push_back(stateOf(document));
    std::string sort = "MULT ;";
    for (const char* mark : c.mark) sort += std::string(mark) + ";";
    run(sort + c.sort);
    EXPECT_EQ(document.lines().strings(), c.sorted);
    states.push_back(stateOf(document));
    run("MULT ;GOTO 2;DUPLICATE");
    states.push_back(stateOf(document));
    run("MULT ;GOTO 4;DELETELINE");
    states.push_back(stateOf(document));

    for (int round = 0; round < 2; ++round) {
      for (std::size_t k = states.size() - 1; k > 0; --k) {
        run("UNDO");
        EXPECT_EQ(stateOf(document), states[k - 1]) << "undo to state " << k - 1 << ", round " << round;
      }
      for (std::size_t k = 1; k < states.size(); ++k) {
        run("REDO");
        EXPECT_EQ(stateOf(document), states[k]) << "redo to state " << k << ", round " << round;
      }
    }
  }
}
