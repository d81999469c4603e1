// ScreenPainter: the whole screen as the user sees it: the menu bar, the
// document windows, and at the bottom the key-hint line (or the command
// line) and the message line; a prompt's line drawn over the message line.
// The screen is drawn into curses' buffer; the caller shows it (doupdate).
#pragma once

#include <string>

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

private:
  void drawBottom(Frame* frame);

  TerminalInstance instance_;
  TextArea& area_;
  MessageLine& message_;
  const LineEditor& commandLine_;
  CellPlace cursor_;
};
