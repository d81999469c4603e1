// The command registry: one row per command with all the editor knows of
// it. The interpreter finds and runs commands by their rows, a macro nobody
// trusted is judged by their rules, and HELP lists their forms and what
// they do, so a command is added in one place (docs/architecture.md).
#pragma once

#include <string_view>
#include <vector>

#include "editor/commands/command_confinement.hh"
#include "editor/commands/required_function.hh"

class Editor;
class Frame;

using CommandHandler = int(Editor& editor, Frame& frame, std::string_view argument);

struct CommandRow {
  std::string_view name;                // upper case, as the help shows it
  std::vector<std::string_view> forms;  // how to write it, in the help
  std::string_view what;                // what it does, one line in the user's words
  Required<ConfinementRule> rule;       // what a macro nobody trusted may do with it
  Required<CommandHandler> run;
};

// Every command, sorted by name.
const std::vector<CommandRow>& commandRows();
// The row of the command `name` (upper case); nullptr when there is none.
const CommandRow* findCommand(std::string_view name);
// The commands nearest to a name that is none (any case): those it begins
// and those a letter or two away (left out, added, changed or swapped),
// nearest first, at most `most` of them.
std::vector<std::string_view> nearestCommands(std::string_view name, std::size_t most = 3);
