// The command registry: one row per command with all the editor knows of
// it. The interpreter finds and runs commands by their rows, a macro nobody
// trusted is judged by their rules, and HELP lists their forms and what
// they do, so a command is added in one place (docs/architecture.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/arguments.hh"
#include "editor/commands/command_confinement.hh"
#include "editor/commands/required_function.hh"

class Editor;
class Frame;

// A handler that reads its argument itself (or by its row's forms, where
// the command line it runs is handed on as written: REPEAT, ALL), or one
// that gets it read by the row's forms (`argument` is false when no form
// takes it).
using CommandHandler = int(Editor& editor, Frame& frame, std::string_view argument);
using ArgumentHandler = int(Editor& editor, Frame& frame, const arguments::Parsed& argument);

class CommandRun {
public:
  CommandRun(CommandHandler& handler) : text_(&handler) {}
  CommandRun(ArgumentHandler& handler) : parsed_(&handler) {}
  int operator()(Editor& editor, Frame& frame, const arguments::Syntax& syntax, std::string_view argument) const {
    if (text_) return text_(editor, frame, argument);
    return parsed_(editor, frame, arguments::parseArguments(syntax, argument));
  }

private:
  CommandHandler* text_ = nullptr;
  ArgumentHandler* parsed_ = nullptr;
};

struct CommandRow {
  std::string_view name;           // upper case, as the help shows it
  arguments::Syntax syntax;        // the forms it is written in: parsing, HELP and Tab follow them
  std::string_view what;           // what it does, one line in the user's words
  Required<ConfinementRule> rule;  // what a macro nobody trusted may do with it
  CommandRun run;

  // The forms as HELP shows them.
  std::vector<std::string> forms() const;
};

// Every command, sorted by name.
const std::vector<CommandRow>& commandRows();
// The row of the command `name` (upper case); nullptr when there is none.
const CommandRow* findCommand(std::string_view name);
// The commands nearest to a name that is none (any case): those it begins
// and those a letter or two away (left out, added, changed or swapped),
// nearest first, at most `most` of them.
std::vector<std::string_view> nearestCommands(std::string_view name, std::size_t most = 3);
