/*
 * Runs a modal question on the bottom screen row: prompt() loops over drawing, reading and editing
 * until Enter or Escape, and readLine() and ask() are wrappers around it. The text lives in a
 * LineEditor local to the call, and Tab completion draws on the macro names supplied at
 * construction.
 */
#include "editor/terminal/line_prompt.hh"

#include <curses.h>

#include "editor/core/editor.hh"
#include "editor/core/frame.hh"
#include "editor/terminal/curses_text.hh"
#include "editor/terminal/key_actions.hh"
#include "editor/terminal/messages.hh"
#include "editor/terminal/screen_painter.hh"
#include "editor/terminal/terminal_input.hh"

std::optional<LineReadAnswer> LinePrompt::readLine(Frame& asking, std::string_view initial, std::size_t limit) {
  // Held until the function returns, so the pause covers the whole prompt.
  StopKey::Pause prompting(input_.stopKey());
  const Frame::State& state = asking.state();
  std::string label = state.lineReadTitle;
  // Title "Rename" with prompt "New name" gives "Rename - New name"; the dash appears only when
  // both are present.
  if (!state.lineReadPrompt.empty()) label += (label.empty() ? "" : " - ") + state.lineReadPrompt;
  // The recorder's rename offers the macro's file name: Tab completes the others'.
  bool macroFile = initial.ends_with(".tq");
  return prompt(label, initial, limit, nullptr, macroFile ? Completing::macroFile : Completing::nothing);
}

std::optional<std::string> LinePrompt::ask(const std::string& label, std::string_view initial, std::size_t limit,
                                           Completing completing) {
  LineReadAnswer answer = prompt(label, initial, limit, nullptr, completing);
  if (!answer.enter) return std::nullopt;
  return answer.text;
}

std::optional<Completion> LinePrompt::complete(Completing completing, std::string_view typed) const {
  switch (completing) {
    case Completing::nothing:
      return std::nullopt;
    case Completing::macroName:
    case Completing::macroFile: {
      // Without a name source the list is empty and completion still runs.
      std::vector<std::string> names = macroNames_ ? macroNames_() : std::vector<std::string>();
      if (completing == Completing::macroFile)
        for (std::string& name : names) name += ".tq";
      return completeFrom(typed, names, CaseRule::exact);
    }
  }
  return std::nullopt;
}

LineReadAnswer LinePrompt::prompt(const std::string& label, std::string_view initial, std::size_t limit, bool* pattern,
                                  Completing completing) {
  LineEditor line = LineEditor::offering(initial, limit);
  TabPresses tab;
  // Each pass repaints the whole screen, so changes made by the last input, a resize included,
  // show before the next read.
  while (true) {
    message_.collect(editor_);
    painter_.draw();
    // Drawn after the painter so that the completion list lies over the row above the input.
    if (!tab.shown().empty()) {
      move(LINES - 2, 0);
      clrtoeol();
      putText(LINES - 2, 0, tab.shown(), COLS);
    }
    std::string mode = !pattern ? "" : *pattern ? "[pattern; Ctrl-R: text] " : "[text; Ctrl-R: pattern] ";
    painter_.drawLineInput(LINES - 1, label + " " + mode, line);
    doupdate();
    Input input = input_.read();
    if (completing != Completing::nothing && input.isKey(keycode::tab)) {
      tab.press(line, complete(completing, line.text()), static_cast<std::size_t>(COLS));
      continue;
    }
    // An empty read does not count as another key, so it leaves the Tab state as it was.
    if (input.kind != Input::Kind::none) tab.other();
    if (input.isEnter() || input.isKey(keycode::escape)) {
      message_.clear();
      // Escape returns the typed text too; only the flag tells the two endings apart.
      return LineReadAnswer{line.text(), !input.isKey(keycode::escape)};
    }
    if (pattern && input.isAction(&KeyActions::replace))
      *pattern = !*pattern;
    else
      line.apply(input);
  }
}
