#include "editor/terminal/screen_painter.hh"

#include <curses.h>

#include <algorithm>

#include "editor/core/frame.hh"
#include "editor/terminal/curses_text.hh"
#include "editor/terminal/display_line.hh"
#include "editor/terminal/line_editor.hh"
#include "editor/terminal/menu_bar.hh"
#include "editor/terminal/message_line.hh"

void ScreenPainter::draw() {
  erase();
  Frame* current = instance_.frame();
  if (LINES < 5 || COLS < 20) {
    mvaddnstr(0, 0, "tarq: the terminal is too small", COLS);
    cursor_ = {};
    move(0, 0);
    wnoutrefresh(stdscr);
    return;
  }
  drawMenuBar();
  if (current) area_.draw(*current, 1, LINES - 3, cursor_);
  drawBottom(current);
  move(cursor_.row, cursor_.column);
  wnoutrefresh(stdscr);
}

void ScreenPainter::drawBottom(Frame* current) {
  int hintRow = LINES - 2;
  bool commandLine = current && current->state().commandLine;
  // A message too long for its line takes the hint's line too (not the command line's).
  auto rows = messageRows(message_.text(), COLS, commandLine ? 1 : 2);
  if (commandLine) {
    drawLineInput(hintRow, "Command: ", commandLine_);
  } else if (rows.size() > 1) {
    putText(hintRow, 0, rows.front(), COLS);
  } else {
    attron(A_DIM);
    putText(hintRow, 0,
            "F1 help  F2 save  F3 close  Esc command  F10 menu  Ctrl-F find  F9 next  Ctrl-R replace  Ctrl-Q exit",
            COLS);
    attroff(A_DIM);
  }
  message_.noteShown();
  putText(LINES - 1, 0, rows.back(), COLS);
}

void ScreenPainter::drawLineInput(int row, const std::string& label, const LineEditor& line) {
  move(row, 0);
  clrtoeol();
  attron(A_BOLD);
  putText(row, 0, label, COLS);
  attroff(A_BOLD);
  int start = std::min(displayWidth(label), COLS - 1);
  int width = COLS - start;
  auto pieces = displayPieces(line.text());
  int cursor = cursorCell(pieces, line.cursor() + 1);
  int left = scrollFor(cursor, width);
  int cell = 0;
  for (const DisplayPiece& piece : pieces) {
    if (cell >= left && cell - left + piece.width <= width) putPiece(row, start + cell - left, piece);
    cell += piece.width;
  }
  cursor_ = {row, std::min(start + cursor - left, COLS - 1)};
  move(cursor_.row, cursor_.column);
}
