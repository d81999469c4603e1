/*
 * Classifies a line's characters by kind and finds word edges by scanning runs of equal kind. Each
 * search rebuilds the kinds from the text, turns its 1-based column into a 0-based index and adds
 * the 1 back on return. Nothing is kept between calls, so even a short move walks the whole line.
 */
#include "editor/text/word_boundaries.hh"

#include <cctype>
#include <vector>

#include "editor/text/utf8.hh"

namespace {

enum class Kind { blank, word, other };

Kind kindOf(unsigned char lead) {
  if (lead == ' ' || lead == '\t') return Kind::blank;
  // Bytes from 0x80 up are caught first, so the locale-dependent isalnum decides only for ASCII.
  if (lead >= 0x80 || std::isalnum(lead) || lead == '_') return Kind::word;
  return Kind::other;
}

// One kind per character, walked the way utf8::offsetOf walks, so that a
// column here is a column of the document.
std::vector<Kind> kinds(std::string_view line) {
  std::vector<Kind> result;
  for (std::size_t at = 0; at < line.size(); at += utf8::sequenceLength(static_cast<unsigned char>(line[at])))
    result.push_back(kindOf(static_cast<unsigned char>(line[at])));
  return result;
}

}  // namespace

namespace words {

std::size_t previousStart(std::string_view line, std::size_t column) {
  std::vector<Kind> kind = kinds(line);
  // A column past the end counts as just after the last character; `column` must be at least 1, as
  // the subtraction is unsigned.
  std::size_t at = std::min(column, kind.size() + 1) - 1;  // characters before the cursor
  while (at > 0 && kind[at - 1] == Kind::blank) --at;
  if (at == 0) return 1;
  Kind word = kind[at - 1];
  while (at > 0 && kind[at - 1] == word) --at;
  return at + 1;
}

std::size_t nextStart(std::string_view line, std::size_t column) {
  std::vector<Kind> kind = kinds(line);
  std::size_t at = column - 1;  // index of the character at the cursor
  if (at >= kind.size()) return kind.size() + 1;
  // In "ab+ cd", column 1 gives 3 (the '+' starts a run of its own) and column 3 gives 5.
  if (kind[at] != Kind::blank) {
    Kind word = kind[at];
    while (at < kind.size() && kind[at] == word) ++at;
  }
  while (at < kind.size() && kind[at] == Kind::blank) ++at;
  return at + 1;
}

Span wordAt(std::string_view line, std::size_t column) {
  std::vector<Kind> kind = kinds(line);
  std::size_t at = std::max<std::size_t>(column, 1) - 1;
  if (at < kind.size() && kind[at] == Kind::word) {
    while (at > 0 && kind[at - 1] == Kind::word) --at;
  } else {
    while (at < kind.size() && kind[at] != Kind::word) ++at;
  }
  std::size_t end = at;
  while (end < kind.size() && kind[end] == Kind::word) ++end;
  // No word from the cursor on: both columns are 0, which no found word has.
  if (at >= kind.size()) return {};
  return {at + 1, end + 1};
}

}  // namespace words
