/*
 * Asks for a line of text on the bottom row in a loop of draw, read and edit. The loop sits in
 * prompt; readLine comes to it with a label built from the frame's state, and ask turns the Enter
 * flag of its answer into an optional text. The editor's messages are collected and the screen
 * painted on each pass, with the input row drawn last.
 */
#include "editor/terminal/line_prompt.hh"

#include <curses.h>

#include "editor/core/frame.hh"
#include "editor/terminal/message_line.hh"
#include "editor/terminal/screen_painter.hh"
#include "editor/terminal/terminal_input.hh"

std::optional<LineReadAnswer> LinePrompt::readLine(Frame& asking, std::string_view initial, std::size_t limit) {
  // The guard lives until the return, so it spans the whole wait in prompt; ask and prompt set
  // none of their own.
  StopKey::Pause prompting(input_.stopKey());
  const Frame::State& state = asking.state();
  std::string label = state.lineReadTitle;
  // Title "Find" and prompt "Word" give "Find - Word"; without a title the prompt stands alone,
  // with no dash.
  if (!state.lineReadPrompt.empty()) label += (label.empty() ? "" : " - ") + state.lineReadPrompt;
  return prompt(label, initial, limit);
}

std::optional<std::string> LinePrompt::ask(const std::string& label, std::string_view initial, std::size_t limit) {
  LineReadAnswer answer = prompt(label, initial, limit);
  if (!answer.enter) return std::nullopt;
  return answer.text;
}

LineReadAnswer LinePrompt::prompt(const std::string& label, std::string_view initial, std::size_t limit,
                                  bool* pattern) {
  LineEditor line(initial, limit);
  while (true) {
    message_.collect(editor_);
    painter_.draw();
    std::string mode = !pattern ? "" : *pattern ? "[pattern; Ctrl-R: text] " : "[text; Ctrl-R: pattern] ";
    painter_.drawLineInput(LINES - 1, label + " " + mode, line);
    doupdate();
    Input input = input_.read();
    if (input.isEnter() || input.isKey(keycode::escape)) {
      message_.clear();
      // The text comes back after Escape too, so callers must look at the flag, as ask does.
      return LineReadAnswer{line.text(), !input.isKey(keycode::escape)};
    }
    // The toggle is caught before the line editor sees it, and only for callers that passed
    // `pattern`. It changes the caller's own bool, which keeps its new value even after Escape.
    if (pattern && input.kind == Input::Kind::action && input.action == UiAction::replace)
      *pattern = !*pattern;
    else
      line.apply(input);
  }
}
