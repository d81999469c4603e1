// CommandLineInput: the command line at the bottom of the screen (Escape
// goes there and back): its line, Enter running it as an entered command
// line, Up and Down walking the history, Tab completing the word being typed
// as the commands' forms allow there (a command's name, a keyword, a
// parameter's, a file's or a macro's name).
#pragma once

#include <string>
#include <vector>

#include "editor/terminal/command_history.hh"
#include "editor/terminal/completion.hh"
#include "editor/terminal/key_input.hh"
#include "editor/terminal/line_editor.hh"

class Editor;
class Frame;
class MessageLine;

class CommandLineInput {
public:
  // `macroNames` lists the macros Tab completes.
  CommandLineInput(Editor& editor, MessageLine& message, NameList macroNames)
      : editor_(editor), message_(message), macroNames_(std::move(macroNames)) {}

  const LineEditor& line() const { return line_; }
  // A key typed while the command line is shown.
  void handleKey(Frame& frame, const Input& input);
  // A terminal key that edits the line (Ctrl-U); false for the others.
  bool applyAction(const Input& input) { return line_.apply(input); }

private:
  Editor& editor_;
  MessageLine& message_;
  LineEditor line_;
  NameList macroNames_;
  CommandHistory history_{CommandHistory::defaultFile()};
  TabPresses tab_;
};
