// Case of UTF-8 text by Unicode's mappings (utf8proc). Upper and lower case
// map one character to one (the simple mappings: ß stays ß in upper case),
// so columns stay where they were; title case gives each word's first
// letter its title-case form (ǆ becomes ǅ) and the word's other letters
// lower case, words as word_boundaries.hh has them. Comparing without
// regard to case folds fully instead (ß folds to ss). Bytes that are not
// well-formed UTF-8 are kept as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class Case { upper, lower, title };

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
std::string toTitle(std::string_view text);
std::string mapCase(std::string_view text, Case to);

// Unicode's full case folding: texts that differ only in case fold to the
// same bytes (STRASSE and straße to strasse).
std::string foldCase(std::string_view text);
// The characters whose full folding is more than one character (ß to ss,
// ﬁ to fi, ...), each with its folding: what a search without regard to
// case adds to the one-to-one folding a matcher knows.
struct Folding {
  char32_t character;
  std::u32string folded;
};
const std::vector<Folding>& multipleFoldings();

}  // namespace text
