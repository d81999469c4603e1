// ScreenPainter: the whole screen as the user sees it: the menu bar, the
// document windows, and at the bottom the key-hint line (or the command
// line) and the message line; a prompt's line drawn over the message line.
// The screen is drawn into curses' buffer; the caller shows it (doupdate).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/terminal/terminal_instance.hh"
#include "editor/terminal/text_area.hh"

class LineEditor;
class MessageLine;

class ScreenPainter {
public:
  ScreenPainter(TerminalInstance instance, TextArea& area, MessageLine& message, const LineEditor& commandLine)
      : instance_(instance), area_(area), message_(message), commandLine_(commandLine) {}

  void draw();
  // A one-line input at `row`: its label, then the line scrolled to keep its
  // cursor in sight, the screen's cursor there.
  void drawLineInput(int row, const std::string& label, const LineEditor& line);

  // A run being stepped through: below the document windows, the macro's
  // lines around the one about to run (highlighted), and on the hint line
  // the keys that answer. `source` must outlive the step.
  struct Step {
    std::string title;
    std::string_view source;  // empty: no lines to show (a playback)
    int line = 0;             // from 1; 0: none highlighted
    std::string hint;
  };
  void showStep(std::optional<Step> step) { step_ = std::move(step); }

private:
  void drawBottom(Frame* frame);
  // Gives the rows it took above `bottom`.
  int drawStep(int bottom, int rows);

  TerminalInstance instance_;
  TextArea& area_;
  MessageLine& message_;
  const LineEditor& commandLine_;
  CellPlace cursor_;
  std::optional<Step> step_;
};
