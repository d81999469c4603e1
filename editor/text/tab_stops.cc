/*
 * Adds up the cells of the characters before a column; columns past the line's end count one each:
 * "a\tb", column 5, gives 10.
 */
#include "editor/text/tab_stops.hh"

#include "editor/text/utf8.hh"

namespace tabs {

std::size_t cellOf(std::string_view line, std::size_t column) {
  std::size_t cell = 0;
  std::size_t index = 0;
  for (std::size_t at = 0; at < line.size() && index + 1 < column; ++index) {
    cell = line[at] == '\t' ? cell + blanksToNextStop(cell) : cell + 1;
    at += utf8::characterSize(line, at);
  }
  return cell + (column - 1 - index);
}

}  // namespace tabs
