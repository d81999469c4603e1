// DisplayLine: how a line of text appears on a character terminal. Every
// character as a person sees it (a grapheme cluster: a letter with its
// combining accents, an emoji sequence joined by ZWJ, a flag) becomes one
// piece of screen text as wide as terminals draw it, so that a cursor
// column maps to the cell of the cluster it is in. Bytes that are not
// well-formed UTF-8 show as \xNN (one piece each) and control characters as
// ^X, so every byte of a file stays visible and the file is never altered
// by showing it. A tab shows as the blanks up to the next tab stop.
// Columns are the editor's: 1-based, counting characters (code points).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DisplayPiece {
  std::string text;  // what is drawn (UTF-8)
  int width = 0;     // screen cells it takes
  bool escaped = false;
  std::size_t characters = 1;  // columns of the line it shows
};

std::vector<DisplayPiece> displayPieces(std::string_view line);
// Cells the text takes on screen.
int displayWidth(std::string_view text);
// The screen cell (0-based, from the start of the line) of the 1-based
// cursor column (a column within a cluster is at the cluster's cell); past
// the end of the line every column is one cell.
int cursorCell(const std::vector<DisplayPiece>& pieces, std::size_t column);
// The 1-based column of the first character of the cluster drawn at `cell`
// (a click's place); past the end of the line every cell is one column.
std::size_t columnAtCell(const std::vector<DisplayPiece>& pieces, int cell);
// The first cell to show so that `cell` lies within `width` cells.
int scrollFor(int cell, int width);

// Long lines: the work below is one walk to the first column shown and then
// only what fits on the screen, so a line of megabytes draws as fast as a
// short one.
//
// The first column (1-based, a cluster's first) to show so that the
// cursor's column lies within `width` cells: 1 while it fits, else about
// the column that puts the cursor in the last cell.
std::size_t firstShownColumn(std::string_view line, std::size_t cursor, int width);
// The pieces of the clusters from column `first` on that fit in `width` cells.
std::vector<DisplayPiece> visiblePieces(std::string_view line, std::size_t first, int width);
// The cell of the cursor's column counted from column `first` (the cursor
// is not before it); past the end of the line every column is one cell.
int cellFrom(std::string_view line, std::size_t first, std::size_t cursor);
