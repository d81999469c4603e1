// CursesText: text drawn into one row of the curses screen, cut at the
// screen's edge by whole characters (as display_line lays them out).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Draws `text` from cell `column` of `row`, clipped to the cells [0, width).
void putText(int row, int column, std::string_view text, int width);

// How many cells `text` takes on the screen.
int cellsOf(std::string_view text);
// The parts of `parts` that fit in `width` cells, in their order (the
// first ones are the most wanted), `gap` between them: never one cut.
std::string fittingParts(const std::vector<std::string>& parts, int width, std::string_view gap = "  ");
// `text` cut to `width` cells at its last blank that fits (inside a word
// only when one word is wider than that).
std::string cutAtWord(std::string_view text, int width);
