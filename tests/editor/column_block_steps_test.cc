// NUMBER and PAD on a column block of 10^5 lines, against a plain model of
// what each line becomes: one undo step each, UNDO and REDO give back the
// text and the changed flag exactly, and saving writes what the model says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "host/result_codes.hh"
#include "tests/editor/workspace.hh"

namespace {

constexpr int kLines = 100000;

// Line i: "n" and its number in columns 2-7 (left-aligned in 6, or
// right-aligned), then text outside the block that holds a number of its
// own, which must not step.
std::string lineOf(int number, bool right = false) {
  std::string digits = std::to_string(number);
  std::string blanks(6 - digits.size(), ' ');
  return "n" + (right ? blanks + digits : digits + blanks) + " | 42";
}

std::vector<std::string> linesOf(const Document& document) { return document.lines().strings(); }

}  // namespace

TEST(ColumnBlockSteps, NumberAndPadOnAHundredThousandLinesMatchTheModelAndUndoWhole) {
  test_workspace::Workspace workspace;
  {
    std::ofstream out("numbers.txt");
    for (int i = 1; i <= kLines; ++i) out << lineOf(i) << '\n';
  }
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  auto run = [&](std::string_view command) { EXPECT_EQ(editor.runCommand(frame, command), result::ok) << command; };
  ASSERT_EQ(editor.openDocument(frame, "numbers.txt"), 0);
  const Document& document = *editor.currentDocument(frame);
  const std::vector<std::string> original = linesOf(document);
  run("GOTO 1:2");
  run("BLOCK MARK COLUMN");
  run("GOTO " + std::to_string(kLines) + ":7");
  run("BLOCK MARK COLUMN");

  run("NUMBER +1");
  std::vector<std::string> stepped;
  // The plain model of NUMBER +1: each number stepped, a 9 that grows to 10
  // taking a blank of the block, so the text after it stays in its columns.
  for (int i = 1; i <= kLines; ++i) stepped.push_back(lineOf(i + 1));
  EXPECT_EQ(linesOf(document), stepped);
  EXPECT_TRUE(document.changed());

  // PAD RIGHT right-aligns the block's text in its six columns.
  run("PAD 6 RIGHT");
  std::vector<std::string> padded;
  for (int i = 1; i <= kLines; ++i) padded.push_back(lineOf(i + 1, true));
  EXPECT_EQ(linesOf(document), padded);

  run("UNDO");
  EXPECT_EQ(linesOf(document), stepped);
  run("UNDO");
  EXPECT_EQ(linesOf(document), original);
  EXPECT_FALSE(document.changed());
  run("REDO");
  run("REDO");
  EXPECT_EQ(linesOf(document), padded);
  EXPECT_TRUE(document.changed());

  run("SAVE");
  std::ifstream saved("numbers.txt");
  std::stringstream text;
  text << saved.rdbuf();
  std::string expected;
  for (const std::string& line : padded) expected += line + '\n';
  EXPECT_EQ(text.str(), expected);
  EXPECT_FALSE(document.changed());
}
