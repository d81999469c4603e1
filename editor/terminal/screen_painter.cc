#include "editor/terminal/screen_painter.hh"

#include <curses.h>

#include <algorithm>

#include "editor/core/frame.hh"
#include "editor/terminal/curses_text.hh"
#include "editor/terminal/display_line.hh"
#include "editor/terminal/line_editor.hh"
#include "editor/terminal/menu_bar.hh"
#include "editor/terminal/message_line.hh"
#include "editor/terminal/terminal_help.hh"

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
    // The most used first; a narrow window shows those that fit, a wide one more.
    static const std::vector<std::string> kHints = keyHints();
    attron(A_DIM);
    putText(hintRow, 0, fittingParts(kHints, COLS), COLS);
    attroff(A_DIM);
  }
  message_.noteShown();
  putText(LINES - 1, 0, rows.back(), COLS);
}

void ScreenPainter::drawLineInput(int row, const std::string& question, const LineEditor& line) {
  // A question too long to leave room for the answer starts on the row
  // above, broken between words.
  constexpr int kAnswerRoom = 20;
  std::string label = question;
  if (row > 0 && cellsOf(label) > COLS - kAnswerRoom) {
    std::string first = cutAtWord(label, COLS);
    std::string rest = label.substr(std::min(first.size(), label.size()));
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    if (!first.empty() && cellsOf(rest) <= COLS - kAnswerRoom) {
      move(row - 1, 0);
      clrtoeol();
      attron(A_BOLD);
      putText(row - 1, 0, first, COLS);
      attroff(A_BOLD);
      label = rest.empty() ? "" : rest + (rest.back() == ' ' ? "" : " ");
    }
  }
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
  // An offered text shows selected until a key keeps or replaces it.
  if (line.selected()) attron(A_REVERSE);
  for (const DisplayPiece& piece : pieces) {
    if (cell >= left && cell - left + piece.width <= width) putPiece(row, start + cell - left, piece);
    cell += piece.width;
  }
  if (line.selected()) attroff(A_REVERSE);
  cursor_ = {row, std::min(start + cursor - left, COLS - 1)};
  move(cursor_.row, cursor_.column);
}
