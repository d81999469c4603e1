// DisplayLine: how a line of text appears on a character terminal. Every
// character of the editor's line model becomes one piece of screen text, so
// that the cursor column maps straight to a screen cell. Bytes that are not
// well-formed UTF-8 show as \xNN and control characters as ^X, so every
// byte of a file stays visible and the file is never altered by showing it.
// A tab shows as the blanks up to the next tab stop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DisplayPiece {
  std::string text;  // what is drawn (UTF-8)
  int width = 0;     // screen cells it takes
  bool escaped = false;
};

std::vector<DisplayPiece> displayPieces(std::string_view line);
// The screen cell (0-based, from the start of the line) of the 1-based
// cursor column; past the end of the line every column is one cell.
int cursorCell(const std::vector<DisplayPiece>& pieces, std::size_t column);
// The 1-based column of the character drawn at `cell` (a click's place);
// past the end of the line every cell is one column.
std::size_t columnAtCell(const std::vector<DisplayPiece>& pieces, int cell);
// The first cell to show so that `cell` lies within `width` cells.
int scrollFor(int cell, int width);
