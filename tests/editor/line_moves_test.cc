// What an edit does to the lines that follow it: a marked block moves with
// its lines, and the lines a per-line run chose are followed through every
// edit (a deleted, joined or split line is no longer one of them; added
// lines never are), however many there are.
#include "editor/model/line_moves.hh"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "editor/model/document.hh"

namespace {

using Ends = std::optional<std::pair<std::size_t, std::size_t>>;

TEST(LineMove, ABlockMovesWithItsLines) {
  struct Case {
    const char* what;
    LineMove move;
    Ends block;  // of the block [4, 6], 0-based
  };
  const Case cases[] = {
      {"a line added above shifts it", {1, 0, 1}, Ends({5, 7})},
      {"a line added just above its first line shifts it", {4, 0, 1}, Ends({5, 7})},
      {"lines deleted above shift it up", {0, 2, 0}, Ends({2, 4})},
      {"a line added inside grows it", {5, 0, 2}, Ends({4, 8})},
      {"a line deleted inside shrinks it", {5, 1, 0}, Ends({4, 5})},
      {"its first line deleted: the next one starts it", {4, 1, 0}, Ends({4, 5})},
      {"its last line deleted", {6, 1, 0}, Ends({4, 5})},
      {"its last line joined to the next", {6, 2, 1}, Ends({4, 6})},
      {"its first line joined to the line above leaves it", {3, 2, 1}, Ends({4, 5})},
      {"its last line split: the new line stays out", {6, 1, 2}, Ends({4, 6})},
      {"a line added after it", {7, 0, 1}, Ends({4, 6})},
      {"an edit in place of one of its lines", {5, 1, 1}, Ends({4, 6})},
      {"all its lines deleted", {3, 5, 0}, std::nullopt},
      {"lines after it deleted", {8, 3, 0}, Ends({4, 6})},
  };
  for (const Case& test : cases) EXPECT_EQ(test.move.block(4, 6), test.block) << test.what;
}

TEST(LineTargets, TheChosenLinesAreFollowedThroughEveryEdit) {
  // Lines 0, 2, 4, ..., 18 chosen; each edit comes after the run on the target before it.
  LineTargets targets({0, 2, 4, 6, 8, 10, 12, 14, 16, 18});
  std::vector<std::size_t> ran;
  auto next = [&] {
    auto line = targets.next();
    if (line) ran.push_back(*line);
    return line;
  };
  next();                     // 0
  targets.moved({0, 3, 1});   // lines 0-2 joined: target 2 is gone
  next();                     // 4 is now 2
  targets.moved({3, 0, 5});   // five lines added after it: not targets
  next();                     // 6 is now 9
  targets.moved({9, 1, 2});   // its line split: the targets below go down one
  targets.moved({12, 1, 0});  // target 8 (now 12) deleted
  targets.moved({13, 1, 1});  // an edit in place of target 10 (now 13)
  while (next()) {
  }
  EXPECT_EQ(ran, (std::vector<std::size_t>{0, 2, 9, 13, 15, 17, 19, 21}));
}

// The document tells its watchers and moves its block on every edit, undo and redo included.
TEST(LineTargets, ADocumentsEditsAndItsUndoMoveTheBlockAndTheTargets) {
  Document document(1, "");
  for (const char* line : {"a", "b", "c", "d", "e"}) document.insertLineAfter(line);
  document.closeStep({});
  document.goLine(3);
  document.markBlock();
  document.goLine(4);
  document.markBlock();
  LineTargets targets({3, 4});  // d, e
  document.watchLines(targets);
  document.goLine(1);
  StepTag tag;
  tag.group = tag.action = 2;
  document.duplicateLine();
  document.closeStep(tag);
  EXPECT_EQ(document.blockExtent(), "4-5");
  EXPECT_EQ(targets.next(), 4u);  // d moved down with the added line
  ASSERT_TRUE(document.undo());
  EXPECT_EQ(document.blockExtent(), "3-4");
  EXPECT_EQ(targets.next(), 4u);  // e is back at 4
  document.unwatchLines(targets);
}

}  // namespace
