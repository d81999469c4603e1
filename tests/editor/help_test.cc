// The help document is made from the tables the editor runs on: every
// command has its description, and a key shows what it is bound to now.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/commands/command_line.hh"
#include "editor/commands/command_registry.hh"
#include "editor/commands/help_command.hh"
#include "editor/commands/parameters.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

}  // namespace

TEST(Help, EveryCommandSaysWhatItDoesAndHowToWriteIt) {
  for (const CommandRow& command : commandRows()) {
    EXPECT_FALSE(command.what.empty()) << command.name;
    ASSERT_FALSE(command.forms().empty()) << command.name;
    for (const std::string& form : command.forms())
      EXPECT_TRUE(text::equalIgnoreCase(CommandLineView::parse(form).name, command.name))
          << command.name << ": " << form;
  }
}

TEST(Help, ShowsEachKeysBindingAsItIsNow) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  frame.keys().bindAction(Key(331), "MACRO tidy");
  frame.keys().bindToKey(Key(330), Key(314));
  auto lines = helpLines(frame);
  EXPECT_TRUE(hasLine(lines, "  F8          runs MACRO tidy"));
  EXPECT_TRUE(hasLine(lines, "  F7          does what Left does"));
  // Keys doing their own function say what they do, the primitive or command after it.
  EXPECT_TRUE(hasLine(lines, "  Left        moves the cursor left (cursorleft)"));
  EXPECT_TRUE(hasLine(lines, "  Backspace   deletes the character before the cursor (rubout)"));
  EXPECT_TRUE(hasLine(lines, "  F11         types the macro counter and steps it (COUNTER)"));
  EXPECT_TRUE(hasLine(lines, "  Play back N times...           RECORD /p COUNT (or *)"));
  // MACRO takes the name alone: the whole argument is the name.
  EXPECT_TRUE(hasLine(lines, "      MACRO name"));
}

// Each parameter with what it holds, then how SET writes it (or the values
// it reads) and its default.
TEST(Help, ListsEveryParameterWithItsValuesAndDefault) {
  Editor editor(standardCommands());
  auto lines = helpLines(editor.instance(1));
  for (const ParameterRow& row : parameterRows()) {
    auto named = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with("  " + row.shownName() + " ") && line.ends_with(row.what);
    });
    EXPECT_NE(named, lines.end()) << row.name;
  }
  EXPECT_TRUE(hasLine(lines, "      SET TABKEY TAB|SPACES (default TAB)"));
  EXPECT_TRUE(hasLine(lines, "      SET RECORDOLDER ASK|APPEND|ERASE|KEEP|PUSH|CANCEL"));
  EXPECT_TRUE(hasLine(lines, "      SET ACTION.NNN command"));
  EXPECT_TRUE(hasLine(lines, "      reads ON|OFF (default OFF)"));
  EXPECT_TRUE(hasLine(lines, "      SET RECORDMODULE name (default DIZUZERE)"));
}

TEST(Help, OpensReadOnlyUnchangedAndReplacesTheOneBefore) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  ASSERT_EQ(editor.runCommand(frame, "HELP"), 0);
  ASSERT_EQ(editor.runCommand(frame, "HELP"), 0);
  ASSERT_EQ(editor.documents().size(), 1u);
  auto help = editor.currentDocument(frame);
  EXPECT_TRUE(help->readOnly());
  EXPECT_FALSE(help->changed());
  EXPECT_EQ(editor.runCommand(frame, "QUIT"), 0);
  EXPECT_TRUE(editor.documents().empty());
}

// A front end registers its keys and menus; one started again (a second
// terminal) replaces its sections in place rather than adding copies.
TEST(Help, EndsWithTheFrontEndsSectionsEachTitleOnce) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  editor.helpSections().set({"Terminal keys:", "  Ctrl-Q      old"});
  editor.helpSections().set({"Menus:", "  File"});
  editor.helpSections().set({"Terminal keys:", "  Ctrl-Q      quits"});
  editor.helpSections().set({});
  ASSERT_EQ(editor.runCommand(frame, "HELP"), 0);
  const std::vector<std::string> lines = editor.currentDocument(frame)->lines().strings();
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "Terminal keys:", "  Ctrl-Q      quits", "", "Menus:", "  File"}));
}
