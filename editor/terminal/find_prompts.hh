// FindPrompts: find, find next, replace and go to line as the terminal asks
// for them. Each answer runs as an entered command line (LOCATE, CHANGE,
// GOTO), so that a recording holds what was done; the last texts looked
// for and put in are offered again. First the command lines those prompts
// run, built from the answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/terminal/terminal_instance.hh"

// The find and replace prompts' command lines, built from what the user
// typed. The texts go between a delimiter that neither of them holds, so
// any text can be looked for as it stands.
// "LOCATE /text/ WRAP"; nullopt when the texts use every delimiter there is.
std::optional<std::string> findCommand(std::string_view text);
// "CHANGE /old/new/ * ALL" (BLOCK instead of ALL when a block is marked;
// REGEX after it for a pattern).
std::optional<std::string> replaceCommand(std::string_view old, std::string_view replacement, bool inBlock,
                                          bool pattern = false);
// "COMMAND /text/", as ALIGN takes its text; nullopt as above.
std::optional<std::string> delimitedCommand(std::string_view command, std::string_view text);

// The go-to-line prompt's command line, built from the answer, so that the
// line number is part of what gets recorded.
// "GOTO n" for an answer that is a line number, "GOTO n:c" for a line and
// column (blanks around it allowed);
// nullopt for anything else, which is then not run at all.
std::optional<std::string> goToCommand(std::string_view answer);

class LinePrompt;
class MessageLine;

class FindPrompts {
public:
  FindPrompts(TerminalInstance instance, LinePrompt& prompt, MessageLine& message)
      : instance_(instance), prompt_(prompt), message_(message) {}

  void find();
  void findNext();
  void replace();
  void goToLine();

private:
  TerminalInstance instance_;
  LinePrompt& prompt_;
  MessageLine& message_;
  std::string lastFind_;
  std::string lastReplacement_;
  bool replacePattern_ = false;  // the replace prompt's Ctrl-R: a pattern, not a text
};
