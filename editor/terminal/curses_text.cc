/*
 * Draws a text's display pieces side by side, stopping before the first that would pass `width`.
 */
#include "editor/terminal/curses_text.hh"

#include <curses.h>

#include "editor/terminal/display_line.hh"

void putText(int row, int column, std::string_view text, int width) {
  int cell = column;
  for (const DisplayPiece& piece : displayPieces(text)) {
    if (cell + piece.width > width) break;
    mvaddstr(row, cell, piece.text.c_str());
    cell += piece.width;
  }
}
