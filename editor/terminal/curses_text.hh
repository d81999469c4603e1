// CursesText: text drawn into one row of the curses screen, cut at the
// screen's edge by whole characters (as display_line lays them out).
#pragma once

#include <string_view>

// Draws `text` from cell `column` of `row`, clipped to the cells [0, width).
void putText(int row, int column, std::string_view text, int width);
