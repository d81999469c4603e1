// The command registry: each command is one row, found by its name in any
// case, and a row cannot be written without its confinement rule or its
// handler.
#include "editor/commands/command_registry.hh"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/parameters.hh"
#include "editor/commands/standard_commands.hh"
#include "editor/core/editor.hh"
#include "editor/text/strings.hh"

// A rule, a handler and a parameter's setting are named by the row: none
// has a default, none takes a null or a pointer that may be one, and one
// kind of function does not stand in for another, so a row that leaves its
// rule out (its handler then stands where the rule goes) does not compile.
static_assert(!std::is_default_constructible_v<Required<ConfinementRule>>);
static_assert(!std::is_constructible_v<Required<ConfinementRule>, std::nullptr_t>);
static_assert(!std::is_constructible_v<Required<ConfinementRule>, ConfinementRule*>);
static_assert(!std::is_constructible_v<Required<ConfinementRule>, CommandHandler&>);
static_assert(!std::is_constructible_v<Required<ConfinementRule>, ParameterAssign&>);
static_assert(!std::is_default_constructible_v<Required<CommandHandler>>);
static_assert(!std::is_constructible_v<Required<CommandHandler>, std::nullptr_t>);
static_assert(!std::is_default_constructible_v<Required<ParameterAssign>>);
static_assert(std::is_constructible_v<Required<ConfinementRule>, ConfinementRule&>);
static_assert(std::is_constructible_v<Required<CommandHandler>, CommandHandler&>);
// So are its arguments and its handler: a row that leaves its forms out
// (what it does then stands where they go) does not compile.
static_assert(!std::is_default_constructible_v<arguments::Syntax>);
static_assert(!std::is_constructible_v<arguments::Syntax, const char*>);
static_assert(!std::is_constructible_v<arguments::Syntax, std::string_view>);
static_assert(!std::is_default_constructible_v<CommandRun>);
static_assert(!std::is_constructible_v<CommandRun, std::nullptr_t>);
static_assert(!std::is_constructible_v<CommandRun, ConfinementRule&>);
static_assert(std::is_constructible_v<CommandRun, CommandHandler&>);
static_assert(std::is_constructible_v<CommandRun, ArgumentHandler&>);

namespace {

std::string lowered(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(CommandRegistry, EachRowIsFoundByItsOwnUpperCaseName) {
  ASSERT_FALSE(commandRows().empty());
  for (const CommandRow& row : commandRows()) {
    EXPECT_EQ(std::string(row.name), text::upper(row.name));
    // A second row of the same name would never be found.
    EXPECT_EQ(findCommand(row.name), &row) << row.name;
  }
  EXPECT_EQ(findCommand("NOSUCHCOMMAND"), nullptr);
}

// Each command runs when written in lower case: none is answered as unknown
// (a name too long for the interpreter's folding would be).
TEST(CommandRegistry, EveryCommandRunsByItsNameInAnyCase) {
  for (const CommandRow& row : commandRows()) {
    Editor editor(standardCommands());
    editor.settings().moduleName = "TQ_NO_SUCH_MODULE";  // RECORD loads nothing
    Frame& frame = editor.instance(1);
    editor.runCommand(frame, lowered(row.name));
    for (const std::string& message : editor.takeMessages())
      EXPECT_FALSE(message.starts_with("unknown command")) << row.name << ": " << message;
  }
}

// A name that is no command is answered with the nearest ones, nearest first.
TEST(CommandRegistry, AnUnknownNameSuggestsTheNearestCommands) {
  struct Case {
    const char* typed;
    std::string message;
  };
  const Case cases[] = {
      {"SAVEE", "unknown command: SAVEE; did you mean SAVE?"},
      {"quti", "unknown command: quti; did you mean QUIT or QQUIT?"},
      {"LOCTE /x/", "unknown command: LOCTE; did you mean LOCATE?"},
      {"REPAET 2 TOP", "unknown command: REPAET; did you mean REPEAT?"},
      {"MACR", "unknown command: MACR; did you mean MACRO or MACROS?"},
      {"XYZZYPLUGH", "unknown command: XYZZYPLUGH"},
  };
  for (const Case& c : cases) {
    Editor editor(standardCommands());
    Frame& frame = editor.instance(1);
    editor.takeMessages();
    EXPECT_LT(editor.runCommand(frame, c.typed), 0) << c.typed;
    auto messages = editor.takeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.typed;
    EXPECT_EQ(messages[0], c.message);
  }
}

TEST(ParameterRows, EachParameterIsFoundByItsNameInLowerCase) {
  Editor editor(standardCommands());
  Frame& frame = editor.instance(1);
  editor.newDocument(frame);
  for (const ParameterRow& row : parameterRows()) {
    EXPECT_EQ(std::string(row.name), text::upper(row.name));
    // A family's member (key.97, action.97, EXISTS./, MENUACTIVE.TK_RECSTART) answers too.
    std::string member = row.name == "MENUACTIVE." ? "tk_recstart" : row.name == "EXISTS." ? "/" : "97";
    std::string name = lowered(row.name) + (row.name.ends_with('.') ? member : "");
    EXPECT_TRUE(queryParameter(editor, frame, name)) << name;
  }
}

// The names that begin a form or an item of a table's first cell ("`A`,
// `B [x]`"); "key.NNN" names the family "KEY." too.
std::set<std::string> namesIn(std::string_view cell) {
  std::set<std::string> named;
  for (std::size_t at = 0; at < cell.size(); ++at) {
    if (at > 0 && cell[at - 1] != '`' && !(at > 1 && cell.substr(at - 2, 2) == ", ")) continue;
    std::size_t end = at;
    while (end < cell.size() && (std::isalpha(static_cast<unsigned char>(cell[end])) || cell[end] == '.')) ++end;
    std::string name = text::upper(cell.substr(at, end - at));
    named.insert(name.substr(0, name.find('.') + 1));
    named.insert(name);
  }
  return named;
}

// A table row's cells, without the bars around them.
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t at = 1, end; (end = line.find(" |", at)) != std::string::npos; at = end + 2)
    cells.emplace_back(text::trim(std::string_view(line).substr(at, end - at)));
  return cells;
}

bool hasWord(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    auto letter = [&](std::size_t i) { return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); };
    if ((at == 0 || !letter(at - 1)) && !letter(at + word.size())) return true;
  }
  return false;
}

// The rows of the tables of the guide's sections `sections`.
std::vector<std::string> tableRows(const std::set<std::string>& sections) {
  std::ifstream guide(TARQ_DOCS_DIR "/session-scripts.md");
  EXPECT_TRUE(guide);
  std::vector<std::string> rows;
  bool inSection = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.starts_with("## ")) inSection = sections.count(line) > 0;
    if (inSection && line.starts_with("| ")) rows.push_back(line);
  }
  return rows;
}

// The user's guide to commands and parameters names each row in its tables,
// so a new command or parameter does not go unexplained.
TEST(CommandRegistry, TheGuideNamesEveryCommandAndParameter) {
  std::set<std::string> named;
  for (const std::string& row : tableRows({"## Commands", "## Undo, redo and repeat", "## Parameters"}))
    named.merge(namesIn(cellsOf(row).front()));
  for (const CommandRow& row : commandRows()) EXPECT_TRUE(named.count(std::string(row.name))) << row.name;
  for (const ParameterRow& row : parameterRows()) EXPECT_TRUE(named.count(std::string(row.name))) << row.name;
}

// And says what the rows say: each value a parameter takes, its default
// ("ON (default)"), and whether SET changes it (its last cell, "—" if not).
TEST(ParameterRows, TheGuideGivesEachParametersValuesDefaultAndWhetherSetChangesIt) {
  std::size_t described = 0;
  for (const std::string& line : tableRows({"## Parameters"})) {
    std::vector<std::string> cells = cellsOf(line);
    ASSERT_EQ(cells.size(), 3u) << line;
    std::set<std::string> names = namesIn(cells[0]);
    std::string said = cells[1] + " | " + cells[2];
    for (const ParameterRow& row : parameterRows()) {
      if (!names.count(std::string(row.name))) continue;
      SCOPED_TRACE(line);
      ++described;
      for (std::string_view value : row.values) EXPECT_TRUE(hasWord(said, value)) << row.name << ": " << value;
      if (!row.byDefault.empty()) {
        EXPECT_NE(said.find(row.byDefault + " (default)"), std::string::npos) << row.name << ": " << row.byDefault;
      }
      EXPECT_EQ(!cells[2].starts_with("—"), row.set.has_value()) << row.name;
    }
  }
  EXPECT_EQ(described, parameterRows().size()) << "a parameter in two rows of the table, or in none";
}

}  // namespace
