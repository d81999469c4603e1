/*
 * Splits text into characters, gives each a kind, and finds word starts and spans by walking over
 * runs of equal kinds. The classifying in kinds takes two passes, because an apostrophe can be
 * judged only once the character after it is known. The three column functions classify the whole
 * line again on each call, work on 0-based indices and add 1 on return, so no state is kept
 * between calls.
 */
#include "editor/text/word_boundaries.hh"

#include <utf8proc.h>

#include "editor/text/utf8.hh"

namespace {

using words::Kind;

// What the apostrophe rule needs to know of a character.
enum class Letter : unsigned char { no, letter, mark };

Kind kindOf(const utf8::Decoded& character, Letter& letter) {
  letter = Letter::no;
  char32_t point = character.point;
  if (point < 0x80) {
    // Setting bit 0x20 folds A-Z onto a-z: 'A' (0x41) becomes 0x61, while '@' becomes 0x60 and '['
    // becomes 0x7B, both just outside the range.
    bool alpha = (point | 0x20) >= 'a' && (point | 0x20) <= 'z';
    if (alpha) letter = Letter::letter;
    if (alpha || (point >= '0' && point <= '9') || point == '_') return Kind::word;
    return point == ' ' || point == '\t' ? Kind::blank : Kind::other;
  }
  if (!character.valid) return Kind::other;
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(point));
  // These range tests rely on utf8proc numbering the letter, mark and number categories
  // consecutively, from LU to NO.
  if (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) letter = Letter::letter;
  if (category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME) letter = Letter::mark;
  if (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO) return Kind::word;
  return category == UTF8PROC_CATEGORY_ZS ? Kind::blank : Kind::other;
}

bool isApostrophe(char32_t point) { return point == '\'' || point == 0x2019; }

}  // namespace

namespace words {

std::vector<Kind> kinds(std::string_view text) {
  std::vector<Kind> result;
  std::vector<Letter> letters;
  std::vector<bool> apostrophes;
  // The byte count is an upper limit for the number of characters.
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    utf8::Decoded character = utf8::decode(text, at);
    Letter letter = Letter::no;
    Kind kind = kindOf(character, letter);
    // A mark belongs to the character before it: VS16 after an emoji is no word.
    if (letter == Letter::mark) kind = result.empty() || result.back() == Kind::blank ? Kind::other : result.back();
    result.push_back(kind);
    letters.push_back(letter);
    apostrophes.push_back(character.valid && isApostrophe(character.point));
    at += character.size;
  }
  // An apostrophe joins a letter (its marks included) to the letter after it.
  for (std::size_t i = 1; i + 1 < result.size(); ++i) {
    if (!apostrophes[i] || letters[i + 1] != Letter::letter) continue;
    // In "isn't" the apostrophe is at 3, with 't' after it and 'n' at 2, so it becomes part of the
    // word.
    std::size_t before = i - 1;
    while (before > 0 && letters[before] == Letter::mark) --before;
    if (letters[before] == Letter::letter) result[i] = Kind::word;
  }
  return result;
}

std::size_t previousStart(std::string_view line, std::size_t column) {
  std::vector<Kind> kind = kinds(line);
  // For "ab cd" and column 4, at is 3; skipping the blank gives 2, skipping "ab" gives 0, and the
  // result is 1.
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
  // On "ab, cd" with column 3 the comma is no word, so at has moved on to 4; end reaches 6 and the
  // span is [5, 7).
  std::size_t end = at;
  while (end < kind.size() && kind[end] == Kind::word) ++end;
  if (at >= kind.size()) return {};
  return {at + 1, end + 1};
}

}  // namespace words
