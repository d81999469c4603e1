// Undo history and the journal that closes its steps: undo and redo give
// back every earlier text exactly; steps end where the journal says an
// action, a write of the recorder or a playback ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "editor/core/action_journal.hh"
#include "editor/model/document.hh"

namespace {

struct State {
  std::vector<std::string> lines;
  std::size_t line;
  std::size_t column;
  friend bool operator==(const State&, const State&) = default;
};

State stateOf(const Document& document) { return {document.lines().strings(), document.line(), document.column()}; }

StepTag actionTag(std::uint64_t number) {
  StepTag tag;
  tag.group = number;
  tag.action = number;
  return tag;
}

// One random edit or move; moves come before edits so the start mark matters.
void randomEdit(Document& document, std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 11);
  for (int i = 0; i < 3; ++i) {
    switch (pick(random)) {
      case 0:
        document.insertText("ab");
        break;
      case 1:
        document.insertText("é ");
        break;
      case 2:
        document.newline();
        break;
      case 3:
        document.rubout();
        break;
      case 4:
        document.deleteChar();
        break;
      case 5:
        document.splitJoin();
        break;
      case 6:
        document.insertLineAfter("new");
        break;
      case 7:
        document.truncate();
        break;
      case 8:
        document.markBlock();
        document.cursorDown();
        document.markBlock();
        document.deleteBlock();
        break;
      case 9:
        document.cursorUp();
        document.cursorRight();
        break;
      case 10:
        document.cursorDown();
        document.endLine();
        break;
      default:
        document.setText("set");
        break;
    }
  }
}

TEST(UndoHistory, UndoAndRedoGiveBackEveryStateExactly) {
  std::mt19937 random(11);
  Document document(1, "");
  document.insertLineAfter("first");
  document.insertLineAfter("second");
  document.closeStep(actionTag(1));
  State first = stateOf(document);
  std::vector<std::pair<State, State>> steps;  // as each recorded step began and ended
  for (std::uint64_t step = 2; step < 300; ++step) {
    document.markStepStart();
    State before = stateOf(document);
    randomEdit(document, random);
    if (document.closeStep(actionTag(step))) steps.emplace_back(before, stateOf(document));
  }
  ASSERT_EQ(document.history().undoCount(), steps.size() + 1);
  for (std::size_t i = steps.size(); i-- > 0;) {
    ASSERT_TRUE(document.undo());
    ASSERT_EQ(stateOf(document), steps[i].first) << "undoing step " << i;
  }
  ASSERT_TRUE(document.undo());
  EXPECT_TRUE(document.lines().empty());
  EXPECT_FALSE(document.undo());
  ASSERT_TRUE(document.redo());
  EXPECT_EQ(stateOf(document), first);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(document.redo());
    ASSERT_EQ(stateOf(document), steps[i].second) << "redoing step " << i;
  }
  EXPECT_FALSE(document.redo());
}

TEST(UndoHistory, OnlyTheNewestStepsAreKept) {
  Document document(1, "");
  document.insertLineAfter("0");
  document.closeStep(actionTag(0));
  for (std::uint64_t step = 1; step <= UndoHistory::kMaxActions + 5; ++step) {
    document.setText(std::to_string(step));
    document.closeStep(actionTag(step));
  }
  EXPECT_EQ(document.history().undoCount(), UndoHistory::kMaxActions);
  while (document.undo()) {
  }
  EXPECT_EQ(document.content(), "5");
  // The text it started from (its saved state) is forgotten: never "unchanged" again.
  EXPECT_TRUE(document.changed());
}

// Ten times the limit: the text is never touched, only the oldest actions'
// steps go; undo stops at the oldest action kept, and the document stays
// changed (its saved text is among the forgotten).
TEST(UndoHistory, TenTimesTheLimitKeepsTheTextAndTheNewestActions) {
  Document document(1, "");
  const std::size_t actions = 10 * UndoHistory::kMaxActions;
  for (std::uint64_t action = 1; action <= actions; ++action) {
    document.setText(std::to_string(action));
    document.closeStep(actionTag(action));
  }
  EXPECT_EQ(document.content(), std::to_string(actions));
  EXPECT_EQ(document.history().actionCount(), UndoHistory::kMaxActions);
  std::size_t undone = 0;
  while (document.undo()) ++undone;
  EXPECT_EQ(undone, UndoHistory::kMaxActions);
  EXPECT_EQ(document.content(), std::to_string(actions - UndoHistory::kMaxActions));
  EXPECT_TRUE(document.changed());
  while (document.redo()) {
  }
  EXPECT_EQ(document.content(), std::to_string(actions));
}

// A run's steps (a playback's keys, a macro's commands) count as one action
// and are forgotten together, never cut: the oldest actions go first.
TEST(UndoHistory, ARunIsOneActionOfTheLimitAndIsForgottenWhole) {
  Document document(1, "");
  document.insertLineAfter("start");
  document.closeStep(actionTag(1));
  StepTag run = actionTag(2);
  run.replay = 99;
  const std::size_t steps = 3 * UndoHistory::kMaxActions;
  for (std::size_t step = 1; step <= steps; ++step) {
    document.insertLineAfter("run " + std::to_string(step));
    run.group = run.action = 100 + step;
    ASSERT_TRUE(document.closeStep(run));
  }
  EXPECT_EQ(document.history().actionCount(), 2u);
  for (std::uint64_t action = 3; action < 3 + UndoHistory::kMaxActions - 2; ++action) {
    document.setText("action " + std::to_string(action));
    document.closeStep(actionTag(action));
  }
  EXPECT_EQ(document.history().actionCount(), UndoHistory::kMaxActions);
  EXPECT_EQ(document.history().undoReplay(), 0u);
  // One more forgets the oldest action (the first line), the run stays whole.
  document.setText("one more");
  document.closeStep(actionTag(1'000'000));
  EXPECT_EQ(document.history().actionCount(), UndoHistory::kMaxActions);
  EXPECT_TRUE(document.history().holdsUndoReplay(99));
  // And the next one forgets the whole run.
  document.setText("and another");
  document.closeStep(actionTag(1'000'001));
  EXPECT_FALSE(document.history().holdsUndoReplay(99));
  EXPECT_EQ(document.history().actionCount(), UndoHistory::kMaxActions);
}

// A run's steps, folded every so often while it runs and once more when it
// ends, still give back the text before it and after it exactly, whatever
// its edits were and wherever they fell.
TEST(UndoHistory, AFoldedRunGivesBackTheTextBeforeAndAfterIt) {
  std::mt19937 random(33);
  Document document(1, "");
  for (int line = 0; line < 40; ++line) document.insertLineAfter("line " + std::to_string(line));
  document.closeStep(actionTag(1));
  const auto before = document.lines().strings();
  StepTag run = actionTag(2);
  run.replay = 7;
  for (std::uint64_t step = 0; step < 2 * UndoHistory::kCompactEvery + 500; ++step) {
    document.markStepStart();
    randomEdit(document, random);
    if (document.lineCount() < 5) document.insertLineAfter("more");
    run.group = run.action = 10 + step;
    document.closeStep(run);
  }
  document.markReplayEnd(7);
  const auto after = document.lines().strings();
  EXPECT_LT(document.history().undoCount(), 20u);
  EXPECT_EQ(document.history().actionCount(), 2u);
  while (document.history().undoReplay() == 7) ASSERT_TRUE(document.undo(true));
  EXPECT_EQ(document.lines().strings(), before);
  while (document.history().redoReplay() == 7) ASSERT_TRUE(document.redo(true));
  EXPECT_EQ(document.lines().strings(), after);
}

// A long recording's lines, each a step of its own: the oldest are forgotten
// first, and undo and redo still take a line at a time through all the rest.
TEST(UndoHistory, OnlyTheNewestOfTheRecordersLinesAreKept) {
  Document document(1, "");
  StepTag write;
  write.kind = StepTag::Kind::recorderWrite;
  constexpr std::size_t kForgotten = 5;
  constexpr std::size_t kLines = UndoHistory::kMaxActions + kForgotten;
  auto lineText = [](std::size_t line) { return "\"primitive line " + std::to_string(line) + "\""; };
  for (std::size_t line = 1; line <= kLines; ++line) {
    document.markStepStart();
    document.insertLineAfter(lineText(line));
    write.group = write.action = line;
    ASSERT_TRUE(document.closeStep(write));
  }
  EXPECT_EQ(document.history().undoCount(), UndoHistory::kMaxActions);
  for (std::size_t group : {kForgotten + 1, kLines / 2, kLines - 1}) EXPECT_TRUE(document.history().holdsUndo(group));
  EXPECT_FALSE(document.history().holdsUndo(kForgotten));
  // After the step of line n is undone, line n - 1 is the last and current one.
  auto endsAt = [&](std::size_t line) {
    return document.lineCount() == line && document.line() == line && document.content() == lineText(line);
  };
  for (std::size_t line = kLines - 1; line >= kForgotten; --line) {
    ASSERT_TRUE(document.undo());
    ASSERT_TRUE(endsAt(line)) << "undoing to line " << line;
    ASSERT_EQ(document.history().undoGroup(), line == kForgotten ? std::nullopt : std::optional<std::uint64_t>(line));
  }
  EXPECT_FALSE(document.undo());
  for (std::size_t line = kForgotten + 1; line <= kLines; ++line) {
    ASSERT_TRUE(document.redo());
    ASSERT_TRUE(endsAt(line)) << "redoing line " << line;
  }
  EXPECT_EQ(document.history().undoCount(), UndoHistory::kMaxActions);
  EXPECT_EQ(document.lines()[kLines / 2], lineText(kLines / 2 + 1));
}

TEST(UndoHistory, SavingWithAnEditPendingMakesThatEditTheSavedState) {
  auto directory = std::filesystem::temp_directory_path() / ("undo-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  Document document(1, (directory / "saved.txt").string());
  document.insertLineAfter("kept");
  document.closeStep(actionTag(1));
  document.insertLineAfter("saved");
  std::string error;
  ASSERT_EQ(document.save(error), Document::SaveResult::ok) << error;
  document.closeStep(actionTag(2));
  EXPECT_FALSE(document.changed());
  ASSERT_TRUE(document.undo());
  EXPECT_TRUE(document.changed());
  ASSERT_TRUE(document.redo());
  EXPECT_FALSE(document.changed());
  std::filesystem::remove_all(directory);
}

// Steps that stay on one line which already held text join into the step
// before them; undo and redo must still give back where each joined run began
// and ended, and a run that comes back to its first text leaves no step.
TEST(UndoHistory, StepsJoinedOnOneLineGiveBackTheirEnds) {
  Document document(1, "");
  document.insertLineAfter("start");
  document.closeStep(actionTag(1));
  StepTag typing;
  typing.kind = StepTag::Kind::typing;
  std::vector<State> ends{stateOf(document)};
  std::uint64_t action = 10;
  for (char c : std::string("ab cd")) {
    typing.action = ++action;
    typing.group = action;
    typing.typedBlank = c == ' ';
    document.markStepStart();
    document.insertText(std::string(1, c));
    ASSERT_TRUE(document.closeStep(typing));
    if (c == ' ' || c == 'd') ends.push_back(stateOf(document));
  }
  EXPECT_EQ(document.history().undoCount(), 3u);  // the first line, "ab ", "cd"
  for (std::size_t i = ends.size() - 1; i-- > 0;) {
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(stateOf(document), ends[i]) << "undoing to end " << i;
  }
  for (std::size_t i = 1; i < ends.size(); ++i) {
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(stateOf(document), ends[i]) << "redoing to end " << i;
  }

  StepTag write;
  write.kind = StepTag::Kind::recorderWrite;
  write.group = 99;
  for (const char* text : {"written", "written more", "startab cd"}) {
    document.setText(text);
    document.closeStep(write);
  }
  EXPECT_EQ(document.history().undoCount(), 3u);  // the writes came back to where they began
  ASSERT_TRUE(document.undo());
  EXPECT_EQ(stateOf(document), ends[1]);
}

// Steps of every kind, joined or not as their tags and places decide, with
// edits and moves at several places of a line inside one step and undos and
// redos between them: each step in the history, however it came together,
// gives back where it began when undone and where it ended when redone.
// A run down a file (REPEAT * of a playback): each line's edit is a step of
// the one action, joined to the steps before it as they go; one undo gives
// back the text before the run, one redo the text after it.
TEST(UndoHistory, ARunDownAFileIsOneStepThatGivesBackBothEnds) {
  Document document(1, "");
  for (const char* text : {"a, 1", "b, 2", "c, 3", "d, 4", "e, 5"}) document.insertLineAfter(text);
  document.closeStep(actionTag(1));
  document.top();
  const State before = stateOf(document);
  document.markStepStart();
  for (int line = 1; line <= 5; ++line) {
    document.endLine();
    document.insertText(";");
    if (line == 2) document.insertLineAfter("inserted");  // a line the run adds
    if (line == 4) document.deleteLine();                 // and one it deletes
    document.closeStep(actionTag(2));
    document.cursorDown();
    document.beginLine();
  }
  const State after = stateOf(document);
  ASSERT_EQ(after.lines, (std::vector<std::string>{"a, 1;", "b, 2;", "inserted", "c, 3;", "e, 5;"}));
  EXPECT_EQ(document.history().undoCount(), 2u);
  ASSERT_TRUE(document.undo());
  EXPECT_EQ(stateOf(document), before);
  ASSERT_TRUE(document.redo());
  EXPECT_EQ(document.lines(), after.lines);
}

TEST(UndoHistory, JoinedStepsGiveBackEveryStateExactly) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 random(seed);
    auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    Document document(1, "");
    document.insertLineAfter("plain text of a line");
    document.insertLineAfter("é€ and more é");
    document.insertLineAfter("");
    document.closeStep(actionTag(1));
    std::vector<std::pair<State, State>> undone;  // (begin, end) of each step in the history after the first
    std::vector<std::pair<State, State>> redone;
    std::uint64_t action = 1;
    for (int round = 0; round < 600; ++round) {
      if (below(12) == 0 && !undone.empty()) {
        for (std::size_t n = 1 + below(3); n > 0 && !undone.empty(); --n) {
          ASSERT_TRUE(document.undo());
          ASSERT_EQ(stateOf(document), undone.back().first) << "seed " << seed << " round " << round;
          redone.push_back(undone.back());
          undone.pop_back();
        }
        if (below(2) == 0 && !redone.empty()) {
          ASSERT_TRUE(document.redo());
          ASSERT_EQ(stateOf(document), redone.back().second) << "seed " << seed << " round " << round;
          undone.push_back(redone.back());
          redone.pop_back();
        }
        continue;
      }
      StepTag tag;
      tag.kind = std::array{StepTag::Kind::typing, StepTag::Kind::recorderWrite, StepTag::Kind::action}[below(3)];
      tag.action = ++action;
      tag.group = below(2) == 0 ? action - 1 : action;
      tag.typedBlank = below(3) == 0;
      document.markStepStart();
      State begin = stateOf(document);
      for (std::size_t edits = 1 + below(3); edits > 0; --edits) {
        switch (below(17)) {
          case 0:
            document.moveTo(1 + below(document.lineCount()), 1 + below(24));
            break;
          case 1:
            document.cursorLeft();
            break;
          case 2:
            document.cursorRight();
            break;
          case 3:
          case 4:
            document.insertText("ab");
            break;
          case 5:
            document.insertText("é");
            break;
          case 6:
          case 7:
            document.rubout();
            break;
          case 8:
            document.deleteChar();
            break;
          case 9:
            document.replaceText("Z€");
            break;
          case 10:
            document.truncate();
            break;
          case 11:
            document.newline();
            break;
          case 12:
            document.splitJoin();
            break;
          case 13:
            document.insertLineAfter("in");
            break;
          case 14:
            document.setText("set " + std::to_string(round));
            break;
          case 15: {
            // A few lines in a new order, one of them left out at times (a sort, a unique).
            if (document.lineCount() == 0) break;
            const std::size_t first = 1 + below(document.lineCount());
            const std::size_t count = std::min<std::size_t>(1 + below(4), document.lineCount() - first + 1);
            std::vector<std::uint32_t> order(count);
            std::iota(order.begin(), order.end(), 0u);
            std::shuffle(order.begin(), order.end(), random);
            if (count > 1 && below(3) == 0) order.pop_back();
            document.reorderLines(first, count, order);
            break;
          }
          default:
            document.deleteWordLeft();
            break;
        }
      }
      std::size_t steps = document.history().undoCount();
      if (!document.closeStep(tag)) continue;
      std::size_t now = document.history().undoCount();
      if (now == steps + 1) {
        undone.emplace_back(begin, stateOf(document));
        redone.clear();
      } else if (now == steps) {
        ASSERT_TRUE(redone.empty());
        ASSERT_FALSE(undone.empty()) << "the first step does not join";
        undone.back().second = stateOf(document);
      } else {
        // Back where the step it joined began: the two cancel.
        ASSERT_EQ(now + 1, steps);
        ASSERT_FALSE(undone.empty());
        ASSERT_EQ(document.lines(), undone.back().first.lines) << "seed " << seed << " round " << round;
        undone.pop_back();
      }
    }
    while (!undone.empty()) {
      ASSERT_TRUE(document.undo());
      ASSERT_EQ(stateOf(document), undone.back().first) << "seed " << seed << " undoing at the end";
      redone.push_back(undone.back());
      undone.pop_back();
    }
    while (!redone.empty()) {
      ASSERT_TRUE(document.redo());
      ASSERT_EQ(stateOf(document), redone.back().second) << "seed " << seed << " redoing at the end";
      redone.pop_back();
    }
  }
}

class Journal : public ::testing::Test {
protected:
  Journal() {
    documents_.push_back(std::make_shared<Document>(1, ""));
    documents_.push_back(std::make_shared<Document>(2, ""));
  }
  Document& home() { return *documents_[0]; }
  Document& macro() { return *documents_[1]; }
  // What the recorder does through the host interface, one call.
  void write(auto&& change) {
    auto call = journal_.hostCall();
    journal_.enterAction();
    change(macro());
    journal_.leaveAction();
  }

  std::vector<std::shared_ptr<Document>> documents_;
  ActionJournal journal_{documents_};
};

TEST_F(Journal, RecorderWritesStayOutOfTheActionAndJoinLineByLine) {
  // A typed key whose record notification writes a new line and then extends it.
  journal_.enterAction();
  journal_.noteTyped("a");
  home().insertText("a");
  write([](Document& d) { d.insertLineAfter("\"PRIMITIVE  INSERTCHAR 'a"); });
  write([](Document& d) { d.insertText("'\""); });
  journal_.leaveAction();
  journal_.enterAction();
  journal_.noteCommand();
  home().insertText("b");
  write([](Document& d) { d.insertLineAfter("\"primitive cursorleft\""); });
  journal_.leaveAction();

  EXPECT_EQ(home().history().undoCount(), 2u);
  EXPECT_EQ(macro().history().undoCount(), 2u);
  EXPECT_NE(home().history().undoGroup(), macro().history().undoGroup());
  ASSERT_TRUE(macro().undo());
  EXPECT_EQ(macro().lines(), std::vector<std::string>{"\"PRIMITIVE  INSERTCHAR 'a'\""});
}

// A recording's writes as the recorder makes them: a character line started,
// typed into and closed, whole lines inserted after it. Undo takes them back
// a line at a time, the last line first, and redo brings each back; a write
// after an undo starts afresh from there.
TEST_F(Journal, TheRecordersLinesAreUndoneAndRedoneOneAtATime) {
  auto startLine = [&](const char* start) {
    write([&](Document& d) {
      d.insertLineAfter(std::string("\"PRIMITIVE  INSERTCHAR '") + start + " ");
      d.endLine();
      d.rubout();
    });
  };
  auto type = [&](const char* text) { write([&](Document& d) { d.insertText(text); }); };
  auto insert = [&](const char* line) { write([&](Document& d) { d.insertLineAfter(line); }); };
  std::vector<State> lineEnds{stateOf(macro())};
  startLine("a");
  for (const char* text : {"b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"}) type(text);
  type("'");
  type("\"");
  lineEnds.push_back(stateOf(macro()));
  insert("\"primitive cursorleft\"");
  lineEnds.push_back(stateOf(macro()));
  insert("\"tqi PRIMITIVE ENDLINE\"");
  lineEnds.push_back(stateOf(macro()));
  startLine("x");
  type("'\"");
  lineEnds.push_back(stateOf(macro()));
  ASSERT_EQ(macro().history().undoCount(), 4u);

  for (std::size_t i = lineEnds.size() - 1; i-- > 0;) {
    ASSERT_TRUE(macro().undo());
    EXPECT_EQ(stateOf(macro()), lineEnds[i]) << "undoing to line end " << i;
  }
  EXPECT_FALSE(macro().undo());
  for (std::size_t i = 1; i < lineEnds.size(); ++i) {
    ASSERT_TRUE(macro().redo());
    EXPECT_EQ(stateOf(macro()), lineEnds[i]) << "redoing to line end " << i;
  }

  ASSERT_TRUE(macro().undo());
  ASSERT_TRUE(macro().undo());
  insert("\"primitive newline\"");
  EXPECT_FALSE(macro().redo());
  ASSERT_TRUE(macro().undo());
  EXPECT_EQ(stateOf(macro()), lineEnds[2]);
  ASSERT_TRUE(macro().undo());
  EXPECT_EQ(stateOf(macro()), lineEnds[1]);
}

TEST_F(Journal, AnActionThatAWriteSplitIsStillOneStep) {
  journal_.enterAction();
  journal_.noteCommand();
  home().insertLineAfter("before the write");
  write([](Document& d) { d.insertLineAfter("written"); });
  home().insertLineAfter("after the write");
  journal_.leaveAction();
  EXPECT_EQ(home().history().undoCount(), 1u);
  ASSERT_TRUE(home().undo());
  EXPECT_TRUE(home().lines().empty());
  EXPECT_EQ(macro().lineCount(), 1u);
}

TEST_F(Journal, EverythingAReplayedEventDoesBelongsToThePlayback) {
  journal_.enterAction();  // RECORD /p
  {
    auto module = journal_.moduleCall();
    write([](Document& d) { d.insertLineAfter("the halt's write"); });
    for (const char* text : {"x", "y"}) {
      auto replayed = journal_.event();
      journal_.enterAction();
      journal_.noteTyped(text);
      home().insertText(text);
      // A host call made while a replayed event is processed is the playback's too.
      write([&](Document& d) { d.insertText(text); });
      journal_.leaveAction();
    }
  }
  journal_.leaveAction();
  EXPECT_EQ(home().history().undoCount(), 1u);
  EXPECT_EQ(macro().history().undoCount(), 2u);
  EXPECT_EQ(home().history().undoGroup(), macro().history().undoGroup());
  ASSERT_TRUE(macro().undo());
  EXPECT_EQ(macro().lines(), std::vector<std::string>{"the halt's write"});
}

TEST_F(Journal, TypedCharactersJoinIntoWords) {
  for (char c : std::string("ab cd")) {
    journal_.enterAction();
    std::string text(1, c);
    journal_.noteTyped(text);
    home().insertText(text);
    journal_.leaveAction();
  }
  // A command between typed characters ends the word.
  journal_.enterAction();
  journal_.noteCommand();
  journal_.leaveAction();
  journal_.enterAction();
  journal_.noteTyped("e");
  home().insertText("e");
  journal_.leaveAction();
  std::vector<std::string> undone;
  while (home().undo()) undone.push_back(home().content());
  EXPECT_EQ(undone, (std::vector<std::string>{"ab cd", "ab ", ""}));
}

}  // namespace
