// CursesText: text drawn into one row of the curses screen, cut at the
// screen's edge by whole characters (as display_line lays them out).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DisplayPiece;

// Draws `text` from cell `column` of `row`, clipped to the cells [0, width).
void putText(int row, int column, std::string_view text, int width);
// Draws one piece at cell `cell` of `row`, with the attributes set on the
// screen. A cluster of several spacing characters (an emoji ZWJ sequence)
// goes to the terminal whole in one curses cell, as wide as its first
// character, where the terminal draws it.
void putPiece(int row, int cell, const DisplayPiece& piece);

// How many cells `text` takes on the screen.
int cellsOf(std::string_view text);
// The parts of `parts` that fit in `width` cells, in their order (the
// first ones are the most wanted), `gap` between them: never one cut.
std::string fittingParts(const std::vector<std::string>& parts, int width, std::string_view gap = "  ");
// `text` cut to `width` cells at its last blank that fits (inside a word
// only when one word is wider than that).
std::string cutAtWord(std::string_view text, int width);
