// The terminal front end's pure parts: what a line looks like on screen,
// what a terminal key means, how panes share the rows, and the prompt's
// line editing, the message line and the ALL lines of the menus.
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/terminal/command_line_input.hh"
#include "editor/terminal/completion.hh"
#include "editor/terminal/display_line.hh"
#include "editor/terminal/find_prompts.hh"
#include "editor/terminal/key_actions.hh"
#include "editor/terminal/key_input.hh"
#include "editor/terminal/line_editor.hh"
#include "editor/terminal/matching_lines.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/questions.hh"
#include "editor/terminal/terminal_help.hh"
#include "editor/terminal/text_area.hh"
#include "editor/text/strings.hh"

namespace {

class Utf8Locale : public ::testing::Environment {
public:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};
const auto* const kLocale = ::testing::AddGlobalTestEnvironment(new Utf8Locale);

std::string joined(const std::vector<DisplayPiece>& pieces) {
  std::string text;
  for (const DisplayPiece& piece : pieces) text += piece.text;
  return text;
}

TEST(DisplayLine, EveryClusterIsOnePieceAndBadBytesShowEscaped) {
  struct Case {
    std::string line;
    std::string shown;
    std::size_t pieces;
    int cellOfColumn4;
  };
  const Case cases[] = {
      {"abc", "abc", 3, 3},
      {"a\xff"
       "bc",
       "a\\xFFbc", 4, 6},
      {"\tx", "        x", 2, 10},  // a tab reaches the next tab stop
      {"ab\tx", "ab      x", 4, 8},
      {"\x01x", "^Ax", 2, 4},
      {"\xc3\xa9t\xe2\x82\xac", "\xc3\xa9t\xe2\x82\xac", 3, 3},
      // A lead byte without its continuation is a byte of its own.
      {"\xc3"
       "A",
       "\\xC3A", 2, 6},
      {"", "", 0, 3},
      // A letter and its accent, an emoji ZWJ sequence: one piece each, the
      // columns within it at its cell.
      {"e\xcc\x81xy", "e\xcc\x81xy", 3, 2},
      {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbbx", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbbx", 2, 2},
      {"\xe4\xb8\xad\xf0\x9f\x87\xab\xf0\x9f\x87\xb7x", "\xe4\xb8\xad\xf0\x9f\x87\xab\xf0\x9f\x87\xb7x", 3, 4},
      // A combining mark with no letter before it is drawn on a blank.
      {"\xcc\x81"
       "ab",
       " \xcc\x81"
       "ab",
       3, 3},
  };
  for (const Case& c : cases) {
    auto pieces = displayPieces(c.line);
    EXPECT_EQ(joined(pieces), c.shown) << c.line;
    EXPECT_EQ(pieces.size(), c.pieces) << c.line;
    EXPECT_EQ(cursorCell(pieces, 4), c.cellOfColumn4) << c.line;
  }
}

TEST(DisplayLine, ScrollKeepsTheCursorCellInside) {
  EXPECT_EQ(scrollFor(5, 10), 0);
  EXPECT_EQ(scrollFor(10, 10), 1);
  EXPECT_EQ(scrollFor(25, 10), 16);
}

TEST(DisplayLine, AScrolledLineShowsFromTheColumnThatKeepsTheCursorInside) {
  std::string wide;
  for (int i = 0; i < 50; ++i) wide += "\xe7\x95\x8c";  // two cells each
  struct Case {
    std::string line;
    std::size_t cursor;
    int width;
    std::size_t first;
    int cell;
  };
  const Case cases[] = {
      {"abc", 2, 10, 1, 1},
      {"abc", 20, 10, 11, 9},  // past the end every column is a cell
      {"abcdefghijkl", 10, 10, 1, 9},
      {"abcdefghijkl", 11, 10, 2, 9},
      {wide, 30, 10, 26, 8},  // wide characters: fewer columns fit
      {wide, 3, 10, 1, 4},
  };
  for (const Case& c : cases) {
    std::size_t first = firstShownColumn(c.line, c.cursor, c.width);
    EXPECT_EQ(first, c.first) << c.line << " cursor " << c.cursor;
    EXPECT_EQ(cellFrom(c.line, first, c.cursor), c.cell) << c.line << " cursor " << c.cursor;
  }
  EXPECT_EQ(joined(visiblePieces("abcdefghijkl", 3, 4)), "cdef");
  EXPECT_EQ(joined(visiblePieces(wide, 1, 5)), wide.substr(0, 9));  // the cut piece is drawn only if it fits
}

TEST(DisplayLine, AHugeLineIsLaidOutOnlyAsFarAsTheScreenShows) {
  std::string huge(10'000'000, 'x');
  std::size_t end = huge.size() + 1;
  std::size_t first = firstShownColumn(huge, end, 80);
  EXPECT_EQ(first, end - 79);
  EXPECT_EQ(cellFrom(huge, first, end), 79);
  EXPECT_LE(visiblePieces(huge, first, 80).size(), 80u);
  EXPECT_EQ(visiblePieces(huge, 1, 80).size(), 80u);
}

TEST(KeyInput, TerminalKeysBecomeEditorKeysOrFrontEndActions) {
  ModifiedKeys modified{600, 601, -1, -1, -1, 602, 603, 604, 605, 606};
  struct Case {
    bool keyCode;
    std::uint32_t value;
    std::string expected;  // key name, "!action", or "unknown NAME"
  };
  const Case cases[] = {
      {true, KEY_LEFT, "Left"},    {true, KEY_HOME, "Home"}, {true, KEY_NPAGE, "PageDown"},
      {true, KEY_IC, "Insert"},    {true, KEY_DC, "Delete"}, {true, KEY_BACKSPACE, "Backspace"},
      {false, 127, "Backspace"},   {false, 9, "Tab"},        {false, 13, "Enter"},
      {false, 27, "Escape"},       {true, KEY_F(1), "F1"},   {true, KEY_F(8), "F8"},
      {true, 600, "C-Home"},       {true, 601, "C-End"},     {false, 'a', "a"},
      {false, 0xE9, "\xc3\xa9"},   {false, 0x20AC, "#256"},  {false, 7, "!goToLine"},
      {true, 602, "C-Left"},       {true, 603, "C-Right"},   {true, 604, "A-Delete"},
      {true, KEY_SLEFT, "S-Left"}, {true, KEY_SR, "S-Up"},   {true, KEY_SEND, "S-End"},
      {false, 3, "C-C"},           {false, 24, "C-X"},       {false, 22, "C-V"},
      {false, 11, "C-K"},          {false, 4, "C-D"},        {true, KEY_F(10), "!menus"},
      {false, 17, "!exit"},        {false, 14, "!nextDoc"},  {false, 1, "unknown Ctrl-A"},
      {true, KEY_F(11), "F11"},    {false, 6, "!find"},      {true, KEY_F(9), "!findNext"},
      {false, 18, "!replace"},     {true, KEY_F(12), "F12"}, {true, KEY_F(20), "unknown F20"},
      {true, 605, "A-Up"},         {true, 606, "A-Down"},    {false, 5, "C-E"},
  };
  const std::pair<UiAction, const char*> actions[] = {
      {&KeyActions::goToLine, "goToLine"},    {&KeyActions::openMenu, "menus"}, {&KeyActions::exit, "exit"},
      {&KeyActions::nextDocument, "nextDoc"}, {&KeyActions::find, "find"},      {&KeyActions::findNext, "findNext"},
      {&KeyActions::replace, "replace"}};
  auto actionName = [&](UiAction action) {
    for (auto [known, name] : actions)
      if (known == action) return std::string(name);
    return std::string("another");
  };
  for (const Case& c : cases) {
    Input input = translateKey(c.keyCode, c.value, modified);
    std::string got = input.kind == Input::Kind::key       ? input.key.name()
                      : input.kind == Input::Kind::action  ? "!" + actionName(input.action)
                      : input.kind == Input::Kind::unknown ? "unknown " + input.name
                                                           : "other";
    EXPECT_EQ(got, c.expected) << c.value;
  }
  EXPECT_EQ(translateKey(false, 0x20AC, modified).text, "\xe2\x82\xac");
  EXPECT_EQ(translateKey(true, KEY_RESIZE, modified).kind, Input::Kind::resize);
  EXPECT_TRUE(translateAlt('r').isAction(&KeyActions::recorderMenu));
  EXPECT_TRUE(translateAlt('M').isAction(&KeyActions::openMenu));
  EXPECT_EQ(translateAlt('z').kind, Input::Kind::unknown);
  EXPECT_EQ(translateAlt('j').key.name(), "A-J");
  EXPECT_EQ(translateAlt(127).key.name(), "A-Backspace");
  EXPECT_EQ(translateAltKeyCode(KEY_BACKSPACE)->key.name(), "A-Backspace");
  EXPECT_FALSE(translateAltKeyCode(KEY_LEFT));
  // Alt sent as Escape before the key: Escape and Up is Alt-Up.
  EXPECT_EQ(translateAltKeyCode(KEY_UP)->key.name(), "A-Up");
  EXPECT_EQ(translateAltKeyCode(KEY_DOWN)->key.name(), "A-Down");
  EXPECT_EQ(translateAlt('G').key.name(), "A-G");
  EXPECT_EQ(translateAlt('y').key.name(), "A-Y");
}

// A row shadowed by an earlier one with the same arrival, or written so
// that the decoder never reaches it (Alt with a small letter), is dead: each
// row must come back from the decoder as itself.
TEST(KeyTable, EveryRowDecodesToItselfAndSaysWhatItDoes) {
  ModifiedKeys modified;
  int spare = 700;
  for (const KeyRow& row : keyTable())
    if (row.arrives.kind == KeyArrival::Kind::modified) modified.*row.arrives.modified = spare++;
  auto decode = [&](const KeyArrival& arrives) -> Input {
    switch (arrives.kind) {
      case KeyArrival::Kind::control:
        return translateKey(false, arrives.value, modified);
      case KeyArrival::Kind::alt:
        return translateAlt(arrives.value);
      case KeyArrival::Kind::function:
        return translateKey(true, static_cast<std::uint32_t>(KEY_F(static_cast<int>(arrives.value))), modified);
      case KeyArrival::Kind::code:
        return translateKey(true, arrives.value, modified);
      case KeyArrival::Kind::altCode:
        return translateAltKeyCode(static_cast<int>(arrives.value)).value_or(Input());
      case KeyArrival::Kind::modified:
        return translateKey(true, static_cast<std::uint32_t>(modified.*arrives.modified), modified);
    }
    return {};
  };
  std::set<int> ranks;
  std::set<std::pair<KeyArrival::Kind, std::uint32_t>> arrivals;
  for (const KeyRow& row : keyTable()) {
    std::string which = row.arrives.userName() + " #" + std::to_string(&row - keyTable().data());
    std::uint32_t value = row.arrives.kind == KeyArrival::Kind::modified
                              ? static_cast<std::uint32_t>(modified.*row.arrives.modified)
                              : row.arrives.value;
    EXPECT_TRUE(arrivals.insert({row.arrives.kind, value}).second) << which << " is in the table twice";
    EXPECT_FALSE(row.arrives.kind == KeyArrival::Kind::alt && value >= 'a' && value <= 'z')
        << which << ": Alt with a letter is written in capitals";
    EXPECT_NE(row.key == 0, row.action == nullptr) << which << ": a row sends a key or runs a handler";
    Input got = decode(row.arrives);
    EXPECT_EQ(got.kind, row.input().kind) << which;
    EXPECT_EQ(got.key.code(), row.key) << which;
    EXPECT_TRUE(got.action == row.action) << which;
    EXPECT_TRUE(!row.action || !row.says.empty()) << which << " has no words for the help";
    if (row.hintRank > 0) {
      EXPECT_TRUE(ranks.insert(row.hintRank).second) << which << ": two hints at one place";
      EXPECT_FALSE(row.hint.empty()) << which;
    }
  }
  EXPECT_EQ(keyHints().front(), "F1 help");
}

TEST(DisplayLine, ACellLeadsBackToTheColumnDrawnThere) {
  auto pieces = displayPieces("a\tb");
  for (auto [cell, column] :
       std::initializer_list<std::pair<int, std::size_t>>{{0, 1}, {1, 2}, {7, 2}, {8, 3}, {9, 4}, {12, 7}})
    EXPECT_EQ(columnAtCell(pieces, cell), column) << cell;
  // A click on either cell of an emoji sequence of three code points goes to its first column.
  auto emoji = displayPieces("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbbx");
  for (auto [cell, column] : std::initializer_list<std::pair<int, std::size_t>>{{0, 1}, {1, 1}, {2, 4}, {3, 5}})
    EXPECT_EQ(columnAtCell(emoji, cell), column) << cell;
}

TEST(KeyInput, KeysWithoutAFunctionAreNamedAsAUserNamesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"kRIT5", "C-Right"},        {"kLFT3", "A-Left"},         {"kUP2", "S-Up"},     {"kDN6", "C-S-Down"},
      {"kHOM7", "C-A-Home"},       {"kNXT8", "C-S-A-PageDown"}, {"kDC5", "C-Delete"}, {"KEY_SLEFT", "S-Left"},
      {"KEY_SNEXT", "S-PageDown"}, {"KEY_BEG", "Beg"},          {"kRIT9", "kRIT9"},   {"kFOO5", "kFOO5"},
  };
  for (auto [curses, user] : cases) EXPECT_EQ(userKeyName(curses), user) << curses;
}

TEST(Layout, CollapsedWindowsTakeOneRowAndTheFocusedPaneTheRest) {
  std::vector<Pane> panes = {{1, 1, false, false}, {2, 1, false, true}, {0, 2, true, false}};
  arrange(panes, 1, 20);
  // 20 rows: the collapsed title 1, the others 2 each at the least; 15 spare split 7/7 plus 1 to the focused.
  EXPECT_EQ(panes[0].top, 1);
  EXPECT_EQ(panes[0].rows, 8);
  EXPECT_EQ(panes[1].top, 10);
  EXPECT_EQ(panes[1].rows, 9);
  EXPECT_EQ(panes[2].top, 20);
  EXPECT_EQ(panes[2].rows, 0);
  EXPECT_FALSE(panes[2].hidden);
}

TEST(Layout, PanesThatDoNotFitAreDroppedFromTheEndButNeverTheFocusedOne) {
  std::vector<Pane> panes = {{1, 1, false, false}, {2, 1, false, false}, {3, 1, false, true}};
  arrange(panes, 1, 4);
  EXPECT_FALSE(panes[0].hidden);
  EXPECT_TRUE(panes[1].hidden);
  EXPECT_FALSE(panes[2].hidden);
  EXPECT_EQ(panes[2].top, 3);
  EXPECT_EQ(panes[2].rows, 1);
}

TEST(LineEditor, EditsByCharacterWithinTheLimit) {
  LineEditor line("na\xc3\xafve", 6);
  EXPECT_EQ(line.cursor(), 5u);
  line.apply(Input::ofKey(Key(keycode::backspace)));
  line.apply(Input::ofKey(Key(314)));  // Left
  line.apply(Input::ofKey(Key::forCharacter("\xe2\x82\xac"), "\xe2\x82\xac"));
  EXPECT_EQ(line.text(), "na\xc3\xaf\xe2\x82\xacv");
  line.apply(Input::ofKey(Key('x'), "x"));
  line.apply(Input::ofKey(Key('y'), "y"));  // past the limit of 6: refused
  EXPECT_EQ(line.text(), "na\xc3\xaf\xe2\x82\xacxv");
  line.apply(Input::ofKey(Key(313)));  // Home
  line.apply(Input::ofKey(Key(319)));  // Delete
  EXPECT_EQ(line.text(), "a\xc3\xaf\xe2\x82\xacxv");
  EXPECT_FALSE(line.apply(Input::ofKey(Key(315))));  // Up is not the line's
  line.apply(Input::ofAction(&KeyActions::clearLine));
  EXPECT_EQ(line.text(), "");
  EXPECT_EQ(LineEditor("abcdef", 3).text(), "abc");
}

TEST(LineEditor, StepsAndErasesACharacterAsAPersonSeesIt) {
  const std::string accented = "e\xcc\x81";                                  // e + combining acute
  const std::string coder = "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb";  // woman ZWJ laptop
  LineEditor line(accented + "x" + coder, 20);
  line.apply(Input::ofKey(Key(keycode::backspace)));
  EXPECT_EQ(line.text(), accented + "x");
  line.apply(Input::ofKey(Key(313)));  // Home
  line.apply(Input::ofKey(Key(316)));  // Right, over the letter and its accent
  EXPECT_EQ(line.cursor(), 2u);
  line.apply(Input::ofKey(Key('y'), "y"));
  EXPECT_EQ(line.text(), accented + "yx");
  line.apply(Input::ofKey(Key(314)));  // Left
  line.apply(Input::ofKey(Key(314)));
  line.apply(Input::ofKey(Key(319)));  // Delete
  EXPECT_EQ(line.text(), "yx");
}

// An offered text is selected: the first character typed replaces it,
// Delete drops it, Backspace and the moves keep it and edit from there.
TEST(LineEditor, AnOfferedTextIsSelectedUntilAKeyKeepsOrReplacesIt) {
  struct Case {
    Input key;
    std::string text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {Input::ofKey(Key(','), ","), ",", 1},
      {Input::ofKey(Key(keycode::deleteKey)), "", 0},
      {Input::ofKey(Key(keycode::right)), "record1.tq", 10},
      {Input::ofKey(Key(keycode::end)), "record1.tq", 10},
      {Input::ofKey(Key(keycode::home)), "record1.tq", 0},
      {Input::ofKey(Key(keycode::left)), "record1.tq", 9},
      {Input::ofKey(Key(keycode::backspace)), "record1.t", 9},
  };
  for (const Case& c : cases) {
    LineEditor line = LineEditor::offering("record1.tq");
    EXPECT_TRUE(line.selected());
    line.apply(c.key);
    EXPECT_EQ(line.text(), c.text) << c.key.key.name();
    EXPECT_EQ(line.cursor(), c.cursor) << c.key.key.name();
    EXPECT_FALSE(line.selected()) << c.key.key.name();
    // Once kept or replaced, typing adds to it.
    line.apply(Input::ofKey(Key('x'), "x"));
    EXPECT_EQ(line.text().find('x'), c.cursor) << c.key.key.name();
  }
  EXPECT_FALSE(LineEditor::offering("").selected());
  EXPECT_FALSE(LineEditor("typed").selected());
}

}  // namespace

// The prompts' texts go between a delimiter neither of them holds.
// The reads of a one-key question, scripted: quiet ticks and resizes are no answer.
struct ScriptedReads {
  std::vector<Input> inputs;
  std::size_t next = 0;
  int draws = 0;
  bool ending = false;
  OneKeyPrompt prompt() {
    return OneKeyPrompt([this] { return next < inputs.size() ? inputs[next++] : Input(); }, [this] { ++draws; },
                        [this] { return ending || next > inputs.size() + 50; });
  }
};

TEST(OneKeyPrompt, WaitsThroughQuietTicksAndResizesForTheKey) {
  Input resize;
  resize.kind = Input::Kind::resize;
  ScriptedReads reads{{Input(), Input(), resize, Input(), Input::ofKey(Key(331))}};
  Input answer = reads.prompt().ask();
  EXPECT_EQ(answer.kind, Input::Kind::key);
  EXPECT_EQ(answer.key.code(), 331);
  EXPECT_EQ(reads.draws, 2);  // before the wait and after the resize

  // Letters outside the choices are passed over, either case chooses; Escape always ends the wait.
  ScriptedReads choices{
      {Input(), Input::ofKey(Key('x'), "x"), Input::ofAction(&KeyActions::find), Input::ofKey(Key('R'), "R")}};
  EXPECT_EQ(choices.prompt().askLetter("rd"), 'r');
  ScriptedReads escaped{{Input::ofKey(Key('x'), "x"), Input::ofKey(Key(keycode::escape))}};
  EXPECT_EQ(escaped.prompt().askLetter("rd"), 0);
}

TEST(OneKeyPrompt, AnEditorThatMustEndAnswersEscape) {
  ScriptedReads reads{{}};
  reads.ending = true;
  EXPECT_TRUE(OneKeyPrompt::isEscape(reads.prompt().ask()));
}

TEST(MessageLog, KeepsEachMessageOnceAndWrapsLongOnesWhole) {
  MessageLog log;
  for (const char* text : {"saved", "saved", "", "a b c d e f g h", "saved"}) log.add(text);
  const std::vector<std::string> expected = {
      std::string(MessageLog::kTitle), "saved", "a b c", "  d e", "  f g", "  h", "saved"};
  EXPECT_EQ(log.lines(6), expected);
  // A word longer than the line is cut inside it.
  MessageLog word;
  word.add("abcdefghij");
  EXPECT_EQ(word.lines(6), (std::vector<std::string>{std::string(MessageLog::kTitle), "abcdef", "  ghij"}));
  for (std::size_t i = 0; i < MessageLog::kLimit + 5; ++i) log.add(std::to_string(i));
  auto kept = log.lines(80);
  EXPECT_EQ(kept.size(), MessageLog::kLimit + 1);
  EXPECT_EQ(kept.back(), std::to_string(MessageLog::kLimit + 4));
}

// Ten times the limit: the newest messages stay, in order, and the log
// stays its size.
TEST(MessageLog, TenTimesTheLimitKeepsTheNewest) {
  MessageLog log;
  for (std::size_t i = 0; i < 10 * MessageLog::kLimit; ++i) log.add(std::to_string(i));
  auto kept = log.lines(80);
  ASSERT_EQ(kept.size(), MessageLog::kLimit + 1);
  EXPECT_EQ(kept[1], std::to_string(9 * MessageLog::kLimit));
  EXPECT_EQ(kept.back(), std::to_string(10 * MessageLog::kLimit - 1));
}

// Ten times the limit: the newest lines stay, and Up walks back through
// all of them.
TEST(CommandHistory, TenTimesTheLimitKeepsTheNewestLines) {
  CommandHistory history;
  std::string error;
  for (std::size_t i = 0; i < 10 * CommandHistory::kMaxLines; ++i)
    ASSERT_TRUE(history.add("INSERT " + std::to_string(i), error)) << error;
  ASSERT_EQ(history.lines().size(), CommandHistory::kMaxLines);
  EXPECT_EQ(history.lines().front(), "INSERT " + std::to_string(9 * CommandHistory::kMaxLines));
  std::size_t walked = 0;
  for (auto line = history.older(""); line; line = history.older("")) ++walked;
  EXPECT_EQ(walked, CommandHistory::kMaxLines);
}

TEST(MessageLog, AMessageTooLongForItsRowsSaysWhereTheRestIs) {
  EXPECT_EQ(messageRows("short", 10, 2), std::vector<std::string>{"short"});
  EXPECT_EQ(messageRows("two rows of it", 8, 2), (std::vector<std::string>{"two rows", "of it"}));
  auto rows = messageRows(std::string(60, 'x') + " THE END", 40, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(displayPieces(rows[0]).size(), 40u);
  EXPECT_TRUE(rows[0].ends_with("(Ctrl-T: all of it)")) << rows[0];
  // The note comes after a whole word.
  EXPECT_EQ(messageRows("the cursor found no line further up or down, and so on", 40, 1),
            std::vector<std::string>{"the cursor found ... (Ctrl-T: all of it)"});
}

// A run's progress is news only while the run goes on, and the log Ctrl-T
// shows keeps what else the line said.
// A command line the user did not type speaks in the key's name or in none.
TEST(MessageLine, ACommandTheUserDidNotTypeIsNotNamedInItsMessages) {
  struct Case {
    const char* message;
    const char* commandLine;
    const char* by;
    const char* shown;
  };
  const Case cases[] = {
      {"LOCATE: \"x\" not found", "LOCATE /x/ WRAP", "", "\"x\" not found"},
      {"BLOCK COPY: no block is marked", "BLOCK COPY", "Ctrl-C", "Ctrl-C: no block is marked"},
      {"NUMBER: no number at or after the cursor", "number +1", "Alt-+", "Alt-+: no number at or after the cursor"},
      {"notes.txt is read-only: it cannot be written", "DELETELINE", "Ctrl-K",
       "notes.txt is read-only: it cannot be written"},
      {"REPEAT: repetition 2 of 3 failed", "LOCATE /x/", "", "REPEAT: repetition 2 of 3 failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutCommandName(c.message, c.commandLine, c.by), c.shown) << c.message;
}

// The recorder's numbered head is for scripts; the user reads the words.
TEST(MessageLine, TheRecordersCodeHeadIsLeftOutOfWhatTheUserReads) {
  const std::pair<const char*, const char*> cases[] = {
      {"(REC -8) No recording is running", "No recording is running"},
      {"(REC 1) The editor refused the name", "The editor refused the name"},
      {"(-7) Nothing has been recorded", "Nothing has been recorded"},
      {"(see below) text", "(see below) text"},
      {"(REC -8) ", "(REC -8) "},
      {"(REC) text", "(REC) text"},
      {"Saved notes.txt, 2 lines", "Saved notes.txt, 2 lines"},
  };
  for (auto [sent, shown] : cases) EXPECT_EQ(inUsersWords(sent), shown) << sent;
}

// A message too long for one row breaks after its sentence (a question's
// choices are read together), else before a remark in brackets.
TEST(MessageLog, AMessageOnTwoRowsBreaksBetweenItsPhrases) {
  std::string offer =
      "notes.txt has unsaved work from an editor that ended. R: recover it, D: discard it, "
      "Escape: open as on disk";
  EXPECT_EQ(messageRows(offer, 80, 2),
            (std::vector<std::string>{"notes.txt has unsaved work from an editor that ended.",
                                      "R: recover it, D: discard it, Escape: open as on disk"}));
  // Without a sentence, before a remark in brackets.
  EXPECT_EQ(messageRows("Recording into /home/someone/.config/tarq/record1.tq (not saved until you save it)", 80, 2),
            (std::vector<std::string>{"Recording into /home/someone/.config/tarq/record1.tq",
                                      "(not saved until you save it)"}));
  // No sentence to break after: between words, as before.
  EXPECT_EQ(messageRows("aaaa bbbb cccc", 10, 2), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
}

TEST(MessageLine, AProgressReportGoesWithItsRunAndNeverReachesTheLog) {
  MessageLine line;
  line.show("saved");
  line.noteShown();
  for (const char* report : {"REPEAT 1 of 9", "REPEAT 5 of 9"}) {
    line.showProgress(report);
    line.noteShown();
  }
  line.endRun();
  EXPECT_TRUE(line.empty());
  // What the run said after its last report stays in sight.
  line.showProgress("REPEAT 9 of 9");
  line.show("REPEAT: the macro failed");
  line.noteShown();
  line.endRun();
  EXPECT_EQ(line.text(), "REPEAT: the macro failed");
  // Once its run is over, the text of a report is a message like any other.
  line.show("REPEAT 9 of 9");
  line.noteShown();
  EXPECT_EQ(line.log().lines(80), (std::vector<std::string>{std::string(MessageLog::kTitle), "saved",
                                                            "REPEAT: the macro failed", "REPEAT 9 of 9"}));
}

TEST(MatchingLines, ThePatternGoesBetweenADelimiterItDoesNotHold) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"x", "ALL /x/ RECORD /p"},     {"  a/b  ", "ALL |a/b| RECORD /p"}, {"not  x y", "ALL NOT /x y/ RECORD /p"},
      {"NOT", "ALL /NOT/ RECORD /p"},  // a pattern of its own, not the word
      {"a/|,#!%;:@~", std::nullopt},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(matchingLinesCommand(answer, "RECORD /p"), expected) << answer;
}

TEST(SearchPrompt, PicksADelimiterTheTextsDoNotHold) {
  EXPECT_EQ(findCommand("a b"), "LOCATE /a b/ WRAP");
  EXPECT_EQ(findCommand("x/y"), "LOCATE |x/y| WRAP");
  EXPECT_EQ(replaceCommand("a/b", "c|d", false), "CHANGE ,a/b,c|d, * ALL");
  EXPECT_EQ(replaceCommand("a", "", true), "CHANGE /a// * BLOCK");
  std::string every = "/|,;:!#%&=~^@+-_'\"?.<>*()[]{}$\\`";
  EXPECT_EQ(findCommand(every), std::nullopt);
}

// Only a line number becomes a command line; anything else is not run (nor recorded).
TEST(GotoPrompt, OnlyALineNumberBecomesACommand) {
  EXPECT_EQ(goToCommand("12"), "GOTO 12");
  EXPECT_EQ(goToCommand(" 7 "), "GOTO 7");
  for (std::string_view bad : {"", "0", "-3", "x", "3 4", "12a"}) EXPECT_EQ(goToCommand(bad), std::nullopt) << bad;
}

TEST(CommandHistory, WalksBackAndForthKeepingTheDraftAndSurvivesARestart) {
  auto folder = std::filesystem::path(testing::TempDir()) / ("history-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  auto file = folder / "tarq" / "history";
  std::string error;
  {
    CommandHistory history(file);
    for (const char* line : {"TOP", "", "INSERT a", "INSERT a", "BOTTOM"})
      EXPECT_TRUE(history.add(line, error)) << error;
    EXPECT_EQ(history.lines(), (std::vector<std::string>{"TOP", "INSERT a", "BOTTOM"}));
    EXPECT_EQ(history.older("half typed"), "BOTTOM");
    EXPECT_EQ(history.older(""), "INSERT a");
    EXPECT_EQ(history.older(""), "TOP");
    EXPECT_EQ(history.older(""), std::nullopt);
    EXPECT_EQ(history.newer(), "INSERT a");
    EXPECT_EQ(history.newer(), "BOTTOM");
    EXPECT_EQ(history.newer(), "half typed");
    EXPECT_EQ(history.newer(), std::nullopt);
  }
  CommandHistory again(file);
  EXPECT_EQ(again.lines(), (std::vector<std::string>{"TOP", "INSERT a", "BOTTOM"}));
  std::filesystem::remove_all(folder);
}

TEST(CommandHistory, AFileThatCannotBeWrittenIsReportedAndTheLineKept) {
  // A file where the history's folder should be: not writable, even for root.
  auto blocker = std::filesystem::path(testing::TempDir()) / ("blocker-" + std::to_string(::getpid()));
  std::ofstream(blocker) << "not a folder\n";
  auto file = blocker / "tarq" / "history";
  CommandHistory history(file);
  std::string error;
  EXPECT_FALSE(history.add("TOP", error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(history.older(""), "TOP");
  std::filesystem::remove(blocker);
}

TEST(CommandCompletion, CompletesAsFarAsTheNamesAgree) {
  const std::vector<std::string> names = {"QQUIT", "QUIT", "RECORD", "REDO", "REPEAT", "TOP"};
  struct Case {
    const char* typed;
    std::optional<std::string> completed;
  };
  for (const Case& c : std::vector<Case>{{"to", "TOP "},
                                         {"re", "RE"},
                                         {"rec", "RECORD "},
                                         {"q", "Q"},
                                         {"x", std::nullopt},
                                         {"TOP ", std::nullopt},
                                         {"", ""}})
    EXPECT_EQ(completeCommand(c.typed, names), c.completed) << c.typed;
}

// Tab in the command line completes the word being typed as the commands'
// rows allow there: a command's name, a keyword, a parameter's name, the
// file TQ opens, a macro where a command takes one (also in the command
// line REPEAT or ALL runs); the names that fit come too, for a second Tab.
TEST(CommandCompletion, TheLastWordIsCompletedAsWhatTheCommandTakesThere) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(::testing::TempDir()) / "completion";
  fs::remove_all(folder);
  fs::create_directories(folder / "notes");
  for (const char* name : {"notes.txt", "numbers.txt", ".hidden"}) std::ofstream(folder / name) << "x\n";
  const std::string at = folder.string() + "/";
  auto expected = [](std::string_view head) { return standardCommands().expectedWords(head); };
  auto macros = [] { return std::vector<std::string>{"record1", "record2", "tidy"}; };
  struct Case {
    std::string line;
    std::optional<std::string> completed;
    std::size_t choices;
  };
  const Case cases[] = {
      {"ma", "MACRO", 2},
      {"tq " + at + "nu", "tq " + at + "numbers.txt", 1},
      {"tq " + at + "no", "tq " + at + "notes", 2},
      {"tq " + at + "notes/", std::nullopt, 0},  // an empty folder
      {"tq " + at + ".h", "tq " + at + ".hidden", 1},
      {"tq " + at + "notes.txt /a", "tq " + at + "notes.txt /asis ", 1},
      {"MACRO t", "MACRO tidy ", 1},
      {"repeat * macro rec", "repeat * macro record", 2},
      {"all /x/ macro ti", "all /x/ macro tidy ", 1},
      {"MACROS RUN ti", "MACROS RUN tidy ", 1},
      {"MACROS BIND F8 r", "MACROS BIND F8 record", 2},
      {"MACROS BIND t", std::nullopt, 0},  // the key comes first
      {"MACROS r", "MACROS R", 2},         // RENAME, RUN
      {"LOCATE /ti", std::nullopt, 0},     // inside the text
      {"LOCATE /a b/ ba", "LOCATE /a b/ BACK ", 1},
      {"change /a/b/ r", "change /a/b/ REGEX ", 1},
      {"case upper w", "case upper WORD ", 1},
      {"case w", std::nullopt, 0},  // UPPER, LOWER or TITLE first
      {"block m", "block MARK ", 1},
      {"block mark c", "block mark C", 2},  // CHAR, COLUMN
      {"set rin", "set RING ", 1},
      {"set ring o", "set ring O", 2},  // its values: ON, OFF
      {"set ring of", "set ring OFF ", 1},
      {"repeat 3 to", "repeat 3 TOP ", 1},
      {"top x", std::nullopt, 0},
      {"nosuch x", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    auto completion = completeCommandLine(c.line, expected, macros);
    ASSERT_EQ(completion.has_value(), c.completed.has_value()) << c.line;
    if (!completion) continue;
    EXPECT_EQ(completion->text, *c.completed) << c.line;
    EXPECT_EQ(completion->choices.size(), c.choices) << c.line;
  }
  // The choices of a folder are listed by their own names, a folder with its '/'.
  EXPECT_EQ(completeFileName(at + "n")->choices, (std::vector<std::string>{"notes.txt", "notes/", "numbers.txt"}));
  fs::remove_all(folder);
}

TEST(CommandCompletion, ASecondTabListsTheNamesWholeThatFitTheLine) {
  LineEditor line("rec");
  TabPresses tab;
  std::optional<Completion> names = completeFrom("rec", {"record1", "record2", "recent"}, CaseRule::exact);
  tab.press(line, names, 80);
  EXPECT_EQ(line.text(), "rec");
  EXPECT_EQ(tab.shown(), "Tab again lists the 3 names that begin so");
  tab.press(line, names, 80);
  EXPECT_EQ(tab.shown(), "recent  record1  record2");
  tab.other();
  EXPECT_EQ(tab.shown(), "");
  EXPECT_EQ(choicesLine({"alpha", "beta", "gamma", "delta"}, 24), "alpha  beta  (2 more)");
  tab.press(line, std::nullopt, 80);
  EXPECT_EQ(tab.shown(), "Tab: no name begins with rec");
}

// The help the terminal registers comes from its key translation: every key
// it gives a meaning (an action, or an editor key of another name) has a line
// in what HELP shows, saying what it does. The keys are asked for here over
// wider ranges than the help walks, so a mapping added outside them shows.
TEST(TerminalHelp, EveryKeyTheTerminalBindsIsInTheHelp) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  editor.helpSections().set(terminalKeyHelp());
  ASSERT_EQ(editor.runCommand(frame, "HELP"), 0);
  const std::vector<std::string> help = editor.currentDocument(frame)->lines().strings();
  auto lineOf = [&](const std::string& name) -> std::string {
    for (const std::string& line : help)
      if (line.starts_with("  " + name + " ")) return line;
    return {};
  };
  auto expectListed = [&](const std::string& name, const Input& input) {
    if (input.kind == Input::Kind::key && input.key.name() == name) return;
    if (input.kind != Input::Kind::key && input.kind != Input::Kind::action) return;
    std::string line = lineOf(name);
    ASSERT_FALSE(line.empty()) << name << " is bound but not in the help";
    std::string what = input.kind == Input::Kind::action ? describeAction(input.action) : input.key.description();
    EXPECT_FALSE(what.empty()) << name << " has no words for what it does";
    EXPECT_NE(line.find(what), std::string::npos) << line;
  };
  for (std::uint32_t value = 1; value < 27; ++value)
    expectListed("Ctrl-" + std::string(1, static_cast<char>(value + '@')), translateKey(false, value, {}));
  for (int number = 0; number <= 63; ++number)
    expectListed(text::concat({"F", std::to_string(number)}),
                 translateKey(true, static_cast<std::uint32_t>(KEY_F(number)), {}));
  for (std::uint32_t character = '!'; character <= '~'; ++character)
    expectListed("Alt-" + std::string(1, static_cast<char>(std::toupper(static_cast<int>(character)))),
                 translateAlt(character));
  // What a user looks for, in the user's words.
  const std::pair<const char*, const char*> wanted[] = {
      {"Ctrl-F", "finds it"},    {"F9", "finds the last text again"}, {"Ctrl-R", "replacement"},
      {"Ctrl-G", "line number"}, {"Ctrl-N", "next document"},         {"Ctrl-W", "splits"},
      {"Ctrl-Z", "undoes"},      {"Ctrl-Q", "leaves tarq"},           {"F10", "opens the menus"},
      {"Alt-A", "Macros menu"},  {"Ctrl-K", "deletes the line"},      {"Alt-Backspace", "deletes the word before"},
  };
  for (auto [name, what] : wanted) EXPECT_NE(lineOf(name).find(what), std::string::npos) << name;
}

// The man page names every key the terminal gives a meaning and every
// function key of the editor's table, so a key added is a key documented.
TEST(ManPage, NamesEveryKeyOfTheTerminalAndEveryFunctionKey) {
  std::ifstream file(TARQ_MAN_PAGE);
  ASSERT_TRUE(file) << TARQ_MAN_PAGE;
  std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // groff's escaped hyphen as a plain one.
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
  auto named = [&](const std::string& key) {
    for (std::size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + 1)) {
      std::size_t end = at + key.size();
      // Whole names only: F1 is not F10, Alt-D is not Alt-Delete.
      bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(page[at - 1]));
      bool after = end == page.size() || !std::isalnum(static_cast<unsigned char>(page[end]));
      if (before && after) return true;
    }
    return false;
  };
  std::vector<std::string> keys;
  for (const TerminalKey& key : terminalKeys()) keys.push_back(key.name);
  for (Key key : Key::specialKeys())
    if (key.name().size() > 1 && key.name()[0] == 'F' && std::isdigit(static_cast<unsigned char>(key.name()[1])))
      keys.push_back(key.name());
  ASSERT_GT(keys.size(), 30u);
  for (const std::string& key : keys) EXPECT_TRUE(named(key)) << "the man page leaves out " << key;
}
