// CursesText: text drawn into one row of the curses screen, cut at the
// screen's edge by whole characters (as display_line lays them out).
#pragma once

#include <string_view>

struct DisplayPiece;

// Draws `text` from cell `column` of `row`, clipped to the cells [0, width).
void putText(int row, int column, std::string_view text, int width);
// Draws one piece at cell `cell` of `row`, with the attributes set on the
// screen. A cluster of several spacing characters (an emoji ZWJ sequence)
// goes to the terminal whole in one curses cell, as wide as its first
// character, where the terminal draws it.
void putPiece(int row, int cell, const DisplayPiece& piece);
