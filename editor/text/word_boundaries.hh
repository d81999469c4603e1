// Words, one rule for the whole editor (word motion and deletion, CASE ...
// WORD, Alt-C/L/T and title case): a word is a run of letters, marks and
// digits (Unicode's categories L*, M* and N*) and '_', and an apostrophe (' or
// U+2019) between a letter and a letter stays inside the word ("isn't").
// Word motion also stops at runs of other non-blank characters (punctuation,
// symbols, emoji); blanks (tab and Unicode's space separators, the no-break
// space among them) separate words. Columns are 1-based and count
// characters, a malformed byte one (which is not part of a word).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace words {

enum class Kind : unsigned char { blank, word, other };
// One kind per character of the text.
std::vector<Kind> kinds(std::string_view text);

// The column of the first character of the word that starts before
// `column` (1 when there is none on the line).
std::size_t previousStart(std::string_view line, std::size_t column);
// The column of the first character of the next word after `column`, or the
// column after the line's end when no word follows.
std::size_t nextStart(std::string_view line, std::size_t column);

// The columns [first, end) of the word that the cursor at `column` stands
// in, or else the next word on the line; first == end when there is none.
struct Span {
  std::size_t first = 0;
  std::size_t end = 0;
};
Span wordAt(std::string_view line, std::size_t column);

}  // namespace words
