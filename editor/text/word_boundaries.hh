// Word boundaries: where word motion and word deletion stop within a line.
// A word is a run of letters, digits and '_' (any non-ASCII character counts
// as a letter), or a run of other non-blank characters; blanks and tabs
// separate words. Columns are 1-based and count characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace words {

// The column of the first character of the word that starts before
// `column` (1 when there is none on the line).
std::size_t previousStart(std::string_view line, std::size_t column);
// The column of the first character of the next word after `column`, or the
// column after the line's end when no word follows.
std::size_t nextStart(std::string_view line, std::size_t column);

// The columns [first, end) of the word of letters, digits and '_' that the
// cursor at `column` stands in, or else the next such word on the line;
// first == end when there is none.
struct Span {
  std::size_t first = 0;
  std::size_t end = 0;
};
Span wordAt(std::string_view line, std::size_t column);

}  // namespace words
