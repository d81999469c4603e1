#include "editor/terminal/command_line_input.hh"

#include <curses.h>

#include "editor/core/editor.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/terminal_help.hh"

void CommandLineInput::handleKey(Frame& current, const Input& input) {
  if (!input.isKey(keycode::tab)) tab_.other();
  if (input.isEnter()) {
    std::string line = line_.text();
    line_.clear();
    std::string error;
    if (!history_.add(line, error)) message_.show(error);
    editor_.enterCommand(current, line);
  } else if (input.isKey(keycode::up) || input.isKey(keycode::down)) {
    auto shown = input.isKey(keycode::up) ? history_.older(line_.text()) : history_.newer();
    if (shown) line_.setText(*shown);
  } else if (input.isKey(keycode::tab)) {
    auto expected = [this](std::string_view head) { return editor_.commands().expectedWords(head); };
    auto completion = completeCommandLine(line_.text(), expected, macroNames_);
    tab_.press(line_, completion, static_cast<std::size_t>(COLS));
    if (!tab_.shown().empty()) message_.show(tab_.shown());
    return;
  } else if (input.isKey(keycode::escape)) {
    // Escape is the togglecommand key: it goes to the editor, which switches back.
    editor_.pressKey(current, input.key, input.text);
  } else if (!line_.apply(input)) {
    message_.show(terminalKeyName(input.key) + " does nothing in the command line; Escape goes back to the text");
  }
}
